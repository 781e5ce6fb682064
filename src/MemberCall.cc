#include "MemberCall.h"

#include <cstring>
#include <string>
#include <vector>

#include "AutoReturn.h"
#include "Bind.h"
#include "Environment.h"
#include "FunctionTemplateCall.h"
#include "TemplateInstance.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

namespace {

bool SameEncoding(const char* a, const char* b)
{
    return a != 0 && b != 0 && std::strcmp(a, b) == 0;
}

// Whether the encoded function type ends its parameters with an ellipsis
// (the letter e in the names of its types does not count).
bool Variadic(char* function, Environment* where)
{
    for (char* p = function + 1; p != 0 && *p != '\0' && *p != '_'; p = TypeInfo::SkipType(p, where))
        if (*p == 'e')
            return true;
    return false;
}

// The number of parameters of the encoded function type that are packs
// (Args&&... args), which take any number of arguments, none too.
int PackParameters(char* function, Environment* where)
{
    int packs = 0;
    for (char* p = function + 1; p != 0 && *p != '\0' && *p != '_'; p = TypeInfo::SkipType(p, where))
        if (p[0] == 'D' && p[1] == 'p')
            ++packs;
    return packs;
}

// Whether two encodings, from x and from y, agree up to the return types of
// the function types whose codes F are at fx and fy.
bool SameUpToReturn(char* x, char* fx, char* y, char* fy, Environment* where)
{
    char* x_end = fx != 0 ? TypeInfo::GetReturnType(fx + 1, where) : 0;
    char* y_end = fy != 0 ? TypeInfo::GetReturnType(fy + 1, where) : 0;
    return x_end != 0 && y_end != 0 && x_end - x == y_end - y
        && std::memcmp(x, y, static_cast<std::size_t>(x_end - x)) == 0;
}

// The template declaration of a member function template's entry, or null.
Ptree* TemplateDeclaration(Bind* bind)
{
    BindTemplateFunction* t =
        bind->What() == Bind::isTemplateFunction ? static_cast<BindTemplateFunction*>(bind) : 0;
    return t != 0 ? FunctionTemplateCall::Innermost(t->GetDecl()) : 0;
}

// The encoded type of the function an entry declares: of a member
// function, or of a member function template (its parameters unbound).
char* EncodedFunction(Bind* bind)
{
    if (bind->What() == Bind::isVarName)
        return bind->GetEncodedType();
    Ptree* def = TemplateDeclaration(bind);
    Ptree* declarator = def != 0 ? FunctionTemplateCall::FunctionDeclarator(def) : 0;
    return declarator != 0 ? declarator->GetEncodedType() : 0;
}

// Whether the return type of the member function template def names one of
// its template parameters: it is then known only from a deduction.
bool ReturnDependsOnParameters(Ptree* def, char* function, Environment* where)
{
    std::vector<std::string> names;
    char* returned = TypeInfo::GetReturnType(function + 1, where);
    if (returned == 0 || !TemplateInstance::ParameterNamesOf(PtreeUtil::Third(def), names))
        return true;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::strstr(returned, names[i].c_str()) != 0)
            return true;
    return false;
}

// Function declarators nested in parentheses deeper than this are not read.
const int MaxDeclaratorNesting = 8;

// The parameter list of a function declarator: the group in parentheses
// that follows the name, looking into a parenthesized declarator
// ([( [* f ( params )] )] ( ... ) declares f, not the function pointer it
// returns). found receives whether there is one; the list is null when it
// is empty.
Ptree* ParameterList(Ptree* declarator, bool& found, int depth)
{
    found = false;
    if (declarator == 0 || declarator->IsLeaf() || depth > MaxDeclaratorNesting)
        return 0;
    for (Ptree* rest = declarator; rest != 0 && !rest->IsLeaf(); rest = rest->Cdr()) {
        Ptree* e = rest->Car();
        if (e != 0 && !e->IsLeaf() && PtreeUtil::Eq(PtreeUtil::First(e), '('))
            return ParameterList(PtreeUtil::Second(e), found, depth + 1);
        if (PtreeUtil::Eq(e, '(') && PtreeUtil::Eq(PtreeUtil::Third(rest), ')')) {
            found = true;
            return PtreeUtil::Second(rest);
        }
    }
    return 0;
}

}

bool MemberCall::IsClassObject(TypeInfo object)
{
    if (object.IsReferenceType())
        object.Dereference();
    return object.MemberScope() != 0;
}

char* MemberCall::FunctionType(Bind* bind, bool& is_const)
{
    is_const = false;
    char* type = EncodedFunction(bind);
    if (type == 0)
        return 0;
    if (*type == 'C') {
        is_const = true;
        ++type;
    }
    while (*type == 'V' || *type == 'G' || *type == 'H')
        ++type;
    return *type == 'F' ? type : 0;
}

