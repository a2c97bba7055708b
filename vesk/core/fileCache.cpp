/*
 * Takes a file's identity from stat, and removes entries from the map of derived objects. The
 * class's read compares a fresh identity with the stored one and, unless it can reuse the entry,
 * calls forget on the old object before reading again. Both removal methods work on derived_
 * alone, so erasing the files_ entry stays with read.
 */
#include "fileCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace Vesk
{

namespace
{

//- Longer than the coarsest modification-time tick of the file systems a case may be on.
constexpr std::int64_t settleNanoseconds = 2'000'000'000;

std::int64_t nanoseconds(const timespec& t)
{
    return std::int64_t(t.tv_sec)*1'000'000'000 + t.tv_nsec;
}

} // namespace


fileIdentity identityOf(const fileName& name)
{
    fileIdentity id;
    struct stat st;
    for (const fileName& candidate : {name, fileName(name + ".gz")})
    {
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        {
            timespec now;
            ::clock_gettime(CLOCK_REALTIME, &now);
            id.path = candidate;
            id.size = std::uint64_t(st.st_size);
            id.modified = nanoseconds(st.st_mtim);
            id.inode = std::uint64_t(st.st_ino);
            id.device = std::uint64_t(st.st_dev);
            // A file modified 1.5 s ago stays unsettled, as does one stamped ahead of the clock,
            // whose difference is negative.
            id.settled = nanoseconds(now) - id.modified >= settleNanoseconds;
            break;
        }
    }
    return id;
}


void fileCache::release(const std::string& prefix)
{
    for (auto it = derived_.begin(); it != derived_.end();)
    {
        it = it->first.compare(0, prefix.size(), prefix) == 0 ? derived_.erase(it) : std::next(it);
    }
}


void fileCache::forget(const std::shared_ptr<const void>& source)
{
    // Recursion waits until the loop is over, because it erases from derived_ too and could
    // invalidate the iterator held here.
    std::vector<std::shared_ptr<const void>> dropped;
    for (auto it = derived_.begin(); it != derived_.end();)
    {
        const auto& sources = it->second.sources;
        if (std::find(sources.begin(), sources.end(), source) != sources.end())
        {
            dropped.push_back(it->second.object);
            it = derived_.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (const auto& object : dropped)
    {
        forget(object);
    }
}

} // namespace Vesk
