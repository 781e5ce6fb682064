// CallTracer: a metaclass whose classes announce every call of their member
// functions, printing "call Class::member" on the standard output before
// the call runs. Built as a plug-in with ksc -mCallTracer.
#ifndef CALLTRACER_H
#define CALLTRACER_H

#include <kestrum/Kestrum.h>

using namespace Kestrum;

class CallTracer : public Class {
public:
    // p.f(args) and p->f(args) on an object of a traced class.
    virtual Ptree* TranslateMemberCall(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                       Ptree* arglist);
    // f(args) inside a member function of a traced class.
    virtual Ptree* TranslateMemberCall(Environment* env, Ptree* member, Ptree* arglist);

protected:
    // The call expression preceded by the line that announces it.
    Ptree* Announced(Ptree* member, Ptree* call);
};

#endif
