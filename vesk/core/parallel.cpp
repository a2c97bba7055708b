#include "parallel.h"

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
    return std::max(label(std::thread::hardware_concurrency()), label(1));
}

} // namespace Vesk
