// The metaclass ReflectObservable (see ReflectObservable.h). Its first
// virtual function defined here, out of line, is followed by the plug-in's
// registration entry point when ksc -mReflectObservable translates this
// file.
#include "ReflectObservable.h"

#include "DeclaredMetaclass.h"
#include "ReflectCode.h"

// A metaclass has one base in the protocol (Class is not a virtual base),
// so the combination derives from Observable, whose hooks translate the
// writes, and writes Reflect's code through the helper they share.
void ReflectObservable::TranslateClass(Environment* env)
{
    Observable::TranslateClass(env);
    KestrumLibrary::ReflectCode code(this, "out_.kesx_assign_object(read_);");
    if (!KestrumLibrary::DeclaredMetaclass(env, this) || !code.HeadersIncluded(env))
        return;
    code.WriteSupport(env);
    AppendMember(Ptree::Make("%s", code.Members().c_str()));
}
