// The metaclass of metaclasses: completes a metaclass definition and makes it
// known to the registry (factory, registration, plug-in entry points), and
// loads metaclass plug-ins.
#ifndef KESTRUM_METACLASS_H
#define KESTRUM_METACLASS_H

#include <string>

#include "Class.h"
#include "dloading.h"

namespace Kestrum {

class Environment;
class Member;
class MetacompilerConfiguration;
class Ptree;

class Metaclass : public Class {
public:
    Metaclass();
    virtual ~Metaclass();

    virtual char* MetaclassName();
    // Checks the metaclass definition, adds Initialize and MetaclassName, and
    // appends the factory, the registration and, for a plug-in, the init file
    // and the registration entry point; a plug-in named after another
    // metaclass gets only the members, since that metaclass is its base.
    virtual void TranslateClass(Environment* env);
    // Appends the plug-in's registration entry point after the out-of-line
    // definition of the first own virtual function.
    virtual void TranslateMemberFunction(Environment* env, Member& m);

    static bool Initialize() { return true; }
    // Class, Metaclass, TemplateClass and QuoteClass.
    static bool IsBuiltinMetaclass(Ptree* name);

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

private:
    void CheckObsoleteness();
    void AppendRegistration(Environment* env);
    void InsertInitialize();
    Ptree* GetFinalizer();
    int FindFirstNotInlinedVirtualFunction();
    void AppendHousekeepingCode(Environment* env, Ptree* name, Ptree* creator, Ptree* finalizer);
    void ProduceInitFile(Ptree* name);
    std::string InitFileText(const std::string& name);
    // Whether the member named is declared by this metaclass itself.
    bool LookupOwnMember(const char* name, Member& m);

    Ptree* new_function_name;
    int first_not_inlined_vf;
};

}

#endif
