// ksc on today's C++: the library headers of g++ in the dialects from C++11
// to C++17 (and g++'s default one), and a program using the constructs of
// those dialects, translated, compiled and run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Sandbox.h"
#include "StandardHeaders.h"

using namespace TestKit;

namespace {

std::string UnitIncludingHeaders()
{
    std::string unit;
    for (const std::string& h : Cxx17Headers())
        unit += "#include <" + h + ">\n";
    return unit + "int main() { return 0; }\n";
}

// Preprocesses unit.cc as ksc does, with the dialect option if any.
std::string Preprocess(Sandbox& box, const std::string& dialect)
{
    std::vector<std::string> args;
    if (!dialect.empty())
        args.push_back("-std=" + dialect);
    for (const char* a : {"-D__kestrum", "-E", "-o", "expected.ksc", "-x", "c++", "unit.cc"})
        args.push_back(a);
    Result r = box.Run("g++", args);
    EXPECT_EQ(0, r.status) << r.err;
    return box.Read("expected.ksc");
}

}  // namespace

// For each dialect the unit parses without an error and comes back byte for
// byte from ksc -E.
TEST(ModernCxxE2E, LibraryHeadersParseAndComeBackUnchangedInEveryDialect)
{
    for (const std::string dialect : {"", "c++11", "c++14", "c++17"}) {
        SCOPED_TRACE("dialect " + (dialect.empty() ? std::string("(default)") : dialect));
        Sandbox box;
        box.Write("unit.cc", UnitIncludingHeaders());
        std::vector<std::string> args = {"-E"};
        if (!dialect.empty())
            args.push_back("-d-std=" + dialect);
        args.push_back("unit.cc");
        Result r = box.Ksc(args);
        ASSERT_EQ(0, r.status) << r.err.substr(0, 2000);
        std::string std_option = dialect.empty() ? "" : "-std=" + dialect + " ";
        EXPECT_EQ("EXECUTING: g++ g++ " + std_option + "-D__kestrum -E -o <tmp>/unit.ksc -x c++ unit.cc\n", r.err);
        std::string expected = Unchanged(Preprocess(box, dialect), "unit.ii");
        std::string written = box.Read("unit.ii");
        EXPECT_EQ(expected.size(), written.size());
        EXPECT_TRUE(expected == written) << "first difference at byte "
                                         << std::mismatch(expected.begin(), expected.end(), written.begin()).first - expected.begin();
    }
}

// A program written with the constructs of C++11 to C++17 is translated
// unchanged, then compiled and run, with no dialect option.
TEST(ModernCxxE2E, ModernProgramIsTranslatedUnchangedAndRuns)
{
    Sandbox box;
    box.CopyFixture("modern.cc", "unit.cc");
    Result e = box.Ksc({"-E", "unit.cc"});
    ASSERT_EQ(0, e.status) << e.err;
    EXPECT_EQ(Unchanged(Preprocess(box, ""), "unit.ii"), box.Read("unit.ii"));

    Result build = box.Ksc({"unit.cc"});
    ASSERT_EQ(0, build.status) << build.err;
    Result run = box.Run(box.Path("a.out"), {});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("found 3\n"
              "green 2\n"
              "6 7 6 6 1\n"
              "10 1 held 2 0.5\n"
              "1 x 3 119 1\n"
              "1000000 10 raw \"text\" 42 8 3\n",
              run.out);
}

// ksc hello.cc on a program that includes <iostream> builds it in g++'s
// default dialect.
TEST(ModernCxxE2E, HelloWorldWithIostreamBuildsWithoutDialectOption)
{
    Sandbox box;
    box.Write("hello.cc", "#include <iostream>\n"
                          "int main() { std::cout << \"hello, world\" << std::endl; }\n");
    Result build = box.Ksc({"hello.cc"});
    ASSERT_EQ(0, build.status) << build.err;
    EXPECT_EQ("EXECUTING: g++ g++ -D__kestrum -E -o <tmp>/hello.ksc -x c++ hello.cc\n"
              "EXECUTING: g++ g++ <tmp>/hello.ii\n",
              build.err);
    Result run = box.Run(box.Path("a.out"), {});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("hello, world\n", run.out);
}
