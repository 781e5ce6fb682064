// The metaclass Interface (see Interface.h). Its first virtual function
// defined here, out of line, is followed by the plug-in's registration
// entry point when ksc -mInterface translates this file.
#include "Interface.h"

#include <string>

#include "DeclaredMetaclass.h"
#include "WhereDeclared.h"

// A class derived from an interface has the metaclass too, by inheritance:
// it implements the interface, and is left as written.
void Interface::TranslateClass(Environment* env)
{
    if (!KestrumLibrary::DeclaredMetaclass(env, this))
        return;
    bool hasDestructor = false;
    Member m;
    for (int i = 0; NthMember(i, m); ++i)
        if (m.Supplier() == this && CheckMember(env, m))
            hasDestructor = true;
    if (!hasDestructor)
        AppendMember(Ptree::Make("public:\n    virtual ~%p() { }\n", Name()));
}

// Constructors are allowed: an interface may need one to be derived from
// with arguments of its own bases.
bool Interface::CheckMember(Environment* env, Member& m)
{
    if (!m.IsFunction()) {
        Report(env, "an Interface class has a data member: ", m);
        return false;
    }
    if (m.IsDestructor()) {
        if (!m.IsVirtual())
            Report(env, "the destructor of an Interface class is not virtual: ", m);
        return true;
    }
    if (!m.IsConstructor() && !m.IsPureVirtual())
        Report(env, "a member function of an Interface class is not pure virtual: ", m);
    return false;
}

// A destructor is found by its '~', since the constructors share its name.
void Interface::Report(Environment* env, const char* message, Member& m)
{
    Ptree* name = m.Name();
    std::string written = m.IsDestructor() ? "~" : name->ToString();
    ErrorMessage(env, message, name, KestrumLibrary::WhereDeclared(this, written, m.IsFunction()));
}
