// The library metaclass Value on a program of two sources and a shared
// header, in C++17 and C++98, and on a class it refuses.
#include <gtest/gtest.h>

#include "LibraryProgram.h"

using namespace TestKit;

namespace {

const std::vector<std::string> shapes = {"shapes.h", "shapes.cc", "main.cc", "value.out", "value98.out"};

}  // namespace

// ==, != and < follow the members in declaration order (a nested Value
// class included), swap exchanges every member, and from C++11 on equal
// objects hash alike, so the ordered and the hashed sets agree; C++98 has
// everything but the hash.
TEST(ValueE2E, ComparesOrdersSwapsAndHashesMemberWise)
{
    const struct {
        const char* dialect;
        const char* expected;
    } cases[] = {{"c++17", "value.out"}, {"gnu++17", "value.out"}, {"c++98", "value98.out"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialect);
        LibraryBuild build;
        build.dialect = c.dialect;
        ExpectLibraryProgram("value", shapes, {"shapes.cc", "main.cc"}, build, c.expected);
    }
}

// Pointer and reference members are refused, each at its line, and the
// class gets none of the operations; -MValue=shallow takes them, comparing
// pointers by address and references by what they refer to.
TEST(ValueE2E, PointerAndReferenceMembersNeedShallow)
{
    Sandbox box;
    CopyLibraryFixtures(box, "value", {"links.h", "links.cc"});
    Result refused = CompileWithLibrary(box, "links.cc", LibraryBuild());
    EXPECT_NE(0, refused.status);
    EXPECT_NE(std::string::npos,
              refused.err.find("links.h:9: a Value class has a pointer or reference member (allowed by "
                               "-MValue=shallow): next_\n\n"
                               "links.h:10: a Value class has a pointer or reference member (allowed by "
                               "-MValue=shallow): owner_\n"))
        << refused.err;

    LibraryBuild shallow;
    shallow.options = {"-MValue=shallow"};
    Result r = BuildAndRun(box, {"links.cc"}, shallow);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("a==b 1, a==c 0, a!=c 1\n", r.out);
}
