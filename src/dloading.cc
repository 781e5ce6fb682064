#include "dloading.h"

#include <cstdlib>
#include <iostream>

#include "GenericMsg.h"
#include "parser/ErrorLog.h"

namespace Kestrum {

void InitDynamicLoader(ErrorLog& log)
{
    if (lt_dlinit() != 0) {
        log.Report(GenericMsg(Msg::Warning, SourceLocation(), "warning: cannot initialize dynamic loader"));
        return;
    }
    lt_dladdsearchdir(".");
}

void ExitDynamicLoader() { lt_dlexit(); }

namespace {

const char* LoaderError()
{
    const char* error = lt_dlerror();
    return error != nullptr ? error : "unknown error";
}

}  // namespace

lt_dlhandle LoadSoLib(const char* file)
{
    lt_dlhandle handle = lt_dlopen(file);
    if (handle == nullptr) {
        std::cerr << "lt_dlopen(" << file << ") failed: " << LoaderError() << '\n';
        std::exit(1);
    }
    return handle;
}

void* LookupSymbol(lt_dlhandle handle, const char* symbol)
{
    void* address = lt_dlsym(handle, symbol);
    if (address == nullptr) {
        std::cerr << "lt_dlsym() failed (non metaclass?): " << LoaderError() << '\n';
        std::exit(1);
    }
    return address;
}

std::string generate_symbol(const char* prefix, const std::string& name)
{
    return std::string(prefix) + "_" + name;
}

}
