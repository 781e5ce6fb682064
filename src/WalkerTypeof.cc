// Walker: the static types of expressions.
#include "Walker.h"

#include <string>

#include "AutoReturn.h"
#include "Environment.h"
#include "FunctionTemplateCall.h"
#include "MemberCall.h"
#include "PtreeTypeUtil.h"
#include "TypeInfo.h"
#include "parser/Ptree.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

// Member accesses nested deeper than this are not followed to their object.
const int MaxNamesObjectDepth = 64;

}

void Walker::TypeofPtree(Ptree*, TypeInfo& t)
{
    t.Unknown();
}

void Walker::TypeofComma(Ptree* exp, TypeInfo& t)
{
    Typeof(Third(exp), t);
}

void Walker::TypeofAssign(Ptree* exp, TypeInfo& t)
{
    Typeof(First(exp), t);
}

void Walker::TypeofCond(Ptree* exp, TypeInfo& t)
{
    Typeof(Third(exp), t);
}

// The type of the left operand, unless that is an object of a class: a
// class's operator, member or not, may give any type, and which one a call
// chooses depends on the right operand's type and on functions found by
// the operands' namespaces, so the type is unknown.
void Walker::TypeofInfix(Ptree* exp, TypeInfo& t)
{
    Typeof(First(exp), t);
    if (MemberCall::IsClassObject(t))
        t.Unknown();
}

void Walker::TypeofPm(Ptree* exp, TypeInfo& t)
{
    Typeof(Third(exp), t);
    t.Dereference();
}

// ( type-name ) operand, the type name being [type-specifier declarator].
void Walker::TypeofCast(Ptree* exp, TypeInfo& t)
{
    Ptree* decl = Second(Second(exp));
    t.Set(decl == 0 ? 0 : decl->GetEncodedType(), env);
}

void Walker::TypeofUnary(Ptree* exp, TypeInfo& t)
{
    Typeof(Second(exp), t);
    Ptree* op = First(exp);
    if (Eq(op, '*') && !IsThis(Second(exp)) && MemberCall::IsClassObject(t))
        MemberCall::Call(t, "*", 0, t, NamesObject(Second(exp)));
    else if (Eq(op, '*'))
        t.Dereference();
    else if (Eq(op, '&'))
        t.Reference();
}

void Walker::TypeofThrow(Ptree*, TypeInfo& t)
{
    t.SetVoid();
}

// noexcept ( expr ) has the shape of sizeof and the type bool.
void Walker::TypeofSizeof(Ptree* exp, TypeInfo& t)
{
    static char bool_type[] = "b";
    if (Eq(First(exp), "noexcept"))
        t.Set(bool_type, 0);
    else
        t.SetInt();
}

void Walker::TypeofTypeid(Ptree*, TypeInfo& t)
{
    t.SetTypeInfo(env->GetBottom());
}

void Walker::TypeofTypeof(Ptree*, TypeInfo& t)
{
    t.SetInt();
}

// A new-expression has the type pointer to the allocated type.
void Walker::TypeofNew(Ptree* exp, TypeInfo& t)
{
    Ptree* userkey;
    Ptree* scope;
    Ptree* p = SkipNewPrefix(exp, userkey, scope);
    Ptree* decl = NewDeclaratorOf(Third(p));
    t.Set(decl == 0 ? 0 : decl->GetEncodedType(), env);
    t.Reference();
}

void Walker::TypeofDelete(Ptree*, TypeInfo& t)
{
    t.SetVoid();
}

void Walker::TypeofThis(Ptree*, TypeInfo& t)
{
    t.Set(env->LookupThis());
}

// A type name used as an expression (T(x) read as a call) is taken as a
// pointer to the type, so that the call's dereference gives T itself.
void Walker::TypeofVariable(Ptree* exp, TypeInfo& t)
{
    bool is_type_name;
    if (env->Lookup(exp, is_type_name, t) && is_type_name)
        t.Reference();
}

void Walker::TypeofFstyleCast(Ptree* exp, TypeInfo& t)
{
    t.Set(exp->GetEncodedType(), env);
}

void Walker::TypeofArray(Ptree* exp, TypeInfo& t)
{
    Typeof(First(exp), t);
    if (!IsThis(First(exp)) && MemberCall::IsClassObject(t))
        MemberCall::Call(t, "[]", 1, t, NamesObject(First(exp)));
    else
        t.Dereference();
}

