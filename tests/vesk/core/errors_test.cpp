// Every kind of bad input is a Vesk::error whose message names the file and, for ascii text,
// the line.

#include <algorithm>
#include <functional>
#include <new>

#include "IOobjectList.h"
#include "Time.h"
#include "coreTestCase.h"

using namespace Vesk;
using namespace coreTest;

namespace
{

std::string asciiHeader(const std::string& cls)
{
    return "VeskFile { format ascii; class " + cls + "; }\n";
}

// The arch entry is quoted because its value holds semicolons, which would otherwise end the
// entry. The default declares 32-bit labels and 64-bit scalars, so rows that keep it must supply
// their raw bytes as std::int32_t and double. Like the ascii header it ends in a newline, and the
// list follows directly.
std::string binaryHeader(const std::string& cls, const std::string& arch = "LSB;label=32;scalar=64")
{
    return "VeskFile { format binary; arch \"" + arch + "\"; class " + cls + "; }\n";
}

// Appends text n times; an n of zero or less gives an empty string.
std::string repeat(const std::string& text, int n)
{
    std::string all;
    for (int i = 0; i < n; ++i) all += text;
    return all;
}

using action = std::function<void(scratchCase&)>;

//- Reads constant/data: its header, then what the reader reads.
action readData(std::function<void(Istream&)> reader)
{
    // The reader is captured by value because the action is stored in the table and runs long
    // after readData has returned.
    return [reader](scratchCase& c)
    {
        // The stream is opened inside the action, so that a failure to open or decompress the file
        // also lands in the try block of the test. The path has no .gz suffix even for the row
        // that writes constant/data.gz: the stream has to find that file itself and name it in the
        // message.
        Istream is(c.path("constant/data"));
        // The header comes first, as it tells the format and arch by which the reader takes the
        // rest.
        readHeader(is);
        reader(is);
    };
}

// Reads one list of T after the header and drops the result, since only the error matters. T need
// not match the class named in the header: rows for a faceList read labelList elements.
template<class T>
action readListOf()
{
    return readData([](Istream& is) { readList<T>(is); });
}

// Parses everything after the header as one dictionary. Rows that go on to look something up
// construct their own dictionary through readData instead.
action readDictionary()
{
    return readData([](Istream& is) { dictionary d(is); });
}

//- Runs f on the time database of the case, writing a control dictionary first.
action withTime(std::function<void(const Time&)> f)
{
    // Runs after the test has written the contents of the row, so the control dictionary is added
    // to a case that may already hold the bad file. Rows about system/controlDict itself construct
    // Time directly, because this step would supply the file they need missing or broken.
    return [f](scratchCase& c)
    {
        c.writer().writeControlDict();
        c.mkdir("constant");
        // The time database lives only for the call of f, which must not keep a reference to it.
        const Time runTime(Time::controlDictName, c.rootPath(), c.caseName());
        f(runTime);
    };
}

// One row of the table: a file to write, an action that must fail on it, and the place the message
// must give.
struct errorCase
{
    // Also serves as the name of the generated test, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* what;
    std::string file;           // the file the message must name, relative to the case
    // Empty means that no file is written at all, which is how the rows for missing files work.
    std::string contents;       // written to file as it is, unless empty
    action read;
    // Counted from 1 with the header line included. Zero is a check too: the message must then not
    // mention a line, as for binary data and missing files.
    int line;                   // the line the message must name; 0: none
};

// Found by googletest through argument-dependent lookup. Without it a failing row would be printed
// as a dump of the object's bytes.
void PrintTo(const errorCase& c, std::ostream* os) { *os << c.what; }

class badInput : public testing::TestWithParam<errorCase> {};

// Writes the file of the row, runs its action and checks the message. Only Vesk::error is caught,
// so an exception of another type leaves the body and fails the test as well.
TEST_P(badInput, isAnErrorNamingTheFileAndLine)
{
    const errorCase& ec = GetParam();
    scratchCase c;
    if (!ec.contents.empty()) c.writeFile(ec.file, ec.contents);
    try
    {
        ec.read(c);
        // Reached only when the action returns normally; without it a row that raises nothing
        // would pass unnoticed.
        ADD_FAILURE() << "no error";
    }
    catch (const error& err)
    {
        const std::string message = err.what();
        // The full path is compared, so an error that names another file of the case does not
        // pass.
        EXPECT_NE(message.find("file: " + c.path(ec.file)), std::string::npos) << message;
        EXPECT_NE(message.find("From function "), std::string::npos) << message;
        if (ec.line > 0)
        {
            EXPECT_NE(message.find(" at line " + std::to_string(ec.line) + "."), std::string::npos)
                << message;
        }
        else
        {
            EXPECT_EQ(message.find(" at line "), std::string::npos) << message;
        }
    }
}

// Must stay equal to the path that readData opens, as the rows write their contents here.
const std::string data = "constant/data";

INSTANTIATE_TEST_SUITE_P
(
    table, badInput,
    testing::Values
    (
        // files and the time database
        errorCase{"missingFileUnderMustRead", "constant/polyMesh/faces", "",
            withTime([](const Time& t) { t.findInstance("polyMesh", "faces", IOobject::MUST_READ); }), 0},
        errorCase{"missingFileToReadAStreamFrom", "0/p", "",
            withTime([](const Time& t) { IOobject("p", "0", t).readStream(""); }), 0},
        errorCase{"missingControlDict", "system/controlDict", "",
            [](scratchCase& c) { Time(Time::controlDictName, c.rootPath(), c.caseName()); }, 0},
        errorCase{"unknownStartFrom", "system/controlDict",
            asciiHeader("dictionary") + "startFrom\n  someTime;\n",
            [](scratchCase& c) { Time(Time::controlDictName, c.rootPath(), c.caseName()); }, 3},
        errorCase{"wrongClass", "0/p",
            "VeskFile\n{\n    format ascii;\n    class labelList;\n}\n3(1 2 3)\n",
            withTime([](const Time& t) { IOobject("p", "0", t).readStream("vectorField"); }), 4},
        errorCase{"noHeader", data, "3(1 2 3)\n", readListOf<label>(), 1},
        errorCase{"unknownFormat", data, "VeskFile { format binry; class labelList; }\n0()\n",
            readListOf<label>(), 1},
        errorCase{"unsupportedArch", data, binaryHeader("labelList", "MSB;label=32") + "0()",
            readListOf<label>(), 1},
        errorCase{"corruptGzip", data + ".gz", std::string("\x1f\x8b\x08", 3) + '\0' + "garbage, not deflate data",
            readListOf<label>(), 0},

        // ascii lists
        errorCase{"truncatedList", data, asciiHeader("labelList") + "5(1 2\n3", readListOf<label>(), 3},
        errorCase{"fewerElementsThanTheCount", data, asciiHeader("labelList") + "3(1 2\n)",
            readListOf<label>(), 3},
        errorCase{"moreElementsThanTheCount", data, asciiHeader("labelList") + "2(1 2\n3)",
            readListOf<label>(), 3},
        errorCase{"countFarLargerThanTheFile", data, asciiHeader("labelList") + "2000000000(1 2 3)",
            readListOf<label>(), 2},
        errorCase{"negativeCount", data, asciiHeader("labelList") + "-3(1 2 3)", readListOf<label>(), 2},
        errorCase{"countTooLargeForALabel", data, asciiHeader("labelList") + "\n3000000000(1)",
            readListOf<label>(), 3},
        errorCase{"missingOpeningBracket", data, asciiHeader("labelList") + "3 1 2 3", readListOf<label>(), 2},
        errorCase{"garbageElement", data, asciiHeader("labelList") + "3(1\nx 3)", readListOf<label>(), 3},
        errorCase{"scalarWhereALabelBelongs", data, asciiHeader("labelList") + "2(1 2.5)",
            readListOf<label>(), 2},
        errorCase{"labelOutOfRange", data, asciiHeader("labelList") + "1(3000000000)", readListOf<label>(), 2},
        errorCase{"garbageInsideATuple", data, asciiHeader("vectorField") + "1(\n(1 2 zz))",
            readListOf<vector>(), 3},
        errorCase{"tupleWithTooFewComponents", data, asciiHeader("vectorField") + "1((1 2))",
            readListOf<vector>(), 2},
        errorCase{"uniformListNotClosed", data, asciiHeader("scalarField") + "3{1.5", readListOf<scalar>(), 2},
        errorCase{"uncountedListNotClosed", data, asciiHeader("labelList") + "(1 2\n\n", readListOf<label>(), 4},
        errorCase{"strayClosingBrace", data, asciiHeader("dictionary") + "a 1;\n}\nb 2;\n", readDictionary(), 3},
        errorCase{"faceListWithABadFace", data, asciiHeader("faceList") + "2(3(0 1 2)\n4(0 1 2))",
            readListOf<labelList>(), 3},
        errorCase{"compactFaceListWithABadFace", data,
            asciiHeader("faceList") + "3(3(0 1 2)\n3(0 1\n2)\n4(0 1 2))",
            readData([](Istream& is) { labelList offsets, labels; readCompactLists(is, offsets, labels); }), 5},
        errorCase{"labelOutOfRangeAfterOthers", data, asciiHeader("labelList") + "3(1\n2\n3000000000)",
            readListOf<label>(), 4},
        errorCase{"uniformListLongerThanTheFile", data, asciiHeader("labelList") + "\n2000000000{0}",
            readListOf<label>(), 3},
        errorCase{"uniformVectorListLongerThanTheFile", data, asciiHeader("vectorField") + "2000000000{(0 0 0)}",
            readListOf<vector>(), 2},
        errorCase{"uniformListLongerThanExpected", data, asciiHeader("labelList") + "\n12{0}",
            readData([](Istream& is) { readList<label>(is, 11); }), 3},
        errorCase{"uncountedListLongerThanExpected", data, asciiHeader("labelList") + "\n(1 2 3)",
            readData([](Istream& is) { readList<label>(is, 2); }), 3},
        errorCase{"uniformFaceListLongerThanTheFile", data, asciiHeader("faceList") + "\n2000000000{4(0 1 2 3)}",
            readData([](Istream& is) { labelList offsets, labels; readCompactLists(is, offsets, labels); }), 3},
        errorCase{"uniformFacesOfManyLabels", data, asciiHeader("faceList") + "\n100000{100000{1}}",
            readData([](Istream& is) { labelList offsets, labels; readCompactLists(is, offsets, labels); }), 3},
        errorCase{"uniformFaceInsideAFaceList", data, asciiHeader("faceList") + "\n2(3(0 1 2)\n2000000000{0})",
            readData([](Istream& is) { labelList offsets, labels; readCompactLists(is, offsets, labels); }), 4},
        errorCase{"failureOfAnotherKindWhileReading", data, asciiHeader("labelList") + "\n3(1 2 3)",
            readData([](Istream& is)
            {
                readList<label>(is);
                // The std::bad_alloc must come out as a Vesk::error with the file and the current
                // line, or the test would not catch it. The return type is spelled out because a
                // body that only throws would be deduced as void.
                readingFrom(is, []() -> int { throw std::bad_alloc(); });
            }), 3},

        // binary lists
        errorCase{"binaryCountLargerThanExpected", data,
            binaryHeader("labelList") + "4(" + bytesOf<std::int32_t>({1, 2, 3, 4}) + ")",
            readData([](Istream& is) { readList<label>(is, 3); }), 0},
        errorCase{"binaryShorterThanTheCount", data,
            binaryHeader("labelList") + "4(" + bytesOf<std::int32_t>({1, 2}), readListOf<label>(), 0},
        errorCase{"binaryCountFarLargerThanTheFile", data,
            binaryHeader("scalarField") + binaryList(2000000000, bytesOf<double>({1, 2})),
            readListOf<scalar>(), 0},
        errorCase{"binaryListNotClosed", data,
            binaryHeader("labelList") + "2(" + bytesOf<std::int32_t>({1, 2}) + "x", readListOf<label>(), 0},
        errorCase{"binary64BitLabelOutOfRange", data,
            binaryHeader("labelList", "LSB;label=64;scalar=64")
          + binaryList(2, bytesOf<std::int64_t>({1, std::int64_t(1) << 40})),
            readListOf<label>(), 0},
        errorCase{"binaryListInAnEntryShorterThanItsCount", data,
            binaryHeader("dictionary") + "cells List<label> 5(" + bytesOf<std::int32_t>({1, 2}) + ");\n",
            readDictionary(), 0},

        // dictionaries
        errorCase{"unbalancedBrackets", data, asciiHeader("dictionary") + "a 1;\nb (1 2];\n",
            readDictionary(), 3},
        errorCase{"closingBracketWithoutOpening", data, asciiHeader("dictionary") + "a 1 );\n",
            readDictionary(), 2},
        errorCase{"entryNotClosedBySemicolon", data, asciiHeader("dictionary") + "a 1;\nb ((1 2);\nc 3;\n",
            readDictionary(), 3},
        errorCase{"subDictionaryNotClosed", data, asciiHeader("dictionary") + "a 1;\nb\n{\n    c 1;\n",
            readDictionary(), 3},
        errorCase{"stringNotClosed", data, asciiHeader("dictionary") + "a \"xyz;\nb 1;\n", readDictionary(), 2},
        errorCase{"commentNotClosed", data, asciiHeader("dictionary") + "a 1;\n\n/* open\n\n", readDictionary(), 4},
        errorCase{"keywordThatIsNoWord", data, asciiHeader("dictionary") + "a 1;\n12 3;\n", readDictionary(), 3},
        errorCase{"missingInclude", data, asciiHeader("dictionary") + "a 1;\n#include \"nothere\"\n",
            readDictionary(), 3},
        errorCase{"includeOfItselfInItsHeader", data, "VeskFile { #include \"data\" }\n",
            readDictionary(), 1},
        errorCase{"dictionariesNestedThousandsDeep", data, asciiHeader("dictionary") + "\n" + repeat("a {", 20000),
            readDictionary(), 3},
        errorCase{"missingKeyword", data, asciiHeader("dictionary") + "a 1;\n",
            readData([](Istream& is) { dictionary(is).lookup("b"); }), 0},
        errorCase{"valueThatIsNoNumber", data, asciiHeader("dictionary") + "a\n  x;\n",
            readData([](Istream& is) { dictionary(is).get<scalar>("a"); }), 3},
        errorCase{"entryListWithoutBraces", data, asciiHeader("polyBoundaryMesh") + "1\n(\n inlet type patch;\n)",
            readData([](Istream& is) { readEntryList(is); }), 4},
        errorCase{"entryListShorterThanItsCount", data,
            asciiHeader("polyBoundaryMesh") + "2\n(\n inlet { type patch; }\n)",
            readData([](Istream& is) { readEntryList(is); }), 5}
    ),
    [](const testing::TestParamInfo<errorCase>& info) { return std::string(info.param.what); }
);


//- A gzip file of the text: blanks go in by the megabyte in a few kilobytes.
void writeGzip(scratchCase& c, const std::string& rel, const std::string& text)
{
    caseWriter::WriteOptions gzipped;
    gzipped.gzip = true;
    // The writer puts a labelList header before the text and adds .gz to the name, so callers pass
    // the plain name and read it back under that same name.
    caseWriter::CaseWriter(c.dir(), gzipped).writeRaw(rel, "labelList", text);
}

TEST(gzipFiles, growingPastWhatTheyCanHoldIsAnErrorNamingTheFile)
{
    scratchCase c;
    // One blank more than the limit for a reader that expects nothing, so the text is too long
    // even without counting the header and the list.
    const std::size_t blanks = gzipLimit(0) + 1;
    writeGzip(c, data, "\n" + std::string(blanks, ' ') + "0()\n");
    try
    {
        // Opening alone must raise the error, before anything is parsed: the list at the end of
        // the text is valid.
        Istream is(c.path(data));
        ADD_FAILURE() << "no error";
    }
    catch (const error& err)
    {
        const std::string message = err.what();
        EXPECT_NE(message.find("file: " + c.path(data) + ".gz"), std::string::npos) << message;
        EXPECT_NE(message.find("decompresses to more than"), std::string::npos) << message;
    }
}

TEST(gzipFiles, areBoundByTheTextTheirReaderExpects)
{
    scratchCase c;
    // The blanks alone use up the size expected for three labels; the header, the first newline
    // and the list then push the text beyond it.
    const std::string text = "\n" + std::string(textBytesFor(3), ' ') + "3(1 2 3)\n";
    writeGzip(c, data, text);
    EXPECT_THROW(Istream(c.path(data), textBytesFor(3)), error);
    // The extra 1000 bytes leave room for the header and the list, so the same file now opens and
    // reads correctly. This shows that the bound caused the refusal above, not the contents.
    Istream is(c.path(data), textBytesFor(3) + 1000);
    readHeader(is);
    EXPECT_EQ(readList<label>(is, 3), (labelList{1, 2, 3}));
}

TEST(messages, quoteFileTextShortAndWithNonPrintableBytesEscaped)
{
    scratchCase c;
    // The length 7 is given because the literal holds a zero byte, at which the string would
    // otherwise end after "ab". The 200 letters after it make the word long enough to be cut.
    const std::string garbage = std::string("ab\0cd\x01\xff", 7) + std::string(200, 'z');
    c.writeFile(data, asciiHeader("labelList") + "\n3(1 " + garbage + " 3)\n");
    try
    {
        // The first call makes the action and the second runs it on the case.
        readListOf<label>()(c);
        ADD_FAILURE() << "no error";
    }
    catch (const error& err)
    {
        const std::string message = err.what();
        EXPECT_EQ(message.find('\0'), std::string::npos);
        // The doubled backslashes stand for single ones in the message, which shows the escapes as
        // readable text. A raw zero byte would end what() early and lose the rest of the message.
        EXPECT_NE(message.find("word 'ab\\x00cd\\x01\\xffzz"), std::string::npos) << message;
        EXPECT_NE(message.find("...'"), std::string::npos) << message;
        // Fewer than 50 of the 200 letters may appear; the dots before the closing quote, checked
        // above, mark the cut.
        EXPECT_EQ(message.find(std::string(50, 'z')), std::string::npos) << message;
        EXPECT_NE(message.find("file: " + c.path(data) + " at line 3."), std::string::npos) << message;
    }
    // Ends at 254 because an unsigned char never exceeds 255, so a test for <= 255 would loop
    // forever. The byte 0xff is covered by the garbage word above.
    for (unsigned char ch = 0; ch < 255; ++ch)
    {
        const std::string quoted = quotedText(std::string(1, char(ch)));
        // Accepts only space to '~'. Bytes from 128 up fail whether char is signed, being
        // negative, or unsigned, being above 0x7f.
        EXPECT_TRUE(std::all_of(quoted.begin(), quoted.end(), [](char q) { return q >= ' ' && q < 0x7f; }))
            << int(ch);
    }
}

} // namespace
