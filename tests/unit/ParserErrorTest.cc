#include <gtest/gtest.h>

#include <string>

#include "ParserTestUtil.h"
#include "parser/PtreeUtil.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

struct RecoveryCase {
    const char* source;
    const char* errors;                  // everything written to std::cerr
    std::vector<const char*> bracketed;  // the definitions parsed, in bracketed form
};

// The case's source gives its errors and, recovered, its definitions.
void ExpectRecovery(const RecoveryCase& c)
{
    ParsedText parsed(c.source);
    EXPECT_EQ(parsed.Errors(), c.errors) << c.source;
    EXPECT_TRUE(parsed.SyntaxErrors()) << c.source;
    ASSERT_EQ(parsed.Defs().size(), c.bracketed.size()) << c.source;
    for (size_t i = 0; i < c.bracketed.size(); ++i)
        EXPECT_EQ(Bracketed(parsed.Def(i)), c.bracketed[i]) << c.source;
}

}  // namespace

TEST(ParserErrors, ReportedWithFileAndLineAndRecovered)
{
    const RecoveryCase cases[] = {
        // The top level skips to the next `;'.
        {"# 1 \"a.cc\"\nint x;\nint y = 1 2;\nint z;\n",
         "a.cc:2: parse error before `int'\n",
         {"[0 [int] [[x]] ;]", "[0 [int] [[z]] ;]"}},
        // A class body with a bad member becomes [{ nil }].
        {"# 1 \"b.cc\"\nclass A {\n  int x;\n  x x x;\n  int y;\n};\nint z;\n",
         "b.cc:3: parse error before `;'\n",
         {"[0 [class A 0 [{ 0 }]] ;]", "[0 [int] [[z]] ;]"}},
        // So does the body of a linkage specification.
        {"extern \"C\" {\n int a;\n 1;\n int b;\n}\nint c;",
         "unit.cc:3: parse error before `int'\n",
         {"[extern \"C\" [{ 0 }]]", "[0 [int] [[c]] ;]"}},
        // And a namespace body.
        {"namespace N {\n int a;\n 1;\n}\nint c;",
         "unit.cc:3: parse error before `}'\n",
         {"[namespace N [{ 0 }]]", "[0 [int] [[c]] ;]"}},
        // A bad enumerator initializer empties the enumerator list.
        {"enum E { a = , b };\nint c;",
         "unit.cc:1: parse error before `}'\n",
         {"[0 [enum E [{\n    0\n    }\n}]] ;]", "[0 [int] [[c]] ;]"}},
        // A bad brace initializer becomes [{ nil }].
        {"int a[] = {1 2};\nint b;",
         "unit.cc:1: parse error before `}'\n",
         {"[0 [int] [[a \\[ 0 \\] = [{ 0 }]]] ;]", "[0 [int] [[b]] ;]"}},
        // A definition cut off by the end of the input.
        {"int a;\nint x", "unit.cc:2: parse error before `'\n", {"[0 [int] [[a]] ;]"}},
    };
    for (const RecoveryCase& c : cases)
        ExpectRecovery(c);
}

TEST(ParserErrors, RecoveredBracesArePlainLists)
{
    ParsedText parsed("class A { x x x; };");
    Ptree* body = PtreeUtil::Nth(PtreeUtil::Second(parsed.Def()), 3);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(PtreeUtil::Length(body), 3);
    EXPECT_EQ(body->What(), 278);
    EXPECT_EQ(PtreeUtil::Second(body), nullptr);
}

TEST(ParserErrors, CleanInputHasNoErrors)
{
    ParsedText parsed("int a; class B { }; void f() { if (a) return; }");
    EXPECT_EQ(parsed.Defs().size(), 3u);
    EXPECT_FALSE(parsed.SyntaxErrors());
    EXPECT_EQ(parsed.Errors(), "");
}

TEST(ParserErrors, NineErrorsAreToleratedAndTheTenthStops)
{
    std::string nine, ten;
    for (int i = 0; i < 9; ++i)
        nine += "x x x;\n";
    ten = nine + "x x x;\nint after;\n";
    nine += "int after;\n";

    ParsedText tolerated(nine);
    EXPECT_FALSE(tolerated.Stopped());
    ASSERT_EQ(tolerated.Defs().size(), 1u);
    EXPECT_EQ(Bracketed(tolerated.Def()), "[0 [int] [[after]] ;]");

    ParsedText stopped(ten);
    EXPECT_TRUE(stopped.Stopped());
    EXPECT_TRUE(stopped.Defs().empty());
    std::string expected;
    for (int line = 1; line <= 10; ++line)
        expected += "unit.cc:" + std::to_string(line) + ": parse error before `x'\n";
    // The last of the ten is the token after the `;' of the tenth line.
    expected.replace(expected.rfind("`x'"), 3, "`int'");
    EXPECT_EQ(stopped.Errors(), expected);
}

