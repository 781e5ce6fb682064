// Hostile and very large inputs: deep nesting ends in a located error, long
// lists and look-ahead stay linear, and inputs found by fuzzing finish.
// Every input is generated here; the ctest timeout guards the running time,
// and a bound on ksc's CPU time that of the nested readings.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "Sandbox.h"

using namespace TestKit;

namespace {

// The nesting the parser reads at most (Parser::MaxNesting).
const int maxNesting = 4000;

std::string Repeat(const std::string& text, int n)
{
    std::string out;
    out.reserve(text.size() * n);
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

// ksc -n -p on source: parsing only, no preprocessor. Where the sanitizers
// are off, the address space of ksc is bounded, so that a run whose memory
// grows with the square of the input fails instead of passing slowly.
Result ParseOnly(Sandbox& box, const std::string& source, unsigned cpuSeconds = 0)
{
    box.Write("foo.cc", source);
    RunOptions options;
#if !defined(__SANITIZE_ADDRESS__)
    options.addressSpaceKb = 2000000;
#endif
    options.cpuSeconds = cpuSeconds;
    return box.Ksc({"-n", "-p", "foo.cc"}, options);
}

std::string NestingError(int line)
{
    return "foo.cc:" + std::to_string(line) + ": nesting deeper than " +
           std::to_string(maxNesting) + " levels\nksc: parse errors, exiting\n\nfatal error\n";
}

// A construct nested n levels deep, each level opening on a line of its own
// after a first line that opens none; line gives the line where the level
// past the limit opens, for an n above it.
struct DeepCase {
    const char* name;
    std::string (*source)(int n);
    int (*line)();
};

std::string Parens(int n) { return "int x =\n" + Repeat("(\n", n) + "1" + Repeat(")", n) + ";\n"; }
std::string TemplateArgs(int n) { return "A\n" + Repeat("<B\n", n) + Repeat(">", n) + " x;\n"; }
std::string TemplateExpr(int n) { return "int x = a\n" + Repeat("<b\n", n) + Repeat(">", n) + "(1);\n"; }
std::string Classes(int n) { return "\n" + Repeat("struct C {\n", n) + Repeat("};\n", n); }
std::string Braces(int n) { return "void f()\n" + Repeat("{\n", n) + Repeat("}\n", n); }
std::string Declarators(int n) { return "int\n" + Repeat("(\n", n) + "x" + Repeat(")", n) + ";\n"; }

// The declaration counts one level, and so does each level of the
// construct, so level maxNesting of the construct, on line maxNesting + 1,
// is too deep.
int OneLevelEach() { return maxNesting + 1; }
// A function body's own brace opens no level; the block inside it does.
int AfterBody() { return maxNesting + 2; }

const DeepCase deepCases[] = {
    {"parentheses", Parens, OneLevelEach},
    {"template argument lists", TemplateArgs, OneLevelEach},
    {"template arguments in an expression", TemplateExpr, OneLevelEach},
    {"nested classes", Classes, OneLevelEach},
    {"braces", Braces, AfterBody},
    {"parenthesised declarators", Declarators, OneLevelEach},
};

}  // namespace

// 2,000 levels of every construct parse; the sizes that used to exhaust the
// stack now end with the nesting error at the line where the limit is
// passed, and nothing after it is parsed or reported.
TEST(ParserLimitsE2E, DeepNestingIsAcceptedOrReportedWhereTheLimitIsPassed)
{
    for (const DeepCase& c : deepCases) {
        Sandbox box;
        Result ok = ParseOnly(box, c.source(2000));
        EXPECT_EQ(0, ok.status) << c.name << "\n" << ok.err.substr(0, 500);
        EXPECT_EQ("", ok.err) << c.name;

        Result limit = ParseOnly(box, c.source(maxNesting - 1));
        EXPECT_EQ(0, limit.status) << c.name << "\n" << limit.err.substr(0, 500);

        for (int n : {maxNesting + 1, 75000}) {
            Result deep = ParseOnly(box, c.source(n));
            EXPECT_EQ(255, deep.status) << c.name << " " << n;
            EXPECT_EQ(NestingError(c.line()), deep.err) << c.name << " " << n;
        }
    }
}

// The depths at which parsing used to crash: 3,500 parentheses are within
// the limit, the others pass it.
TEST(ParserLimitsE2E, FormerCrashesFinish)
{
    struct Former {
        std::string source;
        int status;
    };
    const Former cases[] = {
        {"int x = " + Repeat("(", 3500) + "1" + Repeat(")", 3500) + ";\n", 0},
        {"A" + Repeat("<B", 5000) + Repeat(">", 5000) + " x;\n", 255},
        {"X<" + Repeat("a<b<", 5000) + "c" + Repeat(">>", 5000) + "> x;\n", 255},
        {Repeat("struct C{", 10500) + Repeat("};", 10500) + "\n", 255},
        {"void f() " + Repeat("{", 75000) + Repeat("}", 75000) + "\n", 255},
    };
    for (const Former& c : cases) {
        Sandbox box;
        Result r = ParseOnly(box, c.source);
        EXPECT_EQ(c.status, r.status) << c.source.substr(0, 40);
        if (c.status != 0) {
            EXPECT_EQ(NestingError(1), r.err) << c.source.substr(0, 40);
        }
    }
}

// Long lists, a long comment run and a long look-ahead parse in time and
// memory linear in their length.
TEST(ParserLimitsE2E, LongInputsParse)
{
    std::string members, statements;
    for (int i = 0; i < 40000; ++i) {
        members += "int m" + std::to_string(i) + ";\n";
        statements += "x = " + std::to_string(i) + ";\n";
    }
    const std::string sources[] = {
        "int a[] = {" + Repeat("1,", 200000) + "1};\n",
        "void f() {\n" + statements + "}\n",
        "struct S {\n" + members + "};\n",
        "enum E {\n" + Repeat("e,\n", 40000) + "};\n",
        "int x = a < f(" + Repeat("1, ", 40000) + "1);\n",
        "void g(" + Repeat("int, ", 40000) + "int);\n",
        "int " + Repeat("v, ", 40000) + "w;\n",
        Repeat("/* comment */\n", 200000) + "int x;\n",
    };
    for (const std::string& source : sources) {
        Sandbox box;
        Result r = ParseOnly(box, source);
        EXPECT_EQ(0, r.status) << source.substr(0, 40) << "\n" << r.err.substr(0, 500);
        EXPECT_EQ("", r.err) << source.substr(0, 40);
    }
}

// Inputs found by fuzzing: `a<b,' repeated backtracked between type and
// expression readings at every level, and unclosed braces were reported
// once by every open brace and again at the top.
TEST(ParserLimitsE2E, FuzzFindingsEndInOneError)
{
    struct Finding {
        std::string source;
        std::string err;
    };
    const Finding findings[] = {
        {Repeat("a<b,", 24), "foo.cc:1: parse error before `<'\n"},
        {Repeat("a<b,", 3000), "foo.cc:1: parse error before `<'\n"},
        {"int x = " + Repeat("a<b,", 3000) + "\n", "foo.cc:1: parse error before `<'\n"},
        {"void f() {\n  int x;\n", "foo.cc:2: parse error before end of input\n"},
        {"void f() {\n" + Repeat("{\n", 1000), "foo.cc:1001: parse error before end of input\n"},
        {"struct A {\n  struct B {\n    int x;\n", "foo.cc:2: parse error before `{'\n"},
    };
    for (const Finding& f : findings) {
        Sandbox box;
        Result r = ParseOnly(box, f.source);
        EXPECT_EQ(255, r.status) << f.source.substr(0, 40);
        EXPECT_EQ(f.err + "ksc: parse errors, exiting\n\nfatal error\n", r.err) << f.source.substr(0, 40);
    }
}

namespace {

// A construct read in more than one way at every level: prefix, then open n
// times, core, close n times and suffix.
struct NestedShape {
    const char* name;
    const char* prefix;
    const char* open;
    const char* core;
    const char* close;
    const char* suffix;
    // The outcome at every depth: parsed, or the parse error given (the
    // file name and the rest of the message added); at 1,000 levels the
    // shapes of more than four nesting levels each pass the limit instead.
    const char* error;
    bool passesLimit;
};

const NestedShape nestedShapes[] = {
    // The shapes of the report: calls with parenthesised arguments, closed
    // and unclosed.
    {"calls a(((((", "int x = ", "a(((((", "0", ")))))", ";\n", nullptr, true},
    {"unclosed calls a(((((", "", "a(((((", "", "", "\n", "1: parse error before `('", true},
    {"calls a((", "int x = ", "a((", "0", "))", ";\n", nullptr, false},
    {"calls a((b((", "int x = ", "a((b((", "0", "))))", ";\n", nullptr, true},
    {"calls in a statement", "void f() { ", "a(((((", "0", ")))))", "; }\n", nullptr, true},
    {"calls a((b(( in a statement", "void f() { ", "a((b((", "0", "))))", "; }\n", nullptr, true},
    {"calls a(b( before an operator in a statement", "void f() { ", "a(b(", "0", "))", " + 1; }\n",
     nullptr, false},
    {"calls in an if condition", "void f() { if (", "a((", "0", "))", ") ; }\n", nullptr, false},
    {"calls in a for header", "void f() { for (", "a((", "0", "))", ";;) ; }\n", nullptr, false},
    {"calls as constructor arguments", "void f() { T x(", "a((", "0", "))", "); }\n", nullptr,
     false},
    {"calls in subscripts", "int x = ", "a[(", "0", ")]", ";\n", nullptr, false},
    {"calls of __attribute", "int x = ", "a(__attribute((", "0", ")))", ";\n", nullptr, false},
    // Casts, and parentheses that read as casts up to an operator.
    {"casts ((T)x)", "int x = ", "((T)", "x", ")", ";\n", nullptr, false},
    {"cast chains (T)(T)x", "int x = ", "(T)", "x", "", ";\n", nullptr, false},
    {"casts of parentheses (T)(", "int x = ", "(T)(", "x", ")", ";\n", nullptr, false},
    {"parentheses that are no casts (a(...) + c) - d", "int x = ", "(a(", "0", ") + c) - d", ";\n",
     nullptr, false},
    {"parentheses that are no casts (a(b, ...) + c)", "int x = ", "(a(b, ", "0", ") + c)", ";\n",
     nullptr, false},
    {"parentheses that are no casts (a(b(...)) * c) + d", "int x = ", "(a(b(", "0", ")) * c) + d",
     ";\n", nullptr, false},
    {"declarations that are no declarations a(b(c(...)) * d)", "void f() { ", "a(b(c(", "0",
     ")) * d)", "; }\n", nullptr, false},
    {"unclosed casts", "", "((T)", "", "", "\n", "1: parse error before `T'", false},
    {"conditionals", "int x = ", "(a ? (", "0", ") : 1)", ";\n", nullptr, false},
    {"folds", "int x = ", "(a + ", "... ", ")", ";\n", nullptr, false},
    // Template argument lists.
    {"template arguments f<g<", "int x = ", "f<g<", "0", ">>", "(1);\n", nullptr, false},
    {"template types A<A<", "", "A<", "int", ">", " x;\n", nullptr, false},
    {"template arguments with calls f<g(", "int x = ", "f<g(", "0", ")>", "(1);\n", nullptr, false},
    {"template arguments read as types then values", "int x = ", "f<a(", "0", ") + 1>", "();\n",
     nullptr, false},
    {"unclosed template arguments", "int x = ", "f<g(", "", "", "\n", "1: parse error before `('",
     false},
    // Lambdas and braces.
    {"lambdas", "auto f = ", "[](){ return ", "0", "; }", ";\n", nullptr, false},
    {"lambdas as arguments", "auto f = ", "g([&](int a){ return ", "0", "; })", ";\n", nullptr,
     false},
    {"brace lists", "int x[] = ", "{", "1", "}", ";\n", nullptr, false},
    {"brace lists as arguments", "int x = ", "f({", "1", "})", ";\n", nullptr, false},
    {"temporaries T{T{", "T x = ", "T{", "1", "}", ";\n", nullptr, false},
    // sizeof, decltype, typeid, noexcept and new.
    {"sizeof", "int x = ", "sizeof(", "x", ")", ";\n", nullptr, false},
    {"sizeof((", "int x = ", "sizeof((", "x", "))", ";\n", nullptr, false},
    {"sizeof of what reads as a type up to an operator", "int x = ", "sizeof(a(", "0", ") + 1)",
     ";\n", nullptr, false},
    {"decltype", "", "decltype(", "x", ")", " y;\n", nullptr, false},
    {"decltype of calls", "", "decltype(a(", "x", "))", " y;\n", nullptr, false},
    {"typeid", "int x = ", "typeid(a(", "0", "))", ";\n", nullptr, false},
    {"noexcept", "int x = ", "noexcept(a(", "0", "))", ";\n", nullptr, false},
    {"new with placements", "int* p = ", "new (a(", "0", ")) T", ";\n", nullptr, false},
    // C++20: defaults of constrained parameters read as values, then as
    // types; requires-expressions, requires-clauses and lambda template heads.
    {"defaults of constrained parameters read as values then types", "template<C X = ",
     "decltype([]<C T = ", "int", ">(){}) const", "> void f();\n", nullptr, false},
    {"nested requirements", "template<class T> concept C = ", "requires { requires ", "true",
     "; }", ";\n", nullptr, false},
    {"requires-clauses with folds", "template<class... T> requires ", "(", "(C<T> && ...)", ")",
     " void f();\n", nullptr, false},
    {"lambda template heads", "auto f = ", "[]<class T = decltype(", "0", ")>(){ return 0; }",
     ";\n", nullptr, false},
    // Declarators.
    {"parameters of function pointer type", "void f(", "int (*)(", "int", ")", ");\n", nullptr,
     false},
    {"casts to function pointer types", "int x = (", "int (*)(", "int", ")", ")0;\n", nullptr,
     false},
};

std::string NestedSource(const NestedShape& shape, int n)
{
    return shape.prefix + Repeat(shape.open, n) + shape.core + Repeat(shape.close, n) +
           shape.suffix;
}

}  // namespace

// Constructs that the parser reads in more than one way (a cast or a call, a
// type or a value, a declaration or an expression, a fold or not) at every
// level of a nesting. Each level used to read again all the levels inside it
// for each way, so that the time grew exponentially with the depth (nine
// levels of a(((((...))))) took 78 s). Now every shape parses at 9, 12 and
// 1,000 levels within a second of CPU time, ksc being stopped when it
// passes that (linear parsing takes milliseconds), with the outcome that the
// parser gave where it finished: a tree or a parse error, or at 1,000 levels
// of the deeper shapes the error at the nesting limit.
TEST(ParserLimitsE2E, NestedReadingsTakeLinearTime)
{
#if defined(__SANITIZE_ADDRESS__)
    const unsigned cpuSeconds = 5;  // the instrumented build runs several times slower
#else
    const unsigned cpuSeconds = 1;
#endif
    for (const NestedShape& shape : nestedShapes) {
        for (int n : {9, 12, 1000}) {
            Sandbox box;
            Result r = ParseOnly(box, NestedSource(shape, n), cpuSeconds);
            std::string what = std::string(shape.name) + " at " + std::to_string(n) + " levels";
            ASSERT_NE(128 + SIGXCPU, r.status) << what << ": out of CPU time";
            ASSERT_NE(128 + SIGKILL, r.status) << what << ": out of CPU time";
            if (n == 1000 && shape.passesLimit) {
                EXPECT_EQ(255, r.status) << what;
                EXPECT_EQ(NestingError(1), r.err) << what;
            }
            else if (shape.error != nullptr) {
                EXPECT_EQ(255, r.status) << what;
                EXPECT_EQ(std::string("foo.cc:") + shape.error +
                              "\nksc: parse errors, exiting\n\nfatal error\n",
                          r.err)
                    << what;
            }
            else {
                EXPECT_EQ(0, r.status) << what << "\n" << r.err.substr(0, 500);
                EXPECT_EQ("", r.err) << what;
            }
        }
    }
}
