// The library metaclass Observable on a program of two sources and a shared
// header, in C++17 and C++98, and with the options that choose the observed
// members and the notification function.
#include <gtest/gtest.h>

#include "LibraryProgram.h"

using namespace TestKit;

// Every write to an observed member is noticed once, after it is done, with
// the member's name: =, compound assignments, ++ and -- before and after,
// inside member functions and outside, through . and -> in either source,
// whole-object assignment, writes to the members of a derived class, and
// pointer members set to 0; the value of each expression is kept. Mutable,
// static and unwritten members are not noticed, a removed listener is not
// called, a listener may remove itself while it is called, and a copy
// starts without listeners. C++17 adds a lambda listener.
TEST(ObservableE2E, EveryWriteIsNoticedOnce)
{
    const struct {
        const char* dialect;
        const char* expected;
    } cases[] = {{"c++17", "observable.out"}, {"c++98", "observable98.out"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialect);
        LibraryBuild build;
        build.dialect = c.dialect;
        ExpectLibraryProgram("observable", {"bank.h", "bank.cc", "main.cc", c.expected}, {"bank.cc", "main.cc"},
                             build, c.expected);
    }
}

// A member named alone is observed in every class, Class::member in that
// class only; the class's own function is called instead of the listeners.
TEST(ObservableE2E, OptionsChooseMembersAndNotification)
{
    Sandbox box;
    CopyLibraryFixtures(box, "observable", {"options.cc"});
    LibraryBuild build;
    build.options = {"-MObservableMembers=Gauge::level,angle", "-MObservableNotify=Changed"};
    Result r = BuildAndRun(box, {"options.cc"}, build);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("gauge level is 2\n"
              "gauge level is 3\n"
              "dial angle is 5\n"
              "dial angle is 10\n",
              r.out);
}
