#pragma once
// Token input over a file in memory (plain or gzip). Sub-streams over a part of a file (dictionary
// entry values) share the file's buffer. Of a large plain file the stream loads a window at a time
// as it gets to the bytes; the bytes of its binary lists go straight from the file to the list.

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "error.h"
#include "fileName.h"

namespace Vesk
{

class token
{
public:
    enum tokenType { UNDEFINED, PUNCTUATION, WORD, STRING, LABEL, SCALAR, END_OF_FILE };

    tokenType type_ = UNDEFINED;
    char punct_ = 0;            // PUNCTUATION: one of ( ) { } [ ] ;
    std::string str_;           // WORD or STRING (escapes resolved)
    std::int64_t label_ = 0;    // LABEL: an integer without '.', exponent or overflow
    scalar scalar_ = 0;         // SCALAR: any other number
    label line_ = 0;

    bool good() const { return type_ != UNDEFINED && type_ != END_OF_FILE; }
    bool isPunct(char c) const { return type_ == PUNCTUATION && punct_ == c; }
    bool isWord() const { return type_ == WORD; }
    bool isWord(const char* w) const { return type_ == WORD && str_ == w; }
    bool isString() const { return type_ == STRING; }
    bool isLabel() const { return type_ == LABEL; }
    bool isNumber() const { return type_ == LABEL || type_ == SCALAR; }
    scalar number() const { return type_ == LABEL ? scalar(label_) : scalar_; }
    //- Text for messages.
    std::string info() const;
};

//- How a stream's binary lists are laid out (from the header's format and arch entries).
struct streamFormat
{
    bool binary = false;
    int labelBytes = 4;
    int scalarBytes = 8;
};

//- The bytes of a file read whole, or of a text put together in memory, that streams share. Its
//  storage is not filled before the bytes are read into it. A buffer over a large plain file that
//  a stream reads holds only the ranges of it that are loaded, in storage reserved for the whole
//  file (what is never loaded costs no memory); the rest is loaded, or copied straight from the
//  file, on demand. Its bytes are read only where they are loaded.
class byteBuffer
{
public:
    class fileWindows;

    byteBuffer() = default;
    //- Storage for size bytes, all yet to be written.
    explicit byteBuffer(std::size_t size);
    explicit byteBuffer(std::string_view text) : byteBuffer(text.size())
    {
        std::copy(text.begin(), text.end(), data());
    }
    //- Over the open file, of which the first firstBytes are loaded.
    byteBuffer(std::shared_ptr<fileWindows> windows, std::size_t firstBytes);

    char* data();
    const char* data() const;
    std::size_t size() const { return size_; }
    //- All bytes, of a buffer that holds all of them in memory.
    operator std::string_view() const { return std::string_view(data(), size_); }

    //- Keeps the first size bytes; more than there are: as many bytes more, yet to be written. Not
    //  for a buffer over a file.
    void resize(std::size_t size);

    //- Where the bytes in memory from offset from on end: from itself when that byte is not loaded.
    std::size_t loadedEnd(std::size_t from) const;
    //- Loads the bytes [from, upTo) that are not in memory yet, as far as the file holds them, and
    //  returns loadedEnd(from).
    std::size_t load(std::size_t from, std::size_t upTo) const;
    //- Copies the n bytes at offset from to to: from memory where they are loaded, else straight
    //  from the file, on several threads for many. Returns how many were copied: fewer only where
    //  the buffer, or the file, ends first.
    std::size_t copy(char* to, std::size_t from, std::size_t n) const;
    //- The bytes [begin, end), loaded first; an error naming the file when the file no longer holds
    //  them.
    std::string_view text(std::size_t begin, std::size_t end) const;

private:
    byteBlock bytes_;
    std::shared_ptr<fileWindows> windows_;
    std::size_t size_ = 0;
};

class Istream
{
public:
    //- Reads the file whole: name, or name.gz when name is missing. A missing or unreadable
    //  file is a toolkit error naming it, and so is a gzip file whose content grows past
    //  maxTextBytes (0: past gzipLimit of its compressed size).
    explicit Istream(const fileName& file, std::size_t maxTextBytes = 0);

