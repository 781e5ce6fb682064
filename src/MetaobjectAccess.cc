#include "MetaobjectAccess.h"

namespace Kestrum {

MetaobjectAccess::ScopeFunction MetaobjectAccess::scope_ = 0;
MetaobjectAccess::NameFunction MetaobjectAccess::name_ = 0;

void MetaobjectAccess::Install(ScopeFunction scope, NameFunction name)
{
    scope_ = scope;
    name_ = name;
}

Environment* MetaobjectAccess::ScopeOf(Class* c)
{
    return c != 0 && scope_ != 0 ? scope_(c) : 0;
}

Ptree* MetaobjectAccess::NameOf(Class* c)
{
    return c != 0 && name_ != 0 ? name_(c) : 0;
}

}
