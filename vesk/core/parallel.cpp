#include "parallel.h"

#include <sched.h>

#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace Vesk
{

bool& parallelDetail::inWorker()
{
    thread_local bool inWorker = false;
    return inWorker;
}


namespace
{

//- Threads kept to help with parallel work: starting threads for each piece of work costs more
//  than much of the work takes. One job at a time.
class helperPool
{
public:
    void run(label nHelpers, const std::function<void()>& job)
    {
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy)
        {
            const parallelDetail::workerScope scope;
            job();
            return;
        }

        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Threads are added as they are first wanted, and kept: they wait for work when
            // there is none. They are left running at exit, as the process ends them. Where
            // no more can be started, those there are do the work.
            while (nThreads_ < nHelpers)
            {
                try
                {
                    std::thread([this] { help(); }).detach();
                }
                catch (const std::system_error&)
                {
                    break;
                }
                ++nThreads_;
            }
            job_ = &job;
            wanted_ = std::min(nHelpers, nThreads_);
            started_ = 0;
            running_ = 0;
            ++generation_;
        }
        wake_.notify_all();

        {
            const parallelDetail::workerScope scope;
            job();
        }

        std::unique_lock<std::mutex> lock(mutex_);
        // The job stays the caller's: helpers that have not taken it by now do not.
        wanted_ = started_;
        done_.wait(lock, [this] { return running_ == 0; });
        job_ = nullptr;
    }

private:
    void help()
    {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;)
        {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (started_ >= wanted_)
            {
                continue;
            }
            ++started_;
            ++running_;
            const std::function<void()>& job = *job_;
            lock.unlock();
            {
                const parallelDetail::workerScope scope;
                job();
            }
            lock.lock();
            if (--running_ == 0)
            {
                done_.notify_one();
            }
        }
    }

    std::mutex busy_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    label nThreads_ = 0;
    const std::function<void()>* job_ = nullptr;
    std::uint64_t generation_ = 0;
    label wanted_ = 0;
    label started_ = 0;
    label running_ = 0;
};

} // namespace


void parallelDetail::run(label nHelpers, const std::function<void()>& job)
{
    // Made on first use and never destroyed: its threads may outlive every static object.
    static helperPool* const pool = new helperPool;
    pool->run(nHelpers, job);
}


void parallelDetail::forRanges
(
    std::size_t n, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& fill
)
{
    parallelForRanges(n, grain, fill);
}


label nThreads()
{
    if (const char* text = std::getenv("VESK_THREADS"))
    {
        label n = 0;
        const char* end = text + std::strlen(text);
        const auto [ptr, ec] = std::from_chars(text, end, n);
        if (ec == std::errc() && ptr == end && n > 0) return n;
    }
    // The cores this process may run on: taskset, a container's CPU set or an MPI launcher's
    // binding narrow them below the hardware's, and more threads than cores only wait on each
    // other.
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0) return std::max(CPU_COUNT(&cores), 1);
    return std::max(label(std::thread::hardware_concurrency()), label(1));
}

} // namespace Vesk
