// ksc-launch on real g++ command lines: which commands it runs, the
// dependency file it writes, what it passes through, and what it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "FileText.h"
#include "Sandbox.h"

using namespace TestKit;

namespace {

// A compiler and a ksc that append their command line to commands.log and
// then run the real ones, so that a test sees every step the launcher took.
void WriteRecorders(Sandbox& box)
{
    const std::string log = box.Path("commands.log");
    box.Write("bin/cxx", "#!/bin/sh\necho \"cxx $*\" >> " + log + "\nexec g++ \"$@\"\n");
    box.Write("bin/ksc", "#!/bin/sh\necho \"ksc $*\" >> " + log + "\nexec " KSC_PATH " \"$@\"\n");
    box.Write("bin/ccache", "#!/bin/sh\necho \"ccache $*\" >> " + log + "\nexec \"$@\"\n");
    box.Run("chmod", {"+x", box.Path("bin/cxx"), box.Path("bin/ksc"), box.Path("bin/ccache")});
}

// The recorded commands with the run's private directory written <tmp>,
// the temporary object <pending>, and the sandbox itself <box>.
std::string Commands(const Sandbox& box)
{
    std::string text = box.Read("commands.log");
    text = std::regex_replace(text, std::regex(box.Dir() + "/tmp/ksc-launch-[A-Za-z0-9]{6}"), "<tmp>");
    text = std::regex_replace(text, std::regex("[^ ]*/?\\.[a-z]+\\.o\\.[A-Za-z0-9]{6}\\.o"), "<pending>");
    return std::regex_replace(text, std::regex(box.Dir()), "<box>");
}

// A small project: a source that needs a macro and a header from an
// include directory, a C file, a forced include, and a response file.
void WriteProject(Sandbox& box)
{
    box.Write("inc/hello.h", "#ifndef GREETING\n#error GREETING undefined\n#endif\nint hello();\n");
    box.Write("inc/pre.h", "#define PRE 2\n");
    box.Write("src/hello.cc", "#include \"hello.h\"\nint hello() { return sizeof(GREETING); }\n");
    box.Write("src/plain.c", "int plain(void) { return 1; }\n");
    box.Write("args.rsp", "-Iinc '-DGREETING=\"hi\"'\n-c\n");
    box.MakeDir("tmp");
}

// No private directory and no temporary object stays behind.
void ExpectNothingLeft(const Sandbox& box)
{
    for (const std::string& file : box.Files()) {
        EXPECT_NE(0u, file.rfind("tmp/", 0)) << file;
        EXPECT_FALSE(std::regex_search(file, std::regex("\\.o\\.[A-Za-z0-9]{6}\\.o$"))) << file;
    }
    EXPECT_TRUE(std::filesystem::is_empty(box.Path("tmp")));
}

RunOptions InSandbox(const Sandbox& box) { return RunOptions{"", {"TMPDIR=" + box.Path("tmp")}}; }

}  // namespace

