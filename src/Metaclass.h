// The metaclass of metaclasses. So far it holds the run's configuration for
// generated metaclass code and the loading of metaclass plug-ins.
#ifndef KESTRUM_METACLASS_H
#define KESTRUM_METACLASS_H

#include "Class.h"
#include "dloading.h"

namespace Kestrum {

class MetacompilerConfiguration;
class Ptree;

class Metaclass : public Class {
public:
    static bool Initialize() { return true; }

    // main publishes the configuration for the run and clears it at the end.
    static void SetConfiguration(MetacompilerConfiguration* config);

    // Loads the plug-in of the metaclass named by the first length
    // characters at name, when plug-ins are enabled.
    static void Load(const char* name, int length);
    // Loads the plug-in of the metaclass named by a leaf unless registered.
    static void Load(Ptree* name);
    // LoadSoLib with the verbose echo.
    static lt_dlhandle LoadSoLib(const char* file);
    static void* LookupSymbol(lt_dlhandle handle, const char* symbol);

    static MetacompilerConfiguration* s_metacompilerConfiguration_;
};

}

#endif
