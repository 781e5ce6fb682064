#include "AutoReturn.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Bind.h"
#include "EncodingUtil.h"
#include "Environment.h"
#include "FunctionTemplateCall.h"
#include "PtreeTypeUtil.h"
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

Bind* AutoReturn::Definition(const std::vector<Bind*>& entries)
{
    Bind* defined = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        char* type = entries[i]->GetEncodedType();
        if (type == 0 || std::strcmp(type, entries[0]->GetEncodedType()) != 0)
            return 0;
        BindVarName* function = dynamic_cast<BindVarName*>(entries[i]);
        if (function != 0 && function->Body() != 0)
            defined = function;
    }
    return defined;
}

bool AutoReturn::DeduceCall(Walker* walker, Ptree* fun, Ptree* args, char* returned,
                            TypeInfo& result)
{
    std::string called;
    if (fun != 0 && fun->IsLeaf())
        called = PtreeTypeUtil::EncodedName(fun);
    else if (fun != 0 && fun->IsA(ntName) && fun->GetEncodedName() != 0)
        called = fun->GetEncodedName();
    if (called.empty())
        return false;
    Environment* scope = walker->env;
    int len;
    char* last = EncodingUtil::GetBaseName(&called[0], len, scope);
    if (last == 0 || scope == 0 || *last == 'T')
        return false;
    // The entries of the name in the nearest scope that has it.
    bool qualified = called[0] == 'Q';
    std::vector<Bind*> entries;
    Environment* where = scope;
    for (; where != 0; where = qualified ? 0 : where->GetOuterEnvironment()) {
        Bind* bind;
        int nth = 0;
        while (where->NextOwnEntry(last, len, bind, nth))
            entries.push_back(bind);
        if (!entries.empty())
            break;
    }
    Bind* defined = entries.empty() ? 0 : Definition(entries);
    if (defined == 0)
        return false;
    // A call by an unqualified name also finds the functions of the
    // arguments' classes' namespaces.
    for (Ptree* rest = PtreeUtil::Second(args); !qualified && rest != 0;
         rest = PtreeUtil::ListTail(rest, 2)) {
        TypeInfo t;
        walker->Typeof(rest->IsLeaf() ? rest : rest->Car(), t);
        if (t.IsReferenceType())
            t.Dereference();
        if (FunctionTemplateCall::FoundWithArgument(t, last, len, where))
            return false;
        if (rest->IsLeaf())
            break;
    }
    return Deduce(defined, where, returned, result);
}

bool AutoReturn::RefersToConst(TypeInfo t)
{
    if (t.IsReferenceType() || t.IsPointerType())
        t.Dereference();
    return t.IsConst();
}

}
