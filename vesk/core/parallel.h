#pragma once
// Work spread over threads of the toolkit's own: the host application's thread backend is
// process-wide and not the toolkit's to switch.

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "primitives.h"

namespace Vesk
{

//- The number of threads that parallel work may use: VESK_THREADS when it holds a positive
//  number, otherwise the hardware's.
label nThreads();

//- Calls work(i) for every i in [0, n), on up to nThreads() threads. Each i is done exactly once,
//  whichever thread takes it, so work that writes only its own results gives the same results on
//  any number of threads. Rethrows the exception of the lowest i that failed.
template<class Work>
void parallelFor(label n, Work&& work)
{
    const label nWorkers = std::min(nThreads(), n);
    if (nWorkers <= 1)
    {
        for (label i = 0; i < n; ++i) work(i);
        return;
    }

    std::vector<std::exception_ptr> errors(n);
    std::atomic<label> next(0);
    const auto worker = [&]()
    {
        for (label i = next++; i < n; i = next++)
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
    };
    std::vector<std::thread> threads;
    threads.reserve(nWorkers - 1);
    for (label t = 1; t < nWorkers; ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();

    for (const std::exception_ptr& e : errors)
    {
        if (e) std::rethrow_exception(e);
    }
}

} // namespace Vesk
