// The metaclass Reflect (see Reflect.h). Its first virtual function defined
// here, out of line, is followed by the plug-in's registration entry point
// when ksc -mReflect translates this file.
#include "Reflect.h"

#include "DeclaredMetaclass.h"
#include "ReflectCode.h"

// A class derived from a Reflect class has the metaclass by inheritance
// only; it is left as written (declare it Reflect to describe its own
// members).
void Reflect::TranslateClass(Environment* env)
{
    KestrumLibrary::ReflectCode code(this);
    if (!KestrumLibrary::DeclaredMetaclass(env, this) || !code.HeadersIncluded(env))
        return;
    code.WriteSupport(env);
    AppendMember(Ptree::Make("%s", code.Members().c_str()));
}