    //- A stream over [begin, end) of an existing buffer, starting at the given line.
    Istream
    (
        std::shared_ptr<const byteBuffer> buffer,
        std::size_t begin,
        std::size_t end,
        const fileName& name,
        label line,
        streamFormat format
    );

    const fileName& name() const { return name_; }
    label lineNumber() const { return line_; }
    const streamFormat& format() const { return format_; }
    void setFormat(const streamFormat& f) { format_ = f; }
    bool binary() const { return format_.binary; }
    //- The directory of the case the file belongs to, for the <case>, <system> and <constant>
    //  tags of #include paths; empty for a file read outside a case.
    const fileName& caseDir() const { return caseDir_; }
    void setCaseDir(const fileName& dir) { caseDir_ = dir; }

    //- Next token; END_OF_FILE at the end. Comments are skipped.
    token read();
    //- Moves past white space and comments, so that position() is where the next token starts.
    //  Not for use while a token is put back.
    void skipSpace()
    {
        // Inline for the blanks and line ends between the numbers of a list; the rest goes the
        // long way.
        for (; pos_ < end_ && (data_[pos_] == ' ' || data_[pos_] == '\n'); ++pos_)
        {
            if (data_[pos_] == '\n') ++line_;
        }
        if (pos_ == end_ || data_[pos_] <= ' ' || data_[pos_] == '/') skipSpaceAndComments();
    }
    //- Is the next token the punctuation c? Consumes nothing.
    bool peekPunct(char c)
    {
        if (hasPutBack_) return putBack_.isPunct(c);
        skipSpace();
        return pos_ < end_ && data_[pos_] == c;
    }
    //- Right after a '(' of an ascii stream: moves past its matching ')' when everything up to it
    //  is numbers and brackets, and returns true; otherwise consumes nothing and returns false.
    //  Lets readers step over long numeric lists without making tokens.
    bool skipNumericGroup();
    //- Moves past the rest of the current line (for directives that end with their line).
    void skipLine();
    //- Makes the next read() return t (one token of look-ahead).
    void putBack(const token& t);
    token peek();
    //- No tokens left?
    bool eof();

    //- When the next token is an integer: reads it and returns true; otherwise consumes nothing.
    bool readIntegerIfPresent(std::int64_t& value);

    //- Reads punctuation c or raises an error naming the file and line.
    void readPunct(char c)
    {
        if (!hasPutBack_)
        {
            skipSpace();
            if (pos_ < end_ && data_[pos_] == c)
            {
                ++pos_;
                return;
            }
        }
        readPunctToken(c);
    }
    label readLabel();
    //- Tight loops for ascii lists of labels written plainly: decimal digits with an optional
    //  '-', apart by blanks and line ends. Each stops at the first element written otherwise
    //  (a comment, a tab, a '+', a label out of range, ...), which the caller then reads the long
    //  way with its error messages. Nothing is read in a binary stream.
    //- Appends up to n labels to list; returns how many.
    std::size_t appendPlainLabels(labelList& list, std::size_t n);
    //- Appends the labels of a whole counted list "N(l0 l1 ...)"; false, with nothing consumed
    //  or appended, when it is not written plainly.
    bool appendPlainLabelList(labelList& list);
    scalar readScalar();
    word readWord();
    //- A word or a quoted string.
    std::string readString();