// Each command line, run as the build would run it, leads to the commands
// of the table: compiles of one C++ source are preprocessed with the
// preprocessor options only, translated and compiled with the compile
// options only into a temporary object; everything else runs unchanged.
TEST(LauncherE2E, SortsEveryKindOfG__ArgumentIntoItsStep)
{
    const struct {
        std::vector<std::string> args;  // after ksc-launch --ksc=<box>/bin/ksc
        const char* commands;
        const char* object;  // the file the command must write
    } cases[] = {
        {{"<box>/bin/cxx", "-DGREETING=\"hi\"", "-Iinc", "-O2", "-Wall", "-g", "-std=c++17", "-fPIC", "-c",
          "src/hello.cc", "-o", "hello.o"},
         "cxx -DGREETING=\"hi\" -Iinc -O2 -std=c++17 -fPIC -D__kestrum -E -o <tmp>/hello.ksc -x c++ src/hello.cc\n"
         "ksc -n -E --private--libtool-plugins hello.ksc\n"
         "cxx -O2 -Wall -g -std=c++17 -fPIC -c -o <pending> <tmp>/hello.ii\n",
         "hello.o"},
        // Split forms, a forced include and a system directory; no -o.
        {{"<box>/bin/cxx", "-I", "inc", "-D", "GREETING=\"hi\"", "-include", "inc/pre.h", "-isystem", "sys", "-U",
          "NDEBUG", "-c", "src/hello.cc"},
         "cxx -I inc -D GREETING=\"hi\" -include inc/pre.h -isystem sys -U NDEBUG -D__kestrum -E -o "
         "<tmp>/hello.ksc -x c++ src/hello.cc\n"
         "ksc -n -E --private--libtool-plugins hello.ksc\n"
         "cxx -c -o <pending> <tmp>/hello.ii\n",
         "hello.o"},
        // A response file, the launcher's options among the compiler's,
        // flags after the source, link flags in a compile command.
        {{"<box>/bin/cxx", "@args.rsp", "--ksc-Mtrace=on", "src/hello.cc", "-o", "obj/h.o", "-pthread",
          "--ksc-option=-w", "-lm", "-Wl,--as-needed", "-x", "c++"},
         "cxx -Iinc -DGREETING=\"hi\" -pthread -D__kestrum -E -o <tmp>/hello.ksc -x c++ src/hello.cc\n"
         "ksc -n -E --private--libtool-plugins -Mtrace=on -w hello.ksc\n"
         "cxx -c -pthread -lm -Wl,--as-needed -o <pending> <tmp>/hello.ii\n",
         "obj/h.o"},
        // A cache in front of the compiler runs the compile step only.
        {{"<box>/bin/ccache", "<box>/bin/cxx", "@args.rsp", "src/hello.cc", "-o", "hello.o"},
         "cxx -Iinc -DGREETING=\"hi\" -D__kestrum -E -o <tmp>/hello.ksc -x c++ src/hello.cc\n"
         "ksc -n -E --private--libtool-plugins hello.ksc\n"
         "ccache <box>/bin/cxx -c -o <pending> <tmp>/hello.ii\n"
         "cxx -c -o <pending> <tmp>/hello.ii\n",
         "hello.o"},
        // Commands that are not one C++ compile: passed through unchanged.
        {{"<box>/bin/cxx", "-c", "src/plain.c", "-o", "plain.o"}, "cxx -c src/plain.c -o plain.o\n", "plain.o"},
        {{"<box>/bin/cxx", "-E", "@args.rsp", "src/hello.cc", "-o", "hello.i"},
         "cxx -E @args.rsp src/hello.cc -o hello.i\n", "hello.i"},
    };
    Sandbox box;
    WriteRecorders(box);
    WriteProject(box);
    box.MakeDir("obj");
    for (const auto& c : cases) {
        std::vector<std::string> args{"--ksc=" + box.Path("bin/ksc")};
        for (const std::string& arg : c.args)
            args.push_back(std::regex_replace(arg, std::regex("<box>"), box.Dir()));
        SCOPED_TRACE(c.commands);
        box.Write("commands.log", "");
        Result r = box.Run(KSC_LAUNCH_PATH, args, InSandbox(box));
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_EQ(c.commands, Commands(box));
        EXPECT_TRUE(box.Exists(c.object));
    }
    // An output that is a device is written as it is, never replaced.
    box.Write("commands.log", "");
    Result r = box.Run(KSC_LAUNCH_PATH, {"--ksc=" + box.Path("bin/ksc"), box.Path("bin/cxx"), "@args.rsp",
                                         "src/hello.cc", "-o", "/dev/null"},
                       InSandbox(box));
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, Commands(box).find("cxx -c -o /dev/null <tmp>/hello.ii\n")) << Commands(box);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

    // A link line: the objects the table made, linked unchanged.
    box.Write("main.cc", "int hello();\nint main() { return hello() == 3 ? 0 : 1; }\n");
    box.Write("commands.log", "");
    r = box.Run(KSC_LAUNCH_PATH,
                {"--ksc=" + box.Path("bin/ksc"), box.Path("bin/cxx"), "main.cc", "hello.o", "-o", "prog", "-lm"},
                InSandbox(box));
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("cxx main.cc hello.o -o prog -lm\n", Commands(box));
    EXPECT_EQ(0, box.Run(box.Path("prog"), {}).status);
    ExpectNothingLeft(box);
}

