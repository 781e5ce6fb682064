// Whether a translation unit has declared a name of the standard library
// before the class being translated. Header only, like the rest of the
// library's helpers.
#ifndef KESTRUM_LIBRARY_STANDARDNAMES_H
#define KESTRUM_LIBRARY_STANDARDNAMES_H

#include <cstring>

#include <kestrum/Kestrum.h>

namespace KestrumLibrary {

// True when std::<name> (a type, a template or a function) is declared in env.
inline bool StandardNameDeclared(Kestrum::Environment* env, const char* name)
{
    Kestrum::Environment* standard = env->LookupNamespace("std", 3);
    Kestrum::Bind* bind = 0;
    return standard != 0 && standard->LookupAll(name, static_cast<int>(std::strlen(name)), bind);
}

}  // namespace KestrumLibrary

#endif
