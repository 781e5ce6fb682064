#include "dloading.h"

#include <cstdlib>
#include <filesystem>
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

// Opens file with its symbols visible to the libraries opened after it: a
// plug-in metaclass derived from another one refers to its base's virtual
// table and member functions, which only the base's library defines.
lt_dlhandle OpenGlobal(const char* file)
{
    lt_dladvise advise;
    if (lt_dladvise_init(&advise) != 0)
        return lt_dlopen(file);
    lt_dladvise_global(&advise);
    lt_dlhandle handle = lt_dlopenadvise(file, advise);
    lt_dladvise_destroy(&advise);
    return handle;
}

// The folder of the library metaclasses installed with ksc,
// <prefix>/lib/kestrum/metaclasses for the running <prefix>/bin/ksc; empty
// when the running program cannot be found.
std::filesystem::path LibraryDirectory()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::path();
    return self.parent_path().parent_path() / "lib" / "kestrum" / "metaclasses";
}

}  // namespace

// A plug-in found nowhere on the search path is looked for last among the
// library metaclasses installed with ksc, so that a plug-in of the user's
// of the same name always comes first.
lt_dlhandle LoadSoLib(const char* file)
{
    lt_dlhandle handle = OpenGlobal(file);
    if (handle != nullptr)
        return handle;
    const std::string error = LoaderError();
    const std::filesystem::path library = LibraryDirectory();
    std::error_code fsError;
    if (!library.empty() && std::filesystem::exists(library / file, fsError))
        handle = OpenGlobal((library / file).c_str());
    if (handle == nullptr) {
        std::cerr << "lt_dlopen(" << file << ") failed: " << error << '\n';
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
