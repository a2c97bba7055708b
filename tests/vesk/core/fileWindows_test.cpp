// Large plain files read a window at a time, their binary lists straight from the file into the
// lists: whatever the window's size, and wherever its edges fall (inside a token, a comment, a
// list's bytes), a file reads to the same values, or to the same error, as read whole.

#include <cstdio>
#include <functional>

#include "coreTestCase.h"
#include "IOobject.h"

using namespace Vesk;
using namespace coreTest;

namespace
{

// Without an arch the entry is left out, as in the ascii cases, and the header is seven lines
// long; with one it is eight. Expected line numbers depend on this.
std::string header(const std::string& format, const std::string& cls, const std::string& arch = "")
{
    return "VeskFile\n{\n    version 2.0;\n    format " + format + ";\n"
      + (arch.empty() ? "" : "    arch \"" + arch + "\";\n")
      + "    class " + cls + ";\n    object data;\n}\n";
}

// The arch must agree with the element types of the raw bytes that follow: 4-byte labels and
// 8-byte scalars. Cases with other widths call header themselves.
std::string binary(const std::string& cls) { return header("binary", cls, "LSB;label=32;scalar=64"); }

// The value function is a plain function pointer, from which T is deduced for labelAt or scalarAt.
// A lambda does not allow that deduction, so callers passing one name T, as in
// binaryListOf<float>.
template<class T>
std::string rawOf(std::size_t n, T (*value)(std::size_t))
{
    std::string bytes(n*sizeof(T), '\0');
    for (std::size_t i = 0; i < n; ++i)
    {
        const T v = value(i);
        std::memcpy(bytes.data() + i*sizeof(T), &v, sizeof(T));
    }
    return bytes;
}

// Runs through -3, 4, 11 and so on up to 996 at most, then wraps, so values from a wrong offset in
// the list show up as a difference.
std::int32_t labelAt(std::size_t i) { return std::int32_t(i*7 % 1000) - 3; }
double scalarAt(std::size_t i) { return double(i)*0.25 - 1e-3; }
// Bytes that would be brackets, quotes, line ends and comment starts, were they text.
std::int32_t bracketsAt(std::size_t i) { return std::int32_t(0x2f2a2829 + i % 3); }

//- "N\n(" raw bytes of n values ")".
template<class T>
std::string binaryListOf(std::size_t n, T (*value)(std::size_t))
{
    return std::to_string(n) + "\n(" + rawOf(n, value) + ")\n";
}

//- Values exactly, for comparing what two reads gave.
std::string printed(double v)
{
    // The %a form is hexadecimal and loses no bits, so 0.5 prints as 0x1p-1 and two finite values
    // that differ in the last bit print differently.
    char buf[40];
    std::snprintf(buf, sizeof(buf), "%a", v);
    return buf;
}
std::string printed(label v) { return std::to_string(v); }
std::string printed(bool v) { return v ? "1" : "0"; }
std::string printed(const word& v) { return v; }
std::string printed(const vector& v) { return printed(v[0]) + "," + printed(v[1]) + "," + printed(v[2]); }

// The element overloads have to stand above this template: for built-in types such as double and
// bool, only overloads declared before it are found. The size comes first, so an expected text
// like "20000:-3 4 11 " checks the count and the first values together.
template<class T>
std::string printed(const List<T>& list)
{
    std::string s = std::to_string(list.size()) + ":";
    for (const T& v : list) s += printed(v) + " ";
    return s + "\n";
}

//- Reads nLists lists of T one after the other, and what follows them.
template<class T>
std::function<std::string(Istream&)> readLists(int nLists)
{
    // Looking at what follows the last list checks that reading stopped right behind its closing
    // bracket. It also makes the stream go through a trailing comment, which is where an unclosed
    // one raises its error. nLists is captured by value because the returned function outlives
    // this call.
    return [nLists](Istream& is)
    {
        std::string s;
        for (int i = 0; i < nLists; ++i) s += printed(readList<T>(is));
        if (!is.eof()) s += "then " + is.peek().info();
        return s;
    };
}

//- A field file: the internal values, and each patch's value entry.
std::string readFieldLike(Istream& is)
{
    // The whole file is parsed into entries first, and the lists are read from the entries' own
    // streams afterwards. A list's bytes must therefore survive the stream moving on to later
    // windows.
    const dictionary dict(is);
    Istream internal = dict.lookup("internalField");
    const auto nonuniform = [](Istream& value)
    {
        const word form = value.readWord();
        value.readWord();   // List<scalar>
        return form + " " + printed(readList<scalar>(value));
    };
    std::string s = nonuniform(internal);
    const dictionary& patches = dict.subDict("boundaryField");
    for (const entry& e : patches.entries())
    {
        Istream value = e.dict().lookup("value");
        s += e.keyword() + " " + nonuniform(value);
    }
    // Only the fieldWithVariables case has this entry; its list is read after internalField's own
    // stream has already been used up.
    if (dict.found("copy"))
    {
        Istream again = dict.lookup("copy");
        s += "copy " + nonuniform(again);
    }
    return s;
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct windowCase
{
    const char* name;
    std::string file;
    std::function<std::string(Istream&)> read;
    //- In what a whole read gives: a value, or a fragment of its error.
    std::string expected;
};

// GoogleTest calls this to show a parameter; without it a failure would print the object's raw
// bytes instead of the case's name.
void PrintTo(const windowCase& c, std::ostream* os) { *os << c.name; }

//- What reading the file gives: what read returns, or the error it raises.
std::string outcome(const std::string& path, const windowCase& c)
{
    // The stream is opened inside the try block, so errors from opening, from the header and from
    // the lists all become text that can be compared. The window size has to be set before this
    // call, since the stream is made here.
    try
    {
        Istream is(path);
        readHeader(is);
        return c.read(is);
    }
    catch (const error& e)
    {
        return std::string("error: ") + e.what();
    }
}

class windowedFile : public testing::TestWithParam<windowCase>
{
protected:
    // The window size is a global setting that outlives the test, so 64 KiB is put back here, also
    // after a failed check.
    void TearDown() override { setStreamWindowBytes(std::size_t(64) << 10); }
};

TEST_P(windowedFile, readsAsTheWholeFileDoesWhereverTheWindowsEdgesFall)
{
    const windowCase& c = GetParam();
    scratchCase dir;
    dir.writeFile("data", c.file);
    const std::string path = dir.path("data");

    // A window of 2^40 bytes is larger than any file written here, so this outcome is the
    // reference. The expected text is checked against it alone; the smaller windows are then
    // compared with the reference in full, error messages included.
    setStreamWindowBytes(std::size_t(1) << 40);
    const std::string whole = outcome(path, c);
    EXPECT_NE(whole.find(c.expected), std::string::npos) << whole.substr(0, 2000);

    // The small and odd sizes put edges inside tokens, comments and single values; 4096 and 70000
    // put them inside the long lists.
    for (const std::size_t window : {1, 2, 3, 5, 8, 13, 61, 100, 257, 4096, 70000})
    {
        setStreamWindowBytes(window);
        const std::string windowed = outcome(path, c);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both texts whole, which can
        // be hundreds of kilobytes; the first 2000 characters of each are shown.
        EXPECT_TRUE(windowed == whole)
            << "window of " << window << " bytes:\n" << windowed.substr(0, 2000)
            << "\nwhole:\n" << whole.substr(0, 2000);
    }
}

// As 4-byte labels this is 80000 bytes and as scalars 160000, so such a list does not fit even in
// the largest window tried, 70000 bytes.
const std::size_t nBig = 20000;

// The patches' lists take 24000, 40 and 160000 bytes, so with a window of 4096 some span many
// windows while the one of wall can lie within a single one.
const std::string fieldBody =
    "dimensions [0 2 -2 0 0 0 0];\n\n"
    "internalField nonuniform List<scalar> " + binaryListOf(nBig, scalarAt) + ";\n\n"
    "/* a comment\n   of two lines */\n"
    "boundaryField\n{\n"
    "    inlet { type fixedValue; value nonuniform List<scalar> " + binaryListOf(3000, scalarAt) + "; }\n"
    "    // a line comment\n"
    "    wall { type calculated; value nonuniform List<scalar> " + binaryListOf(5, scalarAt) + "; }\n"
    "    outlet { type zeroGradient; value nonuniform List<scalar> " + binaryListOf(nBig, scalarAt) + "; }\n"
    "}\n";

// The byte counts in the expected errors follow from the files. In truncatedPayload the list text
// is cut to 79995 bytes, of which "20000\n(" takes 7, leaving 79988 of the 80000 needed. In
// countPastTheEnd the 80000 bytes and the closing bracket give 80001 left, against 8000000000
// expected, a number that does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P
(
    files,
    windowedFile,
    testing::Values
    (
        windowCase{"labels", binary("labelList") + binaryListOf(nBig, labelAt), readLists<label>(1),
            "20000:-3 4 11 "},
        // faces: offsets, then labels
        windowCase{"twoLists", binary("faceCompactList") + binaryListOf(nBig + 1, labelAt)
            + "\n\n" + binaryListOf(4*nBig, bracketsAt) + "\n// the end\n", readLists<label>(2),
            "80000:791291945 791291946 791291947 "},
        windowCase{"listAtTheVeryEnd", binary("labelList") + "// first\n" + binaryListOf(nBig, labelAt)
            .substr(0, binaryListOf(nBig, labelAt).size() - 1), readLists<label>(1), "20000:-3 4 11 "},
        windowCase{"vectors", binary("vectorField") + "6000\n(" + rawOf(18000, scalarAt) + ")\n",
            [](Istream& is) { return printed(readList<vector>(is)); }, "6000:"},
        windowCase{"truncatedPayload", binary("labelList") + binaryListOf(nBig, labelAt).substr(0, 4*nBig - 5),
            readLists<label>(1), "binary data too short: 80000 bytes expected, 79988 left"},
        windowCase{"countPastTheEnd", binary("labelList") + "2000000000\n(" + rawOf(nBig, labelAt) + ")",
            readLists<label>(1), "binary data too short: 8000000000 bytes expected, 80001 left"},
        windowCase{"notClosed", binary("labelList") + std::to_string(nBig) + "\n(" + rawOf(nBig, labelAt)
            + "\n", readLists<label>(1), "found end of file"},
        windowCase{"label64", header("binary", "labelList", "LSB;label=64;scalar=64")
            + binaryListOf<std::int64_t>(300000, [](std::size_t i) { return std::int64_t(i) - 5; }),
            readLists<label>(1), "300000:-5 -4 -3 "},
        windowCase{"label64OutOfRange", header("binary", "labelList", "LSB;label=64;scalar=64")
            + binaryListOf<std::int64_t>(300000, [](std::size_t i)
            {
                // 2^40 is 1099511627776, too large for a 32-bit label. It lies 1600008 bytes into
                // the list, so the index in the error must count from the list's start and not
                // from the current window or piece.
                return i == 200001 ? std::int64_t(1) << 40 : std::int64_t(i);
            }),
            readLists<label>(1), "label 1099511627776 at list index 200001 is out of the 32-bit range"},
        windowCase{"scalar32", header("binary", "scalarField", "LSB;label=32;scalar=32")
            + binaryListOf<float>(300000, [](std::size_t i) { return float(i)*0.5f; }),
            readLists<scalar>(1), "300000:0x0p+0 0x1p-1 0x1p+0 "},
        windowCase{"bools", binary("boolList")
            + binaryListOf<char>(nBig, [](std::size_t i) { return char(i % 3 == 0); }),
            readLists<bool>(1), "20000:1 0 0 1 "},
        windowCase{"field", binary("volScalarField") + fieldBody, readFieldLike,
            "outlet nonuniform 20000:"},
        // $internalField copies the entry's text, list bytes and all
        windowCase{"fieldWithVariables", binary("volScalarField") + fieldBody + "copy $internalField;\n",
            readFieldLike, "copy nonuniform 20000:"},
        windowCase{"fieldCountPastTheEnd", binary("volScalarField")
            + "internalField nonuniform List<scalar> 30000\n(" + rawOf(nBig, scalarAt) + ");\n",
            readFieldLike, "bad binary list size 30000"},
        windowCase{"fieldWithInclude", binary("volScalarField") + "#includeIfPresent \"missing/file\"\n"
            + fieldBody, readFieldLike, "outlet nonuniform 20000:"},
        windowCase{"commentNotClosed", binary("labelList") + binaryListOf(nBig, labelAt) + "/* open\n",
            readLists<label>(1), "comment not closed by */"},
        // ascii files: the same tokens, line numbers and fast paths
        windowCase{"asciiScalars", header("ascii", "scalarField") + [] {
                // Each of the 450 lines holds two numbers, which gives the 900 announced. The six
                // decimals of to_string are enough for scalarAt, whose values have three, such as
                // 0.249.
                std::string s = "// numbers of many digits\n900\n(\n";
                for (int i = 0; i < 450; ++i) s += std::to_string(scalarAt(std::size_t(i))) + " 1.25e-7\n";
                return s + ")\n";
            }(), readLists<scalar>(1), "900:-0x1.0624dd2f1a9fcp-10 0x1.0c6f7a0b5ed8dp-23 "},
        windowCase{"asciiFewLabels", header("ascii", "labelList") + [] {
                // All labels stand on one line here, whereas asciiLabels has many more with a line
                // end after each.
                std::string s = "900\n(\n";
                for (std::size_t i = 0; i < 900; ++i) s += std::to_string(labelAt(i)) + " ";
                return s + "\n)\n";
            }(), readLists<label>(1), "900:-3 4 11 "},
        windowCase{"asciiFaces", header("ascii", "faceList") + [] {
                // Each face adds four labels, so the offsets run 0, 4, 8 up to 2000: 501 of them
                // for 500 faces.
                std::string s = "500\n(\n";
                for (int i = 0; i < 500; ++i) s += "4(1 2 3 " + std::to_string(i) + ")\n";
                return s + ")\n";
            }(), [](Istream& is)
            {
                labelList offsets;
                labelList labels;
                readCompactLists(is, offsets, labels);
                return printed(offsets) + printed(labels);
            }, "501:0 4 8 "},
        windowCase{"asciiLabels", header("ascii", "labelList") + [] {
                std::string s = std::to_string(nBig) + "\n(\n";
                for (std::size_t i = 0; i < nBig; ++i) s += std::to_string(labelAt(i)) + "\n";
                return s + ")\n";
            }(), readLists<label>(1), "20000:-3 4 11 "},
        windowCase{"asciiBadToken", header("ascii", "labelList") + [] {
                std::string s = "4001\n(\n";
                for (int i = 0; i < 2000; ++i) s += "w" + std::to_string(i) + " /* c\n */ x(1) // " + std::to_string(i) + "\n";
                return s + "\"a \\\" string\"\n)\n";
            }(), [](Istream& is) { return printed(readList<word>(is)); },
            "at line 4010"}
    ),
    [](const testing::TestParamInfo<windowCase>& info) { return std::string(info.param.name); }
);

//- A file cut short after its stream has opened it reads as a file of its new length would,
//  an error where the bytes it no longer has are needed; it never reads past its end.
TEST(windowedFileThatShrinks, isAnErrorWhereItsMissingBytesAreNeeded)
{
    // Much smaller than the file, so most of it is still unread when it is cut.
    setStreamWindowBytes(4096);
    scratchCase dir;
    const std::string text = binary("faceCompactList") + binaryListOf(nBig + 1, labelAt)
        + binaryListOf(4*nBig, labelAt);
    // The first cut takes the last byte of the second list's data along with its closing bracket
    // and line end, the second falls inside the second list, and the third inside the first list,
    // just past one window.
    for (const std::size_t cut : {text.size() - 3, text.size()/2, std::size_t(5000)})
    {
        dir.writeFile("data", text);
        Istream is(dir.path("data"));
        readHeader(is);
        // The cut has to come after the stream is open and past the header, so that the stream
        // started out with the old length.
        fs::resize_file(dir.path("data"), cut);
        try
        {
            const labelList offsets = readList<label>(is);
            const labelList labels = readList<label>(is);
            // Reached only if both lists were read without an error, which no cut allows.
            ADD_FAILURE() << "no error for a file cut to " << cut << " bytes";
        }
        catch (const error& e)
        {
            const std::string what = e.what();
            EXPECT_TRUE
            (
                what.find("binary data too short") != std::string::npos
             || what.find("end of file") != std::string::npos
            ) << what;
        }
    }
    // A plain TEST does not run the fixture's TearDown, so the window size is put back here.
    setStreamWindowBytes(std::size_t(64) << 10);
}

} // namespace
