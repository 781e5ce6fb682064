// How scopes and types reach into a class metaobject: the scope of its class
// body and its name. The metaobject protocol installs the two accessors;
// until it does, a metaobject answers neither (null).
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

    // Installs the accessors; a null function answers null.
    static void Install(ScopeFunction scope, NameFunction name);
    // The scope of the class body of c, or null (also for a null c).
    static Environment* ScopeOf(Class* c);
    // The name of the class of c as written, or null (also for a null c).
    static Ptree* NameOf(Class* c);

private:
    static ScopeFunction scope_;
    static NameFunction name_;
};

}

#endif