// A function gives its return type with one dereference; a pointer to a
// function needs two. A named cast gives its target type.
void Walker::TypeofFuncall(Ptree* exp, TypeInfo& t)
{
    Ptree* fun = First(exp);
    if (char* target = PtreeTypeUtil::NamedCastTarget(fun)) {
        t.Set(target, env);
        return;
    }
    int nargs = ArgumentCount(Rest(exp));
    if (fun != 0 && (fun->IsA(ntDotMemberExpr) || fun->IsA(ntArrowMemberExpr))
        && Third(fun) != 0 && Third(fun)->IsLeaf()) {
        TypeInfo object;
        if (Eq(Second(fun), '.'))
            Typeof(First(fun), object);
        else
            TypeofArrowObject(First(fun), object);
        if (MemberCall::IsClassObject(object)) {
            Ptree* name = Third(fun);
            MemberCall::Call(object, std::string(name->GetPosition(), name->GetLength()).c_str(),
                             nargs, t, !Eq(Second(fun), '.') || NamesObject(First(fun)));
            return;
        }
    }
    Typeof(fun, t);
    // A function template's type is worked out from the call.
    if (t.WhatIs() == UndefType && FunctionTemplateCall::Type(this, fun, Rest(exp), t))
        return;
    if (!IsThis(fun) && MemberCall::IsClassObject(t)) {
        MemberCall::Call(t, "()", nargs, t, NamesObject(fun));
        return;
    }
    if (!t.IsFunction())
        t.Dereference();
    t.Dereference();
    // A function declared auto gives the type of its definition's return.
    Environment* scope;
    char* returned = t.EncodedType(scope);
    bool pointer;
    TypeInfo deduced;
    if (returned != 0 && TypeInfo::DeclaresAuto(returned, pointer)
        && AutoReturn::DeduceCall(this, fun, Rest(exp), returned, deduced))
        t = deduced;
}

void Walker::TypeofPostfix(Ptree* exp, TypeInfo& t)
{
    Typeof(First(exp), t);
}

void Walker::TypeofUserStatement(Ptree*, TypeInfo& t)
{
    t.Unknown();
}

void Walker::TypeofDotMember(Ptree* exp, TypeInfo& t)
{
    Typeof(First(exp), t);
    t.SetMember(Third(exp));
}

void Walker::TypeofArrowMember(Ptree* exp, TypeInfo& t)
{
    TypeofArrowObject(First(exp), t);
    t.SetMember(Third(exp));
}

// this (typed as its class), or an object whose class's operator-> chain
// ends in a pointer, or a pointer: the object that -> reaches.
void Walker::TypeofArrowObject(Ptree* object, TypeInfo& t)
{
    Typeof(object, t);
    if (IsThis(object))
        t.Dereference();
    else
        MemberCall::Arrow(t, t);
}

bool Walker::IsThis(Ptree* exp)
{
    while (exp != 0 && exp->IsA(ntParenExpr))
        exp = Second(exp);
    return exp != 0 && exp->IsA(THIS);
}

bool Walker::NamesObject(Ptree* exp, int depth)
{
    while (exp != 0 && exp->IsA(ntParenExpr))
        exp = Second(exp);
    if (exp == 0 || depth > MaxNamesObjectDepth)
        return false;
    if (exp->IsLeaf())
        return !exp->IsA(THIS) && PtreeTypeUtil::IsIdentifierLeaf(exp);
    if (exp->IsA(ntArrowMemberExpr))
        return true;
    return exp->IsA(ntDotMemberExpr) && NamesObject(First(exp), depth + 1);
}

// ( arguments ): the number of arguments.
int Walker::ArgumentCount(Ptree* args)
{
    Ptree* list = Second(args);
    return list == 0 || list->IsLeaf() ? (list == 0 ? 0 : 1) : (Length(list) + 1) / 2;
}

void Walker::TypeofParen(Ptree* exp, TypeInfo& t)
{
    Typeof(Second(exp), t);
}

// The closure type of a lambda has no name to give.
void Walker::TypeofLambda(Ptree*, TypeInfo& t)
{
    t.Unknown();
}

void Walker::TypeofStaticUserStatement(Ptree*, TypeInfo& t)
{
    t.Unknown();
}

}
