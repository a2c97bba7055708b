#include "parallel.h"

#include <sched.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace Vesk
{

bool& parallelDetail::inWorker()
{
    thread_local bool inWorker = false;
    return inWorker;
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
