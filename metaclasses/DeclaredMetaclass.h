// Whether a class got its metaclass from a metaclass declaration rather
// than from a base class. Header only, like the rest of the library's helpers.
#ifndef KESTRUM_LIBRARY_DECLAREDMETACLASS_H
#define KESTRUM_LIBRARY_DECLAREDMETACLASS_H

#include <kestrum/Kestrum.h>

namespace KestrumLibrary {

// True when a declaration "metaclass M C;" for c is in force in env or a
// scope around it; a class derived from c has the metaclass by inheritance
// only, and is told apart by this.
inline bool DeclaredMetaclass(Kestrum::Environment* env, Kestrum::Class* c)
{
    for (Kestrum::Environment* e = env; e != 0; e = e->GetOuterEnvironment())
        if (e->LookupMetaclass(c->Name()) != 0)
            return true;
    return false;
}

}  // namespace KestrumLibrary

#endif
