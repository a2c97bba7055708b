/*
 * Checks how an Istream cuts text into tokens and how its shortcuts keep in step with that. The
 * table tests turn tokens into short strings through describe and tokensOf, so that a whole text
 * is compared at once. Further tests cover line numbers, tokens put back, the direct number
 * readers and streams over part of a buffer. The skipping of numeric groups is compared with
 * groupEnd, a plain loop over the characters, first on generated texts and then on large ones with
 * several thread counts.
 */
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "coreTestCase.h"

using namespace Vesk;
using coreTest::textStream;

namespace
{

// "P(" punctuation, "W:x" word, "Q:x" string, "L:1" label, "S:1.5" scalar
std::string describe(const token& t)
{
    switch (t.type_)
    {
        case token::PUNCTUATION: return std::string("P") + t.punct_;
        case token::WORD: return "W:" + t.str_;
        case token::STRING: return "Q:" + t.str_;
        case token::LABEL: return "L:" + std::to_string(t.label_);
        case token::SCALAR:
        {
            // to_chars gives the shortest text that reads back as the same value, so "2." becomes
            // "2" and "1E5" becomes "1e+05". It writes no terminating null, hence the length taken
            // from res.ptr; 32 characters are enough for the shortest form of a double.
            char buf[32];
            const auto res = std::to_chars(buf, buf + sizeof(buf), t.scalar_);
            return "S:" + std::string(buf, res.ptr);
        }
        // A token of another type shows up as a mismatch in the comparison instead of being
        // dropped.
        default: return "?";
    }
}

std::vector<std::string> tokensOf(const std::string& text)
{
    Istream is = textStream(text);
    std::vector<std::string> result;
    for (token t = is.read(); t.type_ != token::END_OF_FILE; t = is.read())
    {
        result.push_back(describe(t));
    }
    return result;
}

struct tokenCase
{
    const char* what;
    std::string text;
    std::vector<std::string> tokens;
};

// googletest finds this function by argument-dependent lookup and prints the name of the case
// instead of the raw bytes of the struct.
void PrintTo(const tokenCase& c, std::ostream* os) { *os << c.what; }

class tokenizer : public testing::TestWithParam<tokenCase> {};

TEST_P(tokenizer, splitsTextIntoTokens)
{
    EXPECT_EQ(tokensOf(GetParam().text), GetParam().tokens);
}

// Brackets join a word only if they close before a blank: "div(phi,U)" is one token, while "f(x
// y)" gives f, a bracket, x, y and a bracket. The name of a case becomes part of the test name, so
// it must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P
(
    table, tokenizer,
    testing::Values
    (
        tokenCase{"parenthesesAfterWordCharactersBelongToTheWord",
            "div(phi,U) List<scalar> 3(0 1) max(a,min(b,c))x",
            {"W:div(phi,U)", "W:List<scalar>", "L:3", "P(", "L:0", "L:1", "P)",
             "W:max(a,min(b,c))x"}},
        tokenCase{"aGroupNotClosedInsideTheWordStaysOutside",
            "f(x y) g(", {"W:f", "P(", "W:x", "W:y", "P)", "W:g", "P("}},
        tokenCase{"integersAndScalars",
            "1 -2 +3 007 1.5 -1e-3 .5 2. 1E5 -.25",
            {"L:1", "L:-2", "L:3", "L:7", "S:1.5", "S:-0.001", "S:0.5", "S:2", "S:1e+05", "S:-0.25"}},
        tokenCase{"integersBeyond64BitsAreScalars",
            "9223372036854775807 -9223372036854775808 9223372036854775808 1e400",
            {"L:9223372036854775807", "L:-9223372036854775808", "S:9223372036854775808", "S:inf"}},
        tokenCase{"runsThatAreNoNumbersAreWords",
            "1a 2D -x - . e5 1e 1.2.3 -inf",
            {"W:1a", "W:2D", "W:-x", "W:-", "W:.", "W:e5", "W:1e", "W:1.2.3", "W:-inf"}},
        tokenCase{"stringsResolveEscapedQuotesOnly",
            R"("a \"b\" c" "p\.q" "" "x\\")",
            {"Q:a \"b\" c", R"(Q:p\.q)", "Q:", R"(Q:x\\)"}},
        tokenCase{"punctuation",
            "[0 2 -2];{}()", {"P[", "L:0", "L:2", "L:-2", "P]", "P;", "P{", "P}", "P(", "P)"}},
        tokenCase{"commentsAnywhereBetweenTokens",
            "a// one\n(/* two */1/*three*/)//end", {"W:a", "P(", "L:1", "P)"}},
        tokenCase{"commentsEndWordsAndNumbers",
            "a/*x*/b 1//c\n2", {"W:a", "W:b", "L:1", "L:2"}},
        tokenCase{"aSlashThatStartsNoCommentIsAWordOfItsOwn",
            "a/b", {"W:a", "W:/", "W:b"}},
        tokenCase{"quotesAndSemicolonsEndWords",
            "a\"s\"b;c", {"W:a", "Q:s", "W:b", "P;", "W:c"}},
        tokenCase{"variablesAndDirectivesAreWords",
            "$flowVelocity #include \"f\" Cloud<passiveParticle>",
            {"W:$flowVelocity", "W:#include", "Q:f", "W:Cloud<passiveParticle>"}}
    ),
    [](const testing::TestParamInfo<tokenCase>& info) { return std::string(info.param.what); }
);


