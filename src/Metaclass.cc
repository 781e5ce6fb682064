#include "Metaclass.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Member.h"
#include "MetacompilerConfiguration.h"
#include "TheMetaclassRegistry.h"
#include "driver.h"
#include "driverfiles.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

MetacompilerConfiguration* Metaclass::s_metacompilerConfiguration_ = nullptr;

namespace {

const char* const builtinMetaclasses[] = {"Class", "Metaclass", "TemplateClass", "QuoteClass"};

// Without a published configuration (code driving the metaobjects outside a
// run of ksc), a metaclass is registered statically and built into no
// plug-in: the defaults of the command line.
const MetacompilerConfiguration* Config() { return Metaclass::s_metacompilerConfiguration_; }

bool Verbose() { return Config() != nullptr && Config()->VerboseMode(); }
bool StaticInitialization() { return Config() == nullptr || Config()->StaticInitialization(); }
bool MakeSharedLibrary() { return Config() != nullptr && Config()->MakeSharedLibrary(); }
bool ExternalDriver() { return Config() != nullptr && Config()->ExternalDriver(); }
bool LibtoolPlugins() { return Config() != nullptr && Config()->LibtoolPlugins(); }

std::string Text(Ptree* p)
{
    return p == nullptr ? std::string() : std::string(p->ToString());
}

// The metaclass a base specifier names, as the registry knows it: the
// class name without the scopes that qualify it (Kestrum::Class is Class).
std::string RegisteredName(Ptree* base)
{
    Ptree* name = base;
    if (base != nullptr && !base->IsLeaf() && PtreeUtil::Length(base) >= 2 &&
        PtreeUtil::Eq(PtreeUtil::Nth(base, PtreeUtil::Length(base) - 2), "::"))
        name = PtreeUtil::Last(base)->Car();
    return Text(name);
}

// The factory of metaobjects of the metaclass name.
Ptree* FactoryCode(Ptree* creator, Ptree* name)
{
    return Ptree::Make("static Class* %p(Ptree* def, Ptree* marg)\n{\n"
                       "    Class* c = new %p;\n"
                       "    c->InitializeInstance(def, marg);\n"
                       "    return c;\n}\n\n",
                       creator, name);
}

// The static object that registers the metaclass name at start-up.
Ptree* RegistrationCode(Ptree* object, Ptree* name, Ptree* creator, Ptree* finalizer)
{
    return Ptree::Make("static MetaclassRegistration %p(\"%p\", %p,\n"
                       "    %p::Initialize, %p);\n\n",
                       object, name, creator, name, finalizer);
}

// Whether this unit registers the metaclass name. A unit built into the
// plug-in of one metaclass (-m<Name>) registers that one only: any other
// metaclass it sees (a base, through its header) is registered by the
// plug-in named after it. Any other unit registers every one.
bool RegisteredHere(const std::string& name)
{
    if (!MakeSharedLibrary())
        return true;
    const std::string plugin = Config()->SharedLibraryName();
    return plugin.empty() || plugin == name;
}

bool IsBuiltinName(const std::string& name)
{
    for (const char* builtin : builtinMetaclasses)
        if (name == builtin)
            return true;
    return false;
}

}  // namespace

Metaclass::Metaclass() : new_function_name(nullptr), first_not_inlined_vf(-1) {}

Metaclass::~Metaclass() {}

char* Metaclass::MetaclassName()
{
    static char name[] = "Metaclass";
    return name;
}

bool Metaclass::IsBuiltinMetaclass(Ptree* name)
{
    for (const char* builtin : builtinMetaclasses)
        if (PtreeUtil::Eq(name, builtin))
            return true;
    return false;
}

void Metaclass::SetConfiguration(MetacompilerConfiguration* config) { s_metacompilerConfiguration_ = config; }

void Metaclass::TranslateClass(Environment* env)
{
    if (!IsBuiltinMetaclass(Name())) {
        CheckObsoleteness();
        InsertInitialize();
        AppendMember(Ptree::Make("public: char* MetaclassName() {\n    return const_cast<char*>(\"%p\"); }\n", Name()));
        if (RegisteredHere(Text(Name())))
            AppendRegistration(env);
    }
    Class::TranslateClass(env);
}

// The factory, the static registration object and, for a plug-in, the init
// file and the entry point.
void Metaclass::AppendRegistration(Environment* env)
{
    Ptree* creator = PtreeUtil::GenSym();
    Ptree* registration = PtreeUtil::GenSym();
    Ptree* finalizer = GetFinalizer();
    AppendAfterToplevel(env, FactoryCode(creator, Name()));
    if (StaticInitialization())
        AppendAfterToplevel(env, RegistrationCode(registration, Name(), creator, finalizer));
    if (MakeSharedLibrary()) {
        ProduceInitFile(Name());
        first_not_inlined_vf = FindFirstNotInlinedVirtualFunction();
        new_function_name = creator;
        if (first_not_inlined_vf < 0)
            AppendHousekeepingCode(env, Name(), creator, finalizer);
    }
}

