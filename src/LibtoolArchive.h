// The libtool library descriptor (".la") of a shared library, which is what
// libltdl opens when ksc loads a metaclass plug-in.
#ifndef KESTRUM_LIBTOOLARCHIVE_H
#define KESTRUM_LIBTOOLARCHIVE_H

#include <string>

namespace Kestrum {

// The descriptor text for library + ".so" in the same directory. ksc
// writes it beside every library it builds (WriteLibtoolArchive, driver.h),
// so that a plug-in loads without an outer libtool build.
std::string LibtoolArchive(const std::string& library);

}

#endif
