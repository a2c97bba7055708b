#pragma once
// A set of labels that iterates in insertion order (first occurrence kept), and the labels of a
// list each once, ascending.

#include <unordered_set>

#include "primitives.h"

namespace Vesk
{

class labelHashSet
{
public:
    labelHashSet() = default;
    explicit labelHashSet(std::size_t capacity) { set_.reserve(capacity); order_.reserve(capacity); }
    explicit labelHashSet(const labelList& labels);

    //- False when the label was already present.
    bool insert(label l);
    bool found(label l) const { return set_.count(l) != 0; }
    label size() const { return label(order_.size()); }
    bool empty() const { return order_.empty(); }
    void clear() { set_.clear(); order_.clear(); }

    //- The members in iteration (insertion) order.
    const labelList& toc() const { return order_; }
    labelList::const_iterator begin() const { return order_.begin(); }
    labelList::const_iterator end() const { return order_.end(); }

private:
    std::unordered_set<label> set_;
    labelList order_;
};

//- The labels, each once, ascending, all below n: sorted when they are few next to n, marked in a
//  list of n otherwise, whichever costs less.
labelList ascendingOnce(labelList labels, label n);
//- The same, with the place among them of each of the labels in places: found by a search when
//  they are few, in a list of n otherwise.
labelList ascendingOnce(const labelList& labels, label n, labelList& places);

} // namespace Vesk
