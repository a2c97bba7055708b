#include "primitives.h"

#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <new>

namespace Vesk
{

bool word::allowSpace_ = false;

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

namespace
{

constexpr std::size_t hugePageBytes = std::size_t(2) << 20;
//- The smallest block that always holds a whole huge page.
constexpr std::size_t hugeBlockBytes = 2*hugePageBytes;

} // namespace


void* allocateBlock(std::size_t bytes)
{
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) throw std::bad_alloc();
    if (bytes >= hugeBlockBytes)
    {
        // Only advice, for the huge pages that lie wholly within the block: where the kernel has
        // none to give, the block has small ones.
        const std::uintptr_t begin = (std::uintptr_t(p) + hugePageBytes - 1) & ~(hugePageBytes - 1);
        const std::uintptr_t end = (std::uintptr_t(p) + bytes) & ~(hugePageBytes - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    return p;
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
