#include "regExp.h"

#include <algorithm>

namespace Vesk
{

namespace
{

//- The C library compiles an expression into copies of its parts: a counted repetition into as
//  many copies as its count, and every further duplication symbol right after another (which
//  POSIX leaves undefined) doubles the lot; groups are compiled by recursion. An expression whose
//  copies would pass a bound, with such adjacent symbols or with groups nested too deep, is
//  refused instead of taking the host application's memory or stack.
class expressionSize
{
public:
    static constexpr std::size_t limit = 10000;
    static constexpr int maxGroupDepth = 100;

    //- The number of parts pattern compiles to, or a number above limit when it is refused.
    static std::size_t of(const std::string& pattern)
    {
        expressionSize e{pattern};
        const std::size_t size = e.alternatives();
        return e.at_ < pattern.size() ? limit + 1 : size;   // a ')' that closes nothing
    }

private:
    explicit expressionSize(const std::string& p) : p_(p) {}

    bool atEnd() const { return at_ >= p_.size(); }

    std::size_t alternatives()
    {
        std::size_t size = branch();
        while (!atEnd() && p_[at_] == '|' && size <= limit)
        {
            ++at_;
            size += branch();
        }
        return size;
    }

    std::size_t branch()
    {
        std::size_t size = 0;
        while (!atEnd() && p_[at_] != '|' && p_[at_] != ')' && size <= limit)
        {
            std::size_t piece = atom();
            bool repeated = false;
            while (!atEnd() && isDuplication())
            {
                if (repeated) return limit + 1;
                repeated = true;
                piece *= std::max<std::size_t>(count(), 1);
                if (piece > limit) return limit + 1;
            }
            size += piece;
        }
        return size;
    }

    std::size_t atom()
    {
        const char c = p_[at_++];
        if (c == '(')
        {
            if (++depth_ > maxGroupDepth) return limit + 1;
            const std::size_t size = alternatives();
            --depth_;
            if (!atEnd() && p_[at_] == ')') ++at_;
            return size + 1;
        }
        if (c == '[')
        {
            // "[]...]" and "[^]...]" hold the bracket itself; "[:alpha:]" and the like may appear
            if (!atEnd() && p_[at_] == '^') ++at_;
            if (!atEnd() && p_[at_] == ']') ++at_;
            while (!atEnd() && p_[at_] != ']')
            {
                const char next = at_ + 1 < p_.size() ? p_[at_ + 1] : '\0';
                if (p_[at_] == '[' && (next == ':' || next == '.' || next == '='))
                {
                    const std::size_t close = p_.find(std::string(1, next) + "]", at_ + 2);
                    at_ = close == std::string::npos ? p_.size() : close + 2;
                }
                else
                {
                    ++at_;
                }
            }
            if (!atEnd()) ++at_;
        }
        else if (c == '\\' && !atEnd())
        {
            ++at_;
        }
        return 1;
    }

    bool isDuplication() const
    {
        const char c = p_[at_];
        return c == '*' || c == '+' || c == '?'
            || (c == '{' && at_ + 1 < p_.size() && isDigit(p_[at_ + 1]));
    }

    //- Reads a duplication symbol: the largest count of copies it makes.
    std::size_t count()
    {
        if (p_[at_++] != '{') return 2;
        std::size_t largest = 0;
        std::size_t n = 0;
        for (; !atEnd() && p_[at_] != '}'; ++at_)
        {
            n = isDigit(p_[at_]) ? std::min(10*n + std::size_t(p_[at_] - '0'), limit + 1) : 0;
            largest = std::max(largest, n);
        }
        if (!atEnd()) ++at_;
        return largest;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    const std::string& p_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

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
        expressionSize::of(pattern) <= expressionSize::limit
     && compiles(pattern)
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
