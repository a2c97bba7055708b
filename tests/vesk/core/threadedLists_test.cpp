// Large ascii lists are read on several threads. Whatever the number of threads, a list gives the
// values, the line where the stream goes on, and for a bad list the error, that one thread gives:
// for every element type, every way of writing the list out, and lists small and large.

#include <charconv>
#include <cstdlib>
#include <functional>

#include "IOobject.h"
#include "coreTestCase.h"

using namespace Vesk;
using namespace coreTest;

namespace
{

const int threadCounts[] = {1, 2, 7};

//- VESK_THREADS for as long as it lives.
class threads
{
public:
    explicit threads(int n) { ::setenv("VESK_THREADS", std::to_string(n).c_str(), 1); }
    ~threads() { ::unsetenv("VESK_THREADS"); }
};

//- What a read gave: the lists, or the error; then the token after the list and its line.
struct outcome
{
    labelListList lists;
    std::string error;
    std::string next;
    label nextLine = 0;
};

std::ostream& operator<<(std::ostream& os, const outcome& o)
{
    return os << o.lists.size() << " lists, error \"" << o.error << "\", then " << o.next
        << " at line " << o.nextLine;
}

bool operator==(const outcome& a, const outcome& b)
{
    return a.lists == b.lists && a.error == b.error && a.next == b.next && a.nextLine == b.nextLine;
}

//- Each element as a list of its components, so that all types compare alike: exact values.
template<class T>
labelListList asLists(const List<T>& values)
{
    labelListList lists;
    for (const T& v : values)
    {
        labelList bits;
        for (int i = 0; i < pTraits<T>::nComponents; ++i)
        {
            const scalar c = pTraits<T>::component(v, i);
            std::int64_t b = 0;
            std::memcpy(&b, &c, sizeof b);
            bits.push_back(label(b));
            bits.push_back(label(b >> 32));
        }
        lists.push_back(bits);
    }
    return lists;
}

template<class T>
outcome readAs(const std::string& text)
{
    outcome o;
    Istream is = textStream(text);
    try
    {
        if constexpr (std::is_same_v<T, labelList>)
        {
            labelList offsets;
            labelList labels;
            readCompactLists(is, offsets, labels);
            for (std::size_t i = 1; i < offsets.size(); ++i)
            {
                o.lists.emplace_back(labels.begin() + offsets[i - 1], labels.begin() + offsets[i]);
            }
        }
        else
        {
            o.lists = asLists(readList<T>(is));
        }
        const token t = is.read();
        o.next = t.info();
        o.nextLine = t.line_;
    }
    catch (const error& e)
    {
        o.error = e.what();
    }
    return o;
}

// * * * * * * * * * * * * * * * * The texts * * * * * * * * * * * * * * * //

//- The text of element i, with components that std::from_chars reads back exactly: integers and
//  scalars of every size and sign, written as std::to_chars writes them.
std::string component(std::size_t i, bool integral)
{
    const std::int64_t k = std::int64_t((i*2654435761u) % 1000003) - 500000;
    char buf[64];
    const auto res = integral
      ? std::to_chars(buf, buf + sizeof buf, k)
      : std::to_chars(buf, buf + sizeof buf, scalar(k)*(i % 3 ? 1e-7 : 1e12)/3);
    return std::string(buf, res.ptr);
}

//- How a list's elements are laid out: what goes between element i and the next, and inside an
//  element between its parts (components, or a sublist's size and labels).
struct layout
{
    const char* name;
    std::function<std::string(std::size_t i)> after;
    std::string within = " ";
};

const layout layouts[] =
{
    {"onePerLine", [](std::size_t) { return "\n"; }},
    {"severalPerLine", [](std::size_t i) { return i % 5 == 4 ? "\n" : " "; }},
    {"tabsCrLfAndBlankLines", [](std::size_t i) { return i % 3 ? "\t " : (i % 7 ? "\r\n" : "\n\n\n"); }},
    {"unevenLines", [](std::size_t i) { return std::string(i % 11 == 0 ? "\n" : " ") + std::string(i % 4, ' '); }},
    {"elementsAcrossLines", [](std::size_t) { return " "; }, "\n"},
    {"lineComments", [](std::size_t i) { return i % 997 == 5 ? "  // a note (1 2)\n" : "\n"; }},
    {"blockComment", [](std::size_t i) { return i % 1500 == 7 ? "\n/* (1 2 3)\n4(0 1 2 3)\n*/\n" : "\n"; }},
};

template<class T> struct elementText;

template<class T>
struct numberText
{
    static std::string of(std::size_t i, const std::string& = " ")
    {
        return component(i, std::is_same_v<T, label>);
    }
};

template<> struct elementText<label> : numberText<label> {};
template<> struct elementText<scalar> : numberText<scalar> {};

template<class T>
struct tupleText
{
    static std::string of(std::size_t i, const std::string& within = " ")
    {
        std::string s = "(";
        for (int c = 0; c < pTraits<T>::nComponents; ++c)
        {
            s += (c ? within : "") + component(i*9 + std::size_t(c), false);
        }
        return s + ")";
    }
};

template<> struct elementText<vector> : tupleText<vector> {};
template<> struct elementText<sphericalTensor> : tupleText<sphericalTensor> {};
template<> struct elementText<symmTensor> : tupleText<symmTensor> {};
template<> struct elementText<tensor> : tupleText<tensor> {};

//- Faces of three to six points.
template<> struct elementText<labelList>
{
    static std::string of(std::size_t i, const std::string& within = " ")
    {
        const std::size_t n = 3 + i % 4;
        std::string s = std::to_string(n) + (within == " " ? "" : within) + "(";
        for (std::size_t c = 0; c < n; ++c)
        {
            s += (c ? within : "") + std::to_string((i*7 + c*13) % 100000);
        }
        return s + ")";
    }
};

//- A list of n elements written in that layout, counted as "count", followed by a word; element
//  bad (if below n) written as badText.
template<class T>
std::string listText
(
    std::size_t n,
    const layout& l,
    std::size_t count,
    std::size_t bad = std::size_t(-1),
    const std::string& badText = ""
)
{
    std::string text = "// a list\n" + std::to_string(count) + "\n(\n";
    for (std::size_t i = 0; i < n; ++i)
    {
        text += (i == bad ? badText : elementText<T>::of(i, l.within)) + l.after(i);
    }
    return text + ")\nend";
}

//- The line of element i of such a list.
template<class T>
label lineOf(const std::string& text, std::size_t i, const layout& l)
{
    std::size_t at = text.find("(\n") + 2;
    for (std::size_t k = 0; k < i; ++k) at += elementText<T>::of(k, l.within).size() + l.after(k).size();
    return label(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n')) + 1;
}

//- Enough elements of T for the text to be cut into many chunks.
template<class T>
constexpr std::size_t manyElements()
{
    if constexpr (std::is_same_v<T, labelList>) return 5000;
    else return 20000/pTraits<T>::nComponents;
}

template<class T>
class threadedLists : public testing::Test {};

using elementTypes = testing::Types<label, scalar, vector, sphericalTensor, symmTensor, tensor, labelList>;
TYPED_TEST_SUITE(threadedLists, elementTypes);

//- What every thread count gives for the text, which must be the same.
template<class T>
outcome sameOnEveryThreadCount(const std::string& text, const std::string& what)
{
    std::vector<outcome> outcomes;
    for (const int n : threadCounts)
    {
        const threads set(n);
        outcomes.push_back(readAs<T>(text));
    }
    for (std::size_t k = 1; k < outcomes.size(); ++k)
    {
        EXPECT_EQ(outcomes[k], outcomes[0]) << what << ": " << threadCounts[k] << " threads";
    }
    return outcomes[0];
}

TYPED_TEST(threadedLists, giveTheValuesAndLinesOfOneThread)
{
    using T = TypeParam;
    for (const std::size_t n : {std::size_t(10), manyElements<T>()})
    {
        for (const layout& l : layouts)
        {
            const std::string what = std::string(l.name) + ", " + std::to_string(n) + " elements";
            const std::string text = listText<T>(n, l, n);
            const outcome o = sameOnEveryThreadCount<T>(text, what);

            EXPECT_EQ(o.error, "") << what;
            ASSERT_EQ(o.lists.size(), n) << what;
            for (const std::size_t i : {std::size_t(0), n/2, n - 1})
            {
                EXPECT_EQ(o.lists[i], readAs<T>("1(" + elementText<T>::of(i) + ")").lists[0])
                    << what << ", element " << i;
            }
            EXPECT_EQ(o.next, "word 'end'") << what;
            EXPECT_EQ(o.nextLine, label(std::count(text.begin(), text.end(), '\n')) + 1) << what;
        }
    }
}

TYPED_TEST(threadedLists, giveTheErrorsOfOneThreadAtTheirLines)
{
    using T = TypeParam;
    const std::size_t n = manyElements<T>();
    const std::size_t bad = 2*n/3 + 1;
    // The first element written otherwise than well: a bad number, or a bad list for faces
    const std::string badText = std::is_same_v<T, labelList> ? "4(0 1 2)" : elementText<T>::of(1) + "x";
    for (const layout& l : layouts)
    {
        struct badList
        {
            std::string what;
            std::string text;
            //- The element whose line the error names: the bad one, the ')' where one more was
            //  expected, the one where the ')' was.
            std::size_t at;
        };
        const badList badLists[] =
        {
            {"bad element", listText<T>(n, l, n, bad, badText), bad},
            {"count too large", listText<T>(n, l, n + 1), n},
            {"count too small", listText<T>(n, l, n - 1), n - 1}
        };
        for (const badList& b : badLists)
        {
            const std::string what = std::string(l.name) + ", " + b.what;
            const outcome o = sameOnEveryThreadCount<T>(b.text, what);
            const std::string atLine = " at line " + std::to_string(lineOf<T>(b.text, b.at, l)) + ".";
            EXPECT_NE(o.error.find(atLine), std::string::npos) << what << ": " << o.error;
        }
    }
}

TEST(threadedListsInFiles, gzipFilesGiveTheListsOfPlainOnes)
{
    const std::string body = listText<vector>(30000, layouts[0], 30000);
    scratchCase plain;
    scratchCase gz(caseWriter::WriteOptions{caseWriter::Format::ascii, true});
    plain.writer().writeRaw("constant/list", "vectorField", body);
    gz.writer().writeRaw("constant/list", "vectorField", body);

    const auto readFrom = [](const std::string& file)
    {
        Istream is(file);
        readHeader(is);
        return asLists(readList<vector>(is));
    };
    const labelListList expected = readFrom(plain.path("constant/list"));
    ASSERT_EQ(expected.size(), 30000u);
    for (const int n : threadCounts)
    {
        const threads set(n);
        EXPECT_EQ(readFrom(gz.path("constant/list")), expected) << n << " threads";
    }
}

} // namespace
