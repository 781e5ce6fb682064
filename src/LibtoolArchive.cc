#include "LibtoolArchive.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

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

void WriteLibtoolArchive(const std::string& library)
{
    const std::string file = library + ".la";
    std::ofstream out(file.c_str(), std::ios::out | std::ios::trunc);
    out << LibtoolArchive(library);
    out.close();
    if (!out) {
        std::perror(file.c_str());
        std::exit(1);
    }
}

}
