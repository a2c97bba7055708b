#pragma once
// A POSIX extended regular expression, matched against whole strings: the pattern keywords of
// dictionaries. The C library's matcher follows the alternatives side by side, so that no pattern
// or key written in a case makes it backtrack without end or recurse once per character, as
// std::regex does (a hang or a stack overflow inside the host application).

#include <regex.h>

#include <string>

namespace Vesk
{

class regExp
{
public:
    //- Compiles pattern; valid() tells whether it is an expression at all.
    explicit regExp(const std::string& pattern);
    ~regExp();

    regExp(const regExp&) = delete;
    regExp& operator=(const regExp&) = delete;

    bool valid() const { return valid_; }
    //- Does the expression match the whole of text? Never for an invalid one.
    bool match(const std::string& text) const;

private:
    regex_t regex_;
    bool valid_ = false;
};

} // namespace Vesk
