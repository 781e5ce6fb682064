// Runs part of a test in a freshly started copy of the test binary.
// It is for checks that depend on process-wide state at the start of a run
// (counters, once-only switches and warnings) and for tests whose changes to
// such state cannot be undone (user keywords of the lexer); the rest of the
// tests then see the same state whether they run one per process or all in
// one.
#ifndef KESTRUM_TESTS_FRESHPROCESS_H
#define KESTRUM_TESTS_FRESHPROCESS_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>

namespace TestKit {

namespace detail {

// Runs body in the child, writes its failed assertions to the standard
// error stream (the parent shows that stream when the child fails) and ends
// the child with 1 if any assertion failed.
[[noreturn]] inline void RunAndExit(const std::function<void()>& body)
{
    body();
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        const testing::TestPartResult& part = result->GetTestPartResult(i);
        if (part.failed())
            std::cerr << (part.file_name() ? part.file_name() : "?") << ":" << part.line_number() << ": "
                      << part.message() << "\n";
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace detail

// The threadsafe death-test style starts the child by executing the test
// binary again (not by a bare fork), so the child begins with the state of
// a new process.
inline void InFreshProcess(const std::function<void()>& body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(detail::RunAndExit(body), testing::ExitedWithCode(0), "");
}

}  // namespace TestKit

#endif
