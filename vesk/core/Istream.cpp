#include "Istream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// Binary lists are copied straight into our arrays: their bytes are little-endian ("LSB").
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "binary lists assume a little-endian host");

namespace Vesk
{

namespace
{

const char* const streamFunction = "Vesk::Istream";

// Character classes, looked up: the tokenizer asks for them on every character.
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

constexpr charClasses classes;

inline bool is(char c, charClass cls)
{
    return classes.table[static_cast<unsigned char>(c)] & cls;
}

inline bool isSpace(char c) { return is(c, SPACE); }
inline bool isPunctuation(char c) { return is(c, PUNCT); }
inline bool isDigit(char c) { return is(c, DIGIT); }
// Characters that end a word (and a number)
inline bool endsWord(char c) { return is(c, ENDS_WORD); }

// Does the run [b, e) start like a number: a digit, or a sign or point followed by one?
bool startsNumber(const char* b, const char* e)
{
    if (b < e && (*b == '+' || *b == '-')) ++b;
    if (b < e && *b == '.') ++b;
    return b < e && isDigit(*b);
}

// Parses the whole run [b, e) as a number into t; false when it is not one.
bool parseNumber(const char* b, const char* e, token& t)
{
    if (*b == '+') ++b;
    const bool integral = std::none_of(b, e, [](char c) { return c == '.' || c == 'e' || c == 'E'; });
    if (integral)
    {
        std::int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(b, e, value);
        if (ptr != e) return false;
        if (ec == std::errc())
        {
            t.type_ = token::LABEL;
            t.label_ = value;
            return true;
        }
        // too large for a label: a scalar
    }
    scalar value = 0;
    const auto [ptr, ec] = std::from_chars(b, e, value);
    if (ptr != e) return false;
    if (ec == std::errc::result_out_of_range)
    {
        // overflow and underflow: strtod gives the infinity or zero that the value stands for
        value = std::strtod(std::string(b, e).c_str(), nullptr);
    }
    else if (ec != std::errc())
    {
        return false;
    }
    t.type_ = token::SCALAR;
    t.scalar_ = value;
    return true;
}

std::string readPlain(const fileName& file, std::size_t maxBytes)
{
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
    {
        fatalIOError("Vesk::readFileBytes", file, 0, "cannot open file: " + std::string(std::strerror(errno)));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
    {
        ::close(fd);
        fatalIOError("Vesk::readFileBytes", file, 0, "cannot read file");
    }
    std::size_t size = std::size_t(st.st_size);
    if (maxBytes && maxBytes < size) size = maxBytes;

    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
        {
            ::close(fd);
            fatalIOError("Vesk::readFileBytes", file, 0, "cannot read file");
        }
        if (n == 0) break;
        done += std::size_t(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

std::string readGzip(const fileName& file, std::size_t maxBytes, std::size_t maxTextBytes)
{
    if (maxTextBytes == 0)
    {
        struct stat st;
        const std::size_t compressed = ::stat(file.c_str(), &st) == 0 ? std::size_t(st.st_size) : 0;
        maxTextBytes = gzipLimit(compressed);
    }
    gzFile gz = ::gzopen(file.c_str(), "rb");
    if (!gz)
    {
        fatalIOError("Vesk::readFileBytes", file, 0, "cannot open file");
    }
    ::gzbuffer(gz, 1u << 17);

    // The uncompressed size is unknown: grow the buffer geometrically, up to one byte past the
    // limit, which tells a file of exactly the limit from a larger one.
    const std::size_t want = maxBytes ? maxBytes : maxTextBytes + 1;
    std::string bytes;
    std::size_t chunk = std::size_t(1) << 16;
    while (bytes.size() < want)
    {
        const std::size_t n = std::min(chunk, want - bytes.size());
        const std::size_t old = bytes.size();
        bytes.resize(old + n);
        const int got = ::gzread(gz, bytes.data() + old, unsigned(n));
        if (got < 0)
        {
            int code = 0;
            const std::string reason = ::gzerror(gz, &code);
            ::gzclose(gz);
            fatalIOError("Vesk::readFileBytes", file, 0, "cannot decompress file: " + reason);
        }
        bytes.resize(old + std::size_t(got));
        if (std::size_t(got) < n) break;
        chunk = std::min(chunk*2, std::size_t(1) << 26);
    }
    int code = Z_OK;
    const std::string reason = ::gzerror(gz, &code);
    ::gzclose(gz);
    if (!maxBytes && bytes.size() > maxTextBytes)
    {
        fatalIOError
        (
            "Vesk::readFileBytes", file, 0,
            "the file decompresses to more than " + std::to_string(maxTextBytes)
          + " bytes, more than its content can take"
        );
    }
    if (code != Z_OK && code != Z_STREAM_END && !(maxBytes && bytes.size() == maxBytes))
    {
        fatalIOError("Vesk::readFileBytes", file, 0, "cannot decompress file: " + reason);
    }
    return bytes;
}

} // namespace


std::string readFileBytes(const fileName& file, std::size_t maxBytes, std::size_t maxTextBytes)
{
    const bool gzipped = file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0;
    try
    {
        return gzipped ? readGzip(file, maxBytes, maxTextBytes) : readPlain(file, maxBytes);
    }
    catch (const error&)
    {
        throw;
    }
    catch (const std::exception& e)
    {
        fatalIOError("Vesk::readFileBytes", file, 0, std::string("reading failed: ") + e.what());
    }
}

std::size_t gzipLimit(std::size_t compressedBytes)
{
    // Ascii lists of numbers compress four to ten times, binary ones less; a uniform list
    // ("N{v}") is how a file says the same thing many times.
    const std::size_t ratio = 32;
    const std::size_t smallFile = std::size_t(16) << 20;
    return std::max(smallFile, ratio*compressedBytes);
}

std::size_t textBytesFor(std::size_t nValues)
{
    // "-1.2345678901234567e-100" and a blank, with room for brackets and line ends
    const std::size_t perValue = 32;
    const std::size_t besides = std::size_t(4) << 20;
    return besides + perValue*std::min(nValues, std::size_t(-1)/(2*perValue));
}


// * * * * * * * * * * * * * * * * * * token  * * * * * * * * * * * * * * * //

std::string token::info() const
{
    switch (type_)
    {
        case PUNCTUATION: return std::string("'") + punct_ + "'";
        case WORD: return "word '" + quotedText(str_) + "'";
        case STRING: return "string \"" + quotedText(str_) + "\"";
        case LABEL: return "label " + std::to_string(label_);
        case SCALAR:
        {
            char buf[32];
            const auto res = std::to_chars(buf, buf + sizeof(buf), scalar_);
            return "scalar " + std::string(buf, res.ptr);
        }
        case END_OF_FILE: return "end of file";
        default: return "an undefined token";
    }
}


// * * * * * * * * * * * * * * * * * Istream * * * * * * * * * * * * * * * //

Istream::Istream(const fileName& file, std::size_t maxTextBytes)
{
    name_ = file;
    if (!isFile(file, false))
    {
        if (!isFile(file + ".gz", false))
        {
            fatalIOError(streamFunction, file, 0, "cannot find file");
        }
        name_ = file + ".gz";
    }
    buffer_ = std::make_shared<const std::string>(readFileBytes(name_, 0, maxTextBytes));
    data_ = buffer_->data();
    end_ = buffer_->size();
}

Istream::Istream
(
    std::shared_ptr<const std::string> buffer,
    std::size_t begin,
    std::size_t end,
    const fileName& name,
    label line,
    streamFormat format
)
:
    buffer_(buffer ? std::move(buffer) : std::make_shared<const std::string>()),
    name_(name),
    line_(line),
    format_(format)
{
    data_ = buffer_->data();
    end_ = std::min(end, buffer_->size());
    pos_ = std::min(begin, end_);
}

void Istream::skipSpaceAndComments()
{
    const char* buf = data_;
    while (pos_ < end_)
    {
        const char c = buf[pos_];
        if (c > ' ' && c != '/')
        {
            break;
        }
        if (c == '\n')
        {
            ++line_;
            ++pos_;
        }
        else if (isSpace(c))
        {
            ++pos_;
        }
        else if (c == '/' && pos_ + 1 < end_ && buf[pos_ + 1] == '/')
        {
            const void* nl = std::memchr(buf + pos_, '\n', end_ - pos_);
            pos_ = nl ? std::size_t(static_cast<const char*>(nl) - buf) : end_;
        }
        else if (c == '/' && pos_ + 1 < end_ && buf[pos_ + 1] == '*')
        {
            const label startLine = line_;
            pos_ += 2;
            for (;;)
            {
                if (pos_ + 1 >= end_)
                {
                    line_ = startLine;
                    fatal("comment not closed by */");
                }
                if (buf[pos_] == '*' && buf[pos_ + 1] == '/')
                {
                    pos_ += 2;
                    break;
                }
                if (buf[pos_] == '\n') ++line_;
                ++pos_;
            }
        }
        else
        {
            break;
        }
    }
}

void Istream::skipLine()
{
    const char* buf = data_;
    const void* nl = std::memchr(buf + pos_, '\n', end_ - pos_);
    if (nl)
    {
        pos_ = std::size_t(static_cast<const char*>(nl) - buf) + 1;
        ++line_;
    }
    else
    {
        pos_ = end_;
    }
}

token Istream::read()
{
    if (hasPutBack_)
    {
        hasPutBack_ = false;
        return std::move(putBack_);
    }
    skipSpace();

    token t;
    t.line_ = line_;
    if (pos_ >= end_)
    {
        t.type_ = token::END_OF_FILE;
        return t;
    }
    const char c = data_[pos_];
    if (isPunctuation(c))
    {
        t.type_ = token::PUNCTUATION;
        t.punct_ = c;
        ++pos_;
    }
    else if (c == '"')
    {
        readQuoted(t);
    }
    else
    {
        readWordOrNumber(t);
    }
    return t;
}

void Istream::readWordOrNumber(token& t)
{
    const char* buf = data_;
    const std::size_t start = pos_;
    while (pos_ < end_ && !endsWord(buf[pos_])) ++pos_;

    if (pos_ == start)
    {
        // a '/' that starts no comment
        ++pos_;
    }
    else if (startsNumber(buf + start, buf + pos_) && parseNumber(buf + start, buf + pos_, t))
    {
        return;
    }

    // A '(' right after word characters belongs to the word up to its matching ')'.
    while (pos_ < end_ && buf[pos_] == '(')
    {
        int depth = 0;
        std::size_t p = pos_;
        for (; p < end_; ++p)
        {
            const char c = buf[p];
            if (c == '(')
            {
                ++depth;
            }
            else if (c == ')')
            {
                if (--depth == 0) break;
            }
            else if (endsWord(c))
            {
                break;
            }
        }
        if (p == end_ || buf[p] != ')') break;
        pos_ = p + 1;
        while (pos_ < end_ && !endsWord(buf[pos_])) ++pos_;
    }

    t.type_ = token::WORD;
    t.str_.assign(buf + start, pos_ - start);
}

void Istream::readQuoted(token& t)
{
    const char* buf = data_;
    const label startLine = line_;
    ++pos_;
    std::string s;
    while (pos_ < end_)
    {
        const char c = buf[pos_++];
        if (c == '"')
        {
            t.type_ = token::STRING;
            t.str_ = std::move(s);
            return;
        }
        if (c == '\\' && pos_ < end_ && (buf[pos_] == '"' || buf[pos_] == '\\'))
        {
            // \" is a quote; \\ stays as it is, so that it cannot escape a quote
            if (buf[pos_] == '\\') s += '\\';
            s += buf[pos_++];
            continue;
        }
        if (c == '\n') ++line_;
        s += c;
    }
    line_ = startLine;
    fatal("string not closed by \"");
}

void Istream::putBack(const token& t)
{
    if (hasPutBack_)
    {
        fatal("only one token can be put back");
    }
    putBack_ = t;
    hasPutBack_ = true;
}

token Istream::peek()
{
    token t = read();
    putBack(t);
    return t;
}

bool Istream::eof()
{
    return peek().type_ == token::END_OF_FILE;
}

bool Istream::skipNumericGroup()
{
    if (hasPutBack_ || format_.binary) return false;
    const char* buf = data_;
    std::size_t p = pos_;
    label lines = 0;
    int depth = 1;
    while (p < end_)
    {
        const char c = buf[p++];
        switch (c)
        {
            case '(':
                ++depth;
                break;
            case ')':
                if (--depth == 0)
                {
                    pos_ = p;
                    line_ += lines;
                    return true;
                }
                break;
            case '\n':
                ++lines;
                break;
            case ' ': case '\t': case '\r': case '.': case '+': case '-': case 'e': case 'E':
                break;
            default:
                if (!isDigit(c)) return false;
        }
    }
    return false;
}

void Istream::readPunctToken(char c)
{
    const token t = read();
    if (!t.isPunct(c))
    {
        fatal(std::string("expected '") + c + "', found " + t.info());
    }
}

namespace
{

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

//- Moves p past blanks and line ends, counting the line ends.
inline void skipBlanks(const char*& p, const char* e, label& line)
{
    for (; p < e && (*p == ' ' || *p == '\n'); ++p)
    {
        line += *p == '\n';
    }
}

//- Appends up to n plainly written labels at p, apart by blanks and line ends, to list; returns
//  how many. p stops after the last of them.
std::size_t scanPlainLabels
(
    const char*& p,
    const char* e,
    label& line,
    labelList& list,
    std::size_t n
)
{
    std::size_t i = 0;
    for (label value = 0; i < n; ++i)
    {
        skipBlanks(p, e, line);
        if (!scanPlainLabel(p, e, value)) break;
        list.push_back(value);
    }
    return i;
}

} // namespace

inline bool Istream::scanInteger(std::int64_t& value)
{
    const char* p = data_ + pos_;
    if (!scanDecimal(p, data_ + end_, 18, value)) return false;
    pos_ = std::size_t(p - data_);
    return true;
}

bool Istream::readIntegerIfPresent(std::int64_t& value)
{
    if (!hasPutBack_)
    {
        skipSpace();
        if (scanInteger(value)) return true;
    }
    const token t = read();
    if (t.isLabel())
    {
        value = t.label_;
        return true;
    }
    putBack(t);
    return false;
}

std::size_t Istream::appendPlainLabels(labelList& list, std::size_t n)
{
    if (hasPutBack_ || format_.binary) return 0;
    const char* p = data_ + pos_;
    const char* const e = data_ + end_;
    label line = line_;
    const std::size_t nRead = scanPlainLabels(p, e, line, list, n);
    pos_ = std::size_t(p - data_);
    line_ = line;
    return nRead;
}

bool Istream::appendPlainLabelList(labelList& list)
{
    if (hasPutBack_ || format_.binary) return false;
    const char* p = data_ + pos_;
    const char* const e = data_ + end_;
    label line = line_;
    label n = 0;
    skipBlanks(p, e, line);
    if (!scanPlainLabel(p, e, n) || n < 0) return false;
    skipBlanks(p, e, line);
    if (p == e || *p != '(') return false;
    ++p;
    const std::size_t first = list.size();
    const bool whole = scanPlainLabels(p, e, line, list, std::size_t(n)) == std::size_t(n);
    skipBlanks(p, e, line);
    if (!whole || p == e || *p != ')')
    {
        list.resize(first);
        return false;
    }
    pos_ = std::size_t(p + 1 - data_);
    line_ = line;
    return true;
}

label Istream::readLabel()
{
    // Fast path straight on the characters; anything unusual goes through a token, which
    // either reads it or explains why it is no label.
    std::int64_t value = 0;
    if (!hasPutBack_)
    {
        skipSpace();
    }
    if (hasPutBack_ || !scanInteger(value))
    {
        const token t = read();
        if (!t.isLabel())
        {
            fatal("expected a label, found " + t.info());
        }
        value = t.label_;
    }
    if (value < std::numeric_limits<label>::min() || value > std::numeric_limits<label>::max())
    {
        fatal("label " + std::to_string(value) + " is out of the 32-bit range");
    }
    return label(value);
}

scalar Istream::readScalar()
{
    if (!hasPutBack_)
    {
        skipSpace();
        const char* b = data_ + pos_;
        const char* e = data_ + end_;
        scalar value = 0;
        const auto [ptr, ec] = std::from_chars(b, e, value);
        if (ec == std::errc() && ptr != b && (ptr == e || endsWord(*ptr)))
        {
            pos_ += std::size_t(ptr - b);
            return value;
        }
    }
    const token t = read();
    if (!t.isNumber())
    {
        fatal("expected a number, found " + t.info());
    }
    return t.number();
}

word Istream::readWord()
{
    token t = read();
    if (!t.isWord())
    {
        fatal("expected a word, found " + t.info());
    }
    return word(std::move(t.str_));
}

std::string Istream::readString()
{
    token t = read();
    if (!t.isWord() && !t.isString())
    {
        fatal("expected a word or string, found " + t.info());
    }
    return std::move(t.str_);
}

const char* Istream::readRaw(std::size_t nBytes)
{
    if (hasPutBack_)
    {
        fatal("binary data expected after a token that was put back");
    }
    if (nBytes > end_ - pos_)
    {
        fatal
        (
            "binary data too short: " + std::to_string(nBytes) + " bytes expected, "
          + std::to_string(end_ - pos_) + " left"
        );
    }
    const char* p = data_ + pos_;
    pos_ += nBytes;
    return p;
}

void Istream::fatal(const std::string& message) const
{
    fatalIOError(streamFunction, name_, format_.binary ? 0 : line_, message);
}


// * * * * * * * * * * * * * * * * Values  * * * * * * * * * * * * * * * * //

namespace
{

template<class T> struct valueReader;

template<> struct valueReader<label>
{
    static label read(Istream& is) { return is.readLabel(); }
};

template<> struct valueReader<scalar>
{
    static scalar read(Istream& is) { return is.readScalar(); }
};

template<> struct valueReader<word>
{
    static word read(Istream& is) { return is.readWord(); }
};

template<> struct valueReader<bool>
{
    static bool read(Istream& is)
    {
        const token t = is.read();
        if (t.isLabel() && (t.label_ == 0 || t.label_ == 1)) return t.label_ == 1;
        if (t.isWord())
        {
            static const char* const yes[] = {"true", "on", "yes"};
            static const char* const no[] = {"false", "off", "no"};
            for (const char* w : yes) if (t.str_ == w) return true;
            for (const char* w : no) if (t.str_ == w) return false;
        }
        is.fatal("expected a bool, found " + t.info());
    }
};

//- Vectors and tensors: a parenthesised tuple of the components.
template<class Form, int N>
struct tupleReader
{
    static Form read(Istream& is)
    {
        Form v;
        is.readPunct('(');
        for (int i = 0; i < N; ++i) v[i] = is.readScalar();
        is.readPunct(')');
        return v;
    }
};

template<> struct valueReader<vector> : tupleReader<vector, 3> {};
template<> struct valueReader<sphericalTensor> : tupleReader<sphericalTensor, 1> {};
template<> struct valueReader<symmTensor> : tupleReader<symmTensor, 6> {};
template<> struct valueReader<tensor> : tupleReader<tensor, 9> {};

template<> struct valueReader<labelList>
{
    static labelList read(Istream& is) { return readList<label>(is); }
};

//- A particle: "(x y z) cell".
template<> struct valueReader<std::pair<vector, label>>
{
    static std::pair<vector, label> read(Istream& is)
    {
        const vector position = valueReader<vector>::read(is);
        return {position, is.readLabel()};
    }
};


// * * * * * * * * * * * * * * * Binary lists  * * * * * * * * * * * * * * //

//- How a list's elements are stored in a binary stream; readable = false when such a list
//  stays ascii. decode fills the elements of the list from index first on.
template<class T> struct binaryElement
{
    static constexpr bool readable = false;
};

template<> struct binaryElement<label>
{
    static constexpr bool readable = true;
    static std::size_t size(const streamFormat& f) { return std::size_t(f.labelBytes); }

    static void decode(Istream& is, const char* p, List<label>& list, std::size_t first)
    {
        const std::size_t n = list.size() - first;
        if (is.format().labelBytes == 4)
        {
            std::memcpy(list.data() + first, p, n*sizeof(label));
            return;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            std::int64_t value = 0;
            std::memcpy(&value, p + 8*i, 8);
            if (value < std::numeric_limits<label>::min() || value > std::numeric_limits<label>::max())
            {
                is.fatal
                (
                    "label " + std::to_string(value) + " at list index " + std::to_string(i)
                  + " is out of the 32-bit range"
                );
            }
            list[first + i] = label(value);
        }
    }
};

template<> struct binaryElement<bool>
{
    static constexpr bool readable = true;
    static std::size_t size(const streamFormat&) { return 1; }

    static void decode(Istream&, const char* p, List<bool>& list, std::size_t first)
    {
        for (std::size_t i = first; i < list.size(); ++i) list[i] = p[i - first] != 0;
    }
};

//- Scalars and the vector-space types: nComponents scalars of scalarBytes each.
template<class T, int N>
struct scalarElements
{
    static_assert(sizeof(T) == N*sizeof(scalar), "components must be stored contiguously");
    static constexpr bool readable = true;
    static std::size_t size(const streamFormat& f) { return std::size_t(N*f.scalarBytes); }

    static void decode(Istream& is, const char* p, List<T>& list, std::size_t first)
    {
        const std::size_t n = list.size() - first;
        if (is.format().scalarBytes == 8)
        {
            std::memcpy(static_cast<void*>(list.data() + first), p, n*sizeof(T));
            return;
        }
        scalar* out = reinterpret_cast<scalar*>(list.data() + first);
        for (std::size_t i = 0; i < N*n; ++i)
        {
            float value = 0;
            std::memcpy(&value, p + 4*i, 4);
            out[i] = value;
        }
    }
};

template<> struct binaryElement<scalar> : scalarElements<scalar, 1> {};
template<> struct binaryElement<vector> : scalarElements<vector, 3> {};
template<> struct binaryElement<sphericalTensor> : scalarElements<sphericalTensor, 1> {};
template<> struct binaryElement<symmTensor> : scalarElements<symmTensor, 6> {};
template<> struct binaryElement<tensor> : scalarElements<tensor, 9> {};


// * * * * * * * * * * * * * * * * * Lists * * * * * * * * * * * * * * * * //

//- The start of a list, read up to and including its opening bracket: "N (", "N {" or "(".
struct listHead
{
    bool counted = false;
    bool uniform = false;   // "N{e}"
    std::size_t n = 0;
};

//- The error of a list of n elements where at most maxSize are expected.
[[noreturn]] void tooLong(Istream& is, std::size_t n, std::size_t maxSize, const std::string& elements)
{
    is.fatal
    (
        "list of " + std::to_string(n) + " "
      + (elements.empty() ? "elements where at most " + std::to_string(maxSize) + " are expected" : elements)
    );
}

//- Reads the head of a list whose count may be at most maxSize; a larger one is an error.
listHead readListHead(Istream& is, std::size_t maxSize, const std::string& elements = "")
{
    listHead head;
    if (is.peekPunct('('))
    {
        is.readPunct('(');
        return head;
    }
    std::int64_t count = 0;
    if (!is.readIntegerIfPresent(count))
    {
        is.fatal("expected a list, found " + is.peek().info());
    }
    if (count < 0)
    {
        is.fatal("negative list size " + std::to_string(count));
    }
    if (count > std::numeric_limits<label>::max())
    {
        is.fatal("list size " + std::to_string(count) + " is too large");
    }
    if (std::size_t(count) > maxSize)
    {
        tooLong(is, std::size_t(count), maxSize, elements);
    }
    head.counted = true;
    head.n = std::size_t(count);
    head.uniform = is.peekPunct('{');
    is.readPunct(head.uniform ? '{' : '(');
    return head;
}

//- Every ascii element takes at least one byte: a larger count is an error before anything is
//  sized by it.
void checkAsciiCount(Istream& is, std::size_t n)
{
    if (n > is.remainingBytes())
    {
        is.fatal("list size " + std::to_string(n) + " is larger than the rest of the file");
    }
}

//- Calls readElement for each element of an ascii list, after its '(' and up to and past its ')'.
template<class ReadElement>
void readElements(Istream& is, const listHead& head, ReadElement readElement)
{
    if (!head.counted)
    {
        while (!is.peekPunct(')'))
        {
            if (is.remainingBytes() == 0)
            {
                is.fatal("list not closed by ')'");
            }
            readElement();
        }
        is.readPunct(')');
        return;
    }
    for (std::size_t i = 0; i < head.n; ++i)
    {
        readElement();
    }
    if (!is.peekPunct(')'))
    {
        is.fatal
        (
            "list of " + std::to_string(head.n) + " elements not closed by ')': found "
          + is.peek().info()
        );
    }
    is.readPunct(')');
}

//- Appends the elements of the list whose head was read, and reads its closing bracket. A
//  uniform list of a stream whose reader expects no size may not have more elements than the
//  stream has bytes (uniformLimit).
template<class T>
void appendElements(Istream& is, const listHead& head, List<T>& list, std::size_t uniformLimit)
{
    if (head.uniform)
    {
        if (head.n > uniformLimit)
        {
            is.fatal
            (
                "uniform list of " + std::to_string(head.n) + " elements in a file of "
              + std::to_string(uniformLimit) + " bytes"
            );
        }
        const T value = valueReader<T>::read(is);
        is.readPunct('}');
        list.insert(list.end(), head.n, value);
        return;
    }
    const std::size_t first = list.size();
    if constexpr (binaryElement<T>::readable)
    {
        if (head.counted && is.binary())
        {
            // readRaw checks the size before anything is allocated
            const char* p = is.readRaw(head.n*binaryElement<T>::size(is.format()));
            list.resize(first + head.n);
            // An empty list has no storage to copy into.
            if (head.n > 0) binaryElement<T>::decode(is, p, list, first);
            is.readPunct(')');
            return;
        }
    }
    checkAsciiCount(is, head.n);
    // Room for all n at once, growing geometrically as push_back would when appending.
    if (list.capacity() < first + head.n)
    {
        list.reserve(std::max(first + head.n, 2*list.capacity()));
    }
    listHead rest = head;
    if constexpr (std::is_same_v<T, label>)
    {
        const std::size_t upTo = head.counted ? head.n : std::numeric_limits<std::size_t>::max();
        const std::size_t plain = is.appendPlainLabels(list, upTo);
        if (head.counted) rest.n -= plain;
    }
    readElements(is, rest, [&] { list.push_back(valueReader<T>::read(is)); });
}

} // namespace


template<class T>
T readValue(Istream& is)
{
    return valueReader<T>::read(is);
}

template<class T>
List<T> readList(Istream& is, std::size_t maxSize, const std::string& elements)
{
    return readingFrom(is, [&]
    {
        const std::size_t uniformLimit = maxSize == anySize ? is.remainingBytes() : maxSize;
        const listHead head = readListHead(is, maxSize, elements);
        List<T> list;
        appendElements(is, head, list, uniformLimit);
        if (list.size() > maxSize)
        {
            tooLong(is, list.size(), maxSize, elements);
        }
        return list;
    });
}

void readCompactLists(Istream& is, labelList& offsets, labelList& labels)
{
    readingFrom(is, [&]
    {
        // Uniform lists aside, every label takes at least two bytes, a digit and what ends it:
        // a reservation by that bound keeps the labels in one place, and its untouched part
        // costs nothing. Uniform lists get the bytes of the stream as their bound in all.
        const std::size_t maxLabels =
            std::min(std::size_t(std::numeric_limits<label>::max()), is.remainingBytes());
        offsets.assign(1, 0);
        labels.clear();
        labels.reserve(is.remainingBytes()/2);

        const auto tooMany = [&]
        {
            is.fatal("more than " + std::to_string(maxLabels) + " labels in a list of lists");
        };
        const auto readElement = [&]
        {
            if (!is.appendPlainLabelList(labels))
            {
                const std::size_t room = maxLabels - labels.size();
                appendElements(is, readListHead(is, room), labels, room);
            }
            if (labels.size() > maxLabels) tooMany();
            offsets.push_back(label(labels.size()));
        };

        const listHead head = readListHead(is, anySize);
        if (!head.uniform)
        {
            checkAsciiCount(is, head.n);
            offsets.reserve(head.n + 1);
            readElements(is, head, readElement);
            return;
        }

        // N copies of one list
        if (head.n > maxLabels)
        {
            is.fatal
            (
                "uniform list of " + std::to_string(head.n) + " elements in a file of "
              + std::to_string(maxLabels) + " bytes"
            );
        }
        readElement();
        is.readPunct('}');
        const std::size_t size = labels.size();
        if (size != 0 && head.n > maxLabels/size) tooMany();
        labels.resize(head.n*size);
        offsets.resize(head.n + 1);
        for (std::size_t i = 1; i < head.n; ++i)
        {
            std::copy_n(labels.begin(), size, labels.begin() + i*size);
            offsets[i + 1] = label((i + 1)*size);
        }
    });
}

#define VESK_INSTANTIATE_VALUE(T) \
    template T readValue<T>(Istream&); \
    template List<T> readList<T>(Istream&, std::size_t, const std::string&);

VESK_INSTANTIATE_VALUE(label)
VESK_INSTANTIATE_VALUE(scalar)
VESK_INSTANTIATE_VALUE(bool)
VESK_INSTANTIATE_VALUE(word)
VESK_INSTANTIATE_VALUE(vector)
VESK_INSTANTIATE_VALUE(sphericalTensor)
VESK_INSTANTIATE_VALUE(symmTensor)
VESK_INSTANTIATE_VALUE(tensor)
VESK_INSTANTIATE_VALUE(labelList)
VESK_INSTANTIATE_VALUE(positionAndCell)

#undef VESK_INSTANTIATE_VALUE

} // namespace Vesk
