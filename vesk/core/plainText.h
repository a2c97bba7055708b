#pragma once
// Character classes and plainly written labels, for the tokenizer and the readers of whole lists,
// which must agree on them.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "primitives.h"

namespace Vesk
{
namespace plainText
{

// Looked up: the tokenizer asks for them on every character.
enum charClass : unsigned char { SPACE = 1, PUNCT = 2, ENDS_WORD = 4, DIGIT = 8 };

struct charClasses
{
    unsigned char table[256] = {};

    constexpr charClasses()
    {
        for (const char c : {' ', '\n', '\t', '\r', '\f', '\v'}) table[int(c)] = SPACE | ENDS_WORD;
        for (const char c : {'(', ')', '{', '}', '[', ']', ';'}) table[int(c)] = PUNCT | ENDS_WORD;
        table[int('"')] = ENDS_WORD;
        table[int('/')] = ENDS_WORD;
        for (char c = '0'; c <= '9'; ++c) table[int(c)] = DIGIT;
    }
};

inline constexpr charClasses classes;

inline bool is(char c, charClass cls)
{
    return classes.table[static_cast<unsigned char>(c)] & cls;
}

inline bool isSpace(char c) { return is(c, SPACE); }
inline bool isPunctuation(char c) { return is(c, PUNCT); }
inline bool isDigit(char c) { return is(c, DIGIT); }
// Characters that end a word (and a number)
inline bool endsWord(char c) { return is(c, ENDS_WORD); }

// Tests of bytes by arithmetic alone, without branches or look-ups, for loops over long runs of
// text that the compiler puts on vector registers.
using byte = unsigned char;

//- A character of the numbers that std::from_chars reads: a digit, "+-.", 'e' or 'E'.
inline byte isNumberByte(byte c)
{
    // "+,-." are in a row; ',' is none of them
    return byte(byte(c - '0') < 10) | byte(byte(byte(c - '+') < 4) & byte(c != ','))
         | byte(byte(c | 0x20) == 'e');
}

//- ' ' or one of "\t\n\v\f\r", the blanks of the tokenizer.
inline byte isBlankByte(byte c)
{
    return byte(byte(c == ' ') + byte(byte(c - '\t') < 5));
}

//- A plain decimal integer of at most maxDigits digits (18 cannot overflow) at p, with an
//  optional '-', that ends where a word would: its value, and p moved past it; false, with p left
//  alone, for anything else.
inline bool scanDecimal(const char*& p, const char* e, std::ptrdiff_t maxDigits, std::int64_t& value)
{
    const char* q = p;
    const bool negative = q < e && *q == '-';
    if (negative) ++q;
    const char* const digits = q;
    const char* const stop = q + std::min(e - q, maxDigits);
    std::int64_t v = 0;
    for (; q < stop && isDigit(*q); ++q)
    {
        v = 10*v + (*q - '0');
    }
    if (q == digits || (q < e && !endsWord(*q))) return false;
    value = negative ? -v : v;
    p = q;
    return true;
}

//- A label written plainly at p (at most 10 digits, in range), as scanDecimal reads it.
inline bool scanPlainLabel(const char*& p, const char* e, label& value)
{
    const char* q = p;
    std::int64_t v = 0;
    if
    (
        !scanDecimal(q, e, 10, v)
     || v < std::numeric_limits<label>::min() || v > std::numeric_limits<label>::max()
    )
    {
        return false;
    }
    value = label(v);
    p = q;
    return true;
}

} // namespace plainText
} // namespace Vesk