    //- In a binary list (after the list's '('): an error when fewer than nBytes raw bytes are
    //  left; reads nothing.
    void requireRaw(std::size_t nBytes);
    //- The next nBytes raw bytes, loaded, without a copy; an error when fewer bytes are left.
    const char* readRaw(std::size_t nBytes);
    //- Copies the next nBytes raw bytes to to, straight from the file where they are not loaded;
    //  an error when fewer bytes are left.
    void readRaw(char* to, std::size_t nBytes);
    //- Moves past the next nBytes raw bytes without reading them; an error when fewer are left.
    void skipRaw(std::size_t nBytes);
    //- Bytes left in the stream (an upper bound for counts read from it).
    std::size_t remainingBytes() const { return streamEnd_ - pos_; }
    //- The bytes left, all loaded, for readers that scan them in bulk; empty while a token is put
    //  back.
    std::string_view rest()
    {
        if (hasPutBack_) return std::string_view();
        if (end_ < streamEnd_) loadRest();
        return std::string_view(data_ + pos_, end_ - pos_);
    }
    //- Moves past the first nBytes of rest(), which hold nLines line ends.
    void skip(std::size_t nBytes, label nLines)
    {
        pos_ += std::min(nBytes, end_ - pos_);
        line_ += nLines;
    }

    //- Raises a toolkit error naming the file and (ascii) the current line.
    [[noreturn]] void fatal(const std::string& message) const;

    const std::shared_ptr<const byteBuffer>& buffer() const { return buffer_; }
    std::size_t position() const { return pos_; }

private:
    //- Loads the next window of the stream's bytes: true when more bytes are in memory.
    bool loadMore();
    //- Loads more bytes when there are more: for a scan that has got to end_.
    bool more() { return end_ < streamEnd_ && loadMore(); }
    //- Loads all bytes up to the stream's end.
    void loadRest();
    //- Where the line from pos_ ends: its '\n', or the stream's end.
    std::size_t lineEnd();
    //- Moves past raw bytes to pos.
    void jumpTo(std::size_t pos);
    [[noreturn]] void tooShort(std::size_t nBytes, std::size_t left) const;
    void skipSpaceAndComments();
    //- readPunct by way of a token, which explains what else was found.
    void readPunctToken(char c);
    //- Reads a number or word starting at pos_ into t.
    void readWordOrNumber(token& t);
    //- Reads a quoted string starting at pos_ (at the opening quote) into t.
    void readQuoted(token& t);
    //- Reads a plain decimal integer of up to 18 digits at pos_ that ends where a word would;
    //  false (nothing consumed) for anything else.
    bool scanInteger(std::int64_t& value);

    std::shared_ptr<const byteBuffer> buffer_;
    const char* data_ = nullptr;    // buffer_->data()
    std::size_t pos_ = 0;
    //- The end of the bytes loaded from pos_ on, which the tokenizer scans up to
    std::size_t end_ = 0;
    //- The end of the stream
    std::size_t streamEnd_ = 0;
    fileName name_;
    fileName caseDir_;
    label line_ = 1;
    streamFormat format_;
    bool hasPutBack_ = false;
    token putBack_;
};


//- The bytes of the file at exactly that path, decompressed when its name ends in ".gz":
//  all of them, or only the first maxBytes when maxBytes is not 0. An unreadable file is an
//  error, and so is a gzip file whose content grows past maxTextBytes (0: past gzipLimit of its
//  compressed size) before maxBytes are read.
byteBuffer readFileBytes(const fileName& file, std::size_t maxBytes = 0, std::size_t maxTextBytes = 0);

//- The bytes of the file at exactly that path for a stream: those of readFileBytes, but of a plain
//  file larger than streamWindowBytes() only the first window is loaded now.
byteBuffer streamFileBytes(const fileName& file, std::size_t maxTextBytes = 0);

//- How many bytes a stream over a large plain file loads at a time (64 KiB; any positive number
//  for tests that move the windows' edges about).
std::size_t streamWindowBytes();
void setStreamWindowBytes(std::size_t bytes);

//- How far a gzip file of that compressed size may grow when nothing tells what it holds: a
//  bound on the compression ratio of real case files, with room for small files.
std::size_t gzipLimit(std::size_t compressedBytes);

//- The most bytes a file holding nValues numbers may take as text: each written with all its
//  digits and blanks, with room besides for a header, comments and dictionary entries. The bound
//  on a gzip file whose reader knows what it holds.
std::size_t textBytesFor(std::size_t nValues);


// * * * * * * * * * * * * * * * * Values and lists * * * * * * * * * * * * //

//- How one element of a list of the named type is stored in a binary stream: so many labels,
//  scalars and single bytes. Lists of a type not in binaryElementLayouts stay ascii. Both the list
//  reader and the dictionary's entry scanner size binary lists by this one table.
struct binaryElementLayout
{
    std::string_view typeName;
    int labels;
    int scalars;
    int bytes;

