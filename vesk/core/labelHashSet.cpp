/*
 * Pairs a hash set with a list, so that membership is looked up by hash while iteration follows
 * insertion, and reduces label lists to ascending ones without repeats. Both ascendingOnce
 * functions let fewAmong choose between sorting and marking, and either way yields the same list.
 * Marking uses labels as indices, so each must lie in [0, n).
 */
#include "labelHashSet.h"

#include <algorithm>
#include <vector>

namespace Vesk
{

namespace
{

bool fewAmong(std::size_t nLabels, label n)
{
    // With n = 1600, 99 labels are sorted (1584 < 1600) and 100 are marked.
    return nLabels*16 < std::size_t(n);
}

void sortOnce(labelList& labels)
{
    std::sort(labels.begin(), labels.end());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
}

} // namespace


labelHashSet::labelHashSet(const labelList& labels)
:
    labelHashSet(labels.size())
{
    for (const label l : labels) insert(l);
}

bool labelHashSet::insert(label l)
{
    // A repeat must not reach order_, which gives the size and the iteration.
    if (!set_.insert(l).second) return false;
    order_.push_back(l);
    return true;
}


labelList ascendingOnce(labelList labels, label n)
{
    if (fewAmong(labels.size(), n))
    {
        sortOnce(labels);
        return labels;
    }
    std::vector<char> marked(n, 0);
    for (const label l : labels) marked[l] = 1;
    labels.clear();
    for (label l = 0; l < n; ++l)
    {
        if (marked[l]) labels.push_back(l);
    }
    return labels;
}

labelList ascendingOnce(const labelList& labels, label n, labelList& places)
{
    places.resizeForOverwrite(labels.size());
    labelList used;
    if (fewAmong(labels.size(), n))
    {
        used = labels;
        sortOnce(used);
        used.shrink_to_fit();
        for (std::size_t i = 0; i < labels.size(); ++i)
        {
            // The search always hits, since used holds every label.
            places[i] = label(std::lower_bound(used.begin(), used.end(), labels[i]) - used.begin());
        }
        return used;
    }
    // -1 for a label not among them, 0 for one yet to be given its place.
    labelList place(n, -1);
    std::size_t nUsed = 0;
    for (const label l : labels)
    {
        if (place[l] < 0)
        {
            place[l] = 0;
            ++nUsed;
        }
    }
    used.reserve(nUsed);
    for (label l = 0; l < n; ++l)
    {
        if (place[l] == 0)
        {
            place[l] = label(used.size());
            used.push_back(l);
        }
    }
    // Labels {7, 2, 7} with n = 8 give used {2, 7} and places {1, 0, 1}.
    for (std::size_t i = 0; i < labels.size(); ++i) places[i] = place[labels[i]];
    return used;
}

} // namespace Vesk
