// Run-time support code that a metaclass writes once into each translation
// unit, before the first class that needs it. Header only, like the rest of
// the library's helpers.
#ifndef KESTRUM_LIBRARY_SUPPORTCODE_H
#define KESTRUM_LIBRARY_SUPPORTCODE_H

#include <kestrum/Kestrum.h>

namespace KestrumLibrary {

// Inserts code before the top-level declaration being translated in env
// unless written says it is there already. ksc translates one unit per run,
// so a flag of the plug-in's own serves.
inline void InsertSupportOnce(Kestrum::Environment* env, bool& written, const char* code)
{
    if (written)
        return;
    Kestrum::Class::InsertBeforeToplevel(env, Kestrum::Ptree::Make("%s", code));
    written = true;
}

}  // namespace KestrumLibrary

#endif
