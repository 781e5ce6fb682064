// The metaclass Invariant (see Invariant.h). Its first virtual function
// defined here, out of line, is followed by the plug-in's registration
// entry point when ksc -mInvariant translates this file.
#include "Invariant.h"

#include <cstring>
#include <sstream>

#include "DeclaredMetaclass.h"
#include "InvariantSupport.h"
#include "SupportCode.h"

namespace {

// Whether the support code is in the translation unit.
bool supportWritten = false;

// -MInvariant=off turns the checks off.
bool TurnedOff()
{
    char* value = 0;
    // Only the exact value "off" counts; a missing or different value leaves the checks on.
    return Class::LookupCmdLineOption("Invariant", value) && value != 0 && std::strcmp(value, "off") == 0;
}

}  // namespace

void Invariant::TranslateClass(Environment* env)
{
    if (TurnedOff())
        return;
    // Comes before the test for a declaration, because a class that merely inherits the metaclass
    // also has its uses guarded and needs the support code.
    KestrumLibrary::InsertSupportOnce(env, supportWritten, KestrumLibrary::invariantSupport);
    Member m;
    if (KestrumLibrary::DeclaredMetaclass(env, this) && !(LookupMember("Invariant", m) && m.IsFunction()))
        ErrorMessage(env, "an Invariant class has no member function bool Invariant() const: ", Name(), Name());
}

Ptree* Invariant::TranslateMemberCall(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                      Ptree* arglist)
{
    if (!Checking(env) || !CheckedCall(member))
        return Class::TranslateMemberCall(env, object, op, member, arglist);
    // The text from Guarded ends in "Object().", so the member name follows it directly. With
    // p->f(1), the result is After<...>(*(p), "a.cc", 12, "C", "f").Object().f(1), and the check
    // runs when that temporary dies.
    return Ptree::Make("%p%p%p", Guarded(env, object, op, member), member, TranslateArguments(env, arglist));
}

Ptree* Invariant::TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                       Ptree* assign_op, Ptree* expr)
{
    if (!Checking(env))
        return Class::TranslateMemberWrite(env, object, op, member, assign_op, expr);
    return Ptree::Make("%p%p %p %p", Guarded(env, object, op, member), member, assign_op,
                       TranslateExpression(env, expr));
}

Ptree* Invariant::TranslateUnaryOnMember(Environment* env, Ptree* unary_op, Ptree* object, Ptree* access_op,
                                         Ptree* member)
{
    // Other unary operators, such as - or !, only read the member and need no check.
    if (!Checking(env) || !(PtreeUtil::Eq(unary_op, "++") || PtreeUtil::Eq(unary_op, "--")))
        return Class::TranslateUnaryOnMember(env, unary_op, object, access_op, member);
    return Ptree::Make("%p%p%p", unary_op, Guarded(env, object, access_op, member), member);
}

Ptree* Invariant::TranslatePostfixOnMember(Environment* env, Ptree* object, Ptree* access_op, Ptree* member,
                                           Ptree* postfix_op)
{
    if (!Checking(env))
        return Class::TranslatePostfixOnMember(env, object, access_op, member, postfix_op);
    return Ptree::Make("%p%p%p", Guarded(env, object, access_op, member), member, postfix_op);
}

// A class without Invariant is reported by TranslateClass and not checked.
bool Invariant::Checking(Environment* env)
{
    // LookupThis gives the class whose member function encloses the expression, so the comparison
    // is false only within this very class; code in a derived class is still checked.
    return !TurnedOff() && env->LookupThis() != this && LookupMember("Invariant");
}

// Constructors, the destructor and Invariant itself are not checked after.
bool Invariant::CheckedCall(Ptree* member)
{
    Member m;
    // Leaving out Invariant itself matters: a guarded call to it would call it once more from the
    // guard's destructor.
    return LookupMember(member, m) && m.IsFunction() && m.IsPublic() && !m.IsStatic() && !m.IsConstructor() &&
           !m.IsDestructor() && !PtreeUtil::Eq(member, "Invariant");
}

Ptree* Invariant::Guarded(Environment* env, Ptree* object, Ptree* op, Ptree* member)
{
    int line = 0;
    Ptree* file = env->GetLineNumber(object, line);
    std::ostringstream where;
    where << '"' << (file != 0 ? file->ToString() : "?") << "\", " << line;
    // The subject is written twice below, but the copy inside __typeof__ is not evaluated, so side
    // effects in the object expression happen once. Plain strips a reference from the type,
    // leaving S as the object type in After's S& parameter.
    Ptree* subject = TranslateExpression(env, object);
    // After takes a reference to the object, so a pointer is dereferenced first; the caller then
    // always continues with a dot.
    if (PtreeUtil::Eq(op, "->"))
        subject = Ptree::Make("*(%p)", subject);
    return Ptree::Make("kestrum_invariant::After<kestrum_invariant::Plain<__typeof__(%p)>::Type>(%p, %s, \"%p\", "
                       "\"%p\").Object().",
                       subject, subject, where.str().c_str(), Name(), member);
}
