#include "regExp.h"

namespace Vesk
{

namespace
{

//- Is pattern an expression on its own? Its anchored form below could be one where it is not.
bool compiles(const std::string& pattern)
{
    regex_t regex;
    if (::regcomp(&regex, pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0) return false;
    ::regfree(&regex);
    return true;
}

} // namespace


regExp::regExp(const std::string& pattern)
:
    // Anchored, the matcher tries the text's start only: unanchored, it would try every start
    // of a text that does not match, in time growing with the square of its length.
    valid_
    (
        compiles(pattern)
     && ::regcomp(&regex_, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) == 0
    )
{}

regExp::~regExp()
{
    if (valid_) ::regfree(&regex_);
}

bool regExp::match(const std::string& text) const
{
    return valid_ && ::regexec(&regex_, text.c_str(), 0, nullptr, 0) == 0;
}

} // namespace Vesk
