#include "dloading.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "DynamicMopMetaclassLoader.h"
#include "GenericMsg.h"
#include "Metaclass.h"
#include "MetacompilerConfiguration.h"
#include "TheMetaclassRegistry.h"
#include "parser/Ptree.h"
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

void DynamicMopMetaclassLoader::LoadMetaclass(const char* name) const
{
    if (name != nullptr && *name != '\0' && !TheMetaclassRegistry().AlreadyRecorded(name))
        Metaclass::Load(name, static_cast<int>(std::strlen(name)));
}

void LoadMetaclass(char* name) { DynamicMopMetaclassLoader().LoadMetaclass(name); }

MetacompilerConfiguration* Metaclass::s_metacompilerConfiguration_ = nullptr;

void Metaclass::SetConfiguration(MetacompilerConfiguration* config) { s_metacompilerConfiguration_ = config; }

namespace {

bool Verbose()
{
    return Metaclass::s_metacompilerConfiguration_ != nullptr &&
           Metaclass::s_metacompilerConfiguration_->VerboseMode();
}

}  // namespace

void Metaclass::Load(const char* name, int length)
{
    if (s_metacompilerConfiguration_ == nullptr || !s_metacompilerConfiguration_->LibtoolPlugins())
        return;
    const std::string metaclass(name, length);
    lt_dlhandle init = LoadSoLib((metaclass + "-init.la").c_str());
    typedef char* (*InitFunction)();
    reinterpret_cast<InitFunction>(LookupSymbol(init, generate_symbol("kesx_init", metaclass).c_str()))();
    lt_dlhandle library = LoadSoLib((metaclass + ".la").c_str());
    if (Verbose())
        std::cerr << "Initialize.. ";
    typedef void (*RegisterFunction)();
    reinterpret_cast<RegisterFunction>(
        LookupSymbol(library, generate_symbol("kesx_register", metaclass).c_str()))();
    if (Verbose())
        std::cerr << "Done.\n";
}

void Metaclass::Load(Ptree* name)
{
    if (!TheMetaclassRegistry().AlreadyRecorded(name))
        Load(name->GetPosition(), name->GetLength());
}

lt_dlhandle Metaclass::LoadSoLib(const char* file)
{
    if (Verbose())
        std::cerr << "Load " << file << ".. ";
    return Kestrum::LoadSoLib(file);
}

void* Metaclass::LookupSymbol(lt_dlhandle handle, const char* symbol)
{
    return Kestrum::LookupSymbol(handle, symbol);
}

}
