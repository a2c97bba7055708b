#pragma once
// The six primitive cell models and cell shapes (a model and its ordered point labels).
//
// Point orders (the VTK cell that the converter builds from a shape must have positive volume):
//   hex      8: bottom 0 1 2 3 counter-clockwise seen from the top 4 5 6 7; 4+i above i
//   wedge    7: a hex with one edge collapsed: bottom triangle 0 1 2 counter-clockwise seen from
//              the top quad 3 4 5 6, with 3 above 0, 4 above 1, 5 and 6 above 2
//   prism    6: triangle 0 1 2 clockwise seen from triangle 3 4 5; 3+i above i
//   tetWedge 5: a prism with one edge collapsed: triangle 0 1 2 counter-clockwise seen from the top
//              edge 3 4, with 3 above 0 and 4 above both 1 and 2
//   pyr      5: base 0 1 2 3 counter-clockwise seen from the apex 4
//   tet      4: base 0 1 2 counter-clockwise seen from 3

#include "face.h"

namespace Vesk
{

class cellModel
{
public:
    cellModel(const word& name, label nPoints) : name_(name), nPoints_(nPoints) {}
    const word& name() const { return name_; }
    label nPoints() const { return nPoints_; }

private:
    word name_;
    label nPoints_;
};

class cellModeller
{
public:
    //- One of "hex", "wedge", "prism", "tetWedge", "pyr", "tet"; null for any other name.
    static const cellModel* lookup(const word& name);
};

class cellShape : public labelList
{
public:
    cellShape() = default;
    cellShape(const cellModel* model, labelList&& points)
    : labelList(std::move(points)), model_(model) {}

    //- Null for a general polyhedron.
    const cellModel* modelPtr() const { return model_; }
    const cellModel& model() const { return *model_; }

private:
    const cellModel* model_ = nullptr;
};

using cellShapeList = List<cellShape>;

//- The shape of cell celli from its faces (faces it owns point out of it, the others into it): the
//  model whose faces they are, with the model's point order, or a null model with the cell's
//  points in order of first appearance.
cellShape matchCellShape
(
    label celli,
    const cell& cellFaces,
    const faceList& faces,
    const labelList& owner
);

} // namespace Vesk
