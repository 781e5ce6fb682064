#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "Sandbox.h"

using namespace TestKit;

namespace fs = std::filesystem;

namespace {

const char* const tracedCounter = "call Counter::Add\n"
                                  "call Counter::Twice\n"
                                  "call Counter::Add\n"
                                  "call Counter::Add\n"
                                  "call Counter::Count\n"
                                  "count 5\n";

// The current build installed into <sandbox>/prefix.
void Install(Sandbox& box)
{
    Result r = box.Run(KSC_CMAKE, {"--install", KSC_BUILD_DIR, "--prefix", box.Path("prefix")});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    for (const char* file : {"prefix/bin/ksc", "prefix/bin/ksc-launch", "prefix/include/kestrum/Kestrum.h",
                             "prefix/include/kestrum/parser/Ptree.h", "prefix/lib/cmake/Kestrum/KestrumConfig.cmake",
                             "prefix/lib/cmake/Kestrum/KestrumConfigVersion.cmake",
                             "prefix/share/doc/kestrum/README.md", "prefix/share/doc/kestrum/metaclasses.md",
                             "prefix/share/doc/kestrum/examples/plugins/CallTracer.cc"})
        EXPECT_TRUE(box.Exists(file)) << file;
}

// The generators that projects are built with: Make, and Ninja when it is
// installed.
std::vector<std::string> Generators(Sandbox& box)
{
    std::vector<std::string> generators{"Unix Makefiles"};
    if (box.Run("sh", {"-c", "command -v ninja"}).status == 0)
        generators.push_back("Ninja");
    return generators;
}

// Configures the project in dir for a Release build in dir/build against
// the installed package.
Result ConfigureRelease(Sandbox& box, const std::string& generator, const std::string& dir)
{
    return box.Run(KSC_CMAKE, {"-G", generator, "-S", box.Path(dir), "-B", box.Path(dir + "/build"),
                               "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_PREFIX_PATH=" + box.Path("prefix")});
}

// The headers reached from <root>/Kestrum.h through quoted includes, each
// looked up beside the file that includes it, where the compiler looks
// first: paths relative to root. An include not found there is listed in
// missing as "<includer>: <name>".
struct IncludeGraph {
    std::set<std::string> reached;
    std::vector<std::string> missing;
};

IncludeGraph WalkIncludes(const Sandbox& box, const std::string& root)
{
    IncludeGraph graph;
    std::vector<std::string> pending{"Kestrum.h"};
    const std::regex include("\\s*#\\s*include\\s*\"([^\"]+)\".*");
    while (!pending.empty()) {
        const std::string header = pending.back();
        pending.pop_back();
        if (!graph.reached.insert(header).second)
            continue;
        std::istringstream text(box.Read(root + "/" + header));
        std::smatch match;
        for (std::string line; std::getline(text, line);) {
            if (!std::regex_match(line, match, include))
                continue;
            const std::string name = (fs::path(header).parent_path() / match[1].str()).lexically_normal().string();
            if (box.Exists(root + "/" + name))
                pending.push_back(name);
            else
                graph.missing.push_back(header + ": " + match[1].str());
        }
    }
    return graph;
}

// The example as a CMake project that builds its plug-in itself.
const char* const counterProject = "cmake_minimum_required(VERSION 3.16)\n"
                                   "project(counter CXX)\n"
                                   "set(CMAKE_CXX_STANDARD 17)\n"
                                   "find_package(Kestrum 2.8 REQUIRED)\n"
                                   "kestrum_add_metaclass(NAME CallTracer SOURCE CallTracer.cc)\n"
                                   "add_executable(counter counter.cc)\n"
                                   "kestrum_translate(counter METACLASSES CallTracer)\n";

// Copies the installed example plug-in and its program into dir.
void CopyInstalledExample(Sandbox& box, const std::string& dir)
{
    box.MakeDir(dir);
    for (const char* file : {"CallTracer.h", "CallTracer.cc", "counter.cc"})
        box.Write(dir + "/" + file, box.Read(std::string("prefix/share/doc/kestrum/examples/plugins/") + file));
}

}  // namespace

