// Lists of label lists read into the compact form: every form gives the lists readList<labelList>
// gives, and bad input the same error.

#include "coreTestCase.h"

using namespace Vesk;
using namespace coreTest;

namespace
{

// text is what is read and lists what must come out. format stands last with a default, so that
// only a binary case has to give it.
struct CompactCase
{
    std::string name;
    std::string text;
    labelListList lists;
    streamFormat format{};
};

// gtest finds this through the argument's namespace and prints the case's name in failures;
// without it the parameter would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const CompactCase& c)
{
    return os << c.name;
}

//- The lists that the compact form holds; checks the form's offsets on the way.
labelListList expand(const labelList& offsets, const labelList& labels)
{
    EXPECT_FALSE(offsets.empty());
    EXPECT_EQ(offsets.front(), 0);
    EXPECT_EQ(offsets.back(), label(labels.size()));
    labelListList lists;
    for (std::size_t i = 1; i < offsets.size(); ++i)
    {
        // n lists need n + 1 offsets, and two equal neighbours give an empty list. The lists (0 1
        // 2 3), (4 5 6) and (7 8) have the offsets 0 4 7 9, so the second one is the labels at
        // positions 4 to 6.
        lists.emplace_back(labels.begin() + offsets[i - 1], labels.begin() + offsets[i]);
    }
    return lists;
}

class compactLists : public ::testing::TestWithParam<CompactCase> {};

TEST_P(compactLists, holdTheListsThatReadListReads)
{
    const CompactCase& c = GetParam();
    Istream is = textStream(c.text, c.format);
    // The outputs start with leftovers, so that a reader that appended instead of replacing would
    // fail the check that the offsets begin with 0.
    labelList offsets{5, 6};
    labelList labels{7};
    readCompactLists(is, offsets, labels);
    EXPECT_TRUE(is.eof()) << "list not read to its end";
    EXPECT_EQ(expand(offsets, labels), c.lists);

    Istream again = textStream(c.text, c.format);
    EXPECT_EQ(readList<labelList>(again), c.lists);
}

// The element count alone must tell where these 8 bytes end: a reader looking for the closing
// bracket would stop at the third of them.
const std::string raw = bytesOf<std::int32_t>({0x3B292F0A, -1});  // bytes '\n' '/' ')' ';' first

INSTANTIATE_TEST_SUITE_P
(
    everyForm,
    compactLists,
    ::testing::Values
    (
        CompactCase{"counted", "3( 4(0 1 2 3) 3(4 5 6) (7 8) )", {{0, 1, 2, 3}, {4, 5, 6}, {7, 8}}},
        CompactCase{"uncounted", "(\n(1)\n2(2 3)\n)", {{1}, {2, 3}}},
        CompactCase{"empty", "0()", {}},
        CompactCase{"emptyLists", "2(() 0())", {{}, {}}},
        CompactCase{"uniformLists", "3{2(1 2)}", {{1, 2}, {1, 2}, {1, 2}}},
        CompactCase{"noneOfAUniformList", "0{2(1 2)}", {}},
        CompactCase{"uniformElements", "2(3{7} 1(8))", {{7, 7, 7}, {8}}},
        CompactCase{"comments", "2( /* a ) */ 2(1 2) // b )\n 1(3) )", {{1, 2}, {3}}},
        CompactCase
        {
            "labelsWrittenOtherwise", "4( 2(1 +2) 2(3\t4) 1(-5) 1(00000000007) )",
            {{1, 2}, {3, 4}, {-5}, {7}}
        },
        CompactCase{"carriageReturns", "2(\r\n2(1 2)\r\n1 (3)\r\n)", {{1, 2}, {3}}},
        CompactCase
        {
            "binaryElements", "2(" + binaryList(2, raw) + binaryList(0, "") + ")",
            {{0x3B292F0A, -1}, {}}, binaryFormat(4)
        }
    ),
    [](const ::testing::TestParamInfo<CompactCase>& info) { return info.param.name; }
);


//- The message of the error that reading raises, "" when there is none.
template<class Read>
std::string errorOf(const std::string& text, Read read)
{
    Istream is = textStream(text);
    try
    {
        read(is);
    }
    catch (const error& err)
    {
        return err.what();
    }
    return "";
}

TEST(compactListErrors, areTheErrorsOfReadList)
{
    for
    (
        const std::string text :
        {
            "2( 1(3) ", "( 1(3)", "2( 1(3) 2(4) 5 )", "-1()", "2{ 1(3) ", "3( 1(a) )", "x",
            "2( 5(1 2) )", "9( 1(3) )"
        }
    )
    {
        const std::string expected = errorOf(text, [](Istream& is) { readList<labelList>(is); });
        // Two reads without an error would both give "" and compare equal, so the text must first
        // be shown to fail with readList.
        EXPECT_NE(expected, "") << text;
        const std::string found = errorOf
        (
            text, [](Istream& is) { labelList offsets, labels; readCompactLists(is, offsets, labels); }
        );
        EXPECT_EQ(found, expected) << text;
    }
}

} // namespace
