// Helpers for the type parts of declarations: stripping cv-qualifiers and
// finding class, enum and class-template specifiers.
#ifndef KESTRUM_PTREETYPEUTIL_H
#define KESTRUM_PTREETYPEUTIL_H

#include <string>

namespace Kestrum {

class Ptree;

namespace PtreeTypeUtil {

// The format of generated parameter names, "_arg_%d_".
const char* TheArgumentName();

// The parameter declaration `arg` whose declarator is `d`, with the name
// "_arg_<arg_name>_" given to `d` when it declares no name; `arg` itself when
// it has one. Leading modifiers such as `register` are left out of a
// changed parameter; its type specifier and default argument are kept.
Ptree* FillArgumentName(Ptree* arg, Ptree* d, int arg_name);

// The type specifier without a leading or trailing const or volatile.
Ptree* StripCvFromIntegralType(Ptree* integral);
// The class or enum specifier inside a type specifier, or null.
Ptree* GetClassOrEnumSpec(Ptree* typespec);
// The class specifier of a template body "tspec ;", or null.
Ptree* GetClassTemplateSpec(Ptree* body);
// An identifier leaf: text that starts with a letter or an underscore.
bool IsIdentifierLeaf(Ptree* p);
// The name a qualified name ends with ([a :: b] gives b), or the name
// itself when it is a leaf; null for a template-id or another tree.
Ptree* UnqualifiedName(Ptree* name);
// The name a template parameter declares ([class T], [typename ... Ts],
// [class T = type], [[int] [N]], [C [T]], [template < ... > [class C]]), or
// null for one without a name.
Ptree* TemplateParameterName(Ptree* param);
// The encoding of a leaf as a simple name (its length byte, then its
// text); empty for no leaf or one too long for a length byte.
std::string EncodedName(Ptree* leaf);
// The target type of a named cast (static_cast<type> and the others), given
// the function part of the call: the encoding of its one template argument;
// null for any other function expression.
char* NamedCastTarget(Ptree* fun);

}

}

#endif
