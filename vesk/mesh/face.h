#pragma once
// Faces (point label lists) and cells (face label lists) with the geometry the layer needs.
//
// Lists of label lists (the faces, the cells, the cells around each point) are kept in compact
// form, the labels of all lists one after the other and where each list starts: two allocations
// for any number of lists, about a third of the memory of a list per element, and it is what the
// faces files hold. An element is a view of its labels in the list that holds them.

#include <initializer_list>
#include <iterator>

#include "primitives.h"

namespace Vesk
{

//- A view of consecutive labels of a list that holds them, which must outlive the view.
class labelRange
{
public:
    labelRange() = default;
    labelRange(const label* begin, const label* end) : begin_(begin), end_(end) {}
    //- The labels of that list.
    explicit labelRange(const labelList& labels)
    : labelRange(labels.data(), labels.data() + labels.size()) {}
    labelRange(labelList&&) = delete;

    std::size_t size() const { return std::size_t(end_ - begin_); }
    bool empty() const { return begin_ == end_; }
    label operator[](std::size_t i) const { return begin_[i]; }
    const label* begin() const { return begin_; }
    const label* end() const { return end_; }
    std::reverse_iterator<const label*> rbegin() const { return std::make_reverse_iterator(end_); }
    std::reverse_iterator<const label*> rend() const { return std::make_reverse_iterator(begin_); }

private:
    const label* begin_ = nullptr;
    const label* end_ = nullptr;
};


//- Walks a list whose elements are views made on access.
template<class Container>
class viewIterator
{
public:
    viewIterator(const Container& c, std::size_t i) : c_(&c), i_(i) {}
    auto operator*() const { return (*c_)[i_]; }
    viewIterator& operator++() { ++i_; return *this; }
    bool operator==(const viewIterator& o) const { return i_ == o.i_; }
    bool operator!=(const viewIterator& o) const { return i_ != o.i_; }

private:
    const Container* c_;
    std::size_t i_;
};


//- Lists of labels in compact form: the labels of all lists one after the other, and where each
//  list starts. Element i is a View of its labels.
template<class View>
class compactLists
{
public:
    compactLists() = default;
    //- List i holds labels[offsets[i]] up to before labels[offsets[i + 1]]. The lists are taken
    //  as they are: their owners check them.
    compactLists(labelList&& offsets, labelList&& labels)
    : offsets_(std::move(offsets)), labels_(std::move(labels)) {}

    //- An empty offsets list (of a list moved from) holds no lists either.
    std::size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
    bool empty() const { return size() == 0; }
    View operator[](std::size_t i) const
    {
        return View(labels_.data() + offsets_[i], labels_.data() + offsets_[i + 1]);
    }
    viewIterator<compactLists> begin() const { return {*this, 0}; }
    viewIterator<compactLists> end() const { return {*this, size()}; }

    //- Where each list starts, and one past the last list.
    const labelList& offsets() const { return offsets_; }
    //- The labels of all lists, list after list.
    const labelList& labels() const { return labels_; }

protected:
    labelList offsets_{0};
    labelList labels_;
};


class face : public labelRange
{
public:
    using labelRange::labelRange;

    //- Area-weighted centroid of the triangle fan around the points' average.
    point centre(const pointField& points) const;
    //- Area vector: normal by the right-hand rule over the point order, magnitude the area.
    vector areaNormal(const pointField& points) const;
    //- Unit normal.
    vector unitNormal(const pointField& points) const;
    //- centre() and areaNormal() in one pass.
    void centreAndAreaNormal(const pointField& points, point& centre, vector& areaNormal) const;
};


class faceList : public compactLists<face>
{
public:
    using compactLists<face>::compactLists;
    faceList() = default;
    //- One face per list, with its labels; braces always give faces: faceList{{0, 1, 2}}.
    faceList(std::initializer_list<labelList> faces);

    //- centreAndAreaNormal() of the faces of n labels, into centres[i] and areaNormals[i]: the
    //  same values, worked out for several faces at once where the processor can.
    void centresAndAreaNormals
    (
        const label* faceLabels,
        std::size_t n,
        const pointField& points,
        point* centres,
        vector* areaNormals
    ) const;

    //- The faces of those labels, in that order.
    faceList subset(const labelList& faceLabels) const;

    //- Appends a face of those labels.
    template<class Iterator>
    void append(Iterator first, Iterator last)
    {
        labels_.insert(labels_.end(), first, last);
        offsets_.push_back(label(labels_.size()));
    }
};


//- Lists of labels per cell or point (the faces of each cell, the cells around each point).
using labelRangeList = compactLists<labelRange>;
//- A cell: its face labels.
using cell = labelRange;
using cellList = labelRangeList;

} // namespace Vesk
