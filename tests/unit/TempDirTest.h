// Test fixture that runs each test in a fresh empty directory.
// It goes back to the previous working directory before removing the
// directory, so that the tests after it (in the same process) still have a
// working directory.
#ifndef KESTRUM_TESTS_TEMPDIRTEST_H
#define KESTRUM_TESTS_TEMPDIRTEST_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <system_error>

#include "FileText.h"

namespace TestKit {

class TempDirTest : public testing::Test {
protected:
    void SetUp() override
    {
        char old[PATH_MAX];
        ASSERT_NE(nullptr, getcwd(old, sizeof old));
        oldDir_ = old;
        char pattern[] = "/tmp/ksc-unit-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir_ = pattern;
        ASSERT_EQ(0, chdir(dir_.c_str()));
    }
    void TearDown() override
    {
        if (!oldDir_.empty()) {
            EXPECT_EQ(0, chdir(oldDir_.c_str()));
        }
        std::error_code ignored;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ignored);
    }
    static void Write(const char* name, const char* text) { WriteFile(name, text); }
    static std::string Read(const char* name) { return ReadFile(name); }

private:
    std::string oldDir_;
    std::string dir_;
};

}  // namespace TestKit

#endif