// The installed headers are the metaobject protocol and nothing else: all
// of them under include/kestrum, every include in them found inside the
// installed tree beside the including header, and every one of them reached
// from Kestrum.h, so no internal header (Walker.h, parser/Parser.h, ...)
// lands on a user's include path.
TEST(InstallE2E, InstalledHeadersAreTheProtocolAndNothingElse)
{
    Sandbox box;
    Install(box);
    const std::string root = "prefix/include/kestrum";
    const IncludeGraph graph = WalkIncludes(box, root);
    EXPECT_EQ(std::vector<std::string>{}, graph.missing);
    for (const char* header : {"Class.h", "Member.h", "Metaclass.h", "parser/Ptree.h", "parser/PtreeNodes.h"})
        EXPECT_EQ(1u, graph.reached.count(header)) << header;

    std::set<std::string> installed;
    for (const std::string& file : box.Files()) {
        if (file.rfind(root + "/", 0) == 0)
            installed.insert(file.substr(root.size() + 1));
        else
            EXPECT_NE(0u, file.rfind("prefix/include/", 0)) << file << " is outside include/kestrum";
    }
    EXPECT_EQ(graph.reached, installed);
}

// The installed tree alone, outside the source tree, with the commands of
// the metaclass writers' guide: the example plug-in built with ksc -m
// against -I<prefix>/include alone and used by a program, first by hand,
// then through the CMake package: found
// through LTDL_LIBRARY_PATH, and built by the project itself in its dialect
// (C++17: the package no longer forces C++98) with its Release flags.
TEST(InstallE2E, InstalledTreeBuildsAndUsesTheExamplePlugIn)
{
    Sandbox box;
    Install(box);
    const std::string ksc = box.Path("prefix/bin/ksc");

    CopyInstalledExample(box, "by-hand");
    Result r = box.Run("sh", {"-c", "cd by-hand && " + ksc + " -mCallTracer --private--no-static-initialization -I" +
                                        box.Path("prefix/include") + " CallTracer.cc && " + ksc +
                                        " --private--libtool-plugins -- -o counter counter.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    r = box.Run(box.Path("by-hand/counter"), {});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(tracedCounter, r.out);

    // The plug-in built by hand, found through LTDL_LIBRARY_PATH by a
    // project that builds none of its own.
    CopyInstalledExample(box, "prebuilt");
    box.Write("prebuilt/CMakeLists.txt", "cmake_minimum_required(VERSION 3.16)\n"
                                         "project(counter CXX)\n"
                                         "find_package(Kestrum 2.8 REQUIRED)\n"
                                         "add_executable(counter counter.cc)\n"
                                         "kestrum_translate(counter)\n");
    r = box.Run(KSC_CMAKE, {"-S", box.Path("prebuilt"), "-B", box.Path("prebuilt/build"),
                            "-DCMAKE_PREFIX_PATH=" + box.Path("prefix")});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    RunOptions withPlugins;
    withPlugins.env = {"LTDL_LIBRARY_PATH=/nonexistent:" + box.Path("by-hand")};
    r = box.Run(KSC_CMAKE, {"--build", box.Path("prebuilt/build")}, withPlugins);
    ASSERT_EQ(0, r.status) << r.out << r.err;
    EXPECT_EQ(tracedCounter, box.Run(box.Path("prebuilt/build/counter"), {}).out);

    CopyInstalledExample(box, "project");
    box.Write("project/CMakeLists.txt", counterProject);
    r = box.Run(KSC_CMAKE, {"-S", box.Path("project"), "-B", box.Path("project/build"), "-DCMAKE_BUILD_TYPE=Release",
                            "-DCMAKE_PREFIX_PATH=" + box.Path("prefix")});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    r = box.Run(KSC_CMAKE, {"--build", box.Path("project/build"), "--verbose"});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    // The plug-in is built in the project's dialect, with its Release flags.
    std::smatch plugin;
    ASSERT_TRUE(std::regex_search(r.out, plugin, std::regex("ksc -mCallTracer [^\\n]*"))) << r.out;
    for (const char* flag : {" -d-std=gnu++17 ", " -DNDEBUG ", " -- -std=gnu++17 ", " -O3 "})
        EXPECT_NE(std::string::npos, plugin.str().find(flag)) << plugin.str();
    r = box.Run(box.Path("project/build/counter"), {});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(tracedCounter, r.out);

    // A changed metaclass rebuilds the plug-in, and the program that it
    // translates is translated again.
    box.Write("project/CallTracer.cc", std::regex_replace(box.Read("project/CallTracer.cc"), std::regex("call %p"),
                                                          "enter %p"));
    r = box.Run(KSC_CMAKE, {"--build", box.Path("project/build")});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    r = box.Run(box.Path("project/build/counter"), {});
    EXPECT_EQ(std::regex_replace(tracedCounter, std::regex("call "), "enter "), r.out);
}

// With Ninja, a changed header of the metaclass rebuilds the plug-in (from
// the dependency file of ksc's preprocessor) and then the program.
TEST(InstallE2E, NinjaRebuildsAPlugInWhenItsHeaderChanges)
{
    Sandbox box;
    if (box.Run("sh", {"-c", "command -v ninja"}).status != 0)
        GTEST_SKIP() << "ninja is not installed (scripts/install-deps installs ninja-build)";
    Install(box);
    CopyInstalledExample(box, "project");
    box.Write("project/CMakeLists.txt", counterProject);
    Result r = box.Run(KSC_CMAKE, {"-G", "Ninja", "-S", box.Path("project"), "-B", box.Path("project/build"),
                                   "-DCMAKE_PREFIX_PATH=" + box.Path("prefix")});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    r = box.Run(KSC_CMAKE, {"--build", box.Path("project/build")});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    box.Write("project/CallTracer.h", box.Read("project/CallTracer.h") + "// changed\n");
    r = box.Run(KSC_CMAKE, {"--build", box.Path("project/build")});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("Building the metaclass plug-in CallTracer")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("counter.cc.o")) << r.out;
    EXPECT_EQ(tracedCounter, box.Run(box.Path("project/build/counter"), {}).out);
}

namespace {

// A C++17 project of the package's users: the demonstration metaclasses
// chosen by declarations in a header, two sources with the same name in
// different folders, an assert that Release builds leave out.
void WriteTemperatureProject(Sandbox& box, const std::string& dir)
{
    box.Write(dir + "/CMakeLists.txt", "cmake_minimum_required(VERSION 3.16)\n"
                                       "project(temps CXX)\n"
                                       "set(CMAKE_CXX_STANDARD 17)\n"
                                       "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
                                       "find_package(Kestrum 2.8 REQUIRED)\n"
                                       "add_executable(temps main.cpp a/util.cpp b/util.cpp)\n"
                                       "target_include_directories(temps PRIVATE include)\n"
                                       "kestrum_translate(temps)\n");
    box.CopyFixture("mediator-classes.h", dir + "/include/mediator-classes.h");
    box.Write(dir + "/include/temps.h", "#define LABEL \"F\"\n"
                                        "#include \"mediator-classes.h\"\n"
                                        "int a_f();\n"
                                        "int b_f();\n");
    box.Write(dir + "/main.cpp", "#include <cassert>\n"
                                 "#include <iostream>\n"
                                 "#include <optional>\n"
                                 "#include \"temps.h\"\n"
                                 "int main()\n"
                                 "{\n"
                                 "    C c; F f; Mediator myMediator(c, f);\n"
                                 "    c.c = 100;\n"
                                 "    std::optional<double> seen = f.f;\n"
                                 "    assert(!\"asserts are off in Release\");\n"
                                 "    std::cout << *seen << ' ' << LABEL << ' ' << a_f() + b_f() << std::endl;\n"
                                 "}\n");
    box.Write(dir + "/a/util.cpp", "int a_f() { return 1; }\n");
    box.Write(dir + "/b/util.cpp", "int b_f() { return 2; }\n");
}

}  // namespace

// The package puts ksc-launch in front of the project's compiler: the
// project's dialect and Release flags apply, same-named sources are kept
// apart, the generator's dependency handling sees the headers, and
// compile_commands.json names the sources. Make, and Ninja when present.
TEST(InstallE2E, PackageFollowsTheProjectsBuild)
{
    Sandbox box;
    Install(box);
    for (const std::string& generator : Generators(box)) {
        SCOPED_TRACE(generator);
        const std::string dir = generator == "Ninja" ? "ninja" : "make";
        WriteTemperatureProject(box, dir);
        Result r = ConfigureRelease(box, generator, dir);
        ASSERT_EQ(0, r.status) << r.out << r.err;
        r = box.Run(KSC_CMAKE, {"--build", box.Path(dir + "/build")});
        ASSERT_EQ(0, r.status) << r.out << r.err;
        EXPECT_EQ("212 F 3\n", box.Run(box.Path(dir + "/build/temps"), {}).out);

        const std::string commands = box.Read(dir + "/build/compile_commands.json");
        for (const char* source : {"/main.cpp\"", "/a/util.cpp\"", "/b/util.cpp\""})
            EXPECT_NE(std::string::npos, commands.find(source)) << commands;
        EXPECT_EQ(std::string::npos, commands.find(".ii\"")) << commands;

        box.Write(dir + "/include/temps.h",
                  std::regex_replace(box.Read(dir + "/include/temps.h"), std::regex("\"F\""), "\"Fahrenheit\""));
        r = box.Run(KSC_CMAKE, {"--build", box.Path(dir + "/build")});
        ASSERT_EQ(0, r.status) << r.out << r.err;
        EXPECT_NE(std::string::npos, r.out.find("main.cpp.o")) << r.out;
        EXPECT_EQ(std::string::npos, r.out.find("util.cpp.o")) << r.out;
        EXPECT_EQ("212 Fahrenheit 3\n", box.Run(box.Path(dir + "/build/temps"), {}).out);
    }
}

// Each metaclass of the library is loaded by name (-S) by the installed ksc,
// which finds the plug-ins beside itself with no search path given; each
// example project, copied from the install as a user starts from it, finds
// them through its metaclass declarations and prints what its
// expected-output.txt says.
TEST(InstallE2E, LibraryExampleProjectsBuildFromTheInstall)
{
    const struct {
        const char* metaclass;
        const char* program;
    } cases[] = {{"Value", "inventory"}, {"Interface", "greeters"}, {"Observable", "thermostat"},
                 {"Invariant", "account"}, {"Trace", "parser"},
                 {"Reflect", "settings"}, {"ReflectObservable", "document"}};
    Sandbox box;
    Install(box);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metaclass);
        const std::string name = c.metaclass;
        EXPECT_TRUE(box.Exists("prefix/lib/kestrum/metaclasses/" + name + ".la"));
        EXPECT_TRUE(box.Exists("prefix/share/doc/kestrum/library/" + name + ".md"));
        Result listed = box.Run(box.Path("prefix/bin/ksc"), {"--private--libtool-plugins", "-S" + name, "-l"});
        EXPECT_EQ(0, listed.status) << listed.err;
        EXPECT_NE(std::string::npos, listed.err.find(" " + name + " ")) << listed.err;
        Result r = box.Run("cp", {"-R", box.Path("prefix/share/doc/kestrum/examples/library/" + name), box.Path(name)});
        ASSERT_EQ(0, r.status) << r.err;
        r = box.Run(KSC_CMAKE, {"-S", box.Path(name), "-B", box.Path(name + "/build"),
                                "-DCMAKE_PREFIX_PATH=" + box.Path("prefix")});
        ASSERT_EQ(0, r.status) << r.out << r.err;
        r = box.Run(KSC_CMAKE, {"--build", box.Path(name + "/build")});
        ASSERT_EQ(0, r.status) << r.out << r.err;
        r = box.Run(box.Path(name + "/build/" + c.program), {});
        EXPECT_EQ(0, r.status) << r.err;
        EXPECT_EQ(box.Read(name + "/expected-output.txt"), r.out);
    }
}