TEST(tokenizer, countsLinesThroughCommentsAndStrings)
{
    Istream is = textStream("a\n/* x\ny */ b // z\n\n\"s\nt\" c\r\n d");
    const std::vector<label> expected{1, 3, 5, 6, 7};
    for (const label line : expected)
    {
        EXPECT_EQ(is.read().line_, line);
    }
    EXPECT_EQ(is.read().type_, token::END_OF_FILE);
}

TEST(tokenizer, putBackAndPeekGiveTheSameTokenAgain)
{
    Istream is = textStream("a 12 (");
    EXPECT_TRUE(is.peek().isWord("a"));
    EXPECT_TRUE(is.read().isWord("a"));
    const token twelve = is.read();
    // After this the next token no longer comes from the characters, so readLabel has to take the
    // token put back before it tries its direct way.
    is.putBack(twelve);
    EXPECT_EQ(is.readLabel(), 12);
    EXPECT_TRUE(is.peekPunct('('));
    EXPECT_FALSE(is.eof());
    is.readPunct('(');
    EXPECT_TRUE(is.eof());
    EXPECT_EQ(is.read().type_, token::END_OF_FILE);
}

// readLabel and readScalar read plain numbers straight from the characters and everything else
// through tokens: both ways must agree.
TEST(tokenizer, numberReadersAcceptEveryNumberSpelling)
{
    const std::vector<std::pair<std::string, scalar>> scalars
    {
        {"2", 2}, {"-2", -2}, {"+1.5", 1.5}, {"1e-3", 1e-3}, {".5", 0.5}, {"3(", 3}, {"7;", 7},
        {"8}", 8}, {"4/*c*/", 4}, {"1e400", HUGE_VAL}
    };
    for (const auto& [text, value] : scalars)
    {
        Istream is = textStream(text);
        EXPECT_EQ(is.readScalar(), value) << text;
    }
    // A token holds integers of 64 bits, but readLabel accepts the 32-bit range: 2147483647 passes
    // and 2147483648 throws below. The smallest value is written as a difference because
    // 2147483648 does not fit an int.
    const std::vector<std::pair<std::string, label>> labels
    {
        {"0", 0}, {"-17", -17}, {"+7", 7}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"12)", 12}
    };
    for (const auto& [text, value] : labels)
    {
        Istream is = textStream(text);
        EXPECT_EQ(is.readLabel(), value) << text;
    }
    // "1e3" has a whole value but is spelled as a scalar, and "12ab" is a word, so a reader that
    // stopped after the leading digits would wrongly accept both.
    for (const std::string bad : {"1.5", "1e3", "2147483648", "12ab", "x", "("})
    {
        Istream is = textStream(bad);
        EXPECT_THROW(is.readLabel(), error) << bad;
    }
    for (const std::string bad : {"1.5x", "abc", ")", "1e"})
    {
        Istream is = textStream(bad);
        EXPECT_THROW(is.readScalar(), error) << bad;
    }
}

//- Where a numeric group closes, found character by character: the position after its ')' and
//  the lines before, or nothing when something other than numbers, brackets and blanks comes first.
std::optional<std::pair<std::size_t, label>> groupEnd(const std::string& text, std::size_t from)
{
    // The opening bracket lies before from and is already counted. For "(1 (2)\n3) x" and from = 1
    // the depth goes 1, 2, 1, 0, and the result is position 9 with one line break.
    int depth = 1;
    label lines = 0;
    for (std::size_t p = from; p < text.size(); ++p)
    {
        const char c = text[p];
        if (c == '(')
        {
            ++depth;
        }
        else if (c == ')')
        {
            if (--depth == 0) return std::make_pair(p + 1, lines);
        }
        else if (c == '\n')
        {
            ++lines;
        }
        else if (!std::isdigit(static_cast<unsigned char>(c)) && !std::strchr(" \t\r\v\f.+-eE", c))
        {
            return {};
        }
    }
    // The text ended with the group still open.
    return {};
}

