/*
 * Runs the ksc program on small sources and checks its exit status, its standard error and the
 * files it leaves behind. A source goes through g++ -E into a .ksc file, is translated into a .ii
 * file, and that goes to g++ again to be compiled; -E and -p end the run early, -n skips the
 * preprocessor, and object files go straight to the link. Every run gets a new sandbox, so file
 * sets can be compared exactly and no case sees the output of another. Where translation should
 * change nothing, the expected text comes from Unchanged, applied to a reference made without ksc.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "LibtoolArchive.h"
#include "Sandbox.h"
#include "StandardHeaders.h"

using namespace TestKit;

namespace {

// What the preprocessor makes of a fixture saved as name, as ksc runs it.
std::string Preprocessed(const std::string& fixture, const std::string& name,
                         const std::vector<std::string>& options = {})
{
    // A sandbox of its own keeps the reference file out of the caller's. The copy must bear the
    // name that ksc is given, because the line markers repeat it.
    Sandbox box;
    box.CopyFixture(fixture, name);
    // The caller's options come before -D__kestrum, the order in which ksc passes them on.
    std::vector<std::string> args = options;
    for (const char* arg : {"-D__kestrum", "-E", "-o", "reference", "-x", "c++"})
        args.push_back(arg);
    args.push_back(name);
    Result r = box.Run("g++", args);
    // ASSERT_EQ needs a function returning void, so a failure is only recorded here and the read
    // still takes place.
    EXPECT_EQ(0, r.status) << r.err;
    return box.Read("reference");
}

}  // namespace

// With -v the stages announce themselves on standard error in order; the
// preprocessed file, in the run's private directory (<tmp>), is gone at the
// end, and so is the translated file when it was only the compiler's input.
TEST(PipelineE2E, VerboseRunsShowTheirStagesInOrder)
{
    // The bracketed announcement appears only with -v; the EXECUTING line is written without it
    // too.
    const std::string preprocess = "[Preprocess... g++ -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc\n]\n"
                                   "EXECUTING: g++ g++ -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
        // Everything in the sandbox at the end, the source included, so that a leftover
        // intermediate file fails the case.
        std::set<std::string> files;
    } cases[] = {
        {{"-v", "-E", "foo.cc"},
         preprocess + "ksc: translating `<tmp>/foo.ksc' into `foo.ii'\n\nksc: done.\n\n",
         {"foo.cc", "foo.ii"}},
        {{"-v", "-g", "foo.cc"},
         preprocess + "ksc: translating `<tmp>/foo.ksc' into `<tmp>/foo.ii'\n\n"
                      "[Compile... g++ -g <tmp>/foo.ii\n]\nEXECUTING: g++ g++ -g <tmp>/foo.ii\nksc: done.\n\n",
         {"a.out", "foo.cc"}},
        {{"-v", "-p", "foo.cc"}, preprocess + "ksc: parsing `<tmp>/foo.ksc'\n\nksc: done.\n\n", {"foo.cc"}},
    };
    for (const auto& c : cases) {
        // The second argument (-E, -g or -p) is what tells the cases apart.
        SCOPED_TRACE(c.args[1]);
        Sandbox box;
        box.CopyFixture("hello.cc", "foo.cc");
        Result r = box.Ksc(c.args);
        EXPECT_EQ(0, r.status);
        EXPECT_EQ(c.err, r.err);
        EXPECT_EQ("", r.out);
        EXPECT_EQ(c.files, box.Files());
    }
}

TEST(PipelineE2E, TranslationWritesThePreprocessedSourceBack)
{
    Sandbox box;
    box.CopyFixture("lines.cc", "foo.cc");
    Result r = box.Ksc({"-E", "foo.cc"});
    EXPECT_EQ(0, r.status);
    const std::string preprocessed = Preprocessed("lines.cc", "foo.cc");
    // These two checks are on the reference itself: they show that the fixture reacts to __kestrum
    // and that line markers are present, so that the comparison below covers both.
    EXPECT_NE(std::string::npos, preprocessed.find("int translated_by_ksc;"));
    EXPECT_NE(std::string::npos, preprocessed.find("\"foo.cc\""));
    EXPECT_EQ(Unchanged(preprocessed, "foo.ii"), box.Read("foo.ii"));
}

// A large real unit (the standard headers, some 44,000 lines with thousands
// of line markers) comes back byte for byte, with the closing marker counting
// every line of it.
TEST(PipelineE2E, ALargeUnitIsWrittenBackUnchanged)
{
    // The unit is already preprocessed, hence -n in the run below.
    const std::string unit = PreprocessCxx98(StandardHeadersSource());
    // With an empty unit the comparison would prove next to nothing.
    ASSERT_FALSE(unit.empty());
    Sandbox box;
    box.Write("unit.cc", unit);
    Result r = box.Ksc({"-n", "-E", "unit.cc"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts in full, as EXPECT_EQ
    // would.
    EXPECT_TRUE(Unchanged(unit, "unit.ii") == box.Read("unit.ii"));
}

// Preprocessor options are collected in their order from both sides of the source name, while
// ksc's own -E and --regular-c++ are not passed on; the latter also drops -D__kestrum.
TEST(PipelineE2E, PreprocessorOptionsAndExtensions)
{
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> cpp;  // what the preprocessor is given before -D__kestrum
        bool extensions;
    } cases[] = {
        {{"-E", "-DOTHER=7", "-Iinc", "foo.cc", "-I/usr/include"}, {"-DOTHER=7", "-Iinc", "-I/usr/include"}, true},
        {{"-E", "-C", "foo.cc"}, {"-C"}, true},
        {{"-E", "--regular-c++", "foo.cc"}, {}, false},
    };
    for (const auto& c : cases) {
        // For the first case this builds "EXECUTING: g++ g++ -DOTHER=7 -Iinc -I/usr/include
        // -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc".
        std::string echo = "EXECUTING: g++ g++";
        for (const std::string& arg : c.cpp)
            echo += " " + arg;
        echo += c.extensions ? " -D__kestrum" : "";
        echo += " -E -o <tmp>/foo.ksc -x c++ foo.cc\n";
        SCOPED_TRACE(echo);
        Sandbox box;
        box.CopyFixture("lines.cc", "foo.cc");
        box.MakeDir("inc");
        Result r = box.Ksc(c.args);
        EXPECT_EQ(0, r.status);
        EXPECT_EQ(echo, r.err);
        // Comparing two truth values checks both directions: the declaration must be there with
        // the extensions and missing without them.
        EXPECT_EQ(c.extensions, box.Read("foo.ii").find("translated_by_ksc") != std::string::npos);
    }
}

TEST(PipelineE2E, BuildsAnExecutableThatRuns)
{
    Sandbox box;
    box.CopyFixture("hello.cc", "foo.cc");
    Result r = box.Ksc({"foo.cc"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("EXECUTING: g++ g++ -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc\n"
              "EXECUTING: g++ g++ <tmp>/foo.ii\n",
              r.err);
    EXPECT_EQ((std::set<std::string>{"a.out", "foo.cc"}), box.Files());
    Result run = box.Run(box.Path("a.out"), {});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("hello from ksc\n", run.out);
}

// The compile step's arguments for the building options, each run for real.
TEST(PipelineE2E, CompileStepArguments)
{
    // -mBar links Bar.so and writes Bar.la, but with -c it leaves just the object file, though
    // -fPIC -shared stay. In the last two rows the place of -O2 decides: after the source it does
    // not reach the compiler, before the source it does.
    const struct {
        std::vector<std::string> args;
        const char* fixture;
        const char* name;
        const char* compile;  // the compiler's EXECUTING line
        std::initializer_list<const char*> produced;
    } cases[] = {
        {{"-c", "foo.cc"}, "hello.cc", "foo.cc", "EXECUTING: g++ g++ -c <tmp>/foo.ii\n", {"foo.o"}},
        {{"-P", "foo.cc"}, "hello.cc", "foo.cc", "EXECUTING: g++ g++ -x c++ <tmp>/foo.ii\n", {"a.out"}},
        {{"-mBar", "foo.mc"}, "twice.mc", "foo.mc", "EXECUTING: g++ g++ -fPIC -shared -o Bar.so <tmp>/foo.ii\n",
         {"Bar.so", "Bar.la"}},
        {{"-c", "-mBar", "foo.mc"}, "twice.mc", "foo.mc", "EXECUTING: g++ g++ -fPIC -shared -c <tmp>/foo.ii\n",
         {"foo.o"}},
        {{"-m", "-c", "foo.mc"}, "twice.mc", "foo.mc", "EXECUTING: g++ g++ -c <tmp>/foo.ii\n", {"foo.o"}},
        {{"-c", "-g", "foo.cc", "--", "-O2"}, "hello.cc", "foo.cc", "EXECUTING: g++ g++ -g -c <tmp>/foo.ii\n",
         {"foo.o"}},
        {{"-c", "--", "-O2", "foo.cc"}, "hello.cc", "foo.cc", "EXECUTING: g++ g++ -O2 -c <tmp>/foo.ii\n",
         {"foo.o"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compile);
        Sandbox box;
        box.CopyFixture(c.fixture, c.name);
        // Taken after the fixture is copied, so the expected set is the source plus what the case
        // produces.
        const auto before = box.Files();
        Result r = box.Ksc(c.args);
        EXPECT_EQ(0, r.status) << r.err;
        // Without -v the output starts with the preprocessor's EXECUTING line at position 0;
        // searching from 1 passes over it and finds the compiler's.
        const std::string::size_type compile = r.err.find("EXECUTING: g++ g++ ", 1);
        // Has to stop the test, since substr throws when given npos.
        ASSERT_NE(std::string::npos, compile) << r.err;
        // The rest of the text is compared up to its end, so the compiler's line must also be the
        // last one.
        EXPECT_EQ(c.compile, r.err.substr(compile));
        std::set<std::string> expected = before;
        expected.insert(c.produced.begin(), c.produced.end());
        EXPECT_EQ(expected, box.Files());
    }
}

// The counterpart of the -O2 rows in CompileStepArguments: what follows the source after --
// appears on the preprocessor's line.
TEST(PipelineE2E, CompilerArgumentsAfterTheSourceGoToThePreprocessor)
{
    Sandbox box;
    box.CopyFixture("hello.cc", "foo.cc");
    Result r = box.Ksc({"-E", "foo.cc", "--", "-O2"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("EXECUTING: g++ g++ -O2 -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc\n", r.err);
}

// The translated file was only the compiler's input: it goes with the
// run's private directory (ksc -E keeps it for a closer look).
TEST(PipelineE2E, FailingCompilerEndsWithStatusOneAndRemovesTheIntermediates)
{
    Sandbox box;
    box.CopyFixture("broken.cc", "foo.cc");
    Result r = box.Ksc({"-v", "foo.cc"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("EXECUTING: g++ g++ <tmp>/foo.ii\n")) << r.err;
    // The name comes from the compiler's own message, which shows that the run got as far as
    // compiling.
    EXPECT_NE(std::string::npos, r.err.find("undeclared_name")) << r.err;
    // The closing line of -v belongs to successful runs only.
    EXPECT_EQ(std::string::npos, r.err.find("done.")) << r.err;
    EXPECT_EQ((std::set<std::string>{"foo.cc"}), box.Files());
}

TEST(PipelineE2E, FailingPreprocessorEndsWithStatusOneBeforeTranslation)
{
    Sandbox box;
    box.Write("foo.cc", "#include \"missing.h\"\n");
    Result r = box.Ksc({"-v", "foo.cc"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("missing.h")) << r.err;
    // The run stops before the translation is announced, so no foo.ii can appear either.
    EXPECT_EQ(std::string::npos, r.err.find("translating")) << r.err;
    EXPECT_FALSE(box.Exists("foo.ii"));
}

TEST(PipelineE2E, MissingCompilerIsReportedByTheChild)
{
    Sandbox box;
    box.CopyFixture("hello.cc", "foo.cc");
    RunOptions noPath;
    // With this search path g++ cannot be found. The EXECUTING line is still expected, as it is
    // written before the attempt to start the compiler.
    noPath.env = {"PATH=/nonexistent"};
    Result r = box.Ksc({"foo.cc"}, noPath);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("EXECUTING: g++ g++ -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc\n"
              "cannot invoke a compiler: No such file or directory\n",
              r.err);
    EXPECT_EQ((std::set<std::string>{"foo.cc"}), box.Files());
}

TEST(PipelineE2E, WithoutPreprocessingTheSourceIsTranslatedIntoTheCurrentDirectory)
{
    Sandbox box;
    box.MakeDir("dir");
    box.Write("dir/foo.cc", "int x;\nint y;\n");
    Result r = box.Ksc({"-v", "-n", "-E", "dir/foo.cc"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("ksc: translating `dir/foo.cc' into `foo.ii'\n\nksc: done.\n\n", r.err);
    EXPECT_EQ((std::set<std::string>{"dir/foo.cc", "foo.ii"}), box.Files());
    // The source has two lines, an empty third is added and the marker is the fourth; a marker
    // numbers the line after it, hence 5.
    EXPECT_EQ("int x;\nint y;\n\n# 5 \"foo.ii\"\n", box.Read("foo.ii"));
}

// The preprocessed file of x.ksc is written in the run's private
// directory, never over x.ksc; a translated file that would replace the
// source takes the fallback name.
TEST(PipelineE2E, IntermediateFilesNeverReplaceTheSource)
{
    // Only x.ii clashes with the default output name, with or without preprocessing, and so
    // becomes x.kestrum.ii.
    const struct {
        std::vector<std::string> args;
        const char* source;
        const char* output;
    } cases[] = {
        {{"-E", "x.ksc"}, "x.ksc", "x.ii"},
        {{"-E", "x.ii"}, "x.ii", "x.kestrum.ii"},
        {{"-n", "-E", "x.ii"}, "x.ii", "x.kestrum.ii"},
        {{"-n", "-E", "x.ksc"}, "x.ksc", "x.ii"},
        {{"-E", "./x.ksc"}, "x.ksc", "x.ii"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.output);
        Sandbox box;
        box.Write(c.source, "int x;\n");
        Result r = box.Ksc(c.args);
        EXPECT_EQ(0, r.status) << r.err;
        EXPECT_EQ("int x;\n", box.Read(c.source));
        EXPECT_EQ((std::set<std::string>{c.source, c.output}), box.Files());
        // A search instead of an equality, since the output also holds line markers.
        EXPECT_NE(std::string::npos, box.Read(c.output).find("int x;\n"));
    }
}

TEST(PipelineE2E, ObjectFilesAreLinked)
{
    Sandbox box;
    box.CopyFixture("hello.cc", "bar.cc");
    // The object file is made by g++ directly, so ksc has nothing to preprocess or translate and
    // its output begins with the link.
    ASSERT_EQ(0, box.Run("g++", {"-c", "bar.cc"}).status);
    Result r = box.Ksc({"-v", "bar.o"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("[Link... g++ bar.o\n]\nEXECUTING: g++ g++ bar.o\nksc: done.\n\n", r.err);
    EXPECT_EQ("hello from ksc\n", box.Run(box.Path("a.out"), {}).out);
}

TEST(PipelineE2E, SharedLibraryIsLinkedFromObjectFiles)
{
    Sandbox box;
    // Saved as .cc because g++ does not take .mc for C++ and would hand the file to the linker.
    box.CopyFixture("twice.mc", "twice.cc");
    // Code for a shared library has to be position independent, and here ksc only links it.
    ASSERT_EQ(0, box.Run("g++", {"-fPIC", "-c", "twice.cc"}).status);
    Result r = box.Ksc({"-mBar", "twice.o"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("EXECUTING: g++ g++ twice.o -fPIC -shared -o Bar.so\n", r.err);
    EXPECT_TRUE(box.Exists("Bar.so"));
    EXPECT_EQ(Kestrum::LibtoolArchive("Bar"), box.Read("Bar.la"));
}

// With -n ksc opens the source itself. Its own fatal errors end with 255, whereas a failing g++
// gives 1.
TEST(PipelineE2E, UnreadableSourceIsFatal)
{
    Sandbox box;
    Result r = box.Ksc({"-n", "missing.cc"});
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("ksc: cannot open `missing.cc' for reading (No such file or directory)\n\nfatal error\n", r.err);
    EXPECT_TRUE(box.Files().empty());
}
