#include "plainLists.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#include "parallel.h"
#include "plainText.h"

namespace Vesk
{

namespace
{

using namespace plainText;

// * * * * * * * * * * * * * * * * Counting  * * * * * * * * * * * * * * * //

//- A chunk of a list's text as the counting pass found it. The counts are right for a list written
//  plainly; the parsing pass checks that it is.
struct chunkCount
{
    //- ok: no end of the list in it; end: the list's ')' is in it; bad: not written plainly;
    //  skipped: not looked at, as an earlier chunk ended the counting.
    enum state { SKIPPED, OK, END, BAD };
    state state_ = SKIPPED;
    //- The chunk's text; for the end chunk, up to before the list's ')'.
    std::string_view text_;
    //- Numbers, and brackets opened and closed.
    std::size_t numbers_ = 0;
    std::size_t opened_ = 0;
    std::size_t closed_ = 0;
    label lines_ = 0;
};

//- Where in text the list closes: at the first ')' when its elements are numbers, else at the
//  first ')' that closes more brackets than the text opens before it; npos when not in it. A ')'
//  of the text after the list goes unseen when more brackets open after the list than close.
std::size_t listEnd(std::string_view text, bool nested)
{
    if (!nested) return text.find(')');
    if (std::count(text.begin(), text.end(), ')') <= std::count(text.begin(), text.end(), '('))
    {
        return std::string_view::npos;
    }
    std::size_t depth = 0;
    for (std::size_t at = text.find_first_of("()"); ; at = text.find_first_of("()", at + 1))
    {
        if (text[at] == '(') ++depth;
        else if (depth-- == 0) return at;
    }
}

//- Counts of characters, in 32 bits, as many as the vector registers' lanes take.
struct characterCounts
{
    std::uint32_t numbers = 0;
    std::uint32_t opened = 0;
    std::uint32_t closed = 0;
    std::uint32_t lines = 0;
    byte other = 0;

    //- Counts c, which follows the character before.
    void add(byte c, byte before)
    {
        const byte number = isNumberByte(c);
        const byte open = c == '(';
        const byte shut = c == ')';
        numbers += byte(number & ~isNumberByte(before) & 1);
        opened += open;
        closed += shut;
        lines += byte(c == '\n');
        other |= byte(~(number | open | shut | isBlankByte(c)) & 1);
    }
};

//- Counts the chunk text[begin, end) of the list's text. Number characters are those of the
//  numbers that std::from_chars reads; any other character (a letter, a '/') makes the list one
//  to read the long way.
chunkCount countChunk(std::string_view text, std::size_t begin, std::size_t end, bool nested)
{
    chunkCount c;
    const std::size_t close = listEnd(text.substr(begin, end - begin), nested);
    c.state_ = close == std::string_view::npos ? chunkCount::OK : chunkCount::END;
    c.text_ = text.substr(begin, std::min(close, end - begin));

    const byte* const s = reinterpret_cast<const byte*>(c.text_.data());
    const std::size_t size = c.text_.size();
    bool other = false;
    // Before a chunk comes a line end or the list's '('; then blocks whose counts fit.
    const std::size_t block = std::size_t(1) << 24;
    for (std::size_t first = 0; first < size; first += block)
    {
        characterCounts counts;
        if (first == 0) counts.add(s[0], '\n');
        for (std::size_t i = std::max(first, std::size_t(1)); i < std::min(size, first + block); ++i)
        {
            counts.add(s[i], s[i - 1]);
        }
        c.numbers_ += counts.numbers;
        c.opened_ += counts.opened;
        c.closed_ += counts.closed;
        c.lines_ += label(counts.lines);
        other = other || counts.other;
    }
    if (other || c.opened_ != c.closed_) c.state_ = chunkCount::BAD;
    return c;
}

//- Lowers the atomic to k when it is higher.
void lower(std::atomic<std::size_t>& a, std::size_t k)
{
    std::size_t seen = a.load();
    while (k < seen && !a.compare_exchange_weak(seen, k)) {}
}

//- The text cut into chunks of about chunkBytes each, chunk k from start(k) to start(k + 1), every
//  one but the first starting after a line end; a line longer than that leaves chunks empty.
class chunking
{
public:
    chunking(std::string_view text, std::size_t chunkBytes)
    :
        text_(text),
        chunkBytes_(chunkBytes),
        size_((text.size() + chunkBytes - 1)/chunkBytes)
    {}

    std::size_t size() const { return size_; }

