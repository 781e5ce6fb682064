// Scopes, bindings and declarations built by hand, for tests of environments and types.
#ifndef KESTRUM_TESTS_SEMANTICTESTSUPPORT_H
#define KESTRUM_TESTS_SEMANTICTESTSUPPORT_H

#include <string>

#include "Bind.h"
#include "Class.h"
#include "EncodingBytes.h"
#include "Environment.h"
#include "PtreeTestSupport.h"
#include "parser/Leaf.h"
#include "parser/PtreeDeclarations.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeUtil.h"

namespace TestKit {

using namespace Kestrum;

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

}  // namespace TestKit

#endif
