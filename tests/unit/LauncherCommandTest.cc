// The launcher's reading of g++ command lines: which arguments reach the
// preprocessor, the compiler and the dependency options, and when a command
// is translated at all; response files as g++ splits them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompileCommand.h"
#include "LaunchRequest.h"
#include "ResponseFiles.h"
#include "TempDirTest.h"

using namespace KscLaunch;
using Args = std::vector<std::string>;

// An option may land in two lists: -O3 goes to the preprocessor and the compiler, -g3 to the
// compiler alone and -I to the preprocessor alone. The source, -o and -x with its language appear
// in none of the lists.
TEST(LauncherCommand, SortsArgumentsIntoTheSteps)
{
    const struct {
        Args args;
        Args preprocess;
        Args compile;
        // With -MD or -MMD the list is completed: -o o/a.o gives -MF o/a.d, the output with its
        // suffix replaced, and -MQ o/a.o as the target. A given -MT takes the place of -MQ, and
        // -MF without -MD or -MMD yields an empty list.
        Args dependency;
        // Without -o the name comes from the source's base name and the step: dir/a.cpp under -S
        // gives a.s, without the directory.
        const char* output;
    } cases[] = {
        {{"-c", "a.cc"}, {}, {"-c"}, {}, "a.o"},
        {{"-S", "dir/a.cpp"}, {}, {"-S"}, {}, "a.s"},
        {{"-ohello.o", "-c", "a.C", "-O3", "-g3"}, {"-O3"}, {"-c", "-O3", "-g3"}, {}, "hello.o"},
        {{"-c", "a.cc", "-I", "x", "-Iy", "-D", "A=1", "-UB", "-iquote", "q", "-isystemS"},
         {"-I", "x", "-Iy", "-D", "A=1", "-UB", "-iquote", "q", "-isystemS"},
         {"-c"},
         {},
         "a.o"},
        {{"-c", "a.cc", "-std=gnu++17", "-fno-rtti", "-march=native", "-pthread", "-ansi", "-w"},
         {"-std=gnu++17", "-fno-rtti", "-march=native", "-pthread", "-ansi", "-w"},
         {"-c", "-std=gnu++17", "-fno-rtti", "-march=native", "-pthread", "-ansi", "-w"},
         {},
         "a.o"},
        {{"-c", "a.cc", "-Wp,-DX", "-Xpreprocessor", "-DY", "-nostdinc++", "-include", "p.h"},
         {"-Wp,-DX", "-Xpreprocessor", "-DY", "-nostdinc++", "-include", "p.h"},
         {"-c"},
         {},
         "a.o"},
        {{"-c", "a.cc", "--sysroot", "/r", "--sysroot=/s", "--param", "max-inline-insns-auto=5", "-Wall"},
         {"--sysroot", "/r", "--sysroot=/s"},
         {"-c", "--sysroot", "/r", "--sysroot=/s", "--param", "max-inline-insns-auto=5", "-Wall"},
         {},
         "a.o"},
        {{"-c", "a.cc", "-L", "lib", "-lm", "-Wl,-z,now", "-Xlinker", "-s", "-shared"},
         {},
         {"-c", "-L", "lib", "-lm", "-Wl,-z,now", "-Xlinker", "-s", "-shared"},
         {},
         "a.o"},
        // Dependency options: the file and target are made explicit.
        {{"-c", "a.cc", "-o", "o/a.o", "-MD"}, {}, {"-c"}, {"-MD", "-MF", "o/a.d", "-MQ", "o/a.o"}, "o/a.o"},
        {{"-c", "a.cc", "-MMD", "-MP", "-MFdeps", "-MT", "t"}, {}, {"-c"}, {"-MMD", "-MF", "deps", "-MP", "-MT", "t"},
         "a.o"},
        {{"-c", "a.cc", "-MF", "ignored.d"}, {}, {"-c"}, {}, "a.o"},
        // -x names the language of the inputs after it.
        {{"-x", "c++", "-c", "a.inc", "-o", "a.o"}, {}, {"-c"}, {}, "a.o"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CompileCommand command(c.args);
        ASSERT_TRUE(command.Translatable());
        EXPECT_EQ(c.preprocess, command.PreprocessOptions());
        EXPECT_EQ(c.compile, command.CompileOptions());
        EXPECT_EQ(c.dependency, command.DependencyOptions());
        EXPECT_EQ(c.output, command.Output());
    }
}

TEST(LauncherCommand, LeavesEveryOtherCommandUntranslated)
{
    const struct {
        Args args;
        // Empty for commands passed over with no reason given, such as a link, -E or a C source.
        // Two inputs in one -c command do get a reason, and a.cc with b.cc gives another text than
        // a.cc with b.c.
        const char* refusal;
    } cases[] = {
        {{"a.o", "b.o", "-o", "prog"}, ""},
        {{"a.cc", "-o", "prog"}, ""},
        {{"-E", "a.cc"}, ""},
        {{"-M", "-c", "a.cc"}, ""},
        {{"-c", "a.c"}, ""},
        {{"-x", "c", "-c", "a.cc"}, ""},
        {{"-c", "-"}, ""},
        {{"--version"}, ""},
        {{"-c", "a.cc", "b.cc"}, "several C++ sources in one compile command"},
        {{"-c", "a.cc", "b.c"}, "C++ sources compiled together with other inputs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const CompileCommand command(c.args);
        EXPECT_FALSE(command.Translatable());
        EXPECT_EQ(c.refusal, command.Refusal());
    }
}

TEST(LauncherCommand, SeparatesItsOwnOptionsWrappersAndTheCompiler)
{
    // The launcher's options are picked out wherever they stand, also after the compiler, and
    // rewritten: --ksc-S=Meta and --ksc-SOther become -SMeta and -SOther, and --ksc-option= hands
    // on the rest unchanged. The words before g++ are wrappers.
    const LaunchRequest request({"--ksc-S=Meta", "--ksc-plugin-path=p", "/usr/bin/ccache", "distcc", "g++", "-c",
                                 "--ksc-Mkey=v", "a.cc", "--ksc-option=--regular-c++", "--ksc=./k", "--ksc-SOther"});
    EXPECT_EQ((Args{"/usr/bin/ccache", "distcc"}), request.Wrappers());
    EXPECT_EQ("g++", request.Compiler());
    EXPECT_EQ((Args{"-c", "a.cc"}), request.CompilerArgs());
    EXPECT_EQ((Args{"-SMeta", "-Mkey=v", "--regular-c++", "-SOther"}), request.KscOptions());
    EXPECT_EQ((Args{"p"}), request.PluginPath());
    EXPECT_EQ("./k", request.Ksc());

    // The constructor throws for no arguments, for a wrapper with no compiler after it, for an
    // unknown launcher option and for an empty -S value.
    for (const Args& bad : {Args{}, Args{"ccache"}, Args{"--ksc-unknown", "g++"}, Args{"--ksc-S=", "g++"}})
        EXPECT_THROW(LaunchRequest{bad}, UsageError);
}

TEST(LauncherCommand, SplitsResponseFilesAsG__Does)
{
    // With the C++ escapes undone, the first word is -DA="\"x y\"": the outer quotes group and
    // disappear, the escaped ones stay. Single quotes inside double quotes are plain characters.
    EXPECT_EQ((Args{"-DA=\"x y\"", "-I", "dir with space", "it's", "a\\b", "''"}),
              ResponseFiles::Split("  -DA=\"\\\"x y\\\"\"\n-I 'dir with space'\tit\\'s a\\\\b \"''\"\n"));
    EXPECT_EQ((Args{}), ResponseFiles::Split(" \n\t"));
    // Quotes make an argument even with nothing between them, while blank text gives none.
    EXPECT_EQ((Args{""}), ResponseFiles::Split("''"));
}

class LauncherResponseFiles : public TestKit::TempDirTest {};

TEST_F(LauncherResponseFiles, ExpandsNestedFilesAndKeepsUnreadableOnes)
{
    ASSERT_TRUE(TestKit::WriteFile("outer.rsp", "-c @inner.rsp -o x.o"));
    ASSERT_TRUE(TestKit::WriteFile("inner.rsp", "-Iinc a.cc"));
    ASSERT_TRUE(TestKit::WriteFile("loop.rsp", "@loop.rsp"));
    // The contents replace the @ argument in place: outer.rsp brings in -c, then the two words of
    // inner.rsp, then -o x.o. A missing file and a lone @ are passed on as they came.
    EXPECT_EQ((Args{"-O2", "-c", "-Iinc", "a.cc", "-o", "x.o", "@missing.rsp", "@"}),
              ResponseFiles::Expand({"-O2", "@outer.rsp", "@missing.rsp", "@"}));
    // A file that names itself must not recurse without end, so the argument comes back
    // unexpanded.
    EXPECT_EQ((Args{"@loop.rsp"}), ResponseFiles::Expand({"@loop.rsp"}));
}
