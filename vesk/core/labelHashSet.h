#pragma once
// A set of labels that iterates in insertion order (first occurrence kept).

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

} // namespace Vesk