// The dependency file that the build asks for names the object (or the
// targets given) and the user's source and headers, never the private files.
TEST(LauncherE2E, WritesTheDependencyFileTheBuildAskedFor)
{
    const struct {
        std::vector<std::string> args;  // after ksc-launch g++ @args.rsp src/hello.cc
        const char* depfile;
        const char* head;  // the start of the depfile
    } cases[] = {
        {{"-MD", "-MT", "obj/h.o", "-MF", "obj/h.d", "-o", "obj/h.o"}, "obj/h.d", "obj/h.o: src/hello.cc"},
        {{"-MMD", "-o", "obj/x.o"}, "obj/x.d", "obj/x.o: src/hello.cc inc/hello.h\n"},
        {{"-MD", "-MFobj/q.d", "-MQ", "$q.o", "-MP", "-o", "obj/q.o"}, "obj/q.d", "$$q.o: src/hello.cc"},
        {{"-MMD"}, "hello.d", "hello.o: src/hello.cc inc/hello.h\n"},
    };
    Sandbox box;
    WriteProject(box);
    box.MakeDir("obj");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depfile);
        std::vector<std::string> args{"g++", "@args.rsp", "src/hello.cc"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = box.Run(KSC_LAUNCH_PATH, args, InSandbox(box));
        ASSERT_EQ(0, r.status) << r.err;
        const std::string deps = box.Read(c.depfile);
        EXPECT_EQ(0u, deps.rfind(c.head, 0)) << deps;
        EXPECT_NE(std::string::npos, deps.find("inc/hello.h")) << deps;
        EXPECT_EQ(std::string::npos, deps.find("ksc-launch-")) << deps;
    }
    EXPECT_NE(std::string::npos, box.Read("obj/q.d").find("\ninc/hello.h:\n"));
    ExpectNothingLeft(box);
}

// A class chosen by metaclass declarations in the source is translated in
// the compiler's default dialect: every write to the Celsius field updates
// Fahrenheit. An error after a translated statement names the user's line.
TEST(LauncherE2E, TranslatesWithTheDeclaredMetaclassesAndKeepsTheUsersLines)
{
    const std::string program = "#include <iostream>\n"
                                "#include <optional>\n"
                                "#include \"mediator-classes.h\"\n"
                                "int main()\n"
                                "{\n"
                                "    C c; F f; Mediator myMediator(c, f);\n"
                                "    std::optional<double> seen;\n"
                                "    c.c = 100;\n"
                                "    seen = f.f;\n"
                                "    std::cout << *seen << std::endl;\n"
                                "    FAULT\n"
                                "    return 0;\n"
                                "}\n";
    Sandbox box;
    box.MakeDir("tmp");
    box.Write("temp.cc", program);
    box.CopyFixture("mediator-classes.h", "mediator-classes.h");
    Result r = box.Run(KSC_LAUNCH_PATH, {"g++", "-DFAULT=", "-std=c++17", "-c", "temp.cc", "-o", "temp.o"},
                       InSandbox(box));
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);  // the compiled-in metaclasses' registration lines are not shown
    ASSERT_EQ(0, box.Run("g++", {"-o", "temp", "temp.o"}).status);
    r = box.Run(box.Path("temp"), {});
    EXPECT_EQ("212\n", r.out);

    r = box.Run(KSC_LAUNCH_PATH, {"g++", "-DFAULT=undeclared();", "-c", "temp.cc", "-o", "temp.o"}, InSandbox(box));
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("temp.cc:11:")) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find(".ii:")) << r.err;
    // The failed compile left the good object of the first one in place.
    ASSERT_EQ(0, box.Run("g++", {"-o", "temp", "temp.o"}).status);
    EXPECT_EQ("212\n", box.Run(box.Path("temp"), {}).out);
    ExpectNothingLeft(box);
}

// A plug-in named with --ksc-S and found through --ksc-plugin-path
// translates the program: the example CallTracer traces every call.
TEST(LauncherE2E, LoadsThePlugInNamedOnItsCommandLine)
{
    Sandbox box;
    box.MakeDir("plugins");
    box.MakeDir("tmp");
    for (const char* file : {"CallTracer.h", "CallTracer.cc", "counter.cc"})
        box.Write(std::string("plugins/") + file, ReadFile(std::string(KSC_EXAMPLE_PLUGINS) + "/" + file));
    Result r = box.Run("sh", {"-c", std::string("cd plugins && " KSC_PATH
                                                " -mCallTracer --private--no-static-initialization"
                                                " -I" KSC_PUBLIC_INCLUDE_DIR " CallTracer.cc")});
    ASSERT_EQ(0, r.status) << r.err;
    r = box.Run(KSC_LAUNCH_PATH, {"--ksc-S=CallTracer", "--ksc-plugin-path=plugins", "g++", "-O2", "-c",
                                  "plugins/counter.cc", "-o", "counter.o"},
                InSandbox(box));
    ASSERT_EQ(0, r.status) << r.err;
    ASSERT_EQ(0, box.Run("g++", {"-o", "counter", "counter.o"}).status);
    EXPECT_EQ("call Counter::Add\ncall Counter::Twice\ncall Counter::Add\ncall Counter::Add\n"
              "call Counter::Count\ncount 5\n",
              box.Run(box.Path("counter"), {}).out);
}

