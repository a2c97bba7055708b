// The time list of a case: which directories are times, in which order, and what happens to two
// directories of one value.

#include "Time.h"
#include "coreTestCase.h"

using namespace Vesk;
using namespace coreTest;

namespace
{

wordList names(const instantList& times)
{
    wordList result;
    for (const instant& t : times) result.push_back(t.name());
    return result;
}

TEST(times, ofOneValueTheFirstByNameIsKeptWithAWarningGivenOnce)
{
    scratchCase c;
    c.writer().writeControlDict();
    for (const char* dir : {"constant", "0", "-0", "1", "1.", "1e0", "2", "0.orig"}) c.mkdir(dir);

    testing::internal::CaptureStderr();
    const Time runTime(Time::controlDictName, c.rootPath(), c.caseName());
    EXPECT_EQ(names(runTime.times()), (wordList{"constant", "-0", "1", "2"}));
    EXPECT_EQ(runTime.timeName(), "-0");
    const std::string warnings = testing::internal::GetCapturedStderr();

    for (const char* kept : {"'0' of case", "'1.' of case", "'1e0' of case"})
    {
        const std::size_t at = warnings.find(kept);
        ASSERT_NE(at, std::string::npos) << warnings;
        EXPECT_EQ(warnings.find(kept, at + 1), std::string::npos) << "warned twice:\n" << warnings;
    }
    EXPECT_NE(warnings.find(c.dir()), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("has the value of '1'"), std::string::npos) << warnings;
}

} // namespace
