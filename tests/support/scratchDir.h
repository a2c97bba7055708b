// A scratch directory of the running test, removed with the object: below the build's own
// scratch directory (VESK_TEST_SCRATCH, set by the build), named after the test and a label for
// tests that need more than one. So no two tests share one, not even when the suites of several
// builds run at once, and a death test's child process finds its parent's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testSupport
{

class scratchDir
{
public:
    explicit scratchDir(const std::string& label = "")
    :
        dir_(std::filesystem::path(VESK_TEST_SCRATCH)/uniqueName(label))
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }

    ~scratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    scratchDir(const scratchDir&) = delete;
    scratchDir& operator=(const scratchDir&) = delete;

    std::string dir() const { return dir_.string(); }
    std::string path(const std::string& rel) const { return (dir_/rel).string(); }
    //- The directory it lies in and its own name.
    std::string parent() const { return dir_.parent_path().string(); }
    std::string name() const { return dir_.filename().string(); }

private:
    static std::string uniqueName(const std::string& label)
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string unique =
            info ? std::string(info->test_suite_name()) + "." + info->name() : "global";
        if (!label.empty())
        {
            unique += "-" + label;
        }
        for (char& c : unique)
        {
            if (c == '/')
            {
                c = '_';
            }
        }
        return unique;
    }

    std::filesystem::path dir_;
};

} // namespace testSupport
