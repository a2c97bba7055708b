#include "labelHashSet.h"

namespace Vesk
{

labelHashSet::labelHashSet(const labelList& labels)
:
    labelHashSet(labels.size())
{
    for (const label l : labels) insert(l);
}

bool labelHashSet::insert(label l)
{
    if (!set_.insert(l).second) return false;
    order_.push_back(l);
    return true;
}

} // namespace Vesk
