// Translation end to end: programs without metaclasses come out as they went
// in; programs whose classes have the test metaclasses of ksc-test are
// rewritten, compiled with g++ and run, and their output shows which hooks
// ran and where the inserted code landed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FileText.h"
#include "Sandbox.h"

using namespace TestKit;

namespace {

std::string ReadFixture(const std::string& name)
{
    return ReadFile(std::string(E2E_FIXTURES) + "/" + name);
}

// The name without its extension.
std::string Stem(const std::string& name)
{
    return name.substr(0, name.rfind('.'));
}

// Compiles the translated file stem.ii (as C++98 unless told otherwise)
// into stem and runs it.
Result CompileAndRun(Sandbox& box, const std::string& stem, const std::string& dialect = "c++98")
{
    Result built = box.Run("g++", {"-std=" + dialect, "-w", "-o", stem, stem + ".ii"});
    EXPECT_EQ(0, built.status) << built.err;
    if (built.status != 0)
        return built;
    return box.Run(box.Path(stem), {});
}

// Translates the fixture with ksc-test (as C++98 unless told otherwise, no
// compilation).
Result TranslateWithTestMetaclasses(Sandbox& box, const std::string& fixture,
                                    const std::vector<std::string>& options = {},
                                    const std::string& dialect = "c++98")
{
    box.CopyFixture(fixture, fixture);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-E", "-d-std=" + dialect, fixture});
    return box.KscTest(args);
}

// The translated text of the fixture without line markers.

// Whether text holds the words of expected in order, however the
// translator spaced them.
::testing::AssertionResult HasTokens(const std::string& text, const std::string& expected)
{
    std::string pattern;
    std::istringstream words(expected);
    for (std::string word; words >> word;) {
        if (!pattern.empty())
            pattern += "\\s*";
        for (char c : word) {
            if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
                pattern += '\\';
            pattern += c;
        }
    }
    if (std::regex_search(text, std::regex(pattern)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "`" << expected << "' not in:\n" << text;
}

}  // namespace

// With no metaclass at work every class gets a plain Class metaobject, which
// changes nothing: the translated file is the preprocessed text byte for
// byte, then the closing line marker, and the program runs as the original.
class IdentityE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(IdentityE2E, OutputIsTheInputAndRunsTheSame)
{
    Sandbox box;
    const std::string fixture = GetParam();
    const std::string stem = Stem(fixture);
    box.CopyFixture(fixture, fixture);
    Result r = box.Ksc({"-E", "-d-std=c++98", fixture});
    ASSERT_EQ(0, r.status) << r.err;
    Result pre = box.Run("g++", {"-std=c++98", "-D__kestrum", "-E", "-o", stem + ".pre", "-x",
                                 "c++", fixture});
    ASSERT_EQ(0, pre.status) << pre.err;
    const std::string input = box.Read(stem + ".pre");
    const std::string output = box.Read(stem + ".ii");
    ASSERT_GE(output.size(), input.size());
    EXPECT_TRUE(output.compare(0, input.size(), input) == 0) << "the translation changed the text";
    EXPECT_TRUE(std::regex_match(output.substr(input.size()),
                                 std::regex("\n# [0-9]+ \"" + stem + "\\.ii\"\n")))
        << output.substr(input.size());

    Result translated = CompileAndRun(box, stem);
    Result built = box.Run("g++", {"-std=c++98", "-w", "-o", "original", fixture});
    ASSERT_EQ(0, built.status) << built.err;
    Result original = box.Run(box.Path("original"), {});
    EXPECT_EQ(0, translated.status);
    EXPECT_EQ(original.status, translated.status);
    EXPECT_EQ(original.out, translated.out);
    EXPECT_NE("", translated.out);
}

INSTANTIATE_TEST_SUITE_P(Programs, IdentityE2E,
                         ::testing::Values("identity-classes.cc", "identity-templates.cc",
                                           "identity-exceptions.cc"));

// Each program logs, through the code its metaobjects wrote, which hooks ran
// and where inserted code landed; its output is compared with the fixture's
// .out file.
class HooksE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(HooksE2E, TranslatedProgramRunsTheHooksCode)
{
    Sandbox box;
    const std::string fixture = GetParam();
    Result r = TranslateWithTestMetaclasses(box, fixture);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find(fixture + ":")) << r.err;
    Result run = CompileAndRun(box, Stem(fixture));
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ReadFixture(Stem(fixture) + ".out"), run.out);
}