// A compiler launcher that the project sets itself, here ccache, stays in
// front of the compiler behind ksc-launch: a second build from clean takes
// every translated compile from the cache.
TEST(InstallE2E, PackageKeepsTheProjectsLauncherBehindKscLaunch)
{
    Sandbox box;
    if (box.Run("sh", {"-c", "command -v ccache"}).status != 0)
        GTEST_SKIP() << "ccache is not installed (scripts/install-deps installs it)";
    Install(box);
    WriteTemperatureProject(box, "project");
    RunOptions cache;
    cache.env = {"CCACHE_DIR=" + box.Path("cache")};
    Result r = box.Run(KSC_CMAKE, {"-S", box.Path("project"), "-B", box.Path("project/build"),
                                   "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache",
                                   "-DCMAKE_PREFIX_PATH=" + box.Path("prefix")},
                       cache);
    ASSERT_EQ(0, r.status) << r.out << r.err;
    for (const char* step : {"first", "after clean"}) {
        SCOPED_TRACE(step);
        r = box.Run(KSC_CMAKE, {"--build", box.Path("project/build"), "--clean-first", "--verbose"}, cache);
        ASSERT_EQ(0, r.status) << r.out << r.err;
        EXPECT_TRUE(std::regex_search(r.out, std::regex("ksc-launch [^\\n]* ccache [^\\n]*main\\.cpp"))) << r.out;
        EXPECT_EQ("212 F 3\n", box.Run(box.Path("project/build/temps"), {}).out);
    }
    const std::string stats = box.Run("ccache", {"--print-stats"}, cache).out;
    std::smatch hits;
    ASSERT_TRUE(std::regex_search(stats, hits, std::regex("preprocessed_cache_hit\t([0-9]+)"))) << stats;
    EXPECT_EQ("3", hits[1].str()) << stats;
}

