#include "TheMetaclassRegistry.h"

#include "Metaclass.h"

namespace Kestrum {

namespace {

Class* CreateMetaclass(Ptree* def, Ptree* marg)
{
    Class* metaobject = new Metaclass;
    metaobject->InitializeInstance(def, marg);
    return metaobject;
}

// The registry starts with the metaclass of metaclasses, which a class
// derived from Class inherits as its metaclass.
MetaclassRegistry* MakeRegistry()
{
    static MetaclassRegistry registry;
    registry.Add("Metaclass", CreateMetaclass, Metaclass::Initialize, 0);
    return &registry;
}

}  // namespace

MetaclassRegistry& TheMetaclassRegistry()
{
    static MetaclassRegistry* registry = MakeRegistry();
    return *registry;
}

}
