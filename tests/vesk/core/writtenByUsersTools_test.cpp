// What the tools of users write besides the plain forms: empty lists as their bare count, #include
// paths with variables and case tags, optional includes. An include that cannot be read is left
// out with a warning naming the whole path, and the rest of the file is read.

#include <cstdlib>

#include "IOobject.h"
#include "Time.h"
#include "coreTestCase.h"
#include "dictionary.h"

using namespace Vesk;
using namespace coreTest;

namespace
{

//- Collects the case warnings given while it lives.
class warningLog
{
public:
    warningLog() : handler_([this](const std::string& m) { messages_.push_back(m); }) {}
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
    // The handler holds a pointer to this object and appends to messages_, so it is declared after
    // the list: it is built later and destroyed earlier.
    caseWarningHandler handler_;
};

struct bareCountList
{
    const char* what;
    std::string text;
    bool binary;
};

class bareCountLists : public testing::TestWithParam<bareCountList> {};

//- The list in the text is empty and what follows it is read as usual.
TEST_P(bareCountLists, areEmptyListsAndTheRestReadOn)
{
    const bareCountList c = GetParam();
    // The text of the count is the same in both formats; the format decides how a list with
    // contents would be read.
    const streamFormat format = c.binary ? binaryFormat() : streamFormat();
    Istream is = textStream(c.text, format);
    const dictionary d(is);

    Istream labels = d.lookup("labels");
    // The type before the count is optional, and one of the cases leaves it out.
    if (labels.peek().isWord()) labels.read();
    EXPECT_TRUE(readList<label>(labels).empty());
    EXPECT_TRUE(labels.eof());
    Istream values = d.lookup("values");
    EXPECT_EQ(values.readWord(), "nonuniform");
    values.readWord();
    EXPECT_TRUE(readList<vector>(values).empty());
    // If a reader took the bytes behind the 0 for list data, this entry would be lost or damaged.
    EXPECT_EQ(d.get<label>("after"), 7);
}

// The last case puts a binary list of two labels between the bare counts, so one dictionary holds
// both forms.
INSTANTIATE_TEST_SUITE_P
(
    table,
    bareCountLists,
    testing::Values
    (
        bareCountList{"ascii", "labels List<label> 0;\nvalues nonuniform List<vector> 0;\nafter 7;\n", false},
        bareCountList{"asciiWithoutType", "labels 0;\nvalues nonuniform List<vector> 0;\nafter 7;\n", false},
        bareCountList{"binary", "labels List<label> 0;\nvalues nonuniform List<vector> 0;\nafter 7;\n", true},
        bareCountList{"binaryBesideAFullList",
            "labels List<label> 0;\nfull List<label> " + binaryList(2, bytesOf<std::int32_t>({4, 5}))
          + ";\nvalues nonuniform List<vector> 0;\nafter 7;\n", true}
    ),
    [](const testing::TestParamInfo<bareCountList>& info) { return std::string(info.param.what); }
);

TEST(bareCountLists, inListFilesAsciiAndBinary)
{
    for (const bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        const streamFormat format = binary ? binaryFormat() : streamFormat();
        {
            Istream is = textStream("0\n", format);
            EXPECT_TRUE(readList<label>(is).empty());
            EXPECT_TRUE(is.eof());
        }
        {
            // Here the text ends directly after the digit, so the look for a bracket meets the end
            // of the text.
            Istream is = textStream("0", format);
            EXPECT_TRUE(readList<scalar>(is).empty());
        }
        {
            // a zone file without zones
            Istream is = textStream("0\n", format);
            EXPECT_TRUE(readEntryList(is).empty());
        }
        {
            Istream is = textStream("0\n", format);
            labelList offsets, labels;
            readCompactLists(is, offsets, labels);
            // Compact lists hold one offset more than there are lists, so no lists at all still
            // leave the single offset 0.
            EXPECT_EQ(offsets, labelList({0}));
            EXPECT_TRUE(labels.empty());
        }
    }
    // only an empty list goes without brackets
    Istream is = textStream("2 1 2");
    EXPECT_THROW(readList<label>(is), error);
}


// * * * * * * * * * * * * * * * * * #include * * * * * * * * * * * * * * * //

//- A case with a time database; files are read as the toolkit reads an object of the case.
class includes : public testing::Test
{
protected:
    void SetUp() override
    {
        c_.writer().writeControlDict();
        c_.mkdir("constant");
        c_.mkdir("0");
    }

    //- The dictionary of 0/U, opened as an object of the case.
    dictionary readU()
    {
        // Each call builds its own Time, which needs the controlDict written in SetUp. The files
        // of the case must be written before the call.
        const Time runTime(Time::controlDictName, c_.rootPath(), c_.caseName(), "system", "constant");
        const IOobject io("U", "0", runTime, IOobject::MUST_READ, IOobject::NO_WRITE, false);
        Istream is = io.readStream("");
        return dictionary(is);
    }

    void writeU(const std::string& body)
    {
        c_.writeFile("0/U", "VeskFile { format ascii; class volVectorField; object U; }\n" + body);
    }

