// The mediator's metaclass: a class with a member m_C gains tweak_c and
// tweak_f, which recompute one temperature scale from the other, and every
// write to a member of one of its objects is followed by a call on
// myMediator that keeps the other scale in step.
#ifndef KESTRUM_DEMO_WRAPPERCLASS_H
#define KESTRUM_DEMO_WRAPPERCLASS_H

#include "Class.h"

namespace Kestrum {

class WrapperClass : public Class {
public:
    virtual ~WrapperClass();
    virtual char* MetaclassName();
    // Appends tweak_c and tweak_f to a class that has a member m_C.
    virtual void TranslateClass(Environment* env);
    // object.member = expr, followed by myMediator's tweak_<member> call.
    virtual Ptree* TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                        Ptree* assign_op, Ptree* expr);
    // member = expr inside a member function: doubled for watched members.
    virtual Ptree* TranslateMemberWrite(Environment* env, Ptree* member, Ptree* assign_op,
                                        Ptree* expr);
    // Which temperature a member holds: 0 none, 1 Celsius, 2 Fahrenheit.
    virtual int LookupDemonTypeForAttribute(Ptree* member);

    static bool Initialize();

    // The names of the mediator's references to the two temperature holders.
    Ptree* CreateMemberC();
    Ptree* CreateMemberF();
    // The member functions that recompute Fahrenheit from Celsius and back.
    Ptree* CreateDemonC(char* s);
    Ptree* CreateDemonF(char* s);
    // member = expr; for a write inside a member function.
    Ptree* WrapWithDemon(Environment* env, Ptree* member, Ptree* expr);
    // The write expr followed by the mediator call for object's member.
    Ptree* WrapWithDemon(Environment* env, Ptree* object, Ptree* member, Ptree* expr);
};

}

#endif