// Only the definition of the function chosen by TranslateClass gets the
// entry point. Without one chosen (no plug-in is being made, or the entry
// point already follows the class) nothing is appended: a member that
// cannot be found in the member list (Nth() is -1 too) must not add a
// second entry point, or one without a factory.
void Metaclass::TranslateMemberFunction(Environment* env, Member& m)
{
    if (first_not_inlined_vf < 0 || m.Nth() != first_not_inlined_vf)
        return;
    if (m.IsInline())
        ErrorMessage("This member function should not be inlined: ", m.Name(), m.ArgumentList());
    else
        AppendHousekeepingCode(env, Name(), new_function_name, GetFinalizer());
}

bool Metaclass::LookupOwnMember(const char* name, Member& m)
{
    return LookupMember(name, m, 0) && m.Supplier() == this;
}

void Metaclass::CheckObsoleteness()
{
    Member m;
    if (LookupOwnMember("Finalize", m))
        WarningMessage("Finalize() is obsolete.  Use FinalizeInstance() in ", Name(), Definition());
}

void Metaclass::InsertInitialize()
{
    Member m;
    if (LookupOwnMember("Initialize", m)) {
        if (!m.IsStatic())
            ErrorMessage("Initialize() must be static in ", Name(), Definition());
        return;
    }
    AppendMember(Ptree::Make("public: static bool Initialize() { return 1; }\n"));
}

Ptree* Metaclass::GetFinalizer()
{
    Member m;
    if (!LookupOwnMember("FinalizeClass", m))
        return Ptree::Make("0");
    if (!m.IsStatic())
        ErrorMessage("FinalizeClass() must be static in ", Name(), Definition());
    return Ptree::Make("%p::FinalizeClass", Name());
}

int Metaclass::FindFirstNotInlinedVirtualFunction()
{
    Member m;
    for (int i = 0; NthMember(i, m); ++i)
        if (m.IsFunction() && m.IsVirtual() && !m.IsInline() && m.Supplier() == this)
            return i;
    WarningMessage("a metaclass should include at least one not-inlined virtual function: ", Name(), Name());
    return -1;
}

void Metaclass::AppendHousekeepingCode(Environment* env, Ptree* name, Ptree* creator, Ptree* finalizer)
{
    AppendAfterToplevel(env, Ptree::Make("extern \"C\" {\n"
                                         "void kesx_register_%p()\n{\n"
                                         "    TheMetaclassRegistry().Add(\"%p\", %p,\n"
                                         "        %p::Initialize, %p);\n}\n}\n",
                                         name, name, creator, name, finalizer));
}

void Metaclass::ProduceInitFile(Ptree* name)
{
    const std::string file = Text(Ptree::Make("%p-init.cc", name));
    if (Verbose())
        std::cerr << "Produce " << file << " ..\n";
    const std::string text = InitFileText(Text(name));
    // The init file is an output like any other: it never replaces an input
    // (ksc -mM M-init.cc is refused, fatally), and it is renamed into place
    // only when written completely.
    if (Config() != nullptr)
        CheckNotAnInput(file, InputsOf(Config()), Config()->ErrorLog());
    OutputFile out(file);
    bool written = out.Open();
    if (written) {
        out.Stream() << text;
        written = out.Commit();
    }
    // A file that cannot be written completely is as useless as one that
    // cannot be created.
    if (!written) {
        std::perror(file.c_str());
        std::exit(1);
    }
    if (!ExternalDriver())
        RunSoCompiler(file.c_str(), *Config());
    else
        std::cerr << "#attn-external-driver compile-plugin-init " << file << " " << Text(name) << "-init\n"
                  << "#attn-external-driver plugin-name " << Text(name) << '\n';
}

// The init function loads the metaclasses this one derives from. The
// built-in metaclasses are part of ksc, never plug-ins to load.
std::string Metaclass::InitFileText(const std::string& name)
{
    std::string text = "namespace Kestrum {\nextern void LoadMetaclass(char*);\n}\n";
    text += "extern \"C\" {char* kesx_init_" + name + "(){\n";
    for (int i = 0; Ptree* base = NthBaseClassName(i); ++i) {
        const std::string baseName = RegisteredName(base);
        if (!IsBuiltinName(baseName))
            text += "  Kestrum::LoadMetaclass(const_cast<char*>(\"" + baseName + "\"));\n";
    }
    return text + "    return 0;\n}\n}\n";
}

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
