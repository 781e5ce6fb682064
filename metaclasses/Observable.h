// Observable: a metaclass whose objects call their listeners with a data
// member's name after every write to that member, wherever in the program
// it is written. Built as a plug-in with ksc -mObservable.
#ifndef KESTRUM_LIBRARY_OBSERVABLE_H
#define KESTRUM_LIBRARY_OBSERVABLE_H

#include <string>

#include <kestrum/Kestrum.h>

using namespace Kestrum;

class Observable : public Class {
public:
    // Appends the listener list and the functions that writes go through.
    virtual void TranslateClass(Environment* env);
    // obj.m = e and p->m op= e; m = e and m op= e inside member functions.
    virtual Ptree* TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                        Ptree* assign_op, Ptree* expr);
    virtual Ptree* TranslateMemberWrite(Environment* env, Ptree* member, Ptree* assign_op, Ptree* expr);
    // ++obj.m, --m, obj.m++, m-- and the like.
    virtual Ptree* TranslateUnaryOnMember(Environment* env, Ptree* unary_op, Ptree* object, Ptree* access_op,
                                          Ptree* member);
    virtual Ptree* TranslateUnaryOnMember(Environment* env, Ptree* unary_op, Ptree* member);
    virtual Ptree* TranslatePostfixOnMember(Environment* env, Ptree* object, Ptree* access_op, Ptree* member,
                                            Ptree* postfix_op);
    virtual Ptree* TranslatePostfixOnMember(Environment* env, Ptree* member, Ptree* postfix_op);
    // obj = other: every observed member is written.
    virtual Ptree* TranslateAssign(Environment* env, Ptree* left, Ptree* op, Ptree* right);

protected:
    // Whether writes to the member are observed: a non-static, non-mutable
    // data member that is not a reference, chosen by -MObservableMembers.
    bool Observed(Ptree* member);
    // The function that a write calls, with the member's name.
    static std::string NotifyFunction();

private:
    std::string Members();
    // The object that obj op names: obj for '.', *(obj) for '->'.
    static Ptree* Subject(Environment* env, Ptree* object, Ptree* op);
    // A write through Class::kesx_<function><template_args>(subject, &Class::member, "member", rest).
    Ptree* Write(Ptree* subject, const char* function, const char* operation, Ptree* member, Ptree* rest);
    // The operation of kestrum_observable for an operator; null for none.
    static const char* Operation(Ptree* op);
};

#endif