    std::size_t start(std::size_t k) const
    {
        if (k == 0) return 0;
        const std::size_t at = k*chunkBytes_;
        if (at >= text_.size()) return text_.size();
        const void* nl = std::memchr(text_.data() + at, '\n', text_.size() - at);
        return nl ? std::size_t(static_cast<const char*>(nl) - text_.data()) + 1 : text_.size();
    }

private:
    std::string_view text_;
    std::size_t chunkBytes_;
    std::size_t size_;
};

//- Chunks small enough for every thread to get several of a list of about nValues numbers, large
//  enough to cost little each.
std::size_t chunkBytesFor(std::size_t textBytes, std::size_t nValues)
{
    const std::size_t expected = std::min(textBytes, 16*nValues);
    const std::size_t perThread = expected/(8*std::size_t(nThreads()));
    return std::clamp(perThread, std::size_t(16) << 10, std::size_t(1) << 20);
}

//- The counted chunks of the list at the start of text, up to the one with its ')'; empty when
//  the list is not written plainly as far as counting tells, which valid(count) checks on each
//  chunk. nested: the elements are bracketed. Counted on all threads in rounds of growing size:
//  chunks past the list's end are counted in vain, and a round takes few of them.
template<class Valid>
std::vector<chunkCount> countChunks
(
    std::string_view text,
    std::size_t nValues,
    bool nested,
    Valid valid
)
{
    const chunking chunks(text, chunkBytesFor(text.size(), nValues));
    std::vector<chunkCount> counts;
    std::size_t perRound = 16*std::size_t(nThreads());
    for (std::size_t first = 0; first < chunks.size(); first += perRound, perRound *= 2)
    {
        const std::size_t n = std::min(perRound, chunks.size() - first);
        counts.resize(first + n);
        // The first chunk that ends the counting: chunks past it need no counting.
        std::atomic<std::size_t> stop(first + n);
        parallelFor(label(n), [&](label i)
        {
            const std::size_t k = first + std::size_t(i);
            if (k > stop.load(std::memory_order_relaxed)) return;
            const std::size_t begin = chunks.start(k);
            chunkCount c = countChunk(text, begin, std::max(chunks.start(k + 1), begin), nested);
            if (c.state_ != chunkCount::BAD && !valid(c)) c.state_ = chunkCount::BAD;
            if (c.state_ != chunkCount::OK) lower(stop, k);
            counts[k] = c;
        });
        for (std::size_t k = first; k < first + n; ++k)
        {
            if (counts[k].state_ == chunkCount::END)
            {
                counts.resize(k + 1);
                return counts;
            }
            if (counts[k].state_ != chunkCount::OK) return {};
        }
    }
    return {};
}

//- Each chunk's first index among the lists' elements (or labels) counted by what.
template<class What>
std::vector<std::size_t> firstsOf
(
    const std::vector<chunkCount>& counts,
    What what,
    std::size_t& total
)
{
    std::vector<std::size_t> firsts(counts.size());
    total = 0;
    for (std::size_t k = 0; k < counts.size(); ++k)
    {
        firsts[k] = total;
        total += what(counts[k]);
    }
    return firsts;
}

//- Parses every chunk with parse(k) on all threads; when all of them parsed, moves the stream
//  past the list's ')' and returns true.
template<class Parse>
bool parseChunks(Istream& is, const std::vector<chunkCount>& counts, Parse parse)
{
    std::vector<unsigned char> parsed(counts.size(), 0);
    parallelFor(label(counts.size()), [&](label k) { parsed[k] = parse(std::size_t(k)); });
    if (std::find(parsed.begin(), parsed.end(), 0) != parsed.end()) return false;

    label lines = 0;
    for (const chunkCount& c : counts) lines += c.lines_;
    const std::string_view last = counts.back().text_;
    is.skip(std::size_t(last.data() + last.size() - is.rest().data()) + 1, lines);
    return true;
}


// * * * * * * * * * * * * * * * * Parsing * * * * * * * * * * * * * * * * //

inline void skipBlanks(const char*& p, const char* e)
{
    while (p < e && isSpace(*p)) ++p;
}

inline bool readPunct(const char*& p, const char* e, char c)
{
    skipBlanks(p, e);
    if (p == e || *p != c) return false;
    ++p;
    return true;
}

//- A number as the tokenizer's fast path reads it: std::from_chars, up to what ends a word.
inline bool readNumber(const char*& p, const char* e, scalar& value)
{
    skipBlanks(p, e);
    const auto [q, ec] = std::from_chars(p, e, value);
    if (ec != std::errc() || (q < e && !endsWord(*q))) return false;
    p = q;
    return true;
}

inline bool readNumber(const char*& p, const char* e, label& value)
{
    skipBlanks(p, e);
    return scanPlainLabel(p, e, value);
}

//- How the elements of a list of T are written: numbers alone, or tuples of nComponents.
template<class T>
struct plainElement
{
    static constexpr std::size_t nComponents = std::size_t(pTraits<T>::nComponents);

