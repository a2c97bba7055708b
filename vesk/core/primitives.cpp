#include "primitives.h"

#include <algorithm>
#include <cctype>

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
