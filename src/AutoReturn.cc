#include "AutoReturn.h"

#include <algorithm>

#include "Bind.h"
#include "Environment.h"
#include "TypeInfo.h"
#include "Walker.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

std::vector<AutoReturn::Active> AutoReturn::active_;
int AutoReturn::work_ = 0;

namespace {

// Whether the node declares a name for the statements after it (a
// declaration, a condition or range-for variable, a catch parameter, a
// typedef, a using-declaration or -directive, a class): a return expression
// typed only in the function's scope would miss such a name and could find
// another entity of that name around.
bool Declares(Ptree* p)
{
    int kind = p->What();
    if (kind == ntName || kind == ntFstyleCast)
        return false;
    return (kind >= ntDeclarator && kind <= ntAliasDecl) || kind == ntRangeForStatement
        || kind == ntInitCondition || kind == ntTryStatement || kind == ntUsingEnum;
}

}

bool AutoReturn::DeclaredConst(const char* returned)
{
    if (*returned == 'R' || *returned == 'O')
        ++returned;
    for (; *returned == 'C' || *returned == 'V'; ++returned)
        if (*returned == 'C')
            return true;
    return false;
}

Ptree* AutoReturn::SingleReturn(Ptree* body)
{
    std::vector<Ptree*> pending(1, body);
    Ptree* found = 0;
    int cells = 0;
    while (!pending.empty()) {
        Ptree* p = pending.back();
        pending.pop_back();
        if (p == 0 || p->IsLeaf() || p->IsA(ntLambdaExpr))
            continue;
        if (++cells > MaxCells || Declares(p))
            return 0;
        if (p->IsA(ntReturnStatement)) {
            // return expr ; or return ; (and co_return, which deduces nothing)
            if (found != 0 || !PtreeUtil::Eq(PtreeUtil::First(p), "return")
                || PtreeUtil::Length(p) != 3)
                return 0;
            found = p;
            continue;
        }
        pending.push_back(p->Cdr());
        pending.push_back(p->Car());
    }
    return found != 0 ? PtreeUtil::Second(found) : 0;
}

bool AutoReturn::Enter(const Active& function)
{
    if (active_.empty())
        work_ = 0;
    if (active_.size() >= MaxDepth || ++work_ > MaxWork
        || std::find(active_.begin(), active_.end(), function) != active_.end())
        return false;
    active_.push_back(function);
    return true;
}

bool AutoReturn::Deduce(Bind* bind, Environment* where, char* returned, TypeInfo& result)
{
    result.Unknown();
    bool pointer;
    if (bind->What() != Bind::isVarName || !TypeInfo::DeclaresAuto(returned, pointer))
        return false;
    BindVarName* function = static_cast<BindVarName*>(bind);
    Ptree* expression = SingleReturn(function->Body());
    Ptree* params;
    if (expression == 0
        || !PtreeUtil::GetArgDeclList(static_cast<PtreeDeclarator*>(function->Declarator()), params)
        || !Enter(Active(bind, where)))
        return false;
    // From the arena, as the scope it opens is: types read in that scope
    // may keep it (and it, its walker) after this call.
    Walker* walker = new Walker(where);
    Walker::TranslateArgDeclList2(true, walker->env, false, false, 0, params);
    walker->Typeof(expression, result);
    active_.pop_back();
    bool const_object = RefersToConst(result);
    if (!Walker::DeduceVariableType(returned, result))
        return false;
    bool reference = *returned == 'R' || *returned == 'O';
    if (DeclaredConst(returned) || (reference && const_object))
        result.AddConst();
    // In a const member function the members named are const, which their
    // types as typed here do not show: a reference or pointer result that
    // does not show it either may have lost it.
    char* function_type = bind->GetEncodedType();
    if ((reference || pointer) && *function_type == 'C' && !RefersToConst(result))
        result.Unknown();
    return result.WhatIs() != UndefType;
}

bool AutoReturn::RefersToConst(TypeInfo t)
{
    if (t.IsReferenceType() || t.IsPointerType())
        t.Dereference();
    return t.IsConst();
}

}
