#include "FunctionTemplateCall.h"

#include <algorithm>
#include <cstring>

#include "Bind.h"
#include "Class.h"
#include "EncodingUtil.h"
#include "Environment.h"
#include "PtreeTypeUtil.h"
#include "TemplateInstance.h"
#include "ValueArgument.h"
#include "Walker.h"
#include "parser/Ptree.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

char* Copy(const char* from, const char* to)
{
    std::size_t n = static_cast<std::size_t>(to - from);
    char* copy = new char[n + 1];
    std::memcpy(copy, from, n);
    copy[n] = '\0';
    return copy;
}

// The encoded name of the called expression: a simple name, or a qualified
// or template name with its values marked; empty for anything else.
std::string CalledName(Ptree* fun)
{
    if (fun->IsLeaf())
        return PtreeTypeUtil::IsIdentifierLeaf(fun) ? PtreeTypeUtil::EncodedName(fun) : std::string();
    char* encoded = fun->IsA(ntName) ? ValueArgument::Mark(fun->GetEncodedName(), fun) : 0;
    return encoded != 0 ? std::string(encoded) : std::string();
}

// The declarator of the function that the template declaration def
// declares (a declaration without a body has a list of one).
Ptree* FunctionDeclarator(Ptree* def)
{
    Ptree* declarator = Third(Nth(def, 4));
    if (declarator != 0 && !declarator->IsLeaf() && !declarator->IsA(ntDeclarator)
        && Length(declarator) == 1)
        declarator = declarator->Car();
    return declarator != 0 && declarator->IsA(ntDeclarator) ? declarator : 0;
}

}

bool FunctionTemplateCall::Type(Walker* walker, Ptree* fun, Ptree* args, TypeInfo& result)
{
    Environment* env = walker->env;
    std::string called = fun != 0 && env != 0 ? CalledName(fun) : std::string();
    if (called.empty())
        return false;
    Environment* scope = env;
    int len;
    char* last = EncodingUtil::GetBaseName(&called[0], len, scope);
    if (last == 0 || scope == 0)
        return false;
    std::vector<Argument> explicit_args;
    const char* name = last;
    int name_len = len;
    if (*last == 'T') {
        unsigned char* template_name = reinterpret_cast<unsigned char*>(last + 1);
        int args_len;
        unsigned char* targs = EncodingUtil::GetTemplateArguments(template_name, args_len);
        if (targs == 0
            || !SpecializationMatch::Split(reinterpret_cast<char*>(targs), args_len, env,
                                           explicit_args))
            return false;
        SpecializationMatch::WorkOutValues(explicit_args);
        name = reinterpret_cast<char*>(template_name + 1);
        name_len = *template_name - 0x80;
    }
    std::vector<Ptree*> found;
    Environment* where;
    if (!Candidates(scope, name, name_len, called[0] == 'Q', found, where) || found.empty())
        return false;

    std::vector<CallArgument> call;
    for (Ptree* rest = Second(args); rest != 0; rest = ListTail(rest, 2)) {
        Ptree* arg = rest->IsLeaf() ? rest : rest->Car();
        TypeInfo t;
        walker->Typeof(arg, t);
        if (t.IsReferenceType())
            t.Dereference();
        CallArgument a;
        a.lvalue = Walker::NamesObject(arg);
        a.constant = t.IsConst();
        char ref;
        bool constant;
        char* encoded = t.EncodedType(a.type.scope);
        if (encoded == 0 || a.type.scope == 0)
            return false;
        a.type.type = Bare(encoded, ref, constant);
        call.push_back(a);
        // A call by an unqualified name also finds the functions of the
        // argument's class's namespace, which are not looked at here.
        if (called[0] != 'Q' && FoundWithArgument(t, name, name_len, where))
            return false;
        if (rest->IsLeaf())
            break;
    }

    // The best by reference binding; declarations of one template (the
    // same parameters and function type) count once.
    int best = 0;
    int ties = 0;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < found.size(); ++i) {
        Ptree* declarator = FunctionDeclarator(found[i]);
        std::string key = declarator != 0 && declarator->GetEncodedType() != 0
                              ? std::string(declarator->GetEncodedType())
                              : std::string();
        Ptree* params = Third(found[i]);
        char* params_text = params != 0 ? params->ToString() : 0;
        if (params_text != 0) {
            key += '|';
            key += params_text;
            delete[] params_text;
        }
        bool repeated = false;
        for (std::size_t j = 0; j < seen.size() && !repeated; ++j)
            repeated = seen[j] == key;
        if (repeated)
            continue;
        seen.push_back(key);
        TypeInfo returned;
        int score = Viability(found[i], where, explicit_args, call, returned);
        if (score < 0)
            return false;
        if (score > best) {
            best = score;
            ties = 0;
            result = returned;
        } else if (score == best && score > 0) {
            ++ties;
        }
    }
    if (best == 0 || ties > 0 || result.WhatIs() == UndefType) {
        result.Unknown();
        return false;
    }
    return true;
}