TEST(tokenizer, skipNumericGroupStopsRightAfterTheGroupWhereverItCloses)
{
    // Groups of every length around the blocks it is scanned by, closing anywhere in a block,
    // with a character that ends the skipping anywhere
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every run tests the same texts. The
    // unsigned product wraps around by definition; the shift drops the low bits, which repeat
    // after short periods, and leaves values from 0 to 65535.
    const auto next = [&] { return (seed = seed*1103515245u + 12345u) >> 16; };
    const std::string alphabet = "0123456789 \n\t.-+eE(()))x";
    for (int round = 0; round < 3000; ++round)
    {
        std::string text = "(";
        const std::size_t size = next() % 400;
        const bool withOther = next() % 3 == 0;
        for (std::size_t i = 0; i < size; ++i)
        {
            // The last character of the alphabet, 'x', is left out here and placed separately
            // below. Seven of eight brackets drawn are turned into '1'.
            const char c = alphabet[next() % (alphabet.size() - 1)];
            // mostly numbers and blanks, so that groups get long
            text += c == '(' || c == ')' ? (next() % 8 ? '1' : c) : c;
        }
        // The index runs from 1 to size, so the opening bracket at 0 stays. The test for size also
        // keeps the remainder from dividing by zero.
        if (withOther && size > 0) text[1 + next() % size] = 'x';
        // Up to two closing brackets may end a group that is still open; otherwise the 'w' of
        // "word" stops the skipping.
        text += std::string(next() % 3, ')') + " word";

        Istream is = textStream(text);
        is.readPunct('(');
        const auto expected = groupEnd(text, 1);
        ASSERT_EQ(is.skipNumericGroup(), bool(expected)) << text;
        if (expected)
        {
            EXPECT_EQ(is.position(), expected->first) << text;
            EXPECT_EQ(is.lineNumber(), 1 + expected->second) << text;
        }
        else
        {
            // A group that cannot be skipped must leave the stream right behind its opening
            // bracket, so that it can still be read token by token.
            EXPECT_EQ(is.position(), 1u) << text;
            EXPECT_EQ(is.lineNumber(), 1) << text;
        }
    }
}

TEST(tokenizer, skipNumericGroupOfMegabytesOnAnyNumberOfThreads)
{
    // A list of vectors of a few megabytes and text after it, whose scan is cut into chunks
    std::string list = "(\n";
    for (int i = 0; i < 100000; ++i) list += "(" + std::to_string(i) + " 0.5 -1e-3)\n";
    const std::string after = ")\n(1 2) word (3\n";
    struct variant
    {
        const char* what;
        std::string text;
    };
    std::string early = list;
    early[list.size()/3] = 'x';
    std::string deeper = list;
    // The four extra brackets open in the middle and close near the end, so the depth must be
    // carried over from chunk to chunk. They balance, and the group still closes at the first
    // bracket of after.
    deeper.insert(list.size()/2, "((((");
    deeper.insert(deeper.size() - 100, "))))");
    // The list itself leaves its outer bracket open, and what is appended decides whether and
    // where it closes. The last text closes at position 7, before any of the long list.
    const variant variants[] =
    {
        {"closed", list + after},
        {"closedThenMoreClosed", list + ")))" + after},
        {"notClosed", list},
        {"otherCharacter", early + after},
        {"otherCharacterAfterIt", list + ")\nx" + after},
        {"deeperInside", deeper + after},
        {"closedInTheFirstKilobytes", "(1 2 3)\n)" + list + after},
    };
    for (const variant& v : variants)
    {
        // The answer depends on the text alone, so it is found once and each thread count has to
        // reproduce it.
        const auto expected = groupEnd(v.text, 1);
        for (const char* threads : {"1", "3", "7"})
        {
            ::setenv("VESK_THREADS", threads, 1);
            Istream is = textStream(v.text);
            is.readPunct('(');
            ASSERT_EQ(is.skipNumericGroup(), bool(expected)) << v.what << ", " << threads << " threads";
            EXPECT_EQ(is.position(), expected ? expected->first : 1u) << v.what << ", " << threads;
            EXPECT_EQ(is.lineNumber(), 1 + (expected ? expected->second : 0)) << v.what << ", " << threads;
        }
        ::unsetenv("VESK_THREADS");
    }
}

TEST(tokenizer, subStreamCoversOnlyItsRange)
{
    auto buffer = std::make_shared<const byteBuffer>(std::string_view("a b c d"));
    // The range is given by its start and its end, not by a length: 2 to 5 covers "b c", and d is
    // never seen. Line numbers start from the 4 passed in, not from the start of the buffer.
    Istream is(buffer, 2, 5, "f", 4, streamFormat());
    const token b = is.read();
    EXPECT_TRUE(b.isWord("b"));
    EXPECT_EQ(b.line_, 4);
    EXPECT_TRUE(is.read().isWord("c"));
    EXPECT_TRUE(is.eof());
}

} // namespace