int MemberCall::DefaultedParameters(Bind* bind, int arity)
{
    Ptree* def = TemplateDeclaration(bind);
    Ptree* declarator = def != 0 ? FunctionTemplateCall::FunctionDeclarator(def)
                                 : static_cast<BindVarName*>(bind)->Declarator();
    bool found;
    Ptree* params = ParameterList(declarator, found, 0);
    if (!found || (params != 0 && params->IsLeaf()))
        return -1;
    // [param , param , ...], a parameter with a default being
    // [type declarator = value]; a trailing ... is no parameter.
    int count = 0;
    int defaulted = 0;
    for (Ptree* rest = params; rest != 0; rest = PtreeUtil::ListTail(rest, 2)) {
        Ptree* param = rest->Car();
        if (param == 0 || param->IsLeaf())
            continue;
        ++count;
        if (PtreeUtil::Eq(PtreeUtil::Third(param), '='))
            ++defaulted;
        else if (defaulted > 0)
            return -1;
    }
    return count == arity ? defaulted : -1;
}

bool MemberCall::RvalueQualified(Bind* bind)
{
    char* type = EncodedFunction(bind);
    while (type != 0 && (*type == 'C' || *type == 'V' || *type == 'G'))
        ++type;
    return type != 0 && *type == 'H';
}

bool MemberCall::Viable(Bind* bind, Environment* where, int nargs, bool const_object,
                        bool lvalue, bool& unsure)
{
    bool is_const;
    char* type = FunctionType(bind, is_const);
    if (type == 0) {
        unsure = true;
        return false;
    }
    if ((const_object && !is_const) || (lvalue && RvalueQualified(bind)))
        return false;
    TypeInfo f;
    f.Set(type, where);
    // Default arguments are read from the declarator; where it cannot be
    // read, a function with more parameters may still be the one called.
    // A parameter pack takes any number of arguments.
    int arity = f.NumOfArguments();
    int packs = PackParameters(type, where);
    int defaulted = DefaultedParameters(bind, arity);
    if (defaulted >= 0 && nargs < arity - defaulted - packs)
        return false;
    if (arity < nargs && packs == 0 && !Variadic(type, where))
        return false;
    // A member function template is called as declared when its return
    // type does not depend on its parameters.
    Ptree* def = TemplateDeclaration(bind);
    if (def != 0 && ReturnDependsOnParameters(def, type, where)) {
        unsure = true;
        return false;
    }
    return true;
}

bool MemberCall::SameParameters(Bind* a, Bind* b, Environment* where)
{
    bool is_const;
    char* x = FunctionType(a, is_const);
    char* y = FunctionType(b, is_const);
    return SameUpToReturn(x, x, y, y, where);
}

bool MemberCall::SameDeclaration(Bind* a, Bind* b, Environment* where)
{
    bool is_const;
    return SameUpToReturn(EncodedFunction(a), FunctionType(a, is_const), EncodedFunction(b),
                          FunctionType(b, is_const), where)
        && (TemplateDeclaration(a) != 0) == (TemplateDeclaration(b) != 0);
}

// A non-const object calls the non-const one of overloads that differ in
// const-ness only; when the overloads differ otherwise, the choice is not
// made here.
bool MemberCall::PreferNonConst(std::vector<Bind*>& viable, Environment* where)
{
    std::vector<Bind*> plain;
    std::vector<Bind*> constant;
    for (std::size_t i = 0; i < viable.size(); ++i) {
        bool is_const;
        FunctionType(viable[i], is_const);
        (is_const ? constant : plain).push_back(viable[i]);
    }
    if (plain.empty() || constant.empty())
        return true;
    if (plain.size() != constant.size())
        return false;
    for (std::size_t i = 0; i < constant.size(); ++i) {
        bool twin = false;
        for (std::size_t j = 0; j < plain.size() && !twin; ++j)
            twin = SameParameters(constant[i], plain[j], where);
        if (!twin)
            return false;
    }
    viable = plain;
    return true;
}

