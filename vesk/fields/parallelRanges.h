#pragma once
// Ranges of indices spread over the toolkit's threads.

#include "parallel.h"

namespace Vesk
{

//- Calls work(begin, end) for consecutive ranges of [0, n) of grain indices each (the last one
//  shorter) as parallelFor does: for per-element work too small to be a task of its own.
template<class Work>
void parallelForRanges(std::size_t n, std::size_t grain, Work&& work)
{
    grain = std::max(grain, std::size_t(1));
    const std::size_t nRanges = (n + grain - 1)/grain;
    parallelFor(label(nRanges), [&](label range)
    {
        const std::size_t begin = std::size_t(range)*grain;
        work(begin, std::min(begin + grain, n));
    });
}

} // namespace Vesk