INSTANTIATE_TEST_SUITE_P(Metaclasses, HooksE2E,
                         ::testing::Values("mop-tracer.cc", "mop-changer.cc", "mop-inserter.cc",
                                           "mop-looper.cc", "mop-gnu.cc"));

// An observer metaclass notes every write to a member of its objects: the
// program's output shows each write, however the object was reached, noted
// exactly once, and writes to objects of other classes (in the same kinds of
// places) or through void* not at all.
class ObserverE2E : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(ObserverE2E, EveryWriteIsNotedOnce)
{
    Sandbox box;
    const std::string fixture = GetParam().first;
    const std::string dialect = GetParam().second;
    box.CopyFixture("observer-forms.h", "observer-forms.h");
    Result r = TranslateWithTestMetaclasses(box, fixture, {}, dialect);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find(fixture + ":")) << r.err;
    Result run = CompileAndRun(box, Stem(fixture), dialect);
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ReadFixture(Stem(fixture) + ".out"), run.out);
}

INSTANTIATE_TEST_SUITE_P(Dialects, ObserverE2E,
                         ::testing::Values(std::make_pair(std::string("mop-observer.cc"), std::string("c++17")),
                                           std::make_pair(std::string("mop-observer98.cc"), std::string("c++98"))));

// A metaobject that leaves its hooks at their defaults gives back the very
// nodes, so only what a metaobject changed is replaced and everything else
// keeps its text; each change is written between line markers that lead
// back to the source line.
TEST(TranslationTextE2E, OnlyChangedRangesAreReplacedBetweenLineMarkers)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(box, "mop-tracer.cc");
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = box.Read("mop-tracer.ii");
    // Untouched lines of main are there as written.
    EXPECT_NE(std::string::npos, out.find("\nint main()\n{\n    kt_log(\"-- members through objects\");\n"
                                          "    Counter c;\n    Counter* p = \n"));
    // The change of line 28 (c.count = 5) is marked as text of the
    // translated file; the assignment inside it, unchanged, is copied from
    // line 28 of the source; a marker back to line 28 follows, so that the
    // lines after it keep their numbers.
    EXPECT_TRUE(std::regex_search(
        out, std::regex("\n# [0-9]+ \"mop-tracer.ii\"\n\\(kt_log\\(\"write count\"\\),  \n# 28 \"mop-tracer.cc\"\n"
                        "c\\.count = 5 \\);\n# 28 \"mop-tracer.cc\"\n\n    \n")))
        << out;
    // The metaclass declaration never reaches the output.
    EXPECT_EQ(std::string::npos, out.find("metaclass Tracer"));
}