bool MemberCall::Call(TypeInfo object, const char* name, int nargs, TypeInfo& result,
                      bool lvalue)
{
    result.Unknown();
    bool object_is_reference = object.IsReferenceType();
    if (object_is_reference)
        object.Dereference();
    bool const_object = object.IsConst();
    Environment* scope = object.MemberScope();
    Bind* bind;
    Environment* where;
    int len = static_cast<int>(std::strlen(name));
    if (scope == 0 || !scope->LookupMember(name, len, bind, where))
        return false;
    std::vector<Bind*> viable;
    bool unsure = false;
    int nth = 0;
    // A function declared in its class and defined outside has two entries;
    // the definition is taken as the declaration is (its template header
    // may be the class's).
    std::vector<Bind*> seen;
    std::vector<bool> taken;
    while (where->NextOwnEntry(name, len, bind, nth)) {
        int earlier = -1;
        for (std::size_t i = 0; i < seen.size() && earlier < 0; ++i)
            if (SameDeclaration(bind, seen[i], where))
                earlier = static_cast<int>(i);
        bool take = earlier >= 0
                        ? taken[static_cast<std::size_t>(earlier)]
                        : Viable(bind, where, nargs, const_object, lvalue || object_is_reference,
                                 unsure);
        seen.push_back(bind);
        taken.push_back(take);
        if (take)
            viable.push_back(bind);
    }
    if (unsure || viable.empty() || (!const_object && !PreferNonConst(viable, where)))
        return false;
    // The overloads left must all return the same type; a function declared
    // in its class and defined outside is one function, whose return type
    // may be written differently there.
    char* returned = 0;
    for (std::size_t i = 0; i < viable.size(); ++i) {
        bool repeated = false;
        for (std::size_t j = 0; j < i && !repeated; ++j)
            repeated = SameDeclaration(viable[i], viable[j], where);
        if (repeated)
            continue;
        bool is_const;
        char* type = TypeInfo::GetReturnType(FunctionType(viable[i], is_const) + 1, where);
        if (type == 0 || (returned != 0 && !SameEncoding(returned, type)))
            return false;
        returned = type;
    }
    // An auto return type is deduced from the definition of the one
    // function called (declared in the class, it may be defined outside).
    bool pointer;
    if (TypeInfo::DeclaresAuto(returned, pointer)) {
        Bind* defined = AutoReturn::Definition(viable);
        return defined != 0 && AutoReturn::Deduce(defined, where, returned, result);
    }
    if (returned[0] == 'D' && (returned[1] == 'a' || returned[1] == 't'))
        return false;
    result.Set(returned, where);
    return true;
}

bool MemberCall::FreeCall(TypeInfo object, const char* name, TypeInfo& result)
{
    result.Unknown();
    if (object.IsReferenceType())
        object.Dereference();
    Environment* scope = object.MemberScope();
    int len = static_cast<int>(std::strlen(name));
    Bind* bind;
    Environment* where;
    if (scope == 0 || scope->LookupMember(name, len, bind, where)
        || !scope->MembersRecorded(MaxArrowChain))
        return false;
    // Looked up as argument-dependent lookup does: around the class.
    Environment* around = scope->GetOuterEnvironment();
    int nth = 0;
    while (around != 0 && !around->NextOwnEntry(name, len, bind, nth))
        around = around->GetOuterEnvironment();
    std::vector<Bind*> found;
    std::vector<Environment*> found_in;
    bool unsure = false;
    if (around != 0)
        AddFreeCandidates(around, name, len, object, found, found_in, unsure);
    if (unsure || found.size() != 1)
        return false;
    bool is_const;
    char* returned = TypeInfo::GetReturnType(FunctionType(found[0], is_const) + 1, found_in[0]);
    if (returned == 0 || (returned[0] == 'D' && (returned[1] == 'a' || returned[1] == 't')))
        return false;
    result.Set(returned, found_in[0]);
    return true;
}

void MemberCall::AddFreeCandidates(Environment* scope, const char* name, int len,
                                   TypeInfo& object, std::vector<Bind*>& found,
                                   std::vector<Environment*>& where, bool& unsure)
{
    Bind* bind;
    int nth = 0;
    while (scope->NextOwnEntry(name, len, bind, nth)) {
        // Function templates are left to C++'s choice, which a function
        // that takes the very class wins.
        if (bind->What() == Bind::isTemplateFunction)
            continue;
        if (!Viable(bind, scope, 1, false, false, unsure) || !TakesObject(bind, scope, object))
            continue;
        // A function declared again is the same function.
        bool again = false;
        for (std::size_t i = 0; i < found.size() && !again; ++i)
            again = where[i] == scope
                 && SameEncoding(found[i]->GetEncodedType(), bind->GetEncodedType());
        if (!again) {
            found.push_back(bind);
            where.push_back(scope);
        }
    }
}

bool MemberCall::TakesObject(Bind* bind, Environment* where, TypeInfo& object)
{
    bool is_const;
    char* p = FunctionType(bind, is_const) + 1;
    bool reference = *p == 'R' || *p == 'O';
    if (reference)
        ++p;
    bool constant = *p == 'C';
    while (*p == 'C' || *p == 'V')
        ++p;
    if (reference && !constant && object.IsConst())
        return false;
    Bind* type = TypeInfo::LookupTypeBind(p, where);
    Environment* members = object.MemberScope();
    Environment* instance = members != 0 && members->IsInstanceScope() ? members : 0;
    return type != 0 && type->ClassMetaobject() != 0
        && type->ClassMetaobject() == object.ClassMetaobject() && type->InstanceScope() == instance;
}

bool MemberCall::Arrow(TypeInfo object, TypeInfo& result)
{
    for (int step = 0; step < MaxArrowChain; ++step) {
        if (!IsClassObject(object)) {
            object.Dereference();
            result = object;
            return true;
        }
        TypeInfo next;
        if (!Call(object, "->", 0, next))
            break;
        object = next;
    }
    result.Unknown();
    return false;
}

}
