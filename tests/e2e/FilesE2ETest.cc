// How ksc writes files, end to end: no output ever replaces an input, every
// write is checked, nothing is left half-written, intermediates live in a
// private directory of each run (so that runs never clash) and are removed
// however the run ends, and one dialect is given to both sides.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Sandbox.h"

using namespace TestKit;

namespace {

const char* const fatalTail = "\nfatal error\n";

// A metaclass source for -m<name>: a class derived from Class, with one
// out-of-line virtual function.
std::string MetaclassSource(const std::string& name)
{
    return "class Environment; class Ptree;\n"
           "class Class { public: virtual ~Class(); };\n"
           "class " + name + " : public Class { public: virtual void f(); };\n"
           "void " + name + "::f() {}\n";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

RunOptions StdinFrom(const std::string& file)
{
    RunOptions options;
    options.inputFile = file;
    return options;
}

}  // namespace

// ---------------------------------------------------------------- inputs are never replaced

// ksc -mM M-init.cc once wrote the init file of M over its own source.
TEST(FilesE2E, TheInitFileNeverReplacesTheSource)
{
    const struct {
        std::vector<std::string> args;
        const char* link;  // a symlink to the source, or null
    } cases[] = {
        {{"-mM", "M-init.cc"}, nullptr},
        {{"-E", "-mM", "M-init.cc"}, nullptr},
        {{"-E", "-mM", "--private--external-driver", "M-init.cc"}, nullptr},
        {{"-E", "-mM", "source.cc"}, "M-init.cc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        Sandbox box;
        const std::string source = MetaclassSource("M");
        box.Write(c.args.back(), source);
        if (c.link != nullptr) {
            ASSERT_EQ(0, symlink(c.args.back().c_str(), box.Path(c.link).c_str()));
        }
        const auto before = box.Files();
        Result r = box.Ksc(c.args);
        EXPECT_EQ(255, r.status);
        const std::string message = c.link == nullptr
                                        ? "ksc: refusing to write over the input `M-init.cc'\n"
                                        : "ksc: refusing to write `M-init.cc': it is the input `source.cc'\n";
        EXPECT_TRUE(Contains(r.err, message + fatalTail)) << r.err;
        EXPECT_EQ(source, box.Read(c.args.back()));
        EXPECT_EQ(before, box.Files());
    }
}

// ksc --private--output X < X once truncated X before reading it, also
// through a symlink; and ksc < X >> X wrote the translation into its input.
TEST(FilesE2E, FilterModeNeverWritesOverItsInput)
{
    const std::string source = "int x;\nint y;\n";
    const struct {
        std::vector<std::string> args;
        const char* input;
        const char* output;  // standard output's file, or null
        std::string message;
    } cases[] = {
        {{"--private--output", "x.cc"}, "x.cc", nullptr,
         "ksc: refusing to write `x.cc': it is the input `standard input'\n"},
        {{"--private--output", "link.cc"}, "x.cc", nullptr,
         "ksc: refusing to write `link.cc': it is the input `standard input'\n"},
        {{"--private--output", "./x.cc", "-p"}, "x.cc", nullptr,
         "ksc: refusing to write `./x.cc': it is the input `standard input'\n"},
        {{}, "x.cc", "x.cc", "ksc: refusing to write `standard output': it is the input `standard input'\n"},
        {{}, "link.cc", "x.cc", "ksc: refusing to write `standard output': it is the input `standard input'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Sandbox box;
        box.Write("x.cc", source);
        ASSERT_EQ(0, symlink("x.cc", box.Path("link.cc").c_str()));
        RunOptions options = StdinFrom(c.input);
        if (c.output != nullptr)
            options.outputFile = c.output;
        Result r = box.Ksc(c.args, options);
        EXPECT_EQ(255, r.status);
        EXPECT_EQ(c.message + fatalTail, r.err);
        EXPECT_EQ("", r.out);
        EXPECT_EQ(source, box.Read("x.cc"));
        EXPECT_EQ((std::set<std::string>{"link.cc", "x.cc"}), box.Files());
    }
}

// Another file, or /dev/null as both input and output, is fine.
TEST(FilesE2E, FilterModeWritesOtherFiles)
{
    Sandbox box;
    box.Write("x.cc", "int x;\n");
    box.Write("out.ii", "old\n");
    Result r = box.Ksc({"--private--output", "out.ii"}, StdinFrom("x.cc"));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("int x;\n\n# 4 \"stdout\"\n", box.Read("out.ii"));
    RunOptions nulls = StdinFrom("/dev/null");
    nulls.outputFile = "/dev/null";
    EXPECT_EQ(0, box.Ksc({}, nulls).status);
    EXPECT_EQ(0, box.Ksc({"--private--output", "/dev/null"}, StdinFrom("/dev/null")).status);
    EXPECT_EQ((std::set<std::string>{"out.ii", "x.cc"}), box.Files());
}

// The fallback name <stem>.kestrum.ii is checked like the first choice:
// with a.kestrum.ii a symlink to the source a.ii, nothing is written.
TEST(FilesE2E, TheFallbackNameIsCheckedToo)
{
    const struct {
        std::vector<std::string> args;
    } cases[] = {
        {{"-n", "-E", "a.ii"}},
        {{"-E", "a.ii"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Sandbox box;
        box.Write("a.ii", "int a;\n");
        ASSERT_EQ(0, symlink("a.ii", box.Path("a.kestrum.ii").c_str()));
        Result r = box.Ksc(c.args);
        EXPECT_EQ(255, r.status);
        EXPECT_TRUE(Contains(r.err, "ksc: refusing to write `a.kestrum.ii': it is the input `a.ii'\n" +
                                        std::string(fatalTail)))
            << r.err;
        EXPECT_EQ("int a;\n", box.Read("a.ii"));
        EXPECT_EQ((std::set<std::string>{"a.ii", "a.kestrum.ii"}), box.Files());
    }
}

// A hard link counts like a symlink; a fallback that is no input is used.
TEST(FilesE2E, OutputNamesAreComparedByIdentity)
{
    Sandbox box;
    box.Write("src.ii", "int a;\n");
    ASSERT_EQ(0, link(box.Path("src.ii").c_str(), box.Path("a.ii").c_str()));
    Result r = box.Ksc({"-n", "-E", "a.ii"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("int a;\n", box.Read("src.ii"));
    EXPECT_EQ("int a;\n\n# 4 \"a.kestrum.ii\"\n", box.Read("a.kestrum.ii"));
}

// The compiler's output is an output of ksc too: -o naming the source is
// refused before the compiler runs.
TEST(FilesE2E, TheCompilersOutputNeverReplacesTheSource)
{
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        // (A split "-o" "foo.cc" would name a second source file.)
        {{"-c", "--", "-ofoo.cc", "foo.cc"}, "ksc: refusing to write over the input `foo.cc'\n"},
        {{"--", "-olink.cc", "foo.cc"}, "ksc: refusing to write `link.cc': it is the input `foo.cc'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Sandbox box;
        box.CopyFixture("hello.cc", "foo.cc");
        ASSERT_EQ(0, symlink("foo.cc", box.Path("link.cc").c_str()));
        const std::string source = box.Read("foo.cc");
        Result r = box.Ksc(c.args);
        EXPECT_EQ(255, r.status);
        EXPECT_TRUE(Contains(r.err, c.message + fatalTail)) << r.err;
        EXPECT_EQ(0u, r.err.find("EXECUTING: g++ g++ -D__kestrum -E")) << r.err;
        EXPECT_EQ(r.err.rfind("EXECUTING:"), 0u) << r.err;  // the compiler never ran
        EXPECT_EQ(source, box.Read("foo.cc"));
        EXPECT_EQ((std::set<std::string>{"foo.cc", "link.cc"}), box.Files());
    }
}

// ---------------------------------------------------------------- every write is checked

// Filter mode once ignored write errors; file mode reported them already.
// Standard output is named "standard output".
TEST(FilesE2E, FailedWritesAreFatal)
{
    const struct {
        std::vector<std::string> args;
        const char* output;  // standard output's file, or null
        const char* link;    // a.ii as a symlink to /dev/full
        std::string message;
    } cases[] = {
        {{}, "/dev/full", nullptr, "ksc: cannot write `standard output' (No space left on device)\n"},
        {{"-p"}, "/dev/full", nullptr, "ksc: cannot write `standard output' (No space left on device)\n"},
        {{"--private--output", "/dev/full"}, nullptr, nullptr,
         "ksc: cannot write `/dev/full' (No space left on device)\n"},
        {{"-n", "-E", "a.cc"}, nullptr, "a.ii", "ksc: cannot write `a.ii' (No space left on device)\n"},
        {{"-n", "-p", "-s", "a.cc"}, "/dev/full", nullptr,
         "ksc: cannot write `standard output' (No space left on device)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Sandbox box;
        box.CopyFixture("hello.cc", "ok.cc");
        box.Write("a.cc", "int a;\n");
        if (c.link != nullptr) {
            ASSERT_EQ(0, symlink("/dev/full", box.Path(c.link).c_str()));
        }
        RunOptions options = StdinFrom("ok.cc");
        if (c.output != nullptr)
            options.outputFile = c.output;
        Result r = box.Ksc(c.args, options);
        EXPECT_EQ(255, r.status);
        EXPECT_EQ(c.message + fatalTail, r.err);
    }
}

// A filter run that fails (here on a parse error) leaves the file it was
// to write as it was: the output is opened only after the input is read,
// and replaced only when the translation is complete.
TEST(FilesE2E, AFailedFilterRunLeavesTheOutputFileAsItWas)
{
    Sandbox box;
    box.Write("out.ii", "good old translation\n");
    RunOptions options;
    options.input = "int x;\nx x x;\n";
    Result r = box.Ksc({"--private--output", "out.ii"}, options);
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("good old translation\n", box.Read("out.ii"));
    EXPECT_EQ(std::set<std::string>{"out.ii"}, box.Files());
}

// ---------------------------------------------------------------- nothing half-written

// A metaobject's FinalizeInstance with an invalid Ptree::Make format is a
// fatal error after the program text has been written: no translated file
// is left, and an earlier one stays as it was.
TEST(FilesE2E, AFatalErrorInFinalisationLeavesNoTranslation)
{
    const std::string source = "metaclass BadFinalizer Foo;\nclass Foo { public: int x; };\nint main() { return 0; }\n";
    const struct {
        std::vector<std::string> args;
        const char* earlier;  // a translated file there before, or null
        std::set<std::string> files;
    } cases[] = {
        {{"-E", "f.cc"}, nullptr, {"f.cc"}},
        {{"-E", "f.cc"}, "good old translation\n", {"f.cc", "f.ii"}},
        {{"-n", "-E", "f.cc"}, nullptr, {"f.cc"}},
        {{"-c", "--", "-o", "f.o", "f.cc"}, nullptr, {"f.cc"}},
        {{"f.cc"}, nullptr, {"f.cc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.earlier != nullptr ? " over an earlier translation" : ""));
        Sandbox box;
        box.Write("f.cc", source);
        if (c.earlier != nullptr)
            box.Write("f.ii", c.earlier);
        Result r = box.KscTest(c.args);
        EXPECT_EQ(255, r.status);
        EXPECT_TRUE(Contains(r.err, "ksc: MOP error: in Ptree::Make(), invalid format\n" + std::string(fatalTail)))
            << r.err;
        EXPECT_EQ(c.files, box.Files());
        if (c.earlier != nullptr) {
            EXPECT_EQ(c.earlier, box.Read("f.ii"));
        }
    }
    // In filter mode nothing reaches the standard output, and an output file
    // stays as it was.
    Sandbox box;
    RunOptions options;
    options.input = source;
    Result r = box.KscTest({}, options);
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("", r.out);
    box.Write("out.ii", "good old translation\n");
    r = box.KscTest({"--private--output", "out.ii"}, options);
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("good old translation\n", box.Read("out.ii"));
    EXPECT_EQ(std::set<std::string>{"out.ii"}, box.Files());
}

// ---------------------------------------------------------------- intermediates

// The preprocessed file and, when the compiler runs, the translated file
// are written in the run's private directory and removed with it; -E
// writes the translated file in the current directory as before.
TEST(FilesE2E, IntermediatesLiveInAPrivateDirectory)
{
    const struct {
        std::vector<std::string> args;
        std::string err;
        std::set<std::string> files;
    } cases[] = {
        {{"-E", "dir/foo.cc"}, "EXECUTING: g++ g++ -D__kestrum -E -o <tmp>/foo.ksc -x c++ dir/foo.cc\n",
         {"dir/foo.cc", "foo.ii"}},
        {{"-c", "dir/foo.cc"},
         "EXECUTING: g++ g++ -D__kestrum -E -o <tmp>/foo.ksc -x c++ dir/foo.cc\n"
         "EXECUTING: g++ g++ -c <tmp>/foo.ii\n",
         {"dir/foo.cc", "foo.o"}},
        {{"-n", "-c", "--", "-o", "out/x.o", "dir/foo.cc"}, "EXECUTING: g++ g++ -o out/x.o -c <tmp>/foo.ii\n",
         {"dir/foo.cc", "out/x.o"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        Sandbox box;
        box.MakeDir("dir");
        box.MakeDir("out");
        box.CopyFixture("hello.cc", "dir/foo.cc");
        Result r = box.Ksc(c.args);
        EXPECT_EQ(0, r.status) << r.err;
        EXPECT_EQ(c.err, r.err);
        EXPECT_EQ(c.files, box.Files());
    }
}

// Two sources with the same stem, compiled at the same time into objects
// named with -o, 20 times: every object is the right one, nothing is left
// behind, and a failing run beside them leaves no object.
TEST(FilesE2E, SameStemSourcesCompiledInParallel)
{
    Sandbox box;
    box.MakeDir("a");
    box.MakeDir("b");
    box.MakeDir("c");
    box.MakeDir("d");
    box.Write("a/util.cpp", "extern \"C\" int puts(const char*);\nextern \"C\" int a_f() { return puts(\"a\"); }\n");
    box.Write("b/util.cpp", "extern \"C\" int puts(const char*);\nextern \"C\" int b_f() { return puts(\"b\"); }\n");
    box.Write("c/util.cpp", "extern \"C\" int c_f() { return ; ; x x x; }\n");        // a parse error: ksc fails
    box.Write("d/util.cpp", "extern \"C\" int d_f() { return undeclared_name; }\n");  // g++ fails
    const std::set<std::string> sources = box.Files();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Every fifth round, the failing runs too.
        const bool failing = round % 5 == 0;
        std::vector<std::unique_ptr<Process>> runs;
        for (const char* stem : {"a", "b", "c", "d"})
            if (failing || stem[0] < 'c')
                runs.push_back(
                    box.StartKsc({"-c", "--", "-o", std::string(stem) + ".o", std::string(stem) + "/util.cpp"}));
        const Result a = runs[0]->Wait();
        const Result b = runs[1]->Wait();
        ASSERT_EQ(0, a.status) << a.err;
        ASSERT_EQ(0, b.status) << b.err;
        if (failing) {
            const Result c = runs[2]->Wait();
            const Result d = runs[3]->Wait();
            EXPECT_EQ(255, c.status) << c.err;
            EXPECT_EQ(1, d.status) << d.err;
        }
        const Result aSymbols = box.Run("nm", {"a.o"});
        const Result bSymbols = box.Run("nm", {"b.o"});
        EXPECT_TRUE(Contains(aSymbols.out, " T a_f\n") && !Contains(aSymbols.out, "b_f")) << aSymbols.out;
        EXPECT_TRUE(Contains(bSymbols.out, " T b_f\n") && !Contains(bSymbols.out, "a_f")) << bSymbols.out;
        std::set<std::string> expected = sources;
        expected.insert({"a.o", "b.o"});
        ASSERT_EQ(expected, box.Files());
        box.Run("rm", {box.Path("a.o"), box.Path("b.o")});
    }
}

namespace {

// A g++ in front of the real one: it preprocesses, and it hangs in the
// compile step, after writing "compiling" beside the sandbox's sources.
void InstallHangingCompiler(Sandbox& box)
{
    const Result which = box.Run("sh", {"-c", "command -v g++"});
    ASSERT_EQ(0, which.status);
    const std::string realCompiler = which.out.substr(0, which.out.find('\n'));
    box.MakeDir("bin");
    box.Write("bin/g++", "#!/bin/sh\n"
                         "case \" $* \" in *\" -E \"*) exec " + realCompiler + " \"$@\";; esac\n"
                         "echo compiling > " + box.Path("compiling") + "\n"
                         "exec sleep 60\n");
    ASSERT_EQ(0, chmod(box.Path("bin/g++").c_str(), 0755));
}

}  // namespace

// Interrupted while the compiler runs, ksc stops the compiler, removes what
// it made and ends by the same signal.
TEST(FilesE2E, AnInterruptedRunRemovesWhatItMade)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        Sandbox box;
        InstallHangingCompiler(box);
        box.CopyFixture("hello.cc", "foo.cc");
        RunOptions options;
        options.env = {"PATH=" + box.Path("bin") + ":" + std::getenv("PATH")};
        std::unique_ptr<Process> run = box.StartKsc({"-c", "--", "-o", "foo.o", "foo.cc"}, options);
        for (int wait = 0; wait < 600 && !box.Exists("compiling"); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(box.Exists("compiling"));
        // The translated file waits in the private directory.
        std::set<std::string> during = box.Files();
        EXPECT_EQ(4u, during.size());  // bin/g++, compiling, foo.cc, .tmp/ksc-XXXXXX/foo.ii
        ASSERT_EQ(0, kill(run->Pid(), sig));
        const auto start = std::chrono::steady_clock::now();
        Result r = run->Wait();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(128 + sig, r.status) << r.err;
        EXPECT_EQ((std::set<std::string>{"bin/g++", "compiling", "foo.cc"}), box.Files());
    }
}

// ---------------------------------------------------------------- one dialect

// A dialect named for one side is used by the other too; two different
// ones are a command-line error.
TEST(FilesE2E, OneDialectForBothSides)
{
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-c", "-d-std=c++98", "foo.cc"},
         "EXECUTING: g++ g++ -std=c++98 -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc\n"
         "EXECUTING: g++ g++ -std=c++98 -c <tmp>/foo.ii\n"},
        {{"-c", "--", "-std=c++98", "foo.cc"},
         "EXECUTING: g++ g++ -std=c++98 -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc\n"
         "EXECUTING: g++ g++ -std=c++98 -c <tmp>/foo.ii\n"},
        {{"-c", "foo.cc", "--", "-std=gnu++11"},
         "EXECUTING: g++ g++ -std=gnu++11 -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc\n"
         "EXECUTING: g++ g++ -std=gnu++11 -c <tmp>/foo.ii\n"},
        {{"-c", "-d-std=c++03", "--", "-std=c++98", "foo.cc"},
         "EXECUTING: g++ g++ -std=c++03 -D__kestrum -E -o <tmp>/foo.ksc -x c++ foo.cc\n"
         "EXECUTING: g++ g++ -std=c++98 -c <tmp>/foo.ii\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        Sandbox box;
        box.CopyFixture("hello.cc", "foo.cc");
        Result r = box.Ksc(c.args);
        EXPECT_EQ(0, r.status) << r.err;
        EXPECT_EQ(c.err, r.err);
        EXPECT_EQ((std::set<std::string>{"foo.cc", "foo.o"}), box.Files());
    }
}

TEST(FilesE2E, DifferentDialectsAreRefused)
{
    Sandbox box;
    box.CopyFixture("hello.cc", "foo.cc");
    Result r = box.Ksc({"-d-std=c++98", "--", "-std=c++17", "foo.cc"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("ksc: conflicting dialects: `-std=c++98' for the preprocessor, `-std=c++17' for the compiler\n\n",
              r.err);
    EXPECT_EQ(std::set<std::string>{"foo.cc"}, box.Files());
}

// Preprocessing in g++'s default dialect and compiling in C++98 once failed
// in the library headers; now the program is preprocessed in C++98 too.
TEST(FilesE2E, ACompilerDialectAloneBuildsAProgram)
{
    Sandbox box;
    box.Write("main.cc", "#include <iostream>\n#include <string>\n#include <vector>\n"
                         "int main() { std::vector<std::string> v(1, \"c++98\"); std::cout << v[0] << '\\n'; }\n");
    Result r = box.Ksc({"--", "-std=c++98", "-o", "prog", "main.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("c++98\n", box.Run(box.Path("prog"), {}).out);
}
