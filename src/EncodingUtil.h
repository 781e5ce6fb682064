// Helpers that read the parts of encoded names: the argument bytes of
// template components and the scopes that qualified names designate.
#ifndef KESTRUM_ENCODINGUTIL_H
#define KESTRUM_ENCODINGUTIL_H

#include <string>

namespace Kestrum {

class Environment;

namespace EncodingUtil {

// The last component of the encoded name `encode`, with its length in `len`:
// a pointer to the characters of a simple name, or to the "T" of a template
// component (then `len` covers the whole component). For a qualified name,
// `env` moves to the scope the other components designate (null when one of
// them cannot be resolved). Null, with `len` 0, for anything that is no name.
char* GetBaseName(char* encode, int& len, Environment*& env);

// For a template component (`name` points just after its "T"): the number of
// bytes the component fills after the "T", or 0 when it is malformed. `e`
// becomes the scope of the class template when `e` knows it as a class
// template with a metaobject, null otherwise.
int GetBaseNameIfTemplate(unsigned char* name, Environment*& e);

// The scope named by one name component, looked up from `env`: the scope of
// the class a typedef or class name stands for, `env` itself for a class
// without metaobject or another kind of name, else the namespace of that name
// (null when there is none).
Environment* ResolveTypedefName(Environment* env, char* name, int len);

// For a template component (`name` points just after its "T"): the start of
// its argument bytes, with their number in `len`. Null, with `len` 0, when the
// bytes at `name` do not have the shape of a template component.
unsigned char* GetTemplateArguments(unsigned char* name, int& len);

// Appends to out the block of template arguments args, its length first
// (in the long form when it needs one).
void AppendArgumentBlock(const std::string& args, std::string& out);

// Whether a simple, qualified or template name starts at p.
bool IsNameCode(const char* p);

// Whether c is a type prefix code: const, volatile, pointer, reference,
// rvalue reference, signed or unsigned.
bool IsPrefixCode(char c);

}

}

#endif