    static constexpr bool nested = true;
    static bool valid(const chunkCount& c) { return c.numbers_ == nComponents*c.opened_; }
    static std::size_t size(const chunkCount& c) { return c.opened_; }

    static bool read(const char*& p, const char* e, T& value)
    {
        if (!readPunct(p, e, '(')) return false;
        for (std::size_t i = 0; i < nComponents; ++i)
        {
            if (!readNumber(p, e, value[int(i)])) return false;
        }
        return readPunct(p, e, ')');
    }
};

template<class Number>
struct plainNumber
{
    static constexpr bool nested = false;
    static bool valid(const chunkCount& c) { return c.opened_ == 0; }
    static std::size_t size(const chunkCount& c) { return c.numbers_; }
    static bool read(const char*& p, const char* e, Number& value) { return readNumber(p, e, value); }
};

template<> struct plainElement<label> : plainNumber<label> {};
template<> struct plainElement<scalar> : plainNumber<scalar> {};

//- Only blanks left?
inline bool atEnd(const char* p, const char* e)
{
    skipBlanks(p, e);
    return p == e;
}

// * * * * * * * * * * * * * * * Numeric groups  * * * * * * * * * * * * * //

//- A chunk of text inside a numeric group, scanned: how deep it goes below where it starts, and
//  where it first gets so deep.
struct groupChunk
{
    //- Brackets closed less brackets opened, over the chunk (up to what ends the scanning).
    std::ptrdiff_t net_ = 0;
    //- Where the depth first is 1, 2, ... below that of the chunk's start: just past the ')'.
    std::vector<std::size_t> deeper_;
    //- Where the first character other than numbers, brackets and blanks is; npos when none.
    std::size_t other_ = std::string_view::npos;
    label lines_ = 0;
};

//- Scans text[begin, end), stopping at a character other than numbers, brackets and blanks, or
//  once stopDepth brackets more are closed than opened.
groupChunk scanGroupChunk
(
    std::string_view text,
    std::size_t begin,
    std::size_t end,
    std::size_t stopDepth
)
{
    groupChunk g;
    std::ptrdiff_t depth = 0;
    for (std::size_t p = begin; p < end; ++p)
    {
        const byte c = static_cast<byte>(text[p]);
        if (c == '(')
        {
            ++depth;
        }
        else if (c == ')')
        {
            if (--depth < -std::ptrdiff_t(g.deeper_.size()))
            {
                g.deeper_.push_back(p + 1);
                if (g.deeper_.size() == stopDepth) break;
            }
        }
        else if (c == '\n')
        {
            ++g.lines_;
        }
        else if (!(isNumberByte(c) | isBlankByte(c)))
        {
            g.other_ = p;
            break;
        }
    }
    g.net_ = -depth;
    return g;
}

} // namespace


numericGroup numericGroupEnd(std::string_view text)
{
    // A short group ends in the first chunk, which is scanned alone, knowing where it starts.
    const std::size_t firstBytes = std::size_t(64) << 10;
    const groupChunk first = scanGroupChunk(text, 0, std::min(firstBytes, text.size()), 1);
    if (!first.deeper_.empty()) return {first.deeper_[0], first.lines_};
    if (first.other_ != std::string_view::npos || text.size() <= firstBytes) return {};

    // The rest in chunks on all threads, in rounds: a chunk's scan cannot tell where the group
    // ends, only how deep the text goes, until the chunks before it tell how deep it starts.
    const std::string_view rest = text.substr(firstBytes);
    const chunking chunks(rest, chunkBytesFor(rest.size(), rest.size()/16));
    std::size_t depth = std::size_t(1 - first.net_);
    label lines = first.lines_;
    std::size_t perRound = 16*std::size_t(nThreads());
    for (std::size_t begin = 0; begin < chunks.size(); begin += perRound, perRound *= 2)
    {
        const std::size_t n = std::min(perRound, chunks.size() - begin);
        std::vector<groupChunk> scanned(n);
        parallelFor(label(n), [&](label i)
        {
            const std::size_t k = begin + std::size_t(i);
            const std::size_t b = chunks.start(k);
            scanned[i] = scanGroupChunk(rest, b, std::max(chunks.start(k + 1), b), anySize);
        });
        for (std::size_t i = 0; i < n; ++i)
        {
            const groupChunk& g = scanned[i];
            if (g.deeper_.size() >= depth)
            {
                const std::size_t end = g.deeper_[depth - 1];
                const auto from = rest.begin() + std::ptrdiff_t(chunks.start(begin + i));
                lines += label(std::count(from, rest.begin() + std::ptrdiff_t(end), '\n'));
                return {firstBytes + end, lines};
            }
            if (g.other_ != std::string_view::npos) return {};
            depth = std::size_t(std::ptrdiff_t(depth) - g.net_);
            lines += g.lines_;
        }
    }
    return {};
}


template<class T>
bool readPlainList(Istream& is, std::size_t n, List<T>& list)
{
    using element = plainElement<T>;
    if (is.binary()) return false;
    const std::size_t nValues = n*std::size_t(pTraits<T>::nComponents);
    const std::vector<chunkCount> counts =
        countChunks(is.rest(), nValues, element::nested, element::valid);
    std::size_t total = 0;
    const std::vector<std::size_t> firsts = firstsOf(counts, element::size, total);
    if (counts.empty() || total != n) return false;

    const std::size_t first = list.size();
    list.resizeForOverwrite(first + n);
    T* const values = list.data() + first;
    const bool parsed = parseChunks(is, counts, [&](std::size_t k)
    {
        const char* p = counts[k].text_.data();
        const char* const e = p + counts[k].text_.size();
        T* const out = values + firsts[k];
        for (std::size_t i = 0, size = element::size(counts[k]); i < size; ++i)
        {
            if (!element::read(p, e, out[i])) return false;
        }
        return atEnd(p, e);
    });
    if (!parsed) list.resize(first);
    return parsed;
}


bool readPlainLists(Istream& is, std::size_t n, labelList& offsets, labelList& labels)
{
    if (is.binary()) return false;
    // Each list is its size and its labels in brackets.
    const auto nLabelsOf = [](const chunkCount& c) { return c.numbers_ - c.opened_; };
    const std::vector<chunkCount> counts = countChunks
    (
        is.rest(), 5*n, true, [](const chunkCount& c) { return c.numbers_ >= c.opened_; }
    );
    std::size_t nLists = 0;
    std::size_t nLabels = 0;
    const std::vector<std::size_t> firstLists =
        firstsOf(counts, [](const chunkCount& c) { return c.opened_; }, nLists);
    const std::vector<std::size_t> firstLabels =
        firstsOf(counts, nLabelsOf, nLabels);
    if (counts.empty() || nLists != n || nLabels > std::size_t(std::numeric_limits<label>::max()))
    {
        return false;
    }

    labelList newOffsets;
    labelList newLabels;
    newOffsets.resizeForOverwrite(n + 1);
    newLabels.resizeForOverwrite(nLabels);
    newOffsets[0] = 0;
    const bool parsed = parseChunks(is, counts, [&](std::size_t k)
    {
        const char* p = counts[k].text_.data();
        const char* const e = p + counts[k].text_.size();
        label* const ends = newOffsets.data() + firstLists[k] + 1;
        label* const out = newLabels.data() + firstLabels[k];
        const std::size_t size = nLabelsOf(counts[k]);
        std::size_t j = 0;
        for (std::size_t i = 0; i < counts[k].opened_; ++i)
        {
            label m = 0;
            if (!readNumber(p, e, m) || m < 0 || std::size_t(m) > size - j || !readPunct(p, e, '('))
            {
                return false;
            }
            for (const std::size_t listEnd = j + std::size_t(m); j < listEnd; ++j)
            {
                if (!readNumber(p, e, out[j])) return false;
            }
            if (!readPunct(p, e, ')')) return false;
            ends[i] = label(firstLabels[k] + j);
        }
        return j == size && atEnd(p, e);
    });
    if (parsed)
    {
        offsets = std::move(newOffsets);
        labels = std::move(newLabels);
    }
    return parsed;
}


#define VESK_INSTANTIATE_PLAIN_LIST(T) \
    template bool readPlainList<T>(Istream&, std::size_t, List<T>&);

VESK_INSTANTIATE_PLAIN_LIST(label)
VESK_INSTANTIATE_PLAIN_LIST(scalar)
VESK_INSTANTIATE_PLAIN_LIST(vector)
VESK_INSTANTIATE_PLAIN_LIST(sphericalTensor)
VESK_INSTANTIATE_PLAIN_LIST(symmTensor)
VESK_INSTANTIATE_PLAIN_LIST(tensor)

#undef VESK_INSTANTIATE_PLAIN_LIST

} // namespace Vesk
