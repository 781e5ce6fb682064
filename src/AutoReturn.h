// Deduces the type that a call of a member function declared auto (auto&,
// const auto&, auto*) returns from the one return statement of the body its
// class defines it with, typed in the function's scope: its parameters in
// the class or instance scope. A body that declares names is not typed.
#ifndef KESTRUM_AUTORETURN_H
#define KESTRUM_AUTORETURN_H

#include <utility>
#include <vector>

namespace Kestrum {

class Bind;
class Environment;
class Ptree;
class TypeInfo;
class Walker;

class AutoReturn {
public:
    // Deductions nested in the typing of a return expression go at most this
    // deep, and one outermost deduction starts at most MaxWork of them.
    static const std::size_t MaxDepth = 8;
    static const int MaxWork = 64;
    // A body of more list cells than this is not searched for its return.
    static const int MaxCells = 4096;

    // Sets result to the type of a call of the function of entry bind (found
    // in the class or instance scope where) whose declared return type is
    // returned: the type of the expression of its one return statement,
    // typed in a scope around its parameters nested in where, as a variable
    // declared returned gets it. False, with result unknown, when the body
    // is not known, has no or several returns or declares names, the type is
    // not known, or the
    // deduction is already under way (a function whose return calls itself)
    // or past the limits.
    static bool Deduce(Bind* bind, Environment* where, char* returned, TypeInfo& result);
    // Of entries that are all declarations of one function (the same
    // encoded type: a declaration in a class and the definition outside it),
    // the one whose body defines it; null when they declare several
    // functions or none defines it.
    static Bind* Definition(const std::vector<Bind*>& entries);
    // The type of a call of a function that is no member, named by fun (a
    // name, qualified or not) with the arguments args ( ... ), typed by
    // walker in its scope, whose declared return type returned is auto:
    // deduced from its definition when the name finds exactly one function,
    // also where argument-dependent lookup could look.
    static bool DeduceCall(Walker* walker, Ptree* fun, Ptree* args, char* returned,
                           TypeInfo& result);

private:
    typedef std::pair<Bind*, Environment*> Active;

    // The expression of the one return statement of body (the bodies of
    // lambdas are not searched); null when there are none, several, one
    // without value, when the body declares a name (which the expression
    // may name), or when it is too large.
    static Ptree* SingleReturn(Ptree* body);
    // Whether the deduced type is const: const auto or const auto&.
    static bool DeclaredConst(const char* returned);
    // Whether the object of type t (that a reference or pointer refers to)
    // is const.
    static bool RefersToConst(TypeInfo t);
    // Starts a deduction; false past the limits or when it is under way.
    static bool Enter(const Active& function);

    static std::vector<Active> active_;
    static int work_;
};

}

#endif
