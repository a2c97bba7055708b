// How many threads the toolkit's parallel work may use.

#include "parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>

namespace {

class NThreads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sched_getaffinity(0, sizeof(cores_), &cores_), 0); }
    void TearDown() override
    {
        ::unsetenv("VESK_THREADS");
        sched_setaffinity(0, sizeof(cores_), &cores_);
    }

    // Narrows the calling thread, which is what the count is asked on, to its first core.
    void runOnOneCore()
    {
        int first = 0;
        while (!CPU_ISSET(first, &cores_)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    }

    cpu_set_t cores_;
};

TEST_F(NThreads, areTheCoresTheProcessMayRunOn)
{
    ::unsetenv("VESK_THREADS");
    EXPECT_EQ(Vesk::nThreads(), CPU_COUNT(&cores_));
    runOnOneCore();
    EXPECT_EQ(Vesk::nThreads(), 1);
}

TEST_F(NThreads, areSetByAPositiveNumberInTheEnvironment)
{
    runOnOneCore();
    for (const auto& [text, expected] : {std::pair<const char*, int>{"5", 5}, {"1", 1}, {"0", 1},
                                         {"-2", 1}, {"many", 1}, {"3x", 1}, {"", 1}})
    {
        ::setenv("VESK_THREADS", text, 1);
        EXPECT_EQ(Vesk::nThreads(), expected) << "VESK_THREADS=\"" << text << '"';
    }
}

} // namespace
