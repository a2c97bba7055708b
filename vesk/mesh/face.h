#pragma once
// Faces (point label lists) and cells (face label lists) with the geometry the layer needs.

#include "primitives.h"

namespace Vesk
{

// Inside the class, "vector" would name the base's std::vector: the layer's vector is spelled out.
class face : public labelList
{
public:
    using labelList::labelList;
    face() = default;
    face(const labelList& l) : labelList(l) {}
    face(labelList&& l) : labelList(std::move(l)) {}

    //- Area-weighted centroid of the triangle fan around the points' average.
    point centre(const pointField& points) const;
    //- Area vector: normal by the right-hand rule over the point order, magnitude the area.
    Vesk::vector areaNormal(const pointField& points) const;
    //- Unit normal.
    Vesk::vector unitNormal(const pointField& points) const;
    //- centre() and areaNormal() in one pass.
    void centreAndAreaNormal(const pointField& points, point& centre, Vesk::vector& areaNormal)
        const;
};

using faceList = List<face>;

//- A cell: its face labels.
using cell = labelList;
using cellList = List<cell>;

} // namespace Vesk
