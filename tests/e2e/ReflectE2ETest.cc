// The library metaclass Reflect on a program of two sources and a shared
// header, in C++17 and C++98, and on a unit without the headers it needs;
// and its combination with Observable.
#include <gtest/gtest.h>

#include "LibraryProgram.h"

using namespace TestKit;

// operator<< prints Name{field=value, ...}; to_json writes nested reflected
// classes, strings with escapes, numbers, bool, vectors and maps (numeric
// keys as strings), and from_json reads it back into an equal object. The
// description names the fields, their types as written and the bases, and
// for_each_field visits the fields in order. Malformed input — truncated,
// wrong types, numbers that do not fit, bad escapes, unknown members,
// trailing text, nesting beyond the limit — gives an error with its offset
// and leaves the object unchanged.
TEST(ReflectE2E, DescribesPrintsAndRoundTripsJson)
{
    for (const char* dialect : {"c++17", "c++98"}) {
        SCOPED_TRACE(dialect);
        LibraryBuild build;
        build.dialect = dialect;
        ExpectLibraryProgram("reflect", {"books.h", "books.cc", "main.cc", "reflect.out"}, {"books.cc", "main.cc"},
                             build, "reflect.out");
    }
}

TEST(ReflectE2E, StringStreamsMustBeIncluded)
{
    Sandbox box;
    CopyLibraryFixtures(box, "reflect", {"bare.cc"});
    Result r = CompileWithLibrary(box, "bare.cc", LibraryBuild());
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("bare.cc:5: a Reflect class needs <sstream> included before it: Bare\n"))
        << r.err;
}

// ReflectObservable, the library's combination, derives from Observable
// and writes Reflect's code: writes in either source are noticed, and
// from_json notifies each member it assigns, after the whole text was read
// (a failed reading notifies nothing).
TEST(ReflectE2E, ReflectObservableCombinesBoth)
{
    for (const char* dialect : {"c++17", "c++98"}) {
        SCOPED_TRACE(dialect);
        LibraryBuild build;
        build.dialect = dialect;
        ExpectLibraryProgram("reflect-observable", {"profile.h", "profile.cc", "main.cc", "reflect-observable.out"},
                             {"profile.cc", "main.cc"}, build, "reflect-observable.out");
    }
}
