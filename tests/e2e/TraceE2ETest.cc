// The library metaclass Trace on a program of two sources and a shared
// header, in C++17 and C++98, to the stream an option chooses and to the
// default one, and on a unit without the stream operators.
#include <gtest/gtest.h>

#include "LibraryProgram.h"

using namespace TestKit;

// Every call of a member function is logged when it starts (constructors,
// the destructor, static and out-of-line functions included), indented by
// the calls around it, with the values of its arguments: strings quoted,
// bool as a word, what has no operator<< as '?'.
TEST(TraceE2E, CallsAreLoggedWithArgumentsByDepth)
{
    const struct {
        const char* dialect;
        const char* stream;  // the option's value, or "" for the default
    } cases[] = {{"c++17", "std::cout"}, {"c++98", "std::cout"}, {"c++17", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialect) + " " + c.stream);
        Sandbox box;
        CopyLibraryFixtures(box, "trace", {"calc.h", "calc.cc", "main.cc", "trace.out"});
        LibraryBuild build;
        build.dialect = c.dialect;
        if (*c.stream != '\0')
            build.options = {std::string("-MTraceStream=") + c.stream};
        Result r = BuildAndRun(box, {"calc.cc", "main.cc"}, build);
        EXPECT_EQ(0, r.status) << r.err;
        const std::string expected = box.Read("trace.out");
        std::string program, log;  // the program's own lines and the log's
        for (std::string::size_type at = 0, end; (end = expected.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = expected.substr(at, end + 1 - at);
            (line.find("Calculator::") != std::string::npos ? log : program) += line;
        }
        if (*c.stream != '\0') {
            EXPECT_EQ(expected, r.out);
        } else {
            EXPECT_EQ(program, r.out);
            EXPECT_EQ(log, r.err);
        }
    }
}

TEST(TraceE2E, StreamOperatorsMustBeDeclared)
{
    Sandbox box;
    CopyLibraryFixtures(box, "trace", {"quiet.cc"});
    Result r = CompileWithLibrary(box, "quiet.cc", LibraryBuild());
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos,
              r.err.find("quiet.cc:4: a Trace class needs <ostream> or <iostream> included before it: Quiet\n"))
        << r.err;
}
