/*
 * Keeps three static function pointers, null until installed, and sends lookups and bindings
 * through them after testing both the argument and the pointer.
 */
#include "MetaobjectAccess.h"

#include "Environment.h"

namespace Kestrum {

MetaobjectAccess::ScopeFunction MetaobjectAccess::scope_ = 0;
MetaobjectAccess::NameFunction MetaobjectAccess::name_ = 0;
MetaobjectAccess::BindFunction MetaobjectAccess::bind_ = 0;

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

void MetaobjectAccess::InstallBinder(BindFunction bind)
{
    bind_ = bind;
}

void MetaobjectAccess::BindScope(Class* c, Environment* e)
{
    if (c == 0 || e == 0)
        return;
    // Done before the binder runs, so a binder that looks at e finds c there; this link is made
    // even with no binder installed.
    e->SetMetaobject(c);
    if (bind_ != 0)
        bind_(c, e);
}

}
