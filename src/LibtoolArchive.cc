/*
 * Joins library into fixed descriptor lines: for a library foo, dlname and library_names both read
 * foo.so, and installed stays no.
 */
#include "LibtoolArchive.h"

namespace Kestrum {

std::string LibtoolArchive(const std::string& library)
{
    return "# " + library + ".la - a libtool library file\n"
           "dlname='" + library + ".so'\n"
           "library_names='" + library + ".so'\n"
           "old_library=''\n"
           "dependency_libs=''\n"
           "installed=no\n"
           "shouldnotlink=yes\n"
           "libdir=''\n";
}

}