namespace {

// The multi-file project of the guide: the example plug-in built by
// kestrum_add_metaclass in metaclasses/, chosen by a declaration in a
// header of two C++17 sources, two more sources with the same name in
// different folders, and a plain library; an assert that Release leaves out.
void WriteGuideProject(Sandbox& box, const std::string& dir)
{
    box.Write(dir + "/CMakeLists.txt", "cmake_minimum_required(VERSION 3.16)\n"
                                       "project(counter CXX)\n"
                                       "set(CMAKE_CXX_STANDARD 17)\n"
                                       "find_package(Kestrum 2.8 REQUIRED)\n"
                                       "kestrum_add_metaclass(NAME CallTracer SOURCE metaclasses/CallTracer.cc)\n"
                                       "add_executable(counter src/main.cc src/counter.cc a/util.cc b/util.cc)\n"
                                       "target_include_directories(counter PRIVATE include)\n"
                                       "kestrum_translate(counter METACLASSES CallTracer)\n"
                                       "add_library(report STATIC src/report.cc)\n"
                                       "target_link_libraries(counter PRIVATE report)\n");
    for (const char* file : {"CallTracer.h", "CallTracer.cc"})
        box.Write(dir + "/metaclasses/" + file,
                  box.Read(std::string("prefix/share/doc/kestrum/examples/plugins/") + file));
    box.Write(dir + "/include/counter.h", "#include <cstdio>\n"
                                          "#define LABEL \"count\"\n"
                                          "metaclass CallTracer Counter;\n"
                                          "class Counter {\n"
                                          "public:\n"
                                          "    void Add(int n);\n"
                                          "    void Twice(int n);\n"
                                          "    int Count() const { return count_; }\n"
                                          "private:\n"
                                          "    int count_ = 0;\n"
                                          "};\n");
    box.Write(dir + "/src/counter.cc", "#include \"counter.h\"\n"
                                       "void Counter::Add(int n) { count_ += n; }\n"
                                       "void Counter::Twice(int n) { Add(n); Add(n); }\n");
    box.Write(dir + "/src/main.cc", "#include <cassert>\n"
                                    "#include <optional>\n"
                                    "#include \"counter.h\"\n"
                                    "int a_value();\n"
                                    "int b_value();\n"
                                    "const char* Report();\n"
                                    "int main()\n"
                                    "{\n"
                                    "    Counter c;\n"
                                    "    c.Add(1);\n"
                                    "    c.Twice(2);\n"
                                    "    std::optional<int> total = c.Count();\n"
                                    "    assert(!\"asserts are off in Release\");\n"
                                    "    std::printf(\"%s %d %d%d %s\\n\", LABEL, *total, a_value(), b_value(),\n"
                                    "                Report());\n"
                                    "}\n");
    box.Write(dir + "/a/util.cc", "int a_value() { return 1; }\n");
    box.Write(dir + "/b/util.cc", "int b_value() { return 2; }\n");
    box.Write(dir + "/src/report.cc", "const char* Report() { return \"done\"; }\n");
}

// What one build did: whether it built the plug-in, the objects it
// compiled ("counter.dir/src/main.cc.o") and what the program then prints.
struct BuildSteps {
    bool plugin = false;
    std::set<std::string> objects;
    std::string output;
};

BuildSteps Build(Sandbox& box, const std::string& dir)
{
    BuildSteps steps;
    Result r = box.Run(KSC_CMAKE, {"--build", box.Path(dir + "/build")});
    EXPECT_EQ(0, r.status) << r.out << r.err;
    steps.plugin = r.out.find("Building the metaclass plug-in CallTracer") != std::string::npos;
    const std::regex object("Building CXX object CMakeFiles/(\\S+)");
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), object), end; it != end; ++it)
        steps.objects.insert((*it)[1].str());
    steps.output = box.Run(box.Path(dir + "/build/counter"), {}).out;
    return steps;
}