bool FunctionTemplateCall::FoundWithArgument(TypeInfo& t, const char* name, int len,
                                             Environment* where)
{
    Class* c = t.ClassMetaobject();
    Environment* inside = c != 0 ? c->GetEnvironment() : 0;
    Environment* around = inside != 0 ? inside->GetOuterEnvironment() : 0;
    Bind* bind;
    int nth = 0;
    return around != 0 && around != where && around->NextOwnEntry(name, len, bind, nth);
}

bool FunctionTemplateCall::Candidates(Environment* scope, const char* name, int len,
                                      bool qualified, std::vector<Ptree*>& found,
                                      Environment*& where)
{
    for (Environment* e = scope; e != 0; e = qualified ? 0 : e->GetOuterEnvironment()) {
        Bind* bind;
        int nth = 0;
        while (e->NextOwnEntry(name, len, bind, nth)) {
            BindTemplateFunction* t = dynamic_cast<BindTemplateFunction*>(bind);
            if (t == 0 || found.size() >= MaxCandidates)
                return false;
            found.push_back(t->GetDecl());
        }
        if (!found.empty()) {
            where = e;
            return true;
        }
    }
    return false;
}

const char* FunctionTemplateCall::Bare(const char* p, char& ref, bool& constant)
{
    ref = 0;
    constant = false;
    for (;; ++p) {
        if ((*p == 'R' || *p == 'O') && ref == 0)
            ref = *p;
        else if (*p == 'C')
            constant = true;
        else if (*p != 'V')
            return p;
    }
}

int FunctionTemplateCall::Viability(Ptree* def, Environment* where,
                                    const std::vector<Argument>& explicit_args,
                                    const std::vector<CallArgument>& call, TypeInfo& result)
{
    Ptree* params = Third(def);
    Ptree* declarator = FunctionDeclarator(def);
    char* type = declarator != 0 ? declarator->GetEncodedType() : 0;
    std::vector<std::string> names;
    if (type == 0 || *type != 'F' || !TemplateInstance::ParameterNamesOf(params, names)
        || explicit_args.size() > names.size())
        return 0;
    std::vector<Argument> pattern;
    std::vector<Argument> actual;
    for (std::size_t i = 0; i < explicit_args.size(); ++i) {
        Argument named = {names[i], where};
        pattern.push_back(named);
        actual.push_back(explicit_args[i]);
    }
    int score = 1;
    std::size_t n = 0;
    char* p = type + 1;
    if (p[0] == 'v' && p[1] == '_')
        ++p;
    while (*p != '_') {
        char* next = TypeInfo::SkipType(p, where);
        if (next == 0 || *p == 'e' || (p[0] == 'D' && p[1] == 'p') || n >= call.size())
            return 0;
        char ref;
        bool constant;
        const char* bare = Bare(p, ref, constant);
        Argument param = {std::string(bare, static_cast<std::size_t>(next - bare)), where};
        // A T&& of a parameter of the template takes anything; another
        // reference binds as C++ binds it, which needs to know whether the
        // argument is an lvalue: when that is not known, the call's type is
        // not known either.
        bool forwarding = ref == 'O' && !constant
            && std::find(names.begin(), names.end(), param.type) != names.end();
        if ((ref == 'R' && !constant) || (ref == 'O' && !forwarding)) {
            if (!call[n].lvalue)
                return -1;
            if (ref == 'O' || call[n].constant)
                return 0;
            score += 1;
        }
        pattern.push_back(param);
        actual.push_back(call[n].type);
        ++n;
        p = next;
    }
    if (n != call.size())
        return 0;
    SpecializationMatch match(names);
    if (match.Match(pattern, actual, pattern.size()) != SpecializationMatch::Yes)
        return 0;
    std::vector<Argument> deduced;
    for (std::size_t i = 0; i < names.size(); ++i)
        deduced.push_back(match.Deduced(i));
    Environment* bound = TemplateInstance::BindParameterList(params, deduced, false, where);
    if (bound == 0)
        return 0;
    result.Set(Copy(p + 1, p + 1 + std::strlen(p + 1)), bound);
    return score;
}

}
