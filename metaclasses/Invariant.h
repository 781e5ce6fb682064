// Invariant: a metaclass whose objects have their bool Invariant() const
// checked after every call of a public member function and every write to
// a data member from outside the class; a broken invariant is reported with
// the class, the member and the source line, and the program aborts. Built
// as a plug-in with ksc -mInvariant.
#ifndef KESTRUM_LIBRARY_INVARIANT_H
#define KESTRUM_LIBRARY_INVARIANT_H

#include <kestrum/Kestrum.h>

using namespace Kestrum;

class Invariant : public Class {
public:
    // Reports a class declared Invariant without an Invariant member
    // function; writes the support code into the unit.
    virtual void TranslateClass(Environment* env);
    // obj.f(args) and p->f(args) of a public member function.
    virtual Ptree* TranslateMemberCall(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                       Ptree* arglist);
    // obj.m = e, p->m op= e.
    virtual Ptree* TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                        Ptree* assign_op, Ptree* expr);
    // ++obj.m, --p->m.
    virtual Ptree* TranslateUnaryOnMember(Environment* env, Ptree* unary_op, Ptree* object, Ptree* access_op,
                                          Ptree* member);
    // obj.m++, p->m--.
    virtual Ptree* TranslatePostfixOnMember(Environment* env, Ptree* object, Ptree* access_op, Ptree* member,
                                            Ptree* postfix_op);

private:
    // Whether checks are written: not with -MInvariant=off, not for a class
    // without Invariant, and not inside the member functions of the class,
    // where the invariant may be broken for a while.
    bool Checking(Environment* env);
    // Whether member names a public member function that is checked after.
    bool CheckedCall(Ptree* member);
    // The object of obj op, inside a guard that checks it when the full
    // expression ends: kestrum_invariant::After<...>(obj, ...).Object().
    Ptree* Guarded(Environment* env, Ptree* object, Ptree* op, Ptree* member);
};

#endif