// C++17 code: the hooks reach objects declared through aliases, alias
// templates and auto, and member accesses inside lambda bodies, init-captures,
// range-for bodies and brace initializers; a brace initializer of an object
// is its initializer, and code inserted in a lambda lands in its body, and
// code inserted in a default member initializer in its initialization; the
// run shows all this. In the operands of decltype, noexcept and
// static_assert, which never run, the text shows it.
TEST(TranslationTextE2E, HooksReachTheConstructsOfCxx17)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(box, "mop-modern.cc", {}, "c++17");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("mop-modern.cc:")) << r.err;
    const std::string out = WithoutLineMarkers(box.Read("mop-modern.ii"));
    EXPECT_TRUE(HasTokens(out, "decltype( (kt_log(\"call get\"), c . get ( ) ) ) d = 4;"));
    EXPECT_TRUE(HasTokens(out, "noexcept( (kt_log(\"call get\"), c . get ( ) ) );"));
    EXPECT_TRUE(HasTokens(out, "static_assert(sizeof( (kt_log(\"read count\"), c . count ) ) == sizeof(int)"));
    // The dependent alias template and the lambdas' closures have no class
    // metaobject; the class name in Counter() stays a type.
    EXPECT_TRUE(HasTokens(out, "Pointer<int> unknown = nullptr;"));
    EXPECT_TRUE(HasTokens(out, "return Counter(); }"));
    EXPECT_TRUE(HasTokens(out, "read());"));
    // A lambda body is a function body: declarations requested inside it
    // open it.
    EXPECT_TRUE(HasTokens(out, "[](Marker& mk) { int kt_marks = 0; int kt_second = 1;"));
    // Requests made in a default member initializer run inside the
    // initialization of the member, never among the declarations around
    // the class.
    EXPECT_TRUE(HasTokens(out, "Marker ga; class Held {"));
    EXPECT_TRUE(HasTokens(out, "int k = [&]() -> decltype(this->k) { int kt_marks = 0; int kt_second = 1; "
                               "kt_log(\"key kept\"); kt_log(\"before\");"));
    Result run = CompileAndRun(box, "mop-modern", "c++17");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ReadFixture("mop-modern.out"), run.out);
}

// C++20 code: the hooks reach member writes in a coroutine body, in
// function templates constrained by a concept on a parameter or by a
// requires-clause (not in an unconstrained one, whose body is written as it
// is), in an abbreviated function template with a constrained placeholder,
// in a member function with a trailing requires-clause, in a lambda with a
// template parameter list and in a range-for with an init-statement; declarations
// requested in a function try block open its block; the requires-expressions
// of a concept and of a static assertion, which are never evaluated, are
// left as written.
TEST(TranslationTextE2E, HooksReachTheConstructsOfCxx20)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(box, "mop-cxx20.cc", {}, "c++20");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("mop-cxx20.cc:")) << r.err;
    const std::string out = WithoutLineMarkers(box.Read("mop-cxx20.ii"));
    EXPECT_TRUE(HasTokens(out, "concept Countable = requires (T t) { t.count; t.count = 1; };"));
    EXPECT_TRUE(HasTokens(out, "static_assert(requires (Counter k) { k.count = 1; });"));
    EXPECT_TRUE(HasTokens(out, "requires std::default_initializable<T> { (kt_log(\"write count\"), c.count = start ); }"));
    EXPECT_TRUE(HasTokens(out, "int guarded(Marker& m) try { int kt_marks = 0; int kt_second = 1;"));
    EXPECT_TRUE(HasTokens(out, "void shift(Counter n, ::Counter& c) { (kt_log(\"write count\"), c.count = n ); }"));
    EXPECT_TRUE(HasTokens(out, "void plain(T n, Counter& c) { c.count = n; }"));
    EXPECT_TRUE(HasTokens(out, "void fixed(Counter& c) { c.count = N; }"));
    Result run = CompileAndRun(box, "mop-cxx20", "c++20");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ReadFixture("mop-cxx20.out"), run.out);
}

// Member declarations that a metaobject writes again keep their noexcept:
// the override given a body (it would not compile without it), the member
// copied under a new name and the out-of-line definition given a new body.
TEST(TranslationTextE2E, RewrittenMembersKeepTheirNoexcept)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(box, "mop-noexcept.cc", {}, "c++17");
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = WithoutLineMarkers(box.Read("mop-noexcept.ii"));
    EXPECT_TRUE(HasTokens(out, "answer ( ) noexcept override { return 42; }"));
    EXPECT_TRUE(HasTokens(out, "int thrice ( int n ) noexcept ( sizeof ( int ) > 1 ) { return 3 * n; }"));
    Result run = CompileAndRun(box, "mop-noexcept", "c++17");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ReadFixture("mop-noexcept.out"), run.out);
}

