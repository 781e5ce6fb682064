// The library metaclass Interface on a program of two sources and a shared
// header, in C++17 and C++98, and on a class it refuses.
#include <gtest/gtest.h>

#include "LibraryProgram.h"

using namespace TestKit;

// The interfaces get a virtual destructor: deleting through them compiles
// without g++'s warning and runs the destructors of the implementations,
// which derive the metaclass and are left as written.
TEST(InterfaceE2E, InterfacesGetAVirtualDestructor)
{
    for (const char* dialect : {"c++17", "c++98"}) {
        SCOPED_TRACE(dialect);
        LibraryBuild build;
        build.dialect = dialect;
        ExpectLibraryProgram("interface", {"shapes.h", "shapes.cc", "main.cc", "interface.out"},
                             {"shapes.cc", "main.cc"}, build, "interface.out");
    }
}

// Every member an interface may not have is reported at its line; a
// constructor is allowed, and a destructor is kept when virtual.
TEST(InterfaceE2E, MembersThatAreNotPureVirtualAreReported)
{
    Sandbox box;
    CopyLibraryFixtures(box, "interface", {"faulty.h", "faulty.cc"});
    Result r = CompileWithLibrary(box, "faulty.cc", LibraryBuild());
    EXPECT_NE(std::string::npos,
              r.err.find("faulty.h:6: the destructor of an Interface class is not virtual: ~ Port\n\n"
                         "faulty.h:8: a member function of an Interface class is not pure virtual: Peek\n\n"
                         "faulty.h:9: a member function of an Interface class is not pure virtual: Write\n\n"
                         "faulty.h:10: a member function of an Interface class is not pure virtual: Open\n\n"
                         "faulty.h:13: an Interface class has a data member: buffered_\n\n"))
        << r.err;
}
