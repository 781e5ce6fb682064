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

// A unit including the C++17 headers, and the C++20 ones first with cxx20.
std::string UnitIncludingHeaders(bool cxx20 = false)
{
    std::string unit;
    if (cxx20)
        for (const std::string& h : Cxx20Headers())
            unit += "#include <" + h + ">\n";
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

// The unit parses without an error in the dialect and comes back byte for
// byte from ksc -E.
void ExpectUnitUnchanged(const std::string& unit, const std::string& dialect)
{
    SCOPED_TRACE("dialect " + (dialect.empty() ? std::string("(default)") : dialect));
    Sandbox box;
    box.Write("unit.cc", unit);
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

}  // namespace

TEST(ModernCxxE2E, LibraryHeadersParseAndComeBackUnchangedInEveryDialect)
{
    for (const std::string dialect : {"", "c++11", "c++14", "c++17"})
        ExpectUnitUnchanged(UnitIncludingHeaders(), dialect);
}

// Every C++20 header with every C++17 one, in the C++20 dialect.
TEST(ModernCxxE2E, Cxx20LibraryHeadersParseAndComeBackUnchanged)
{
    ExpectUnitUnchanged(UnitIncludingHeaders(true), "c++20");
}

namespace {

// The fixture is translated unchanged (in the dialect, if any), then
// compiled in that dialect and run with the output expected.
void ExpectProgramUnchangedAndRuns(const std::string& fixture, const std::string& dialect,
                                   const std::string& expected)
{
    Sandbox box;
    box.CopyFixture(fixture, "unit.cc");
    std::vector<std::string> options;
    if (!dialect.empty())
        options.push_back("-d-std=" + dialect);
    std::vector<std::string> translate = options;
    translate.insert(translate.end(), {"-E", "unit.cc"});
    Result e = box.Ksc(translate);
    ASSERT_EQ(0, e.status) << e.err;
    EXPECT_EQ(Unchanged(Preprocess(box, dialect), "unit.ii"), box.Read("unit.ii"));

    options.push_back("unit.cc");
    Result build = box.Ksc(options);
    ASSERT_EQ(0, build.status) << build.err;
    Result run = box.Run(box.Path("a.out"), {});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(expected, run.out);
}

}  // namespace

// A program written with the constructs of C++11 to C++17 is translated
// unchanged, then compiled and run, with no dialect option.
TEST(ModernCxxE2E, ModernProgramIsTranslatedUnchangedAndRuns)
{
    ExpectProgramUnchangedAndRuns("modern.cc", "",
                                  "found 3\n"
                                  "green 2\n"
                                  "6 7 6 6 1\n"
                                  "10 1 held 2 0.5\n"
                                  "1 x 3 119 1\n"
                                  "1000000 10 raw \"text\" 42 8 3\n");
}

// A program written with the constructs of C++20 is translated unchanged
// under -d-std=c++20, then compiled in that dialect and run.
TEST(ModernCxxE2E, Cxx20ProgramIsTranslatedUnchangedAndRuns)
{
    ExpectProgramUnchangedAndRuns("cxx20.cc", "c++20",
                                  "42 3\n3\n7 5 40\n2.5\n1 0 1\n9 green\n5 4\nx 9\n4 5 3\n5 6\n8\n"
                                  "part 1\npart 3\ntotal 6\n117\nyield 10\nyield 20\nyield 30\n");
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
