// Helpers for tests of scopes, bindings and types: encodings written out
// byte by byte, leaves and declarators, scopes filled by hand, and class
// metaobjects of named classes bound to such scopes.
#ifndef KESTRUM_TESTS_SEMANTICTESTSUPPORT_H
#define KESTRUM_TESTS_SEMANTICTESTSUPPORT_H

#include <cstring>
#include <deque>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Bind.h"
#include "CerrCapture.h"
#include "Environment.h"
#include "Class.h"
#include "parser/Leaf.h"
#include "parser/PtreeDeclarations.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeUtil.h"

namespace SemanticTest {

using namespace Kestrum;

// A simple name: length byte, then the characters.
inline std::string N(const std::string& s)
{
    return std::string(1, static_cast<char>(0x80 + s.size())) + s;
}

// A qualified name of already encoded components; "" is the global scope.
inline std::string Q(const std::vector<std::string>& components)
{
    std::string s = "Q";
    s += static_cast<char>(0x80 + components.size());
    for (const std::string& c : components)
        s += c.empty() ? std::string(1, static_cast<char>(0x80)) : c;
    return s;
}

// A template instance: "T", the template's name, the argument block.
inline std::string T(const std::string& name, const std::string& args)
{
    return "T" + N(name) + static_cast<char>(0x80 + args.size()) + args;
}

// A heap copy that, like every encoding of the translator, is never freed.
inline char* Keep(const std::string& s)
{
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

inline Ptree* Word(const std::string& text)
{
    return new Leaf(Keep(text), static_cast<int>(text.size()));
}

inline std::string Text(Ptree* p)
{
    if (p == 0)
        return "<null>";
    std::ostringstream os;
    p->PrintOn(os);
    return os.str();
}

// The bracketed debugging form, which shows the list structure.
inline std::string Shape(Ptree* p)
{
    if (p == 0)
        return "<null>";
    std::ostringstream os;
    p->Print(os, 0, 0);
    return os.str();
}

// A declarator of the given encoded type and name, written as name.
inline PtreeDeclarator* Declarator(const std::string& type, const std::string& name,
                                   const std::string& written)
{
    return new PtreeDeclarator(Keep(type), Keep(name), Word(written));
}

// A name the parser wraps with its encoding, such as a qualified name.
inline Ptree* EncodedName(const std::string& name, const std::string& written)
{
    return new PtreeName(PtreeUtil::List(Word(written)), Keep(name));
}

// using N::x; or, with directive set, using namespace N;
inline Ptree* Using(const std::string& name, const std::string& written, bool directive)
{
    return new PtreeUsing(Word("using"), directive ? Word("namespace") : 0, Word(written),
                          Keep(name), Word(";"));
}

// class name { } with its encoded name.
inline Ptree* ClassSpec(const std::string& name)
{
    return new PtreeClassSpec(Word("class"), PtreeUtil::List(Word(name), 0, PtreeUtil::List(Word("{"), 0, Word("}"))),
                              0, Keep(N(name)));
}

// enum tag { ... } with the encoded name the parser gives it.
inline PtreeEnumSpec* EnumSpec(Ptree* tag, const std::string& encoded_name)
{
    PtreeEnumSpec* spec = new PtreeEnumSpec(Word("enum"));
    spec->SetCdr(PtreeUtil::List(tag, PtreeUtil::List(Word("{"), 0, Word("}"))));
    spec->encoded_name = Keep(encoded_name);
    return spec;
}

inline bool Found(Environment* e, const std::string& name, Bind*& b)
{
    b = 0;
    return e->LookupAll(name.c_str(), static_cast<int>(name.size()), b);
}

inline Bind* FindAll(Environment* e, const std::string& name)
{
    Bind* b = 0;
    return e->LookupAll(name.c_str(), static_cast<int>(name.size()), b) ? b : 0;
}

inline Bind* FindType(Environment* e, const std::string& name)
{
    Bind* b = 0;
    return e->LookupType(name.c_str(), static_cast<int>(name.size()), b) ? b : 0;
}

inline Bind* FindTop(Environment* e, const std::string& name)
{
    Bind* b = 0;
    return e->LookupTop(name.c_str(), static_cast<int>(name.size()), b) ? b : 0;
}

inline std::string TypeOf(Bind* b)
{
    return b == 0 || b->GetEncodedType() == 0 ? "<none>" : b->GetEncodedType();
}

inline BindVarName* Var(Environment* e, const std::string& name, const std::string& type)
{
    BindVarName* b = new BindVarName(Keep(type));
    e->AddDupEntry(Keep(name), static_cast<int>(name.size()), b);
    return b;
}

inline BindTypedefName* Typedef(Environment* e, const std::string& name, const std::string& type)
{
    BindTypedefName* b = new BindTypedefName(Keep(type));
    e->AddEntry(Keep(name), static_cast<int>(name.size()), b);
    return b;
}

inline BindEnumName* Enum(Environment* e, const std::string& name)
{
    BindEnumName* b = new BindEnumName(Keep(N(name)), EnumSpec(Word(name), N(name)));
    e->AddEntry(Keep(name), static_cast<int>(name.size()), b);
    return b;
}

// A namespace scope nested in outer and recorded there.
inline Environment* Namespace(Environment* outer, const std::string& name)
{
    Environment* ns = new Environment(outer);
    outer->RecordNamespace(ns, Word(name));
    return ns;
}

// A class metaobject of a class named name, written as class name { },
// that has no member of its own; tests bind it to a scope by hand.
class NamedClass : public Class {
public:
    explicit NamedClass(const std::string& name)
    {
        definition = ClassSpec(name);
        full_definition = definition;
    }
};

// Makes class metaobjects of classes that scopes filled by hand refer to.
class TestMetaobjects {
public:
    // A metaobject of a class named name whose body is scope (null when the
    // body has not been entered); the scope becomes a class scope.
    Class* Make(const std::string& name, Environment* scope)
    {
        Class* c = new NamedClass(name);
        if (scope != 0)
            c->SetEnvironment(scope);
        return c;
    }

    // A class named name declared in outer, with its body scope and a
    // metaobject, recorded in outer; the body scope is returned.
    Environment* Define(Environment* outer, const std::string& name, Class** metaobject = 0)
    {
        Environment* body = new Environment(outer);
        Class* c = Make(name, body);
        outer->RecordClassName(Keep(N(name)), c);
        if (metaobject != 0)
            *metaobject = c;
        return body;
    }
};

}

#endif
