// How scopes and types reach into a class metaobject: the scope of its class
// body and its name, and how the walker binds a class scope to it. The
// metaobject protocol installs the accessors; until it does, a metaobject
// answers neither (null) and learns nothing of its scope.
#ifndef KESTRUM_METAOBJECTACCESS_H
#define KESTRUM_METAOBJECTACCESS_H

namespace Kestrum {

class Class;
class Environment;
class Ptree;

class MetaobjectAccess {
public:
    typedef Environment* (*ScopeFunction)(Class* c);
    typedef Ptree* (*NameFunction)(Class* c);
    typedef void (*BindFunction)(Class* c, Environment* e);

    // Installs the accessors; a null function answers null.
    static void Install(ScopeFunction scope, NameFunction name);
    // The scope of the class body of c, or null (also for a null c).
    static Environment* ScopeOf(Class* c);
    // The name of the class of c as written, or null (also for a null c).
    static Ptree* NameOf(Class* c);

    // Installs how a metaobject is told the scope of its class body.
    static void InstallBinder(BindFunction bind);
    // Binds the class scope e and the metaobject c to each other: c becomes
    // the metaobject of e, and the installed binder gives e to c. Nothing
    // happens for a null c or e.
    static void BindScope(Class* c, Environment* e);

private:
    static ScopeFunction scope_;
    static NameFunction name_;
    static BindFunction bind_;
};

}

#endif
