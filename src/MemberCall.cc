#include "MemberCall.h"

#include <cstring>
#include <vector>

#include "Bind.h"
#include "Environment.h"

namespace Kestrum {

namespace {

bool SameEncoding(const char* a, const char* b)
{
    return a != 0 && b != 0 && std::strcmp(a, b) == 0;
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
    char* type = bind->What() == Bind::isVarName ? bind->GetEncodedType() : 0;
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

bool MemberCall::Viable(Bind* bind, Environment* where, int nargs, bool const_object,
                        bool& unsure)
{
    bool is_const;
    char* type = FunctionType(bind, is_const);
    if (type == 0) {
        unsure = true;
        return false;
    }
    if (const_object && !is_const)
        return false;
    TypeInfo f;
    f.Set(type, where);
    // Parameters with defaults cannot be told from the encoding: a function
    // with more parameters, or with an ellipsis, may still be the one called.
    int arity = f.NumOfArguments();
    return arity >= nargs || std::strchr(type, 'e') != 0;
}

bool MemberCall::SameParameters(Bind* a, Bind* b, Environment* where)
{
    bool is_const;
    char* x = FunctionType(a, is_const);
    char* y = FunctionType(b, is_const);
    char* x_end = TypeInfo::GetReturnType(x + 1, where);
    char* y_end = TypeInfo::GetReturnType(y + 1, where);
    return x_end != 0 && y_end != 0 && x_end - x == y_end - y
        && std::memcmp(x, y, static_cast<std::size_t>(x_end - x)) == 0;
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

bool MemberCall::Call(TypeInfo object, const char* name, int nargs, TypeInfo& result)
{
    result.Unknown();
    if (object.IsReferenceType())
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
    while (where->NextOwnEntry(name, len, bind, nth))
        if (Viable(bind, where, nargs, const_object, unsure))
            viable.push_back(bind);
    if (unsure || viable.empty() || (!const_object && !PreferNonConst(viable, where)))
        return false;
    // The overloads left must all return the same type.
    char* returned = 0;
    for (std::size_t i = 0; i < viable.size(); ++i) {
        bool is_const;
        char* type = TypeInfo::GetReturnType(FunctionType(viable[i], is_const) + 1, where);
        if (type == 0 || (returned != 0 && !SameEncoding(returned, type)))
            return false;
        returned = type;
    }
    if (returned[0] == 'D' && (returned[1] == 'a' || returned[1] == 't'))
        return false;
    result.Set(returned, where);
    return true;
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
