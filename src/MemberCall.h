// The type of a call of a member function (operators included) on an object
// of a class type: the declared return type of the overload that the number
// of arguments and the const-ness of the object choose, read in the scope
// the function was found in (so that an instance's parameters are bound),
// or deduced from its body when it is declared auto (AutoReturn). Where the
// choice is not certain the type is unknown.
#ifndef KESTRUM_MEMBERCALL_H
#define KESTRUM_MEMBERCALL_H

#include <vector>

#include "TypeInfo.h"

namespace Kestrum {

class Bind;
class Environment;

class MemberCall {
public:
    // operator-> chains are followed at most this far.
    static const int MaxArrowChain = 16;

    // Whether object is of a class type (looking through a reference).
    static bool IsClassObject(TypeInfo object);
    // Sets result to the type of object.name(args), nargs arguments;
    // false, with result unknown, when it is not known. name is the
    // function's name as declared ("get", or "[]" for operator[]).
    // An lvalue object does not call overloads qualified &&.
    static bool Call(TypeInfo object, const char* name, int nargs, TypeInfo& result,
                     bool lvalue = false);
    // Sets result to the type of name(object), a call of a function that is
    // no member (as range-for calls begin): when the class has no member of
    // that name, the one function of one parameter that takes an object of
    // that class, declared in the nearest scope around the class that
    // declares the name; false, with result unknown, when there is not
    // exactly one.
    static bool FreeCall(TypeInfo object, const char* name, TypeInfo& result);
    // The object that object-> reaches: through the class's operator->
    // while there is one, then one dereference of the pointer it gives.
    // False, with result unknown, when a step is not known.
    static bool Arrow(TypeInfo object, TypeInfo& result);

private:
    // Whether the entry is a member function callable with nargs arguments
    // on an object of the given const-ness; unsure receives true for an
    // entry whose type cannot be told.
    static bool Viable(Bind* bind, Environment* where, int nargs, bool const_object,
                       bool lvalue, bool& unsure);
    // The number of trailing parameters with default arguments that the
    // function's declarator shows, when it shows arity parameters; -1 when
    // the entry keeps no declarator or it cannot be read.
    static int DefaultedParameters(Bind* bind, int arity);
    // Adds to found the functions of scope named name (len bytes) that take
    // an object of the class of scope object_scope as their one argument;
    // unsure receives true when an entry cannot be told.
    static void AddFreeCandidates(Environment* scope, const char* name, int len,
                                  TypeInfo& object, std::vector<Bind*>& found,
                                  std::vector<Environment*>& where, bool& unsure);
    // Whether the function's one parameter takes object.
    static bool TakesObject(Bind* bind, Environment* where, TypeInfo& object);
    // Whether two member functions have the same parameters.
    static bool SameParameters(Bind* a, Bind* b, Environment* where);
    // Whether two entries declare one function: the same qualifiers and
    // parameters, both templates or neither (their return types may be
    // written differently, as in a definition outside the class).
    static bool SameDeclaration(Bind* a, Bind* b, Environment* where);
    // Keeps the non-const ones of overloads that differ in const-ness only;
    // false when the overloads differ otherwise.
    static bool PreferNonConst(std::vector<Bind*>& viable, Environment* where);
    // The encoded function type of the entry (past cv and ref-qualifiers),
    // and whether it is a const member function.
    static char* FunctionType(Bind* bind, bool& is_const);
    // Whether the entry's member function is qualified &&.
    static bool RvalueQualified(Bind* bind);
};

}

#endif
