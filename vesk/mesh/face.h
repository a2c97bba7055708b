#pragma once
// Faces (point label lists) and cells (face label lists) with the geometry the layer needs.

#include "primitives.h"

namespace Vesk
{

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
    vector areaNormal(const pointField& points) const;
    //- Unit normal.
    vector unitNormal(const pointField& points) const;
};

using faceList = List<face>;

//- A cell: its face labels.
using cell = labelList;
using cellList = List<cell>;

} // namespace Vesk
