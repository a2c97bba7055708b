#pragma once
// Work spread over threads of the toolkit's own: the host application's thread backend is
// process-wide and not the toolkit's to switch.

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "primitives.h"

namespace Vesk
{

//- The number of threads that parallel work may use: VESK_THREADS when it holds a positive
//  number, otherwise the number of cores the process may run on.
label nThreads();

namespace parallelDetail
{

//- True on a thread while it does parallel work: work started from there stays on that thread,
//  which is busy enough already (processors read on threads each build their meshes).
bool& inWorker();

//- Marks the thread as a worker for as long as it lives.
class workerScope
{
public:
    workerScope() : outer_(inWorker()) { inWorker() = true; }
    ~workerScope() { inWorker() = outer_; }
    workerScope(const workerScope&) = delete;
    workerScope& operator=(const workerScope&) = delete;

private:
    bool outer_;
};

//- Runs job on the calling thread and on up to nHelpers threads of a pool kept for the process,
//  each marked as a worker, and returns when every run of it is done. Helpers that are not free
//  to start before the calling thread has finished its run leave the job to those that did;
//  while the pool runs another thread's job, the calling thread runs it alone.
void run(label nHelpers, const std::function<void()>& job);

} // namespace parallelDetail

//- Calls work(i) for every i in [0, n), on up to nThreads() threads. Each i is done exactly once,
//  whichever thread takes it, so work that writes only its own results gives the same results on
//  any number of threads. Rethrows the exception of the lowest i that failed. Called from a thread
//  that does parallel work already, it does all of it on that thread. The calling thread takes
//  its share, helped by threads of a pool that lives as long as the process, and returns when
//  all is done.
template<class Work>
void parallelFor(label n, Work&& work)
{
    const label nWorkers = std::min(nThreads(), n);
    if (nWorkers <= 1 || parallelDetail::inWorker())
    {
        for (label i = 0; i < n; ++i) work(i);
        return;
    }

    std::vector<std::exception_ptr> errors(n);
    // Each worker takes indices from a stripe of its own, then helps with the others' stripes:
    // workers that took indices in turn would write their results side by side, and contend for
    // the kernel's lock of the page table of those addresses as they fault the pages in.
    struct alignas(64) stripe
    {
        std::atomic<label> next;
        label end;
    };
    const std::size_t nStripes = std::size_t(nWorkers);
    std::vector<stripe> stripes(nStripes);
    for (label w = 0; w < nWorkers; ++w)
    {
        stripes[w].next = label(std::int64_t(n)*w/nWorkers);
        stripes[w].end = label(std::int64_t(n)*(w + 1)/nWorkers);
    }
    std::atomic<label> nStarted(0);
    parallelDetail::run(nWorkers - 1, [&]()
    {
        const label first = nStarted++ % nWorkers;
        for (label k = 0; k < nWorkers; ++k)
        {
            stripe& s = stripes[(first + k) % nWorkers];
            for (label i = s.next++; i < s.end; i = s.next++)
            {
                try
                {
                    work(i);
                }
                catch (...)
                {
                    errors[i] = std::current_exception();
                }
            }
        }
    });

    for (const std::exception_ptr& e : errors)
    {
        if (e) std::rethrow_exception(e);
    }
}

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

//- The lowest i in [0, n) for which found(i) holds, or n where none does: ranges of grain
//  indices are searched on threads as parallelForRanges does, each to its first find.
template<class Found>
std::size_t parallelFindFirst(std::size_t n, std::size_t grain, Found&& found)
{
    grain = std::max(grain, std::size_t(1));
    std::vector<std::size_t> firsts((n + grain - 1)/grain, n);
    parallelForRanges(n, grain, [&](std::size_t begin, std::size_t end)
    {
        for (std::size_t i = begin; i < end; ++i)
        {
            if (found(i))
            {
                firsts[begin/grain] = i;
                return;
            }
        }
    });
    std::size_t first = n;
    for (const std::size_t i : firsts) first = std::min(first, i);
    return first;
}

} // namespace Vesk
