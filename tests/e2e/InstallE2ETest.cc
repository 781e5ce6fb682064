#include <gtest/gtest.h>

#include "Sandbox.h"

using namespace TestKit;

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
    for (const char* file : {"prefix/bin/ksc", "prefix/include/kestrum/Kestrum.h",
                             "prefix/include/kestrum/parser/Ptree.h", "prefix/lib/cmake/Kestrum/KestrumConfig.cmake",
                             "prefix/share/doc/kestrum/metaclasses.md",
                             "prefix/share/doc/kestrum/examples/plugins/CallTracer.cc"})
        EXPECT_TRUE(box.Exists(file)) << file;
}

// Copies the installed example plug-in and its program into dir.
void CopyInstalledExample(Sandbox& box, const std::string& dir)
{
    box.MakeDir(dir);
    for (const char* file : {"CallTracer.h", "CallTracer.cc", "counter.cc"})
        box.Write(dir + "/" + file, box.Read(std::string("prefix/share/doc/kestrum/examples/plugins/") + file));
}

}  // namespace

// The installed tree alone, outside the source tree, with the commands of
// the metaclass writers' guide: the example plug-in built with ksc -m and
// used by a program, first by hand, then through the CMake package.
TEST(InstallE2E, InstalledTreeBuildsAndUsesTheExamplePlugIn)
{
    Sandbox box;
    Install(box);
    const std::string ksc = box.Path("prefix/bin/ksc");

    CopyInstalledExample(box, "by-hand");
    Result r = box.Run("sh", {"-c", "cd by-hand && " + ksc +
                                        " -mCallTracer --private--no-static-initialization -d-std=c++98 -I" +
                                        box.Path("prefix/include/kestrum") + " -- -std=c++98 CallTracer.cc && " +
                                        ksc + " --private--libtool-plugins -d-std=c++98 -- -std=c++98 -o counter "
                                              "counter.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    r = box.Run(box.Path("by-hand/counter"), {});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(tracedCounter, r.out);

    CopyInstalledExample(box, "project");
    box.Write("project/CMakeLists.txt", "cmake_minimum_required(VERSION 3.16)\n"
                                        "project(counter CXX)\n"
                                        "find_package(Kestrum REQUIRED)\n"
                                        "kestrum_add_metaclass(NAME CallTracer SOURCE CallTracer.cc)\n"
                                        "add_executable(counter counter.cc)\n"
                                        "kestrum_translate(counter METACLASSES CallTracer)\n");
    r = box.Run(KSC_CMAKE, {"-S", box.Path("project"), "-B", box.Path("project/build"),
                            "-DCMAKE_PREFIX_PATH=" + box.Path("prefix")});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    r = box.Run(KSC_CMAKE, {"--build", box.Path("project/build")});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    r = box.Run(box.Path("project/build/counter"), {});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(tracedCounter, r.out);
}
