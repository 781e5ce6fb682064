// Helpers for the type parts of declarations: stripping cv-qualifiers and
// finding class, enum and class-template specifiers.
#ifndef KESTRUM_PTREETYPEUTIL_H
#define KESTRUM_PTREETYPEUTIL_H

namespace Kestrum {

class Ptree;

namespace PtreeTypeUtil {

// The format of generated parameter names, "_arg_%d_".
const char* TheArgumentName();

// The type specifier without a leading or trailing const or volatile.
Ptree* StripCvFromIntegralType(Ptree* integral);
// The class or enum specifier inside a type specifier, or null.
Ptree* GetClassOrEnumSpec(Ptree* typespec);
// The class specifier of a template body "tspec ;", or null.
Ptree* GetClassTemplateSpec(Ptree* body);

}

}

#endif
