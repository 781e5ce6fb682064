#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Sandbox.h"
#include "StandardHeaders.h"

using namespace TestKit;

// ksc -n -p -s shows the tree of every top-level declaration, in the
// bracketed form, and stops after parsing.
TEST(ParserE2E, ShowsTheTreeOfEveryDeclaration)
{
    const char* fixtures[] = {"parse-declarations", "parse-statements"};
    for (const char* name : fixtures) {
        Sandbox box;
        box.CopyFixture(std::string(name) + ".cc", "foo.cc");
        box.CopyFixture(std::string(name) + ".out", "expected");
        Result r = box.Ksc({"-n", "-p", "-s", "foo.cc"});
        EXPECT_EQ(0, r.status) << name << "\n" << r.err;
        EXPECT_EQ(box.Read("expected"), r.out) << name;
        EXPECT_EQ("", r.err) << name;
        EXPECT_FALSE(box.Exists("foo.ii")) << name;
    }
}

// Syntax errors are reported with the file and line from the preprocessor's
// line markers; parsing goes on to the end, then the run fails without a
// translated file.
TEST(ParserE2E, SyntaxErrorsAreReportedAndEndTheRun)
{
    const char* errors = "foo.cc:2: parse error before `class'\n"
                         "foo.cc:5: parse error before `;'\n"
                         "foo.cc:8: parse error before `;'\n"
                         "ksc: parse errors, exiting\n\n"
                         "fatal error\n";
    const std::string echo = "EXECUTING: g++ g++ -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc\n";
    for (const char* option : {"-p", "-E"}) {
        Sandbox box;
        box.CopyFixture("parse-errors.cc", "foo.cc");
        Result r = box.Ksc({option, "foo.cc"});
        EXPECT_EQ(255, r.status) << option;
        EXPECT_EQ(echo + errors, r.err) << option;
        EXPECT_FALSE(box.Exists("foo.ii")) << option;
    }

    // Every declaration is still parsed: the -s display shows the recovered
    // ones, a bad class body or block as [{ 0 }].
    Sandbox box;
    box.CopyFixture("parse-errors.cc", "foo.cc");
    Result r = box.Ksc({"-n", "-p", "-s", "foo.cc"});
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("[0 [int] [[ok]] ;]\n"
              "[0 [class A 0 [{ 0 }]] ;]\n"
              "[0 [void] [f ( 0 )] [{\n"
              "    [[{ 0 }] [0 [int] [[fine]] ;]]\n"
              "    }\n"
              "}]]\n"
              "[0 [int] [[last]] ;]\n",
              r.out);
}

// The tenth syntax error stops the run at once.
TEST(ParserE2E, TheTenthErrorStopsTheRun)
{
    std::string source;
    for (int i = 0; i < 12; ++i)
        source += "x x x;\n";
    std::string expected;
    for (int line = 1; line <= 10; ++line)
        expected += "foo.cc:" + std::to_string(line) + ": parse error before `x'\n";
    expected += "ksc: too many errors\n\nfatal error\n";

    Sandbox box;
    box.Write("foo.cc", source);
    Result r = box.Ksc({"-n", "-p", "foo.cc"});
    EXPECT_EQ(255, r.status);
    EXPECT_EQ(expected, r.err);

    // In filter mode too many errors end the process with status 1.
    Result filter = box.Ksc({}, RunOptions{source, {}});
    EXPECT_EQ(1, filter.status);
    std::string filterErrors = expected;
    filterErrors.replace(filterErrors.find("ksc: too many errors"), std::string::npos,
                         "ksc: too many errors\n");
    for (size_t pos; (pos = filterErrors.find("foo.cc:")) != std::string::npos;)
        filterErrors.replace(pos, 6, "stdin");
    EXPECT_EQ(filterErrors, filter.err);
}

// In filter mode the display and the program written back share the
// standard output.
TEST(ParserE2E, FilterModeShowsTreesBeforeTheProgram)
{
    Sandbox box;
    Result r = box.Ksc({"-s"}, RunOptions{"int x;\nint y;\n", {}});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("[0 [int] [[x]] ;]\n[0 [int] [[y]] ;]\nint x;\nint y;\n\n# 5 \"stdout\"\n", r.out);
}

// Every C++98 header of the standard library parses without a single
// syntax error, and so does a program using them.
TEST(ParserE2E, StandardHeadersParse)
{
    const std::vector<std::string> headers = Cxx98Headers();
    for (const char* expected : {"bitset", "complex", "valarray", "locale", "cwctype"})
        ASSERT_NE(headers.end(), std::find(headers.begin(), headers.end(), expected)) << expected;
    std::string source;
    for (const std::string& header : headers)
        source += "#include <" + header + ">\n";
    source += "int main() { std::vector<std::string> v; std::cout << v.size() << std::endl; }\n";

    Sandbox box;
    box.Write("file.cc", source);
    Result r = box.Ksc({"-p", "-d-std=c++98", "file.cc"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("EXECUTING: g++ g++ -std=c++98 -D__kestrum -E -o <tmp>/file.ksc -x c++ file.cc\n", r.err);
    EXPECT_FALSE(box.Exists("file.ii"));
}
