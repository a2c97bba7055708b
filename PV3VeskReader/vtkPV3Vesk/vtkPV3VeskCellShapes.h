#pragma once
// The cells of a primitive shape that the volume builder makes into one VTK cell each; every
// other cell is cut into pyramids and tetrahedra around a point at its centre.

#include "vtkCellType.h"

namespace Vesk
{

//- How a cell of the named model becomes a VTK cell: the shape's points in VTK's order.
struct vtkCellShape
{
    const char* model;
    unsigned char vtkType;
    int nIds;
    int order[8];
};

// Hexahedra first: they are the common case.
inline constexpr vtkCellShape vtkCellShapes[] =
{
    {"hex", VTK_HEXAHEDRON, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"tet", VTK_TETRA, 4, {0, 1, 2, 3}},
    {"pyr", VTK_PYRAMID, 5, {0, 1, 2, 3, 4}},
    {"prism", VTK_WEDGE, 6, {0, 1, 2, 3, 4, 5}},
    // A wedge is a hexahedron with points 2 and 3 coincident.
    {"wedge", VTK_HEXAHEDRON, 8, {0, 1, 2, 2, 3, 4, 5, 6}},
    // A tetWedge is a VTK wedge with its last two points coincident.
    {"tetWedge", VTK_WEDGE, 6, {0, 2, 1, 3, 4, 4}}
};

} // namespace Vesk
