#pragma once
// Faces (point label lists) and cells (face label lists) with the geometry the layer needs.
//
// A face list keeps its faces in compact form, the point labels of all faces one after the
// other and where each face starts: two allocations for any number of faces, about a third of
// the memory of a list per face, and it is what the faces files hold. A face is a view of its
// labels in the list that holds them.

#include <initializer_list>
#include <iterator>

#include "primitives.h"

namespace Vesk
{

class face
{
public:
    face() = default;
    face(const label* begin, const label* end) : begin_(begin), end_(end) {}
    //- The labels of that list, which must outlive the face.
    explicit face(const labelList& labels) : face(labels.data(), labels.data() + labels.size()) {}
    face(labelList&&) = delete;

    std::size_t size() const { return std::size_t(end_ - begin_); }
    bool empty() const { return begin_ == end_; }
    label operator[](std::size_t i) const { return begin_[i]; }
    const label* begin() const { return begin_; }
    const label* end() const { return end_; }
    std::reverse_iterator<const label*> rbegin() const { return std::make_reverse_iterator(end_); }
    std::reverse_iterator<const label*> rend() const { return std::make_reverse_iterator(begin_); }

    //- Area-weighted centroid of the triangle fan around the points' average.
    point centre(const pointField& points) const;
    //- Area vector: normal by the right-hand rule over the point order, magnitude the area.
    vector areaNormal(const pointField& points) const;
    //- Unit normal.
    vector unitNormal(const pointField& points) const;
    //- centre() and areaNormal() in one pass.
    void centreAndAreaNormal(const pointField& points, point& centre, vector& areaNormal) const;

private:
    const label* begin_ = nullptr;
    const label* end_ = nullptr;
};


class faceList
{
public:
    faceList() = default;
    //- Face i holds labels[offsets[i]] up to before labels[offsets[i + 1]]. The lists are taken
    //  as they are: a mesh checks them.
    faceList(labelList&& offsets, labelList&& labels)
    : offsets_(std::move(offsets)), labels_(std::move(labels)) {}
    //- One face per list, with its labels; braces always give faces: faceList{{0, 1, 2}}.
    faceList(std::initializer_list<labelList> faces);

    //- An empty offsets list (of a list moved from) holds no faces either.
    std::size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
    bool empty() const { return size() == 0; }
    face operator[](std::size_t i) const
    {
        return face(labels_.data() + offsets_[i], labels_.data() + offsets_[i + 1]);
    }

    //- The faces of those labels, in that order.
    faceList subset(const labelList& faceLabels) const;

    //- Appends a face of those labels.
    template<class Iterator>
    void append(Iterator first, Iterator last)
    {
        labels_.insert(labels_.end(), first, last);
        offsets_.push_back(label(labels_.size()));
    }

    //- The compact form: where each face starts, and one past the last face.
    const labelList& offsets() const { return offsets_; }
    //- The point labels of all faces, face after face.
    const labelList& labels() const { return labels_; }

private:
    labelList offsets_{0};
    labelList labels_;
};


//- A cell: its face labels.
using cell = labelList;
using cellList = List<cell>;

} // namespace Vesk
