/*
 * Takes fixture sources to a finished program run, each step relying on what the one before left
 * in the same sandbox. The Result of a failing compile or link is handed back as it is, so a
 * caller checks one status and one err for the whole chain.
 */
#include "LibraryProgram.h"

#include <gtest/gtest.h>

namespace TestKit {

void CopyLibraryFixtures(Sandbox& box, const std::string& folder, const std::vector<std::string>& files)
{
    for (const std::string& file : files)
        box.CopyFixture("library/" + folder + "/" + file, file);
}

Result CompileWithLibrary(Sandbox& box, const std::string& source, const LibraryBuild& build)
{
    std::vector<std::string> args = {"--private--libtool-plugins", build.translateOnly ? "-E" : "-c",
                                     "-d-std=" + build.dialect};
    // Options for ksc must come before the "--"; the warning flags after it are for g++.
    args.insert(args.end(), build.options.begin(), build.options.end());
    args.insert(args.end(), {"--", "-Wall", "-Wextra", "-Werror", source});
    RunOptions plugins;
    plugins.env = {std::string("LTDL_LIBRARY_PATH=") + KSC_LIBRARY_DIR};
    return box.Ksc(args, plugins);
}

Result BuildAndRun(Sandbox& box, const std::vector<std::string>& sources, const LibraryBuild& build)
{
    std::vector<std::string> link = {"-o", "program"};
    for (const std::string& source : sources) {
        Result compiled = CompileWithLibrary(box, source, build);
        if (compiled.status != 0)
            return compiled;
        // bank.cc links as bank.o. With translateOnly set there is no object, so the link needs it
        // false.
        link.push_back(source.substr(0, source.rfind('.')) + ".o");
    }
    Result linked = box.Run("g++", link);
    if (linked.status != 0)
        return linked;
    return box.Run(box.Path("program"), {});
}

void ExpectLibraryProgram(const std::string& folder, const std::vector<std::string>& files,
                          const std::vector<std::string>& sources, const LibraryBuild& build,
                          const std::string& expected)
{
    Sandbox box;
    CopyLibraryFixtures(box, folder, files);
    Result r = BuildAndRun(box, sources, build);
    EXPECT_EQ(0, r.status) << r.err;
    // Read from the sandbox, so expected must also be listed in files.
    EXPECT_EQ(box.Read(expected), r.out);
}

}  // namespace TestKit
