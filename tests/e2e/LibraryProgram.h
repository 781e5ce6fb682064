// Programs of the library metaclasses' tests: fixture sources translated and compiled by ksc with the built plug-ins.
// The fixtures of tests/e2e/fixtures/library/<folder> are copied into a
// sandbox; each source is translated and compiled on its own by ksc -c with
// the plug-ins of build/metaclasses on the search path and g++'s warnings
// as errors, then the objects are linked and the program is run.
#ifndef KESTRUM_E2E_LIBRARYPROGRAM_H
#define KESTRUM_E2E_LIBRARYPROGRAM_H

#include <string>
#include <vector>

#include "Sandbox.h"

namespace TestKit {

struct LibraryBuild {
    std::string dialect = "c++17";     // for both sides of ksc
    std::vector<std::string> options;  // more options for ksc (-M...)
    bool translateOnly = false;        // -E: <source stem>.ii, no object
};

// Copies fixtures/library/<folder>/<file> to <file> for each file.
void CopyLibraryFixtures(Sandbox& box, const std::string& folder, const std::vector<std::string>& files);

// ksc -c (or -E) on source, giving source's object (or translation).
Result CompileWithLibrary(Sandbox& box, const std::string& source, const LibraryBuild& build);

// Compiles every source, links the objects into "program" and runs it: the
// result of the first step that fails, or else of the run.
Result BuildAndRun(Sandbox& box, const std::vector<std::string>& sources, const LibraryBuild& build);

// In a fresh sandbox with the files of fixtures/library/<folder>: builds
// the sources and expects the program to run successfully and print what
// the fixture file expected holds.
void ExpectLibraryProgram(const std::string& folder, const std::vector<std::string>& files,
                          const std::vector<std::string>& sources, const LibraryBuild& build,
                          const std::string& expected);

}  // namespace TestKit

#endif
