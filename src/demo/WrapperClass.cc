/*
 * Extends class translation so that a member write through an object is followed by a call to a
 * generated tweak_ method, which recomputes the other temperature. TranslateClass adds those
 * methods, while both TranslateMemberWrite overloads let Class translate the write first and then
 * pass the result to WrapWithDemon.
 */
#include "demo/WrapperClass.h"

#include "Environment.h"
#include "MetaclassRegistry.h"
#include "TypeInfo.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

WrapperClass::~WrapperClass() {}

char* WrapperClass::MetaclassName()
{
    static char name[] = "WrapperClass";
    return name;
}

bool WrapperClass::Initialize() { return true; }

Ptree* WrapperClass::CreateMemberC() { return Ptree::Make("m_C"); }

Ptree* WrapperClass::CreateMemberF() { return Ptree::Make("m_F"); }

Ptree* WrapperClass::CreateDemonC(char* s)
{
    // Both %s take s: "c" gives tweak_c, which reads m_C.c, so 100 there stores 1.8 * 100 + 32 =
    // 212 in m_F.f.
    return Ptree::Make("public:  void tweak_%s () {m_F.f = ((1.8 * m_C.%s) + 32);}\n", s, s);
}

Ptree* WrapperClass::CreateDemonF(char* s)
{
    // The inverse: 212 in m_F.f gives (212 - 32) / 1.8 = 100.
    return Ptree::Make("public:  void tweak_%s () {m_C.c = ((m_F.%s - 32) / 1.8);}\n", s, s);
}

void WrapperClass::TranslateClass(Environment* env)
{
    Class::TranslateClass(env);
    TypeInfo t;
    // Only a class with a member m_C gets the demons; others keep just the base translation.
    if (LookupMemberType(CreateMemberC(), t)) {
        char c[] = "c";
        char f[] = "f";
        AppendMember(CreateDemonC(c));
        AppendMember(CreateDemonF(f));
    }
}

Ptree* WrapperClass::TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op,
                                          Ptree* member, Ptree* assign_op, Ptree* expr)
{
    Ptree* result = Class::TranslateMemberWrite(env, object, op, member, assign_op, expr);
    return WrapWithDemon(env, object, member, result);
}

Ptree* WrapperClass::TranslateMemberWrite(Environment* env, Ptree* member, Ptree* assign_op,
                                          Ptree* expr)
{
    Ptree* result = Class::TranslateMemberWrite(env, member, assign_op, expr);
    int demon = LookupDemonTypeForAttribute(member);
    if (demon == 1 || demon == 2)
        return WrapWithDemon(env, member, result);
    return result;
}

// 0 means no demon, so writes without an object keep the base result unless a derived metaclass
// answers 1 or 2.
int WrapperClass::LookupDemonTypeForAttribute(Ptree*) { return 0; }

Ptree* WrapperClass::WrapWithDemon(Environment*, Ptree* member, Ptree* expr)
{
    return Ptree::Make("%p = %p;\n", member, expr);
}

// The mediator is reached with -> when the written object is a pointer. An
// object that is not a declared name (*p, a[i], f()) cannot be looked up; it
// is taken as an object, so the call is written with ".".
Ptree* WrapperClass::WrapWithDemon(Environment* env, Ptree* object, Ptree* member, Ptree* expr)
{
    TypeInfo t;
    const char* accessor = ".";
    if (object->IsLeaf() && env->Lookup(object, t) && t.WhatIs() == PointerType)
        accessor = "->";
    // The demon bodies themselves write through m_C and m_F, so such writes get no tweak_ call;
    // otherwise one demon could trigger the other.
    if (PtreeUtil::Eq(object, "m_C") || PtreeUtil::Eq(object, "m_F"))
        return Ptree::Make("%p;\n", expr);
    // For a pointer object and member c, the write is followed by myMediator -> tweak_c ().
    return Ptree::Make("%p;\nmyMediator %s tweak_%p ()", expr, accessor, member);
}

namespace {

Class* CreateWrapperClass(Ptree* def, Ptree* marg)
{
    Class* c = new WrapperClass;
    c->InitializeInstance(def, marg);
    return c;
}

MetaclassRegistration wrapperClassRegistration("WrapperClass", CreateWrapperClass,
                                               WrapperClass::Initialize, 0);

}

}
