#include "primitives.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include <sys/mman.h>

namespace Vesk
{

bool word::allowSpace_ = false;

void adviseHugePages(void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // Smaller blocks hold few whole huge pages, and their pages may be shared with other blocks.
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    if (bytes < 4*hugePage) return;
    const std::uintptr_t begin = (std::uintptr_t(block) + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = (std::uintptr_t(block) + bytes) & ~(hugePage - 1);
    // Only advice: where the system has no huge pages to give, the block is as it was.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

bool word::valid(char c)
{
    if (std::isspace(static_cast<unsigned char>(c)))
    {
        return allowSpace_ && c == ' ';
    }
    return c != '"' && c != '/' && c != ';' && c != '{' && c != '}';
}

void word::stripInvalid(std::string& s)
{
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return !valid(c); }), s.end());
}

std::string capitalisedTypeName(const char* typeName)
{
    std::string name(typeName);
    if (!name.empty())
    {
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

} // namespace Vesk
