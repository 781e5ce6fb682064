#include "FunctionTemplateCall.h"

#include <algorithm>
#include <cctype>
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

}

Ptree* FunctionTemplateCall::Innermost(Ptree* def)
{
    for (int nested = 0; nested < 8 && def != 0 && Nth(def, 4) != 0
                         && Nth(def, 4)->IsA(ntTemplateDecl);
         ++nested)
        def = Nth(def, 4);
    return def;
}

Ptree* FunctionTemplateCall::FunctionDeclarator(Ptree* def)
{
    def = Innermost(def);
    Ptree* declarator = Third(Nth(def, 4));
    if (declarator != 0 && !declarator->IsLeaf() && !declarator->IsA(ntDeclarator)
        && Length(declarator) == 1)
        declarator = declarator->Car();
    return declarator != 0 && declarator->IsA(ntDeclarator) ? declarator : 0;
}

namespace {

// Whether the function declarator ends in = delete. A deleted function
// chosen by a call makes the program ill-formed, so that leaving deleted
// candidates out changes the type of no well-formed call.
bool IsDeleted(Ptree* declarator)
{
    int n = Length(declarator);
    return n >= 2 && Eq(Nth(declarator, n - 2), '=') && Eq(Nth(declarator, n - 1), "delete");
}

// The encoded name of the template parameter pack of which the parameter
// pack from p to end (after its Dp: T, T& or T&&, cv-qualified or not) is
// made: the template's last parameter (names, read from params), which must
// be a pack; empty otherwise.
std::string PackParameter(const char* p, const char* end, Ptree* params,
                          const std::vector<std::string>& names)
{
    while (p < end && (*p == 'O' || *p == 'R' || *p == 'C' || *p == 'V'))
        ++p;
    Ptree* last = 0;
    for (Ptree* rest = params; rest != 0 && !rest->IsLeaf(); rest = ListTail(rest, 2))
        last = rest->Car();
    std::string name(p, static_cast<std::size_t>(end - p));
    return TemplateInstance::IsPack(last) && !names.empty() && name == names.back()
               ? name
               : std::string();
}

// Whether the argument is a literal, whose type has no namespace for
// argument-dependent lookup to look in.
bool IsLiteral(Ptree* arg)
{
    if (arg == 0 || !arg->IsLeaf() || arg->GetLength() == 0)
        return false;
    char c = *arg->GetPosition();
    return std::isdigit(static_cast<unsigned char>(c)) || c == '\'' || c == '"' || Eq(arg, "true")
        || Eq(arg, "false") || Eq(arg, "nullptr");
}

// Whether a scope around where has an entry of the name.
bool FoundBeyond(Environment* where, const char* name, int len)
{
    for (Environment* e = where->GetOuterEnvironment(); e != 0; e = e->GetOuterEnvironment()) {
        Bind* bind;
        int nth = 0;
        if (e->NextOwnEntry(name, len, bind, nth))
            return true;
    }
    return false;
}

// The number of times the encoded simple name occurs in the encoding p.
int Occurrences(const char* p, const std::string& name)
{
    int n = 0;
    for (const char* at = std::strstr(p, name.c_str()); at != 0;
         at = std::strstr(at + name.size(), name.c_str()))
        ++n;
    return n;
}

// What declarations of one function template have in common, whatever
// they name their template parameters (a declaration among the library's
// forward declarations names them otherwise than the definition): the
// function's encoded type with each parameter's name replaced by its
// position, and the number of parameters.
std::string RedeclarationKey(Ptree* def, Ptree* declarator)
{
    std::vector<std::string> names;
    const char* type = declarator != 0 ? declarator->GetEncodedType() : 0;
    if (type == 0 || !TemplateInstance::ParameterNamesOf(Third(def), names))
        return std::string();
    std::string key;
    for (const char* p = type; *p != '\0';) {
        std::size_t matched = names.size();
        for (std::size_t i = 0; i < names.size() && matched == names.size(); ++i)
            if (std::strncmp(p, names[i].c_str(), names[i].size()) == 0)
                matched = i;
        if (matched < names.size()) {
            key += '\x01';
            key += static_cast<char>('0' + matched % 64);
            p += names[matched].size();
        } else {
            key += *p++;
        }
    }
    return key + '|' + std::to_string(names.size());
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
        a.lambda = arg->IsA(ntLambdaExpr);
        a.constant = t.IsConst();
        char ref;
        bool constant;
        char* encoded = t.EncodedType(a.type.scope);
        // An argument whose type is not known here (a lambda, a literal)
        // may still go to a parameter whose type nothing else needs; a call
        // by an unqualified name would also look in the namespaces of its
        // type, which are then not known, unless it is a literal, or a
        // lambda (whose namespace is one around the call) and no scope
        // beyond where the candidates were found has the name.
        if (encoded == 0 && called[0] != 'Q' && !IsLiteral(arg)
            && !(a.lambda && !FoundBeyond(where, name, name_len)))
            return false;
        a.type.type = encoded != 0 ? Bare(encoded, ref, constant) : "";
        // A built-in type names nothing to look up.
        if (a.type.scope == 0)
            a.type.scope = env;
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
        if (declarator != 0 && IsDeleted(declarator))
            continue;
        std::string key = RedeclarationKey(found[i], declarator);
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
    std::string pack;
    // Set when an argument whose type is not known goes to a parameter
    // whose type matters: known only once the number of arguments fits.
    bool unknown = false;
    // The parameters (in pattern) that take a lambda, and which arguments
    // (in actual) are of types known.
    std::vector<std::size_t> lambdas;
    std::vector<bool> typed(pattern.size(), true);
    while (*p != '_') {
        char* next = TypeInfo::SkipType(p, where);
        if (next != 0 && p[0] == 'D' && p[1] == 'p' && *next == '_' && pack.empty()) {
            // A last parameter that is a pack (Args&&... args) takes the
            // arguments left; its types are not deduced, so the template's
            // pack must be its last parameter and the return type must not
            // name it.
            pack = PackParameter(p + 2, next, params, names);
            if (pack.empty() || Occurrences(next + 1, pack) > 0)
                return -1;
            n = call.size();
            p = next;
            continue;
        }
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
        if (call[n].type.type.empty()) {
            // An argument of a type not known here goes to a parameter whose
            // type is a template parameter named nowhere else (a predicate):
            // what it deduces matters to nothing.
            if (call[n].lambda && std::find(names.begin(), names.end(), param.type) != names.end())
                lambdas.push_back(pattern.size() - 1);
            else if (std::find(names.begin(), names.end(), param.type) == names.end()
                     || Occurrences(type, param.type) != 1)
                unknown = true;
            Argument anything = {"v", where};
            actual.push_back(anything);
            typed.push_back(false);
        } else {
            actual.push_back(call[n].type);
            typed.push_back(true);
        }
        ++n;
        p = next;
    }
    if (n != call.size())
        return 0;
    // A template parameter that takes a lambda's type (a class of its own)
    // and is deduced from another argument too cannot be deduced: the
    // candidate is not viable. One deduced from nothing else matters to
    // nothing else when it is named nowhere else.
    for (std::size_t i = 0; i < lambdas.size(); ++i) {
        const std::string& name = pattern[lambdas[i]].type;
        for (std::size_t j = 0; j < pattern.size(); ++j)
            if (j != lambdas[i] && typed[j] && Occurrences(pattern[j].type.c_str(), name) > 0)
                return 0;
        if (Occurrences(type, name) != 1)
            unknown = true;
    }
    if (unknown)
        return -1;
    // The pack, bound to no arguments, is left out of the deduction.
    if (!pack.empty())
        names.pop_back();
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
