// Translation end to end: programs without metaclasses come out as they went
// in; programs whose classes have the test metaclasses of ksc-test are
// rewritten, compiled with g++ and run, and their output shows which hooks
// ran and where the inserted code landed.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Sandbox.h"

using e2e::Result;
using e2e::Sandbox;

namespace {

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(E2E_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The name without its extension.
std::string Stem(const std::string& name)
{
    return name.substr(0, name.rfind('.'));
}

// Compiles the translated file stem.ii as C++98 into stem and runs it.
Result CompileAndRun(Sandbox& box, const std::string& stem)
{
    Result built = box.Run("g++", {"-std=c++98", "-w", "-o", stem, stem + ".ii"});
    EXPECT_EQ(0, built.status) << built.err;
    if (built.status != 0)
        return built;
    return box.Run(box.Path(stem), {});
}

// Translates the fixture with ksc-test (as C++98, no compilation).
Result TranslateWithTestMetaclasses(Sandbox& box, const std::string& fixture,
                                    const std::vector<std::string>& options = {})
{
    box.CopyFixture(fixture, fixture);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-E", "-d-std=c++98", fixture});
    return box.KscTest(args);
}

// The translated text of the fixture without line markers.
std::string WithoutLineMarkers(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 2, "# ") != 0)
            out += line + "\n";
    return out;
}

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
                                           "mop-looper.cc"));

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
    // translated file, and followed by a marker back to line 28 of the
    // source, so that the lines after it keep their numbers.
    EXPECT_TRUE(std::regex_search(
        out, std::regex("\n# [0-9]+ \"mop-tracer.ii\"\n\\(kt_log\\(\"write count\"\\),  c \\. count = 5 \\) ;\n"
                        "# 28 \"mop-tracer.cc\"\n\n    \n")))
        << out;
    // The metaclass declaration never reaches the output.
    EXPECT_EQ(std::string::npos, out.find("metaclass Tracer"));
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