    scratchCase c_;
};

TEST_F(includes, pathsTakeEnvironmentVariablesAndTheCaseTags)
{
    c_.writeFile("shared/speeds", "fromVariable 1;\n");
    c_.writeFile("shared/more", "fromBraces 2;\n");
    c_.writeFile("include/caseWide", "fromCase 3;\n");
    c_.writeFile("system/include/numbers", "fromSystem 4;\n");
    c_.writeFile("constant/include/physics", "fromConstant 5;\n");
    c_.writeFile("0/include/nearby", "plainPath 6;\n");
    // The variable must be set before readU, because the paths are resolved while the dictionary
    // is read.
    ASSERT_EQ(::setenv("VESK_TEST_SHARED", c_.path("shared").c_str(), 1), 0);

    // The path without quotes is relative to the directory of the including file and leads to
    // 0/include/nearby. Each file holds one entry with its own name, so the order of the toc shows
    // that the contents land where the directive stands.
    writeU
    (
        "#include \"$VESK_TEST_SHARED/speeds\"\n"
        "#include \"${VESK_TEST_SHARED}/more\"\n"
        "#include \"<case>/include/caseWide\"\n"
        "#include \"<system>/include/numbers\"\n"
        "#include \"<constant>/include/physics\"\n"
        "#include include/nearby\n"
        "last 7;\n"
    );
    // The log has to exist before the reading starts, or a warning would miss it.
    warningLog log;
    const dictionary d = readU();
    ::unsetenv("VESK_TEST_SHARED");

    EXPECT_EQ
    (
        d.toc(),
        wordList({"fromVariable", "fromBraces", "fromCase", "fromSystem", "fromConstant", "plainPath", "last"})
    );
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(includes, optionalIncludesOfMissingFilesAreSkippedSilently)
{
    c_.writeFile("0/present", "here 1;\n");
    // Both spellings of the optional include are tried on missing files, and the third line shows
    // that a file that exists is still read.
    writeU
    (
        "#includeIfPresent \"absent\"\n"
        "#sinclude \"<case>/absent\"\n"
        "#sinclude \"present\"\n"
        "last 2;\n"
    );
    warningLog log;
    EXPECT_EQ(readU().toc(), wordList({"here", "last"}));
    EXPECT_TRUE(log.messages().empty());
}

struct unreadableInclude
{
    const char* what;
    const char* directive;      // the #include line
    const char* fragment;       // besides the path, in the warning
};

// The fixture brings the case and readU, and the second base adds the parameter, so TEST_P works
// without a change to includes.
class unreadableIncludes : public includes, public testing::WithParamInterface<unreadableInclude> {};

//- Whatever keeps an include from being read costs its entries alone, with one warning naming
//  the including file, its line and the whole path as written.
TEST_P(unreadableIncludes, areSkippedWithAWarningNamingTheWholePath)
{
    const unreadableInclude c = GetParam();
    // The list of the second entry is never closed. The entry "fine" before it is well formed, yet
    // it must not appear either: an include that fails gives none of its entries.
    c_.writeFile("0/broken", "fine 1;\nbad (1 2;\n");
    ::unsetenv("VESK_TEST_UNSET");
    writeU(std::string("first 1;\n") + c.directive + "\nlast 2;\n");

    warningLog log;
    const dictionary d = readU();
    EXPECT_EQ(d.toc(), wordList({"first", "last"}));
    // This stops the test if there is no message, since the next line takes the first one.
    ASSERT_EQ(log.messages().size(), 1u);
    const std::string& message = log.messages()[0];
    std::string path = c.directive;
    // Cuts out what stands between the quotes: #include "nothere" becomes nothere" here and
    // nothere after the erase. A directive in the table therefore needs a quoted path.
    path = path.substr(path.find('"') + 1);
    path.erase(path.find('"'));
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(c_.path("0/U")), std::string::npos) << message;
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
}

// The optional form forgives a missing file but not an unset variable, which is why #sinclude also
// expects a warning here.
INSTANTIATE_TEST_SUITE_P
(
    table,
    unreadableIncludes,
    testing::Values
    (
        unreadableInclude{"unsetVariable", "#include \"$VESK_TEST_UNSET/include/initialConditions\"",
            "VESK_TEST_UNSET is not set"},
        unreadableInclude{"unsetVariableInBraces", "#include \"${VESK_TEST_UNSET}/include/initialConditions\"",
            "VESK_TEST_UNSET is not set"},
        unreadableInclude{"unsetVariableOfAnOptionalInclude", "#sinclude \"$VESK_TEST_UNSET/x\"",
            "VESK_TEST_UNSET is not set"},
        unreadableInclude{"missingFile", "#include \"nothere\"", "cannot find file"},
        unreadableInclude{"brokenFile", "#include \"broken\"", "0/broken"}
    ),
    [](const testing::TestParamInfo<unreadableInclude>& info) { return std::string(info.param.what); }
);

TEST_F(includes, aFileThatIncludesItselfIsCutOffWithOneWarning)
{
    // The file adds inLoop again at each level of nesting, but the toc lists the name once. The
    // level that goes too deep is cut off with a warning that names 0/loop, the file holding the
    // directive, and reading then goes on up to "last" in 0/U.
    c_.writeFile("0/loop", "inLoop 1;\n#include \"loop\"\n");
    writeU("first 1;\n#include \"loop\"\nlast 2;\n");
    warningLog log;
    EXPECT_EQ(readU().toc(), wordList({"first", "inLoop", "last"}));
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find("nested too deeply"), std::string::npos) << log.messages()[0];
    EXPECT_NE(log.messages()[0].find(c_.path("0/loop")), std::string::npos) << log.messages()[0];
}

TEST(includesOutsideACase, tagsAreAWarningThatNamesThePath)
{
    scratchCase c;
    c.writeFile("data", "a 1;\n#include \"<case>/x\"\nb 2;\n");
    warningLog log;
    // The stream is opened by its path without a Time, so there is no case that <case> could stand
    // for. The directive alone is lost, and b after it is still read.
    Istream is(c.path("data"));
    EXPECT_EQ(dictionary(is).toc(), wordList({"a", "b"}));
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find("<case>/x"), std::string::npos) << log.messages()[0];
}

} // namespace