TEST(ParserErrors, LocationsComeFromLineMarkersWithoutQuotes)
{
    ParsedText parsed("# 7 \"dir/f.cc\"\nint a;\n\nint b;\n# 20 \"g.h\" 1\nint c;\n");
    ASSERT_EQ(parsed.Defs().size(), 3u);
    const char* files[] = {"dir/f.cc", "dir/f.cc", "g.h"};
    const int lines[] = {7, 9, 20};
    for (int i = 0; i < 3; ++i) {
        Ptree* name = PtreeUtil::First(PtreeUtil::Third(parsed.Def(i)));
        SourceLocation where = parsed.GetParser()->GetLocation(name);
        EXPECT_EQ(where.GetFilename(), files[i]);
        EXPECT_EQ(where.GetLineNo(), lines[i]);
        char* fname;
        int len;
        unsigned line = parsed.GetParser()->LineNumber(name->Car()->GetPosition(), fname, len);
        EXPECT_EQ(std::string(fname, len), files[i]);
        EXPECT_EQ(line, unsigned(lines[i]));
    }
}

// A reading that the parser makes again where it backtracks reports again the
// errors it recovered from, as often as when the parser read it anew each
// time; a reading it remembers instead reports them again when it is
// recalled (ParserMemo). So the errors, and where the tenth of them stops
// the parse, are what they always were.
TEST(ParserErrors, ErrorsInReadingsMadeAgainAreReportedAgain)
{
    const RecoveryCase cases[] = {
        // The lambda is read by the type reading of what may be a cast, and
        // again by the expression reading of the parenthesis.
        {"int g = (f(a([]{ + ; })));\nint h;",
         "unit.cc:1: parse error before `)'\nunit.cc:1: parse error before `)'\n",
         {"[0 [int] [[g = [( [f ( [[a ( [[[\\[ 0 \\]] 0 [{ 0 }]]] )]] )] )]]] ;]",
          "[0 [int] [[h]] ;]"}},
        // ... by the declaration and the expression reading of a statement.
        {"void h() { f(a([]{ + ; })); }",
         "unit.cc:1: parse error before `)'\nunit.cc:1: parse error before `)'\n",
         {"[0 [void] [h ( 0 )] [{\n    [[[f ( [[a ( [[[\\[ 0 \\]] 0 [{ 0 }]]] )]] )] ;]]\n    }\n}]]"}},
        // ... by the type and the value reading of a template argument.
        {"A<f(a([]{ + ; })) + 1> g;",
         "unit.cc:1: parse error before `)'\nunit.cc:1: parse error before `)'\n",
         {"[0 [A [< [[[f ( [[a ( [[[\\[ 0 \\]] 0 [{ 0 }]]] )]] )] + 1]] >]] [[g]] ;]"}},
        // ... by the type and the value reading of a template argument, in a
        // list that then fails (and is not read again: its errors are not
        // reported again), and by the expression reading of the statement.
        {"void f() { T<b({new long(a)->B(T{x})})> v; }",
         "unit.cc:1: parse error before `B'\nunit.cc:1: parse error before `B'\n"
         "unit.cc:1: parse error before `B'\nunit.cc:1: parse error before `>'\n",
         {"[0 [void] [f ( 0 )] [{ 0 }]]"}},
    };
    for (const RecoveryCase& c : cases)
        ExpectRecovery(c);

    // Two errors a line: the tenth, on the fifth line, ends the parse.
    std::string five;
    for (int i = 0; i < 6; ++i)
        five += "int g = (f(a([]{ + ; })));\n";
    ParsedText parsed(five);
    EXPECT_TRUE(parsed.Stopped());
    EXPECT_EQ(4u, parsed.Defs().size());
    std::string errors;
    for (int line = 1; line <= 5; ++line)
        for (int twice = 0; twice < 2; ++twice)
            errors += "unit.cc:" + std::to_string(line) + ": parse error before `)'\n";
    EXPECT_EQ(errors, parsed.Errors());
}
