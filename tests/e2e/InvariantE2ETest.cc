// The library metaclass Invariant on a program of two sources and a shared
// header, in C++17 and C++98, turned off, and on a class without Invariant.
#include <gtest/gtest.h>

#include "LibraryProgram.h"

using namespace TestKit;

namespace {

const std::vector<std::string> range = {"range.h", "steps.cc", "main.cc"};

const char* const kept = "6..8\n"
                         "1..4 was 5\n"
                         "2..2\n";

}  // namespace

// Calls and writes from outside that keep the invariant run through, calls
// inside the class may break it for a while; the first use from outside
// that breaks it is reported with the class, the member (the outer call
// when calls are nested) and the line in the other source, and the program
// aborts.
TEST(InvariantE2E, BrokenInvariantIsReportedWhereItBroke)
{
    const struct {
        const char* word;
        const char* report;  // "" when the invariant holds
    } cases[] = {
        {"none", ""},
        {"call", "steps.cc:9: invariant of Range broken after Set\n"},
        {"pointer-call", "steps.cc:11: invariant of Range broken after SetLow\n"},
        {"write", "steps.cc:13: invariant of Range broken after hi_\n"},
        {"compound", "steps.cc:15: invariant of Range broken after lo_\n"},
        {"increment", "steps.cc:17: invariant of Range broken after lo_\n"},
        {"decrement", "steps.cc:19: invariant of Range broken after hi_\n"},
    };
    for (const char* dialect : {"c++17", "c++98"}) {
        SCOPED_TRACE(dialect);
        Sandbox box;
        CopyLibraryFixtures(box, "invariant", range);
        LibraryBuild build;
        build.dialect = dialect;
        Result r = BuildAndRun(box, {"steps.cc", "main.cc"}, build);
        ASSERT_EQ(0, r.status) << r.err;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.word);
            r = box.Run(box.Path("program"), {c.word});
            if (*c.report == '\0') {
                EXPECT_EQ(0, r.status);
                EXPECT_EQ(std::string(kept) + "survived 2..2\n", r.out);
            } else {
                EXPECT_EQ(128 + 6, r.status);  // SIGABRT
                EXPECT_EQ(kept, r.out);
            }
            EXPECT_EQ(c.report, r.err);
        }
    }
}

// -MInvariant=off leaves the program as written: nothing of the library in
// the translation, and the broken range survives.
TEST(InvariantE2E, OffLeavesNoCode)
{
    Sandbox box;
    CopyLibraryFixtures(box, "invariant", range);
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off ? "off" : "on");
        LibraryBuild translation;
        translation.translateOnly = true;
        if (off)
            translation.options = {"-MInvariant=off"};
        ASSERT_EQ(0, CompileWithLibrary(box, "main.cc", translation).status);
        EXPECT_EQ(!off, box.Read("main.ii").find("kestrum_invariant") != std::string::npos);
    }
    LibraryBuild off;
    off.options = {"-MInvariant=off"};
    Result r = BuildAndRun(box, {"steps.cc", "main.cc"}, off);
    ASSERT_EQ(0, r.status) << r.err;
    r = box.Run(box.Path("program"), {"call"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(std::string(kept) + "survived 5..1\n", r.out);
    EXPECT_EQ("", r.err);
}

// A class declared Invariant needs the function, and is otherwise left alone.
TEST(InvariantE2E, ClassWithoutInvariantIsReported)
{
    Sandbox box;
    CopyLibraryFixtures(box, "invariant", {"missing.cc"});
    Result r = BuildAndRun(box, {"missing.cc"}, LibraryBuild());
    EXPECT_EQ(0, r.status) << r.err;
    Result compiled = CompileWithLibrary(box, "missing.cc", LibraryBuild());
    EXPECT_NE(std::string::npos,
              compiled.err.find("missing.cc:2: an Invariant class has no member function bool Invariant() const: "
                                "Counter\n"))
        << compiled.err;
}