// Whatever the tree does not hold (attributes, alignas, asm, final) stays
// where it was next to the changes that metaobjects make, since a changed
// region is written as an edit of its source text; statements inserted
// before a declaration go before its leading attributes. The program
// behaves as written: alignments, the asm statement in the assembly, and
// final still enforced.
TEST(TranslationTextE2E, ChangedRegionsKeepWhatTheTreeDoesNotHold)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(box, "mop-faithful.cc", {}, "c++17");
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = box.Read("mop-faithful.ii");
    const char* const kept[] = {
        "class alignas(64) ",
        " final : public WideBase { public: int x; };",
        "class __attribute__((aligned(32))) ",
        "[[nodiscard]] int checked()",
        "[[nodiscard]] __attribute__((noinline)) int twice_marked(Marker& m) { ",
        "[[maybe_unused]] int unused = 0;",
        "kt_log(\"before\");\n    alignas(64) char b[8] = {",
        "asm volatile(\"# kt-marker\");",
        "kt_log(\"before\");\n    __attribute__((aligned(16))) int aligned_var = ",
    };
    for (const char* text : kept)
        EXPECT_NE(std::string::npos, out.find(text)) << text << "\n" << out;
    Result run = CompileAndRun(box, "mop-faithful", "c++17");
    EXPECT_EQ(ReadFixture("mop-faithful.out"), run.out);
    Result assembly = box.Run("g++", {"-std=c++17", "-S", "-o", "faithful.s", "mop-faithful.ii"});
    ASSERT_EQ(0, assembly.status) << assembly.err;
    EXPECT_NE(std::string::npos, box.Read("faithful.s").find("# kt-marker"));
    box.Write("derived.ii", out + "struct KtDerived : Wide {};\n");
    Result derived = box.Run("g++", {"-std=c++17", "-c", "-o", "derived.o", "derived.ii"});
    EXPECT_NE(0, derived.status);
    EXPECT_NE(std::string::npos, derived.err.find("final")) << derived.err;
}