    std::size_t size(const streamFormat& f) const
    {
        return std::size_t(labels*f.labelBytes + scalars*f.scalarBytes + bytes);
    }
};

inline constexpr binaryElementLayout binaryElementLayouts[] =
{
    {"label", 1, 0, 0},
    {"scalar", 0, 1, 0},
    {"vector", 0, 3, 0},
    {"sphericalTensor", 0, 1, 0},
    {"symmTensor", 0, 6, 0},
    {"tensor", 0, 9, 0},
    {"bool", 0, 0, 1}
};

//- The layout of the named element type; null when its lists stay ascii.
constexpr const binaryElementLayout* findBinaryElementLayout(std::string_view typeName)
{
    for (const binaryElementLayout& layout : binaryElementLayouts)
    {
        if (layout.typeName == typeName) return &layout;
    }
    return nullptr;
}

//- A particle of a cloud's positions file: its position and its cell.
using positionAndCell = std::pair<vector, label>;

//- Reads one ascii value: a number, a parenthesised tuple for vector/tensor types, 0/1/true/false/
//  on/off/yes/no for bool, a word for word.
template<class T> T readValue(Istream& is);

//- No size expected of a list: only what its stream can hold bounds it.
inline constexpr std::size_t anySize = std::size_t(-1);

//- Reads a list in any of its forms: "N ( e0 e1 ... )", "( e0 e1 ... )", "N{e}", or in a binary
//  stream "N (" raw bytes ")". Before anything is sized by it, a count is checked against
//  maxSize, the size the caller expects at most, and against what the stream can hold: an
//  element of an ascii list takes a byte at least, and so does one of a uniform list when no
//  maxSize is given (a uniform list can be any length in a few bytes). Larger counts, negative
//  counts, missing brackets, short binary data and bad elements are errors naming the file
//  (and line), and so is a failure of any other kind while reading (memory running out).
//  Defined for label, scalar, bool, word, vector, sphericalTensor, symmTensor, tensor, labelList
//  (a list of label lists, e.g. faces) and positionAndCell (particles, "(x y z) cell" each).
//  elements names what the list holds in the message of a count past maxSize ("owners for 8
//  faces"); left empty, the message tells maxSize.
template<class T>
List<T> readList(Istream& is, std::size_t maxSize = anySize, const std::string& elements = "");

//- Reads a list of label lists, in any form readList<labelList> reads, straight into its compact
//  form: list i holds labels[offsets[i]] up to before labels[offsets[i + 1]]. No list of its own
//  is made per element. Uniform lists, at either level, hold no more labels in all than the
//  stream has bytes.
void readCompactLists(Istream& is, labelList& offsets, labelList& labels);

//- Runs read(), a step that reads from is: an exception other than a toolkit error (memory
//  running out, a failed library call) becomes a toolkit error naming the file and line.
template<class Read>
auto readingFrom(Istream& is, Read&& read) -> decltype(read())
{
    try
    {
        return read();
    }
    catch (const error&)
    {
        throw;
    }
    catch (const std::exception& e)
    {
        is.fatal(std::string("reading failed: ") + e.what());
    }
}

} // namespace Vesk