// Two sources with the same name in different folders, compiled at the
// same time twenty times over: each object holds its own source's function.
TEST(LauncherE2E, SameNamedSourcesCompiledConcurrentlyKeepApart)
{
    Sandbox box;
    box.MakeDir("tmp");
    box.Write("a/util.cpp", "int a_f() { return 1; }\n");
    box.Write("b/util.cpp", "int b_f() { return 2; }\n");
    const std::string launch = std::string(KSC_LAUNCH_PATH) + " g++ -c ";
    const std::string script =
        "for i in $(seq 20); do\n"
        "  " + launch + "a/util.cpp -o a.o & p=$!\n"
        "  " + launch + "b/util.cpp -o b.o & q=$!\n"
        "  wait $p && wait $q || exit 1\n"
        "  nm a.o | grep -q a_f && nm b.o | grep -q b_f || exit 2\n"
        "  nm a.o | grep -q b_f && exit 3\n"
        "  nm b.o | grep -q a_f && exit 4\n"
        "done\n"
        "exit 0\n";
    Result r = box.Run("sh", {"-c", script}, InSandbox(box));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ((std::set<std::string>{"a/util.cpp", "b/util.cpp", "a.o", "b.o"}), box.Files());
}

// A failing step ends the launcher with that step's status and leaves no
// object; so does a signal, after the running step has been stopped.
TEST(LauncherE2E, FailuresAndSignalsLeaveNothingBehind)
{
    Sandbox box;
    box.MakeDir("tmp");
    box.Write("bad.cc", "class { int;\n");
    box.Write("ok.cc", "int ok() { return 0; }\n");
    box.Write("slow/c++", "#!/bin/sh\ncase \"$*\" in *.ii) exec sleep 60;; esac\nexec g++ \"$@\"\n");
    box.Run("chmod", {"+x", box.Path("slow/c++")});

    Result r = box.Run(KSC_LAUNCH_PATH, {"g++", "-c", "bad.cc"}, InSandbox(box));
    EXPECT_EQ(255, r.status) << r.err;
    r = box.Run(KSC_LAUNCH_PATH, {"g++", "-c", "missing.cc"}, InSandbox(box));
    EXPECT_EQ(1, r.status) << r.err;
    r = box.Run("sh", {"-c", std::string(KSC_LAUNCH_PATH) + " slow/c++ -c ok.cc & p=$!; sleep 2; kill -TERM $p; "
                                                            "wait $p; echo $?"},
                InSandbox(box));
    EXPECT_EQ("143\n", r.out) << r.err;
    EXPECT_EQ((std::set<std::string>{"bad.cc", "ok.cc", "slow/c++"}), box.Files());
}

// CXX="ksc-launch g++" passes CMake's compiler checks (the compiler is
// identified as GNU) and the project's sources are translated.
TEST(LauncherE2E, StandsInForTheCompilerOfACMakeProject)
{
    Sandbox box;
    box.CopyFixture("mediator-classes.h", "project/mediator-classes.h");
    box.Write("project/CMakeLists.txt", "cmake_minimum_required(VERSION 3.16)\n"
                                        "project(p CXX)\n"
                                        "add_executable(p main.cc)\n");
    box.Write("project/main.cc", "#include <cstdio>\n"
                                 "#include \"mediator-classes.h\"\n"
                                 "int main() { C c; F f; Mediator myMediator(c, f); c.c = 100; std::printf(\"%g\\n\", f.f); }\n");
    RunOptions options;
    options.env = {"CXX=" + std::string(KSC_LAUNCH_PATH) + " g++"};
    Result r = box.Run(KSC_CMAKE, {"-S", box.Path("project"), "-B", box.Path("build")}, options);
    ASSERT_EQ(0, r.status) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("The CXX compiler identification is GNU")) << r.out;
    r = box.Run(KSC_CMAKE, {"--build", box.Path("build")});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    EXPECT_EQ("212\n", box.Run(box.Path("build/p"), {}).out);
}
