// The libtool archive (.la) that describes a shared library built beside it,
// which is what libltdl opens when ksc loads a metaclass plug-in.
#ifndef KESTRUM_TESTS_LIBTOOLARCHIVE_H
#define KESTRUM_TESTS_LIBTOOLARCHIVE_H

#include <string>

// The archive text for library + ".so" in the same directory.
inline std::string LibtoolArchive(const std::string& library)
{
    return "# libtool library file\n"
           "dlname='" + library + ".so'\n"
           "library_names='" + library + ".so'\n"
           "old_library=''\n"
           "dependency_libs=''\n"
           "installed=no\n"
           "shouldnotlink=yes\n"
           "libdir=''\n";
}

#endif
