// Files read whole into memory: plain files as they are, gzip files as zlib's gzread reads them
// (every member, trailing bytes that start none ignored, a file that is no gzip data as it is).

#include <zlib.h>

#include <cstdlib>

#include "coreTestCase.h"

using namespace Vesk;
using namespace coreTest;

namespace
{

//- The text as one gzip member.
std::string gzipped(const std::string& text)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

//- Text of many lines, which compresses well.
std::string lines(std::size_t n)
{
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += std::to_string(i*i) + "\n";
    return text;
}

struct gzipCase
{
    const char* name;
    std::string file;       // the bytes of the .gz file
    std::string content;    // what reading it gives
    const char* error;      // or the error it raises
};

class gzipContent : public testing::TestWithParam<gzipCase> {};

TEST_P(gzipContent, isWhatGzreadReads)
{
    const gzipCase& g = GetParam();
    scratchCase c;
    c.writeFile("data.gz", g.file);
    try
    {
        const byteBuffer bytes = readFileBytes(c.path("data.gz"));
        EXPECT_EQ(g.error, nullptr) << "no error";
        EXPECT_EQ(std::string_view(bytes), g.content);
    }
    catch (const error& e)
    {
        ASSERT_NE(g.error, nullptr) << e.what();
        EXPECT_NE(std::string(e.what()).find(g.error), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("file: " + c.path("data.gz")), std::string::npos) << e.what();
    }
    // The first bytes alone (a header), however the rest goes on.
    const std::size_t first = std::min<std::size_t>(10, g.content.size());
    EXPECT_EQ(std::string_view(readFileBytes(c.path("data.gz"), first)), g.content.substr(0, first));
}

const std::string big = lines(300000);
const std::string small = "the last member\n";

INSTANTIATE_TEST_SUITE_P
(
    members,
    gzipContent,
    testing::Values
    (
        gzipCase{"oneMember", gzipped(big), big, nullptr},
        // The trailer tells the size of the last member alone: the buffer grows past it.
        gzipCase{"twoMembers", gzipped(big) + gzipped(small), big + small, nullptr},
        gzipCase{"trailingBytes", gzipped(big) + std::string("\n\0junk", 6), big, nullptr},
        gzipCase{"noGzipData", "plain text, named .gz\n", "plain text, named .gz\n", nullptr},
        gzipCase{"empty", "", "", nullptr},
        gzipCase{"emptyMember", gzipped(""), "", nullptr},
        gzipCase{"truncated", gzipped(big).substr(0, 5000), big.substr(0, 10), "unexpected end of file"},
        gzipCase{"lengthWrong", gzipped(small).substr(0, gzipped(small).size() - 4) + std::string(4, '\x7f'),
            small, "incorrect length check"},
        gzipCase{"checksumWrong", gzipped(big).substr(0, gzipped(big).size() - 8) + std::string(4, '\x7f')
            + gzipped(big).substr(gzipped(big).size() - 4), big, "incorrect data check"},
        gzipCase{"trailingMemberStart", gzipped(big) + "\x1f\x8b", big, "unexpected end of file"}
    ),
    [](const testing::TestParamInfo<gzipCase>& info) { return std::string(info.param.name); }
);

TEST(plainFiles, areReadWholeOrTheirFirstBytes)
{
    scratchCase c;
    c.writeFile("data", big);
    EXPECT_EQ(std::string_view(readFileBytes(c.path("data"))), big);
    EXPECT_EQ(std::string_view(readFileBytes(c.path("data"), 7)), big.substr(0, 7));
    EXPECT_EQ(std::string_view(readFileBytes(c.path("data"), big.size() + 7)), big);
    // Large files are read in pieces, on several threads
    const std::string large = lines(2000000);
    ASSERT_GT(large.size(), std::size_t(20) << 20);
    c.writeFile("large", large);
    for (const char* threads : {"1", "4"})
    {
        ::setenv("VESK_THREADS", threads, 1);
        EXPECT_TRUE(std::string_view(readFileBytes(c.path("large"))) == large) << threads << " threads";
        const std::size_t first = (std::size_t(9) << 20) + 3;
        EXPECT_TRUE(std::string_view(readFileBytes(c.path("large"), first)) == large.substr(0, first));
    }
    ::unsetenv("VESK_THREADS");
    EXPECT_THROW(readFileBytes(c.path("missing")), error);
    EXPECT_THROW(readFileBytes(c.path("missing.gz")), error);
}

} // namespace
