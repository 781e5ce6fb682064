// The metaclass CallTracer (see CallTracer.h). Its first virtual function
// defined here, out of line, is followed by the plug-in's registration
// entry point when ksc -mCallTracer translates this file.
#include "CallTracer.h"

Ptree* CallTracer::TranslateMemberCall(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                       Ptree* arglist)
{
    return Announced(member, Class::TranslateMemberCall(env, object, op, member, arglist));
}

Ptree* CallTracer::TranslateMemberCall(Environment* env, Ptree* member, Ptree* arglist)
{
    return Announced(member, Class::TranslateMemberCall(env, member, arglist));
}

Ptree* CallTracer::Announced(Ptree* member, Ptree* call)
{
    return Ptree::Make("(std::puts(\"call %p::%p\"), %p)", Name(), member, call);
}
