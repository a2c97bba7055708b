// The tokenizer: tokens, white space and comments, and the fast paths for the numbers of lists.

#include "Istream.h"
#include "plainLists.h"
#include "plainText.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Vesk
{

namespace
{

using namespace plainText;

// Turns the characters of a case file into tokens, numbers, words and raw binary blocks, loading a
// large plain file window by window as the scan reaches it. The state rests on pos_ <= end_ <=
// streamEnd_: scans run from pos_ to end_ and call more() there before they take it for the end of
// the stream. read() is the general way in; the label and scalar readers first try the characters
// directly and fall back to it for unusual spellings and for error messages. One token can be put
// back, and since pos_ is already past it, code that works on pos_ has to check hasPutBack_ first.
const char* const streamFunction = "Vesk::Istream";

// Does the run [b, e) start like a number: a digit, or a sign or point followed by one?
bool startsNumber(const char* b, const char* e)
{
    // At most one sign and one point are passed, so "-.5" qualifies while "-", "..5" and "inf" do
    // not and end up as words.
    if (b < e && (*b == '+' || *b == '-')) ++b;
    if (b < e && *b == '.') ++b;
    return b < e && isDigit(*b);
}

// Parses the whole run [b, e) as a number into t; false when it is not one.
bool parseNumber(const char* b, const char* e, token& t)
{
    // from_chars takes a leading '-' but no '+'. Reading *b needs a run that is not empty, which
    // startsNumber has established.
    if (*b == '+') ++b;
    const bool integral = std::none_of(b, e, [](char c) { return c == '.' || c == 'e' || c == 'E'; });
    if (integral)
    {
        std::int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(b, e, value);
        // Characters left over, as in "12abc", make the run a word. On overflow from_chars still
        // moves ptr past all digits, so 9223372036854775808 gets by this test and is parsed again
        // below as a scalar.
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
    // from_chars leaves value untouched when out of range, so it cannot be used as it is. 1e999
    // becomes infinity and 1e-999 zero; the copy into a string gives strtod the terminating null
    // that the buffer lacks.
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

} // namespace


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
            // The shortest form that reads back to the same double takes at most 24 characters, so
            // the result of to_chars needs no check.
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
    // The plain file wins when both exist. name_ takes the ".gz" ending because messages use it
    // and streamFileBytes decompresses by it.
    if (!isFile(file, false))
    {
        if (!isFile(file + ".gz", false))
        {
            fatalIOError(streamFunction, file, 0, "cannot find file");
        }
        name_ = file + ".gz";
    }
    buffer_ = std::make_shared<const byteBuffer>(streamFileBytes(name_, maxTextBytes));
    data_ = buffer_->data();
    streamEnd_ = buffer_->size();
    end_ = std::min(buffer_->loadedEnd(0), streamEnd_);
}

// A null buffer is replaced by an empty one, so that data_ and the sizes can be taken from it
// without a test. begin is cut to the already cut end, so a range that lies outside the buffer or
// runs backwards gives an empty stream.
Istream::Istream
(
    std::shared_ptr<const byteBuffer> buffer,
    std::size_t begin,
    std::size_t end,
    const fileName& name,
    label line,
    streamFormat format
)
:
    buffer_(buffer ? std::move(buffer) : std::make_shared<const byteBuffer>()),
    name_(name),
    line_(line),
    format_(format)
{
    data_ = buffer_->data();
    streamEnd_ = std::min(end, buffer_->size());
    pos_ = std::min(begin, streamEnd_);
    end_ = std::min(buffer_->loadedEnd(pos_), streamEnd_);
}

// Called through more(), which makes sure that end_ < streamEnd_. The buffer is shared, so end_
// can move on by more than a window when another stream has loaded the bytes that follow. Loading
// fills storage reserved for the whole file, so data_ and pointers taken from it stay good.
bool Istream::loadMore()
{
    const std::size_t window = streamWindowBytes();
    const std::size_t loaded = std::min(buffer_->load(end_, end_ + window), streamEnd_);
    if (loaded == end_)
    {
        // The file ends here now: it shrank since it was opened.
        streamEnd_ = end_;
        // With streamEnd_ lowered, more() answers false from now on without going to the file
        // again.
        return false;
    }
    end_ = loaded;
    return true;
}

// streamEnd_ follows end_ so that a file found shorter than expected simply ends earlier for the
// scans that come after.
void Istream::loadRest()
{
    end_ = std::min(buffer_->load(end_, streamEnd_), streamEnd_);
    streamEnd_ = end_;
}

std::size_t Istream::lineEnd()
{
    std::size_t from = pos_;
    for (;;)
    {
        const void* nl = std::memchr(data_ + from, '\n', end_ - from);
        if (nl) return std::size_t(static_cast<const char*>(nl) - data_);
        // The search goes on where the loaded bytes ended, so no byte is searched twice. pos_
        // stays put; the callers move it.
        from = end_;
        if (!more()) return end_;
    }
}

// pos_ may land beyond the loaded bytes. With end_ at 65536, a jump to 160000 sets both to 160000:
// the bytes between stay unloaded, and the next scan finds pos_ == end_ and loads from there.
void Istream::jumpTo(std::size_t pos)
{
    pos_ = pos;
    end_ = std::max(end_, pos_);
}

void Istream::skipSpaceAndComments()
{
    const char* buf = data_;
    while (pos_ < end_ || more())
    {
        const char c = buf[pos_];
        // Quick way out for the usual first character of a token; only blanks, control characters
        // and '/' need the tests below.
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
        else if (c == '/' && pos_ + 1 == end_ && more())
        {
            // a comment may start with the next byte, which is now loaded
            continue;
        }
        else if (c == '/' && pos_ + 1 < end_ && buf[pos_ + 1] == '/')
        {
            // Stops at the '\n', not after it, so that the next pass counts the line.
            pos_ = lineEnd();
        }
        else if (c == '/' && pos_ + 1 < end_ && buf[pos_ + 1] == '*')
        {
            const label startLine = line_;
            pos_ += 2;
            for (;;)
            {
                // The test for the closing pair needs two loaded bytes. This is a loop because a
                // window may be as small as one byte.
                while (pos_ + 1 >= end_)
                {
                    if (!more())
                    {
                        // The message names the line where the comment opens, not the end of the
                        // file.
                        line_ = startLine;
                        fatal("comment not closed by */");
                    }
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
    pos_ = lineEnd();
    // The last line may lack a '\n'; then there is nothing to pass and no line to count.
    if (pos_ < end_)
    {
        ++pos_;
        ++line_;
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
    // Taken after the white space is skipped and before the token is read, so a string over
    // several lines carries the line it starts on.
    t.line_ = line_;
    // skipSpace stops at end_ only when nothing more can be loaded, so this is the real end of the
    // stream.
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

// Numbers are tried before brackets are joined on: "3(1 2 3)" gives the label 3 and leaves its '('
// as a token, whereas "div(phi)" becomes a single word.
void Istream::readWordOrNumber(token& t)
{
    const char* buf = data_;
    const std::size_t start = pos_;
    while ((pos_ < end_ || more()) && !endsWord(buf[pos_])) ++pos_;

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
    while ((pos_ < end_ || more()) && buf[pos_] == '(')
    {
        // Looks ahead with p and moves pos_ only once the matching ')' is found. For "div(phi)"
        // depth goes to 1 at '(' and back to 0 at ')', and pos_ lands after it. The outer loop
        // then allows another bracketed part in the same word.
        int depth = 0;
        std::size_t p = pos_;
        for (; p < end_ || more(); ++p)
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
        // No matching ')' before the word would end: the word stops before this '(', which is read
        // as punctuation next.
        if (p == end_ || buf[p] != ')') break;
        pos_ = p + 1;
        while ((pos_ < end_ || more()) && !endsWord(buf[pos_])) ++pos_;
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
    while (pos_ < end_ || more())
    {
        const char c = buf[pos_++];
        if (c == '"')
        {
            t.type_ = token::STRING;
            t.str_ = std::move(s);
            return;
        }
        // The pair is consumed in one step, so in "a\\" the second backslash does not escape the
        // closing quote. Before other characters the backslash is kept as an ordinary one: \n
        // stays two characters.
        if (c == '\\' && (pos_ < end_ || more()) && (buf[pos_] == '"' || buf[pos_] == '\\'))
        {
            // \" is a quote; \\ stays as it is, so that it cannot escape a quote
            if (buf[pos_] == '\\') s += '\\';
            s += buf[pos_++];
            continue;
        }
        if (c == '\n') ++line_;
        s += c;
    }
    // Line ends inside the string were counted on the way; the error should name the line of the
    // opening quote.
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

// read() empties the slot before putBack fills it, so peeking again and again is fine.
token Istream::peek()
{
    token t = read();
    putBack(t);
    return t;
}

// Leaves the token it looked at put back, the end of file included. Until that is read, raw reads
// raise an error and the bulk scans consume nothing.
bool Istream::eof()
{
    return peek().type_ == token::END_OF_FILE;
}

bool Istream::skipNumericGroup()
{
    // In a binary stream raw bytes could pass for digits and brackets, so only ascii text is
    // scanned. rest() loads everything up to the stream's end.
    if (hasPutBack_ || format_.binary) return false;
    const numericGroup group = numericGroupEnd(rest());
    if (group.end == std::string_view::npos) return false;
    skip(group.end, group.lines);
    return true;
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

//- Moves p past blanks and line ends, counting the line ends.
inline void skipBlanks(const char*& p, const char* e, label& line)
{
    // A tab or a comment stops this on purpose, which sends the caller to the slower way that
    // handles both.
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
    // n is only a limit and sizes nothing, so a huge count in a short text just stops at e. Blanks
    // before an element that is refused are already passed and counted.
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
    // Any 18 digits fit 64 bits, so no overflow test is needed; longer numbers go through a token.
    if (!scanDecimal(p, data_ + end_, 18, value)) return false;
    // the digits may go on past what is loaded
    if (p == data_ + end_ && end_ < streamEnd_) return false;
    // Moved only on success, so that after a refusal read() starts at the same character.
    pos_ = std::size_t(p - data_);
    return true;
}

bool Istream::readIntegerIfPresent(std::int64_t& value)
{
    if (!hasPutBack_)
    {
        skipSpace();
        // Spellings refused here, such as "+5", or digits that touch the edge of the loaded bytes,
        // may still be labels; the token below decides.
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
    if (end_ < streamEnd_) loadRest();
    const char* p = data_ + pos_;
    const char* const e = data_ + end_;
    label line = line_;
    const std::size_t nRead = scanPlainLabels(p, e, line, list, n);
    // Position and line are stored together, also after a partial read, so the caller goes on at
    // the element that was not taken.
    pos_ = std::size_t(p - data_);
    line_ = line;
    return nRead;
}

bool Istream::appendPlainLabelList(labelList& list)
{
    if (hasPutBack_ || format_.binary) return false;
    if (end_ < streamEnd_) loadRest();
    const char* p = data_ + pos_;
    const char* const e = data_ + end_;
    label line = line_;
    label n = 0;
    skipBlanks(p, e, line);
    // A negative count is refused here, before the conversion to std::size_t below would turn it
    // into a huge one.
    if (!scanPlainLabel(p, e, n) || n < 0) return false;
    skipBlanks(p, e, line);
    if (p == e || *p != '(') return false;
    ++p;
    const std::size_t first = list.size();
    // "3(4 5 6)" appends three labels and finds ')'. "3(4 5)" yields only two, and "2(4 5 6)"
    // meets 6 where ')' belongs; both are refused.
    const bool whole = scanPlainLabels(p, e, line, list, std::size_t(n)) == std::size_t(n);
    skipBlanks(p, e, line);
    if (!whole || p == e || *p != ')')
    {
        // Drops what was appended but keeps what the list held before. pos_ and line_ have not
        // been touched, so the caller can read the same list again by tokens.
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
    // Both ways above deliver 64 bits: 3000000000 is read without trouble and has to be stopped
    // here before it is narrowed.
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
        // a number that gets to what is loaded may go on past it
        if (ec == std::errc() && ptr != b && (ptr == e ? end_ == streamEnd_ : endsWord(*ptr)))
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
    // str_ is a member of a local object, so without the explicit move it would be copied.
    return std::move(t.str_);
}

void Istream::tooShort(std::size_t nBytes, std::size_t left) const
{
    fatal
    (
        "binary data too short: " + std::to_string(nBytes) + " bytes expected, "
      + std::to_string(left) + " left"
    );
}

void Istream::requireRaw(std::size_t nBytes)
{
    // pos_ is already past that token, so the raw bytes would not start where the caller thinks.
    if (hasPutBack_)
    {
        fatal("binary data expected after a token that was put back");
    }
    // Comparing with the difference avoids a sum that a huge nBytes could wrap; the difference
    // itself cannot wrap, since pos_ <= streamEnd_.
    if (nBytes > streamEnd_ - pos_)
    {
        tooShort(nBytes, streamEnd_ - pos_);
    }
}

// The pointer goes into the shared buffer, so it is good only as long as that buffer lives.
const char* Istream::readRaw(std::size_t nBytes)
{
    requireRaw(nBytes);
    const std::size_t loaded = std::min(buffer_->load(pos_, pos_ + nBytes), streamEnd_);
    if (loaded - pos_ < nBytes)
    {
        streamEnd_ = loaded;
        tooShort(nBytes, loaded - pos_);
    }
    const char* p = data_ + pos_;
    jumpTo(pos_ + nBytes);
    return p;
}

void Istream::readRaw(char* to, std::size_t nBytes)
{
    requireRaw(nBytes);
    // Copies without loading, so a large list is not held in memory twice; jumpTo then takes pos_
    // past the bytes that were never loaded.
    const std::size_t got = buffer_->copy(to, pos_, nBytes);
    if (got < nBytes)
    {
        // the file shrank since it was opened
        streamEnd_ = pos_ + got;
        tooShort(nBytes, got);
    }
    jumpTo(pos_ + nBytes);
}

void Istream::skipRaw(std::size_t nBytes)
{
    requireRaw(nBytes);
    jumpTo(pos_ + nBytes);
}

void Istream::fatal(const std::string& message) const
{
    // Raw bytes are passed without counting line ends, so a binary stream has no meaningful line
    // and reports 0.
    fatalIOError(streamFunction, name_, format_.binary ? 0 : line_, message);
}

} // namespace Vesk
