#include "Metaclass.h"

#include <iostream>
#include <string>

#include "MetacompilerConfiguration.h"
#include "TheMetaclassRegistry.h"
#include "parser/Ptree.h"

namespace Kestrum {

MetacompilerConfiguration* Metaclass::s_metacompilerConfiguration_ = nullptr;

namespace {

const MetacompilerConfiguration* Config() { return Metaclass::s_metacompilerConfiguration_; }

bool Verbose() { return Config() != nullptr && Config()->VerboseMode(); }
bool LibtoolPlugins() { return Config() != nullptr && Config()->LibtoolPlugins(); }

}  // namespace

void Metaclass::SetConfiguration(MetacompilerConfiguration* config) { s_metacompilerConfiguration_ = config; }

void Metaclass::Load(const char* name, int length)
{
    if (!LibtoolPlugins())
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
    if (name != nullptr && !TheMetaclassRegistry().AlreadyRecorded(name))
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
