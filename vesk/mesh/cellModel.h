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

//- A cell's shape: its model and its point labels in the model's order, a view of the list that
//  holds them.
class cellShape : public labelRange
{
public:
    cellShape() = default;
    cellShape(const cellModel* model, const label* begin, const label* end)
    : labelRange(begin, end), model_(model) {}

    //- Null for a general polyhedron.
    const cellModel* modelPtr() const { return model_; }
    const cellModel& model() const { return *model_; }

private:
    const cellModel* model_ = nullptr;
};

//- The shapes of cells: a model per cell, and the point labels of all cells in compact form.
class cellShapeList
{
public:
    cellShapeList() = default;
    cellShapeList(List<const cellModel*>&& models, labelRangeList&& points)
    : models_(std::move(models)), points_(std::move(points)) {}

    std::size_t size() const { return models_.size(); }
    bool empty() const { return models_.empty(); }
    cellShape operator[](std::size_t i) const
    {
        const labelRange p = points_[i];
        return cellShape(models_[i], p.begin(), p.end());
    }
    viewIterator<cellShapeList> begin() const { return {*this, 0}; }
    viewIterator<cellShapeList> end() const { return {*this, size()}; }

    //- The point labels of each cell.
    const labelRangeList& points() const { return points_; }

private:
    List<const cellModel*> models_;
    labelRangeList points_;
};

//- The most points of a model.
constexpr int maxModelPoints = 8;

//- The model of cell celli from its faces (faces it owns point out of it, the others into it):
//  the model whose faces they are, with its points in the model's order put in labels (room for
//  maxModelPoints); null when no model fits.
const cellModel* matchCellModel
(
    label celli,
    const cell& cellFaces,
    const faceList& faces,
    const labelList& owner,
    label* labels
);

//- Appends the points of a cell's faces, each once, in order of first appearance: the points of
//  a cell that no model fits.
void appendCellPoints(const cell& cellFaces, const faceList& faces, labelList& points);

} // namespace Vesk
