// The time list of a case: which directories are times, in which order, what happens to two
// directories of one value, and what a snapshot of the disk holds.

#include "Time.h"
#include "coreTestCase.h"

#include <filesystem>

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
    // In character order '-' comes before '0' and "1" before "1." and "1e0", so "-0" and "1" are
    // the names kept for the values 0 and 1. "0.orig" is no number and drops out without being a
    // duplicate.
    for (const char* dir : {"constant", "0", "-0", "1", "1.", "1e0", "2", "0.orig"}) c.mkdir(dir);

    testing::internal::CaptureStderr();
    const Time runTime(Time::controlDictName, c.rootPath(), c.caseName());
    EXPECT_EQ(names(runTime.times()), (wordList{"constant", "-0", "1", "2"}));
    EXPECT_EQ(runTime.timeName(), "-0");
    const std::string warnings = testing::internal::GetCapturedStderr();

    for (const char* kept : {"'0' of case", "'1.' of case", "'1e0' of case"})
    {
        // The closing quote is part of the search, so '1.' cannot be mistaken for '1'. The list is
        // read more than once by now, and a second hit would mean that the warning came again with
        // a later reading.
        const std::size_t at = warnings.find(kept);
        ASSERT_NE(at, std::string::npos) << warnings;
        EXPECT_EQ(warnings.find(kept, at + 1), std::string::npos) << "warned twice:\n" << warnings;
    }
    EXPECT_NE(warnings.find(c.dir()), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("has the value of '1'"), std::string::npos) << warnings;
}

TEST(times, aSnapshotHoldsTheDirectoriesAsFirstReadAndTheNextOneSeesChanges)
{
    scratchCase c;
    c.writer().writeControlDict();
    for (const char* dir : {"0", "1"}) c.mkdir(dir);
    c.writeFile("constant/polyMesh/points", "");
    Time runTime(Time::controlDictName, c.rootPath(), c.caseName());
    // Index 2 is the place of "1" in {constant, 0, 1}. findInstance searches backwards from this
    // time, and with points in constant alone it gets there.
    runTime.setTime(runTime.times().back(), 2);

    const auto changeTheCase = [&]
    {
        c.mkdir("2");
        c.writeFile("1/polyMesh/points", "");
    };
    {
        const diskSnapshot snapshot;
        EXPECT_EQ(names(runTime.times()), (wordList{"constant", "0", "1"}));
        EXPECT_EQ(runTime.findInstance("polyMesh", "points"), "constant");
        changeTheCase();
        {
            // The end of an inner snapshot must not end the outer one: the checks after this block
            // still expect the old list.
            const diskSnapshot nested;
            EXPECT_EQ(names(runTime.times()), (wordList{"constant", "0", "1"}));
        }
        EXPECT_EQ(names(runTime.times()), (wordList{"constant", "0", "1"}));
        EXPECT_EQ(runTime.findInstance("polyMesh", "points"), "constant");
        // The static function is given just a path, yet it has to answer from the same snapshot as
        // runTime.
        EXPECT_EQ(names(Time::findTimes(c.dir())), (wordList{"constant", "0", "1"}));
    }
    EXPECT_EQ(names(runTime.times()), (wordList{"constant", "0", "1", "2"}));
    EXPECT_EQ(runTime.findInstance("polyMesh", "points"), "1");

    // Without a snapshot every call reads the disk.
    c.mkdir("3");
    c.writeFile("0/polyMesh/points", "");
    // The search now starts at "0", so the points of the later time "1" must not be found although
    // they are on the disk.
    runTime.setTime(runTime.times()[1], 1);
    EXPECT_EQ(names(runTime.times()), (wordList{"constant", "0", "1", "2", "3"}));
    EXPECT_EQ(runTime.findInstance("polyMesh", "points"), "0");
}

TEST(times, linksCountAsWhatTheyLeadTo)
{
    namespace fs = std::filesystem;
    scratchCase c;
    c.writer().writeControlDict();
    c.mkdir("elsewhere/5");
    c.writeFile("elsewhere/6", "");
    c.mkdir("1");
    c.writeFile("2", "");
    // The names 5, 6 and 7 are all numbers, so what the link leads to decides: 5 is a time, 6 is a
    // file, and 7 leads nowhere and appears in neither list.
    fs::create_directory_symlink(c.path("elsewhere/5"), c.path("5"));
    fs::create_symlink(c.path("elsewhere/6"), c.path("6"));
    fs::create_symlink(c.path("elsewhere/gone"), c.path("7"));

    EXPECT_EQ(names(Time::findTimes(c.dir())), (wordList{"1", "5"}));
    EXPECT_EQ(readFiles(c.dir()), (wordList{"2", "6"}));
}

} // namespace
