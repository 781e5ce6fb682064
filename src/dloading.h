// Opening metaclass plug-ins with libltdl: starting and stopping the loader,
// opening a library and resolving an entry point.
#ifndef KESTRUM_DLOADING_H
#define KESTRUM_DLOADING_H

#include <string>

#include <ltdl.h>

namespace Kestrum {

class ErrorLog;

// Starts libltdl and adds the current directory to its search path; a
// failure is only a warning on log.
void InitDynamicLoader(ErrorLog& log);
void ExitDynamicLoader();

// Both end the process with status 1 when libltdl fails. A plug-in is
// looked for on the search path, then in the folder of the library
// metaclasses installed with ksc (<prefix>/lib/kestrum/metaclasses).
lt_dlhandle LoadSoLib(const char* file);
void* LookupSymbol(lt_dlhandle handle, const char* symbol);

// The name of a plug-in entry point: prefix, "_", name.
std::string generate_symbol(const char* prefix, const std::string& name);

}

#endif
