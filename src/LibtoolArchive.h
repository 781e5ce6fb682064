// The libtool library descriptor (".la") of a shared library, which is what
// libltdl opens when ksc loads a metaclass plug-in.
#ifndef KESTRUM_LIBTOOLARCHIVE_H
#define KESTRUM_LIBTOOLARCHIVE_H

#include <string>

namespace Kestrum {

// The descriptor text for library + ".so" in the same directory.
std::string LibtoolArchive(const std::string& library);

// Writes library + ".la" describing library + ".so" beside it, so that a
// plug-in built by ksc loads without an outer libtool build. A descriptor
// that cannot be written ends the process with status 1, as an init file
// that cannot be created does.
void WriteLibtoolArchive(const std::string& library);

}

#endif
