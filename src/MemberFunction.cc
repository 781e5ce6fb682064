/*
 * Passes the declaration to Member, then records both declaration and definition.
 */
#include "MemberFunction.h"

namespace Kestrum {

MemberFunction::MemberFunction(Class* c, Ptree* impl, Ptree* decl) : Member(c, decl)
{
    original_decl = decl;
    implementation = impl;
}

}