// A base class appended to a final class with alignas goes after final,
// where C++ wants it, and the class still compiles.
TEST(TranslationTextE2E, ChangedBasesOfAFinalClassFollowItsHead)
{
    Sandbox box;
    box.Write("ch.cc", "struct KtBase {};\nvoid kt_log(const char*);\nmetaclass Changer G;\n"
                       "class alignas(16) G final { public: int unused; int kept; };\n");
    Result r = box.KscTest({"-n", "-E", "ch.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = WithoutLineMarkers(box.Read("ch.ii"));
    EXPECT_TRUE(HasTokens(out, "class alignas(16) G final : public KtBase { public: ; int kept;")) << out;
    Result built = box.Run("g++", {"-std=c++17", "-fsyntax-only", "-x", "c++", "ch.ii"});
    EXPECT_EQ(0, built.status) << built.err;
}

// After a changed statement inside a changed block, g++ still names the
// user's file and line.
TEST(TranslationTextE2E, ErrorsAfterAChangeNameTheSourceLine)
{
    Sandbox box;
    std::string text = ReadFixture("mop-faithful.cc");
    const std::string anchor = "    m.mark();\n";
    const std::size_t at = text.find(anchor);
    ASSERT_NE(std::string::npos, at);
    text.insert(at + anchor.size(), "    kt_undeclared = 1;\n");
    const long line = 1 + std::count(text.begin(), text.begin() + at + anchor.size(), '\n');
    box.Write("broken.cc", text);
    Result r = box.KscTest({"-E", "-d-std=c++17", "broken.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    Result built = box.Run("g++", {"-std=c++17", "-c", "-o", "broken.o", "broken.ii"});
    EXPECT_NE(0, built.status);
    EXPECT_NE(std::string::npos, built.err.find("broken.cc:" + std::to_string(line) + ":5: error"))
        << built.err;
}

// Comments and blank lines inside a block that changes in two places are
// written back as they stand.
TEST(TranslationTextE2E, CommentsInAChangedBlockStay)
{
    Sandbox box;
    const std::string body = "    m.mark(); // first\n\n    /* between */\n    m.mark();\n    return 0; // done\n";
    box.Write("c.cc", "metaclass Inserter Marker;\nclass Marker { public: int mark() { return 1; } };\n"
                      "int f(Marker& m)\n{\n" + body + "}\n");
    Result r = box.KscTest({"-n", "-E", "c.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = box.Read("c.ii");
    for (const char* text : {"m.mark() ); kt_log(\"after\"); kt_log(\"before\"); // first\n\n    /* between */\n",
                             " // done\n}"})
        EXPECT_NE(std::string::npos, out.find(text)) << text << "\n" << out;
}

// Class changes as text: base class appended, removed member gone with its
// comma, a declared member written as a definition, appended members after
// their own access label, then the appended code; renamed and removed
// classes.
TEST(TranslationTextE2E, ChangedClassesAreWrittenWithTheirChanges)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(box, "mop-changer.cc");
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = WithoutLineMarkers(box.Read("mop-changer.ii"));
    EXPECT_TRUE(HasTokens(out, "class Widget : public KtBase {"));
    EXPECT_TRUE(HasTokens(out, "int answer ( ) { return 42; } ;"));
    EXPECT_TRUE(HasTokens(out, "int kept ;"));
    EXPECT_EQ(std::string::npos, out.find("unused,"));
    EXPECT_TRUE(HasTokens(out, "int kept ; public : int thrice ( int n ) { return 3 * n; } "
                               "public: static const char* origin() { return \"Widget\"; } };"));
    EXPECT_TRUE(HasTokens(out, "int Widget::grow(int by) { kt_log(\"enter grow\");"));
    EXPECT_TRUE(HasTokens(out, "struct Point_impl { int x, y; }; typedef Point_impl Point;"));
    EXPECT_EQ(std::string::npos, out.find("Ghost"));
    EXPECT_EQ(std::string::npos, out.find("never"));
}

// Statements land inside the innermost block, before and after the
// statement being translated; for a request made in a for condition,
// around the whole for statement; declarations open the function body.
TEST(TranslationTextE2E, InsertedCodeLandsAroundItsStatement)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(box, "mop-inserter.cc");
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = WithoutLineMarkers(box.Read("mop-inserter.ii"));
    EXPECT_TRUE(HasTokens(out, "int main() { int kt_marks = 0; int kt_second = 1; kt_log(\"key kept\"); "
                               "Marker m ; kt_log ( \"start\" ) ; kt_log(\"before\");"));
    EXPECT_TRUE(HasTokens(out, "{ kt_log ( \"nested\" ) ; kt_log(\"before\"); (++kt_marks,"));
    EXPECT_TRUE(HasTokens(out, "kt_log(\"before\"); for ( int i = 0 ;"));
    EXPECT_TRUE(HasTokens(out, "kt_log ( \"loop\" ) ; kt_log(\"after\");"));
    EXPECT_TRUE(HasTokens(out, "class KtMade { public: int made() { return 5; } } ; class Marker {"));
    EXPECT_TRUE(HasTokens(out, "void report(); static int kt_top_before = 1; int main()"));
    EXPECT_TRUE(HasTokens(out, "return 0 ; } static int kt_top_after = 2;"));
}

// Where a class body has no room for statements, the requests are reported
// at the member with the first of them, and left out.
TEST(TranslationTextE2E, StatementsWithoutPlaceInAClassBodyAreReported)
{
    const char* const members[] = {
        "static const int s = sizeof(ga.mark());",
        "static_assert(sizeof(ga.mark()) == sizeof(int), \"an int\");",
        "int a[2] = { ga.mark(), 2 };",
        "decltype(ga.mark()) d;",
        "struct Inner { static const int t = sizeof(ga.mark()); };",
    };
    for (const char* member : members) {
        SCOPED_TRACE(member);
        Sandbox box;
        box.Write("held.cc", std::string("metaclass Inserter Marker;\n"
                                         "class Marker { public: int mark() { return 1; } };\n"
                                         "Marker ga;\n"
                                         "class Held {\n") +
                                 member + "\n};\n");
        Result r = box.KscTest({"-E", "-d-std=c++17", "held.cc"});
        ASSERT_EQ(0, r.status) << r.err;
        const std::string::size_type at = r.err.find("held.cc:5:");
        ASSERT_NE(std::string::npos, at) << r.err;
        EXPECT_EQ("held.cc:5: statements cannot be inserted here, in a class body; left out: int kt_marks = 0;\n\n",
                  r.err.substr(at));
        EXPECT_EQ(std::string::npos, box.Read("held.ii").find("kt_log(\"before\")"));
    }
}

// Words that only the translator reads never reach the compiler.
TEST(TranslationTextE2E, UserKeywordsDisappear)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(box, "mop-looper.cc");
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = WithoutLineMarkers(box.Read("mop-looper.ii"));
    for (const char* word : {"kt_class", "kt_exported", "kt_observed", "kt_traced", "kt_repeat",
                             "kt_each", "kt_loop"})
        EXPECT_EQ(std::string::npos, out.find(word)) << word << " in:\n" << out;
    EXPECT_TRUE(HasTokens(out, "int ticks ; int sum ( int from )"));
}

// The metaclasses named by the run apply to what follows the class that
// names them: classes, class templates with their explicit instantiations,
// and plain function definitions and calls.
TEST(TranslationE2E, DefaultMetaclassesAndTheMetaclassForFunctions)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(
        box, "mop-defaults.cc", {"-Mdefault=Tracer", "-Mdefault-template=Boxer", "-Mfunctions=Functions"});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = WithoutLineMarkers(box.Read("mop-defaults.ii"));
    EXPECT_TRUE(HasTokens(out, "template class Box<int> /* instantiated */ ;"));
    // Before comes ahead of the Settings class and keeps a plain Class.
    EXPECT_TRUE(HasTokens(out, "b . b = 1 ;"));
    Result run = CompileAndRun(box, "mop-defaults");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(ReadFixture("mop-defaults.out"), run.out);
}

// Each error names what it is about and the line of the construct; the
// translation goes on with the fallback.
TEST(TranslationE2E, MetaclassSelectionErrorsAreLocated)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(box, "mop-selection-errors.cc");
    EXPECT_EQ(0, r.status);
    const char* const expected[] = {
        "mop-selection-errors.cc:9: the metaclass is not loaded: KtMissing\n",
        "mop-selection-errors.cc:12: the metaclass declaration conflicts with the keyword: Tracer\n",
        "mop-selection-errors.cc:14: the metaclass associated with the keyword is not loaded: kt_ghost\n",
        "mop-selection-errors.cc:16: invalid keyword: kt_traced\n",
        "mop-selection-errors.cc:18: inherited metaclasses conflict: E\n",
        "mop-selection-errors.cc:21: the specified metaclass is for templates.\n",
        "mop-selection-errors.cc:24: the specified metaclass is not for templates.\n",
        "mop-selection-errors.cc:27: not declarated as a template class?!?\n",
    };
    std::string::size_type at = 0;
    for (const char* message : expected) {
        std::string::size_type found = r.err.find(message, at);
        EXPECT_NE(std::string::npos, found) << message << "in order in:\n" << r.err;
        if (found != std::string::npos)
            at = found;
    }
    // The fallbacks translate the classes unchanged; D inherits Tracer
    // from its base after its keyword was refused, and says nothing more.
    const std::string out = WithoutLineMarkers(box.Read("mop-selection-errors.ii"));
    EXPECT_TRUE(HasTokens(out, "class A { } ; class B { } ; class C { } ; class D : public Traced { } ;"))
        << out;
    std::string::size_type messages = 0;
    for (std::string::size_type p = r.err.find("mop-selection-errors.cc:"); p != std::string::npos;
         p = r.err.find("mop-selection-errors.cc:", p + 1))
        ++messages;
    EXPECT_EQ(8u, messages) << r.err;
}

// A user statement or a user keyword on new needs a class metaobject; the
// statement disappears, the keyword is dropped.
TEST(TranslationE2E, UserStatementsWithoutClassMetaobjectAreErrors)
{
    Sandbox box;
    Result r = TranslateWithTestMetaclasses(box, "mop-walker-errors.cc");
    EXPECT_EQ(0, r.status);
    EXPECT_NE(std::string::npos, r.err.find("mop-walker-errors.cc:5: no complete class specification for: i\n"))
        << r.err;
    EXPECT_NE(std::string::npos,
              r.err.find("mop-walker-errors.cc:6: no complete class specification for: Nowhere\n"));
    EXPECT_NE(std::string::npos, r.err.find("mop-walker-errors.cc:7: no complete class specification for: int"));
    const std::string out = WithoutLineMarkers(box.Read("mop-walker-errors.ii"));
    EXPECT_EQ(std::string::npos, out.find("kt_")) << out;
    EXPECT_TRUE(HasTokens(out, "int* q = new int ;"));
    Result run = CompileAndRun(box, "mop-walker-errors");
    EXPECT_EQ(0, run.status);
}

// A metaclass named by the run that is not registered ends the translation.
TEST(TranslationE2E, MetaclassesNamedByTheRunMustExist)
{
    const struct {
        const char* option;
        const char* message;
    } cases[] = {
        {"-Mdefault=KtNope", "ksc: MOP error: the default metaclass cannot be loaded: KtNope\n"},
        {"-Mdefault-template=KtNope", "ksc: MOP error: the default template metaclass cannot be loaded: KtNope\n"},
        {"-Mfunctions=KtNope", "ksc: MOP error: the metaclass for C functions cannot be loaded: KtNope\n"},
    };
    for (const auto& c : cases) {
        Sandbox box;
        Result r = TranslateWithTestMetaclasses(box, "mop-fatal-defaults.cc", {c.option});
        EXPECT_EQ(255, r.status) << c.option;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
        EXPECT_FALSE(box.Exists("mop-fatal-defaults.ii")) << c.option;
    }
}

// A class derived from Class is an instance of the metaclass of metaclasses:
// it gets Initialize and MetaclassName, a factory and a static registration
// object, and the result compiles against the protocol headers.
TEST(TranslationE2E, MetaclassDefinitionsGetTheirRegistration)
{
    Sandbox box;
    box.CopyFixture("metaclass-definition.cc", "shouter.cc");
    Result r = box.Ksc({"-E", "-I" KSC_PUBLIC_INCLUDE_DIR, "-d-std=c++98", "shouter.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = WithoutLineMarkers(box.Read("shouter.ii"));
    EXPECT_TRUE(HasTokens(out, "public: static bool Initialize() { return 1; }"));
    EXPECT_TRUE(HasTokens(out, "public: char* MetaclassName() { return const_cast<char*>(\"Shouter\"); }"));
    EXPECT_TRUE(std::regex_search(out, std::regex("static Class\\* (_sym[0-9_]+)\\(Ptree\\* def, Ptree\\* marg\\)\\s*"
                                                  "\\{\\s*Class\\* c = new Shouter;")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("static MetaclassRegistration _sym[0-9_]+\\(\"Shouter\", _sym[0-9_]+,"
                                                  "\\s*Shouter::Initialize, 0\\);")))
        << out;
    Result built =
        box.Run("g++", {"-std=c++98", "-w", "-c", "-I" KSC_PUBLIC_INCLUDE_DIR, "-o", "shouter.o", "shouter.ii"});
    EXPECT_EQ(0, built.status) << built.err;
}
