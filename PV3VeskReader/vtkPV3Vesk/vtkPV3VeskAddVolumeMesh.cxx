// The volume builder: one VTK cell per cell of a primitive shape; every other cell is cut into
// pyramids and tetrahedra around a point added at its centre.

#include "vtkPV3Vesk.h"

#include <initializer_list>
#include <type_traits>

#include "vtkPV3VeskPoints.h"

#include "vtkCellArray.h"
#include "vtkCellType.h"
#include "vtkIdTypeArray.h"
#include "vtkTypeInt32Array.h"
#include "vtkUnsignedCharArray.h"
#include "vtkUnstructuredGrid.h"

namespace
{

//- How a primitive shape becomes a VTK cell: the shape's points in VTK's order.
struct vtkShape
{
    const Vesk::cellModel* model;
    unsigned char vtkType;
    int nIds;
    int order[8];
};

//- The number of pyramids and tetrahedra the fan of an n-point face gives.
struct fanSize
{
    explicit fanSize(std::size_t n)
    : nPyramids(n > 2 ? (n - 2)/2 : 0), nTets(n > 2 ? (n - 2)%2 : 0) {}
    std::size_t nPyramids;
    std::size_t nTets;
};

//- The VTK cells of a mesh, which depend on its topology alone: kept for the mesh's files and
//  handed to every grid of them.
struct volumeCells
{
    vtkSmartPointer<vtkUnsignedCharArray> types;
    vtkSmartPointer<vtkCellArray> cells;
    Vesk::labelList superCells;
    //- The polyhedral cells, whose centres are the added points.
    Vesk::labelList addPointCellLabels;
};

volumeCells makeVolumeCells(const Vesk::fvMesh& mesh)
{
    using namespace Vesk;

    // Hexahedra first: they are the common case.
    const vtkShape shapes[] =
    {
        {cellModeller::lookup("hex"), VTK_HEXAHEDRON, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {cellModeller::lookup("tet"), VTK_TETRA, 4, {0, 1, 2, 3}},
        {cellModeller::lookup("pyr"), VTK_PYRAMID, 5, {0, 1, 2, 3, 4}},
        {cellModeller::lookup("prism"), VTK_WEDGE, 6, {0, 1, 2, 3, 4, 5}},
        // A wedge is a hexahedron with points 2 and 3 coincident.
        {cellModeller::lookup("wedge"), VTK_HEXAHEDRON, 8, {0, 1, 2, 2, 3, 4, 5, 6}},
        // A tetWedge is a VTK wedge with its last two points coincident.
        {cellModeller::lookup("tetWedge"), VTK_WEDGE, 6, {0, 2, 1, 3, 4, 4}}
    };
    auto vtkShapeOf = [&shapes](const cellShape& shape) -> const vtkShape*
    {
        for (const vtkShape& s : shapes)
        {
            if (shape.modelPtr() == s.model)
            {
                return &s;
            }
        }
        return nullptr;
    };

    const cellShapeList& cellShapes = mesh.cellShapes();
    const faceList& faces = mesh.faces();
    const label nCells = mesh.nCells();
    const label nPoints = mesh.nPoints();

    // Size everything once: VTK cells, their point ids and the added points.
    std::size_t nVtkCells = 0;
    std::size_t nIds = 0;
    label nAddPoints = 0;
    for (label celli = 0; celli < nCells; ++celli)
    {
        if (const vtkShape* s = vtkShapeOf(cellShapes[celli]))
        {
            ++nVtkCells;
            nIds += s->nIds;
        }
        else
        {
            for (const label facei : mesh.cells()[celli])
            {
                const fanSize fan(faces[facei].size());
                nVtkCells += fan.nPyramids + fan.nTets;
                nIds += 5*fan.nPyramids + 4*fan.nTets;
            }
            ++nAddPoints;
        }
    }

    volumeCells v;
    v.superCells.setSize(nVtkCells);
    v.addPointCellLabels.setSize(nAddPoints);
    v.types = vtkSmartPointer<vtkUnsignedCharArray>::New();
    v.types->SetNumberOfValues(nVtkCells);
    v.cells = vtkSmartPointer<vtkCellArray>::New();

    const labelList& owner = mesh.faceOwner();

    // Fills the cells with their point ids stored as the values of the given arrays.
    const auto fillCells = [&](auto offsets, auto connectivity)
    {
        using id = std::remove_pointer_t<decltype(connectivity->GetPointer(0))>;
        offsets->SetNumberOfValues(nVtkCells + 1);
        connectivity->SetNumberOfValues(nIds);

        unsigned char* type = v.types->GetPointer(0);
        id* offset = offsets->GetPointer(0);
        id* ids = connectivity->GetPointer(0);
        id nextId = 0;
        std::size_t vtkCelli = 0;

        auto beginCell = [&](unsigned char vtkType, label celli)
        {
            *type++ = vtkType;
            *offset++ = nextId;
            v.superCells[vtkCelli++] = celli;
        };
        auto addIds = [&](std::initializer_list<vtkIdType> cellIds)
        {
            for (const vtkIdType pointi : cellIds)
            {
                ids[nextId++] = id(pointi);
            }
        };

        label addPointi = 0;
        for (label celli = 0; celli < nCells; ++celli)
        {
            const cellShape& shape = cellShapes[celli];

            if (const vtkShape* s = vtkShapeOf(shape))
            {
                beginCell(s->vtkType, celli);
                for (int i = 0; i < s->nIds; ++i)
                {
                    ids[nextId++] = id(shape[s->order[i]]);
                }
                continue;
            }

            const vtkIdType apex = vtkIdType(nPoints) + addPointi;
            v.addPointCellLabels[addPointi] = celli;

            // The fan from point 0 cuts each face into quads of consecutive points and, for an
            // odd point count, one last triangle. A face points out of its owner, so on faces the
            // cell owns each base is walked backwards from point 0 to turn it towards the apex.
            for (const label facei : mesh.cells()[celli])
            {
                const face f = faces[facei];
                const std::size_t n = f.size();
                const fanSize fan(n);
                const bool owned = owner[facei] == celli;

                for (std::size_t q = 1; q <= fan.nPyramids; ++q)
                {
                    const std::size_t second = owned ? 2*q + 1 : 2*q - 1;
                    const std::size_t fourth = owned ? 2*q - 1 : 2*q + 1;
                    beginCell(VTK_PYRAMID, celli);
                    addIds({f[0], f[second], f[2*q], f[fourth], apex});
                }
                if (fan.nTets)
                {
                    const std::size_t second = owned ? n - 1 : n - 2;
                    const std::size_t third = owned ? n - 2 : n - 1;
                    beginCell(VTK_TETRA, celli);
                    addIds({f[0], f[second], f[third], apex});
                }
            }

            ++addPointi;
        }
        *offset = nextId;
        v.cells->SetData(offsets.Get(), connectivity.Get());
    };

    // VTK keeps cells stored with 32-bit ids as they are, in half the memory of 64-bit ones;
    // those are only needed for ids beyond the 32-bit range.
    const std::size_t maxId32 = VTK_TYPE_INT32_MAX;
    if (nIds <= maxId32 && std::size_t(nPoints) + nAddPoints <= maxId32)
    {
        fillCells
        (
            vtkSmartPointer<vtkTypeInt32Array>::New(), vtkSmartPointer<vtkTypeInt32Array>::New()
        );
    }
    else
    {
        fillCells(vtkSmartPointer<vtkIdTypeArray>::New(), vtkSmartPointer<vtkIdTypeArray>::New());
    }
    return v;
}

} // namespace


void Vesk::vtkPV3Vesk::addVolumeMesh
(
    const fvMesh& mesh,
    vtkUnstructuredGrid* vtkmesh,
    labelList& superCells,
    labelList* addPointCellLabels
)
{
    if (debug)
    {
        Info<< "entered add volume mesh" << endl;
        Info<< "building cell-shapes" << endl;
        Info<< "scanning" << endl;
    }

    // A mesh made again of the same files has the same cells: they are made once for them, and
    // the points once for their geometry.
    const auto cells = mesh.topologyDerived<volumeCells>
    (
        "vtkVolumeCells", [&] { return makeVolumeCells(mesh); }
    );
    const label nCells = mesh.nCells();
    const label nPoints = mesh.nPoints();
    const label nAddPoints = label(cells->addPointCellLabels.size());

    if (debug)
    {
        Info<< "mesh.nCells()  = " << nCells << '\n'
            << "mesh.nPoints() = " << nPoints << '\n'
            << "nAddCells      = " << label(cells->superCells.size()) - nCells << '\n'
            << "nAddPoints     = " << nAddPoints << endl;
    }

    superCells = cells->superCells;
    if (addPointCellLabels)
    {
        *addPointCellLabels = cells->addPointCellLabels;
    }

    if (debug)
    {
        Info<< "converting points" << endl;
    }
    const auto points = mesh.geometryDerived<vtkSmartPointer<vtkPoints>>("vtkVolumePoints", [&]
    {
        const pointField& meshPoints = mesh.points();
        vtkSmartPointer<vtkPoints> points = makePoints
        (
            nPoints,
            [&meshPoints](label i) -> const point& { return meshPoints[i]; },
            nAddPoints
        );
        // Only the added points need the cell centres, which cost more than a mesh of
        // primitive shapes takes to convert.
        if (nAddPoints)
        {
            const vectorField& centres = mesh.C();
            for (label k = 0; k < nAddPoints; ++k)
            {
                const point& c = centres[cells->addPointCellLabels[k]];
                points->SetPoint(vtkIdType(nPoints) + k, c.x(), c.y(), c.z());
            }
        }
        return points;
    });

    if (debug)
    {
        Info<< "converting cells" << endl;
    }
    vtkmesh->SetPoints(*points);
    vtkmesh->SetCells(cells->types, cells->cells);
}