std::string Traced(const std::string& verb, const std::string& last)
{
    std::string text;
    for (const char* call : {"Add", "Twice", "Add", "Add", "Count"})
        text += verb + " Counter::" + call + "\n";
    return text + last + "\n";
}

}  // namespace

// The guide's project with Make and Ninja, in Release: the program is
// traced and runs without its assert; then an edit of the metaclass, of the
// header and of a source each rebuilds exactly what depends on it, and the
// program's output changes with it.
TEST(InstallE2E, GuideProjectRebuildsWhatEachEditReaches)
{
    const std::string main = "counter.dir/src/main.cc.o", counter = "counter.dir/src/counter.cc.o";
    const std::string utilA = "counter.dir/a/util.cc.o", utilB = "counter.dir/b/util.cc.o";
    const struct {
        std::string file, pattern, replacement;
        bool plugin;
        std::set<std::string> objects;
        std::string output;
    } edits[] = {
        {"", "", "", true, {main, counter, utilA, utilB, "report.dir/src/report.cc.o"},
         Traced("call", "count 5 12 done")},
        {"metaclasses/CallTracer.cc", "call %p", "enter %p", true, {main, counter, utilA, utilB},
         Traced("enter", "count 5 12 done")},
        {"include/counter.h", "\"count\"", "\"total\"", false, {main, counter}, Traced("enter", "total 5 12 done")},
        {"src/main.cc", "c\\.Add\\(1\\)", "c.Add(3)", false, {main}, Traced("enter", "total 7 12 done")},
    };
    Sandbox box;
    Install(box);
    for (const std::string& generator : Generators(box)) {
        SCOPED_TRACE(generator);
        const std::string dir = generator == "Ninja" ? "ninja" : "make";
        WriteGuideProject(box, dir);
        Result r = ConfigureRelease(box, generator, dir);
        ASSERT_EQ(0, r.status) << r.out << r.err;
        for (const auto& edit : edits) {
            SCOPED_TRACE(edit.file.empty() ? "first build" : edit.file);
            if (!edit.file.empty()) {
                const std::string file = dir + "/" + edit.file;
                box.Write(file, std::regex_replace(box.Read(file), std::regex(edit.pattern), edit.replacement));
            }
            const BuildSteps steps = Build(box, dir);
            EXPECT_EQ(edit.plugin, steps.plugin);
            EXPECT_EQ(edit.objects, steps.objects);
            EXPECT_EQ(edit.output, steps.output);
        }
    }
}
