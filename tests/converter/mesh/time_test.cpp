// The time list, the reported time steps and the nearest-time search.

#include "converterCase.h"

using namespace meshTests;
using Entries = std::vector<std::string>;

namespace
{

//- A case with the given time directories (besides constant).
void writeTimes(const TempCase& tc, std::initializer_list<const char*> times)
{
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    for (const char* time : times)
    {
        // An empty directory is enough, since its name alone gives the time.
        cw.mkdirs(time);
    }
}

std::vector<double> timeSteps(Converter& c)
{
    // Starting from -1 exposes a call that leaves the count unset: a null result would then fail
    // the check below, which allows null exactly when the count is 0. The returned array belongs
    // to the caller, and the unique_ptr frees it with delete[].
    int n = -1;
    std::unique_ptr<double[]> values(c->timeSteps(n));
    EXPECT_EQ(values == nullptr, n == 0);
    return values ? std::vector<double>(values.get(), values.get() + n) : std::vector<double>();
}

} // namespace


TEST(TimeSteps, TimeDirectoriesAfterTheConstantDirectory)
{
    TempCase tc;
    // The directories are created out of order; the list is expected in ascending order of time.
    writeTimes(tc, {"1", "0.5", "0"});
    Converter c(Converter::caseFile(tc));

    EXPECT_EQ(Converter::entries(c.reader()->GetTimeSelection()), (Entries{"0", "0.5", "1"}));
    EXPECT_EQ(timeSteps(c), (std::vector<double>{0, 0.5, 1}));
    // Three time directories and the constant directory, which counts as available but is no time
    // step.
    EXPECT_EQ(c->numberOfAvailableTimes(), 4);

    // Only enabled entries are time steps.
    c.reader()->GetTimeSelection()->DisableArray("0.5");
    EXPECT_EQ(timeSteps(c), (std::vector<double>{0, 1}));
}


TEST(TimeSteps, NewTimeDirectoriesAreAppendedEnabledOnTheNextPass)
{
    TempCase tc;
    writeTimes(tc, {"0", "0.5", "1"});
    Converter c(Converter::caseFile(tc));
    c.reader()->GetTimeSelection()->DisableArray("0.5");

    // 2 is created before 1.5, yet 1.5 must come first in the list. The disabled 0.5 must survive
    // the refresh as disabled, while both new entries arrive enabled.
    caseWriter::CaseWriter(tc.dir()).mkdirs("2");
    caseWriter::CaseWriter(tc.dir()).mkdirs("1.5");
    c->UpdateInformation();

    EXPECT_EQ
    (
        Converter::entries(c.reader()->GetTimeSelection()),
        (Entries{"0", "0.5", "1", "1.5", "2"})
    );
    EXPECT_EQ(timeSteps(c), (std::vector<double>{0, 1, 1.5, 2}));
}


TEST(TimeSteps, OnlyTheConstantDirectory)
{
    TempCase tc;
    writeTimes(tc, {});
    Converter c(Converter::caseFile(tc));

    EXPECT_TRUE(timeSteps(c).empty());
    EXPECT_EQ(c->numberOfAvailableTimes(), 1);
    // Without a time directory the request fails, and the database stands at the constant
    // directory.
    EXPECT_FALSE(c->setTime(0));
    EXPECT_EQ(Access::db(*c)->timeName(), "constant");
}


struct NearestCase
{
    std::vector<const char*> times;
    double requested;
    const char* selected;
    bool found;
};

class NearestTime : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestTime, SelectsTheNearestTimeDirectory)
{
    const NearestCase& nc = GetParam();
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    for (const char* time : nc.times)
    {
        cw.mkdirs(time);
    }
    Converter c(Converter::caseFile(tc));

    // The return value and the time the database ends up at are checked separately, as a failed
    // search still moves it to the constant directory.
    EXPECT_EQ(c->setTime(nc.requested), nc.found);
    EXPECT_EQ(Access::db(*c)->timeName(), nc.selected);
}

INSTANTIATE_TEST_SUITE_P
(
    Requests,
    NearestTime,
    testing::Values
    (
        // A tie keeps the earlier time.
        NearestCase{{"0.5", "1"}, 0.75, "0.5", true},
        NearestCase{{"0.5", "1"}, 0.76, "1", true},
        NearestCase{{"0", "0.5", "1"}, -3, "0", true},
        NearestCase{{"0", "0.5", "1"}, 40, "1", true},
        // The constant directory never takes part, whatever its value.
        NearestCase{{"1"}, 0.2, "1", true},
        // Times 1e15 or more away are never taken: the constant directory is the fallback.
        NearestCase{{"1"}, 2e15, "constant", false}
    )
);
