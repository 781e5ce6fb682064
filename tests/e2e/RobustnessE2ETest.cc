// Inputs that once crashed ksc or made it report wrong places: fuzzing
// finds, very long lists, line markers in odd places, unusual source paths.
#include <gtest/gtest.h>

#include <string>

#include "Sandbox.h"

using namespace TestKit;

namespace {

const char* const parseErrorTail = "ksc: parse errors, exiting\n\nfatal error\n";

}  // namespace

// A parenthesised bit-field width was walked as constructor arguments.
TEST(RobustnessE2E, FuzzFindingsAreHandled)
{
    const struct {
        std::string source;
        std::string tree;
    } cases[] = {
        {"int a:(1);\n", "[0 [int] [[a : [( 1 )]]] ;]\n"},
        {"struct S { int a:(1), b:(2); };\n",
         "[0 [struct S 0 [{\n    [[0 [int] [[a : [( 1 )]] , [b : [( 2 )]]] ;]]\n    }\n}]] ;]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Sandbox box;
        box.Write("f.cc", c.source);
        Result r = box.Ksc({"-n", "-E", "-s", "f.cc"});
        EXPECT_EQ(0, r.status) << r.err;
        EXPECT_EQ(c.tree, r.out);
        EXPECT_EQ("", r.err);
        EXPECT_EQ(c.source + "\n# 4 \"f.ii\"\n", box.Read("f.ii"));
    }
}

// A trial reading (here sizeof's type name) abandoned after the lexer had
// made its table of user keywords once took the table's memory back with
// the reading, and a later token was built on top of it: the release build
// crashed depending on where the system placed the process. Run with and
// without address randomisation, the unit translates unchanged every time.
TEST(RobustnessE2E, TablesMadeDuringATrialReadingSurviveIt)
{
    const std::string source = "static_assert(sizeof(A <B> c));\nint d;\n";
    Sandbox box;
    box.Write("f.cc", source);
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        Result r = run % 2 == 0 ? box.Ksc({"-n", "-E", "f.cc"})
                                : box.Run("setarch", {"-R", KSC_PATH, "-n", "-E", "f.cc"});
        if (run % 2 == 1 && r.status == 127)
            continue;  // no setarch on this machine
        EXPECT_EQ(0, r.status) << r.err;
        EXPECT_EQ(Unchanged(source, "f.ii"), box.Read("f.ii"));
    }
}

// Long lists are parsed and written back whole.
TEST(RobustnessE2E, LongListsAreWrittenBack)
{
    std::string initializer = "int a[] = {";
    for (int i = 0; i < 10000; ++i)
        initializer += i == 0 ? "1" : ",1";
    initializer += "};\n";
    std::string statements = "void f() {";
    for (int i = 0; i < 10000; ++i)
        statements += " x++;";
    statements += " }\n";
    for (const std::string& source : {initializer, statements}) {
        Sandbox box;
        box.Write("long.cc", source);
        Result r = box.Ksc({"-n", "-E", "long.cc"});
        EXPECT_EQ(0, r.status) << r.err;
        EXPECT_EQ("", r.err);
        EXPECT_EQ(source + "\n# 4 \"long.ii\"\n", box.Read("long.ii"));
    }
}

// Only a # that starts a line is a line marker; a marker number too large
// for a line number saturates. Without preprocessing, diagnostics before
// any marker name the source file given.
TEST(RobustnessE2E, DiagnosticsNameTheRightLine)
{
    const struct {
        std::string source;
        std::string error;
    } cases[] = {
        {"const char* s = \"# 500 \\\"x.cc\\\"\";\n/* # 77 */ int a; // # 9 \"y.cc\"\nfoo bar baz\n",
         "f.cc:3: parse error before end of input\n"},
        {"int a;\nx x x;\n", "f.cc:2: parse error before end of input\n"},
        // The end of the input is on the last line that holds text, however
        // many newlines follow it: a missing } names a line of the file.
        {"int a;\nx x x;\n\n \n\n", "f.cc:2: parse error before end of input\n"},
        {"void f()\n{\n    int x = 1;\n    if (x) {\n        x = 2;\n    }\n",
         "f.cc:6: parse error before end of input\n"},
        {"# 9999999999 \"a.cc\"\nint x;\n\nx x x;\n", "a.cc:2147483647: parse error before end of input\n"},
        {"# 20 \"a.cc\"\nint x;\nx x x;\n", "a.cc:21: parse error before end of input\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Sandbox box;
        box.Write("f.cc", c.source);
        Result r = box.Ksc({"-n", "-E", "f.cc"});
        EXPECT_EQ(255, r.status);
        EXPECT_EQ(c.error + parseErrorTail, r.err);
    }
}

// The translated file returns to the source under its own name.
TEST(RobustnessE2E, UnpreprocessedSourceKeepsItsName)
{
    Sandbox box;
    box.Write("g.cc", "int x;\n");
    Result r = box.Ksc({"-n", "-E", "g.cc"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("int x;\n\n# 4 \"g.ii\"\n", box.Read("g.ii"));
}

TEST(RobustnessE2E, DirectoryAsSourceIsFatal)
{
    Sandbox box;
    box.MakeDir("d.cc");
    Result r = box.Ksc({"-n", "-E", "d.cc"});
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("ksc: `d.cc' is not a regular file\n\nfatal error\n", r.err);
    EXPECT_FALSE(box.Exists("d.ii"));
}
