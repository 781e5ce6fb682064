// The Member for a member function definition written outside its class
// body, handed to Class::TranslateMemberFunction.
#ifndef KESTRUM_MEMBERFUNCTION_H
#define KESTRUM_MEMBERFUNCTION_H

#include "Member.h"

namespace Kestrum {

class MemberFunction : public Member {
public:
    // The member of c declared by decl, defined by the definition impl.
    MemberFunction(Class* c, Ptree* impl, Ptree* decl);
};

}

#endif
