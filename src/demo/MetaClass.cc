#include "demo/MetaClass.h"

#include "MetaclassRegistry.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

MetaClass::~MetaClass() {}

char* MetaClass::MetaclassName()
{
    static char name[] = "MetaClass";
    return name;
}

bool MetaClass::Initialize() { return true; }

int MetaClass::LookupDemonTypeForAttribute(Ptree* member)
{
    if (PtreeUtil::Eq(member, "c"))
        return 1;
    if (PtreeUtil::Eq(member, "f"))
        return 2;
    return WrapperClass::LookupDemonTypeForAttribute(member);
}

namespace {

// This unit registers WrapperClass as well, with a factory of its own: the
// registry keeps whichever record arrives first, and both make the same
// metaclass.
Class* CreateWrapperClass(Ptree* def, Ptree* marg)
{
    Class* c = new WrapperClass;
    c->InitializeInstance(def, marg);
    return c;
}

Class* CreateMetaClass(Ptree* def, Ptree* marg)
{
    Class* c = new MetaClass;
    c->InitializeInstance(def, marg);
    return c;
}

MetaclassRegistration wrapperClassRegistration("WrapperClass", CreateWrapperClass,
                                               WrapperClass::Initialize, 0);
MetaclassRegistration metaClassRegistration("MetaClass", CreateMetaClass, MetaClass::Initialize,
                                            0);

}

}
