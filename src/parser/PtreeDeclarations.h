// The node classes that head declarations and the other non-expression
// constructs (names, class and enum specifiers, using, namespaces...).
#ifndef KESTRUM_PARSER_PTREEDECLARATIONS_H
#define KESTRUM_PARSER_PTREEDECLARATIONS_H

#include "PtreeNodeMacros.h"

namespace Kestrum {

class Encoding;

KESTRUM_TRANSLATED_NODE(PtreeDeclaration)
KESTRUM_TRANSLATED_NODE(PtreeTypedef)
KESTRUM_TRANSLATED_NODE(PtreeTemplateDecl)
KESTRUM_TRANSLATED_NODE(PtreeTemplateInstantiation)
KESTRUM_TRANSLATED_NODE(PtreeExternTemplate)
KESTRUM_TRANSLATED_NODE(PtreeMetaclassDecl)
KESTRUM_TRANSLATED_NODE(PtreeLinkageSpec)
KESTRUM_TRANSLATED_NODE(PtreeNamespaceSpec)
KESTRUM_TRANSLATED_NODE(PtreeNamespaceAlias)
KESTRUM_TRANSLATED_NODE(PtreeAliasDecl)
KESTRUM_TRANSLATED_NODE(PtreeStaticAssert)
KESTRUM_TRANSLATED_NODE(PtreeAccessSpec)
KESTRUM_TRANSLATED_NODE(PtreeAccessDecl)
KESTRUM_TRANSLATED_NODE(PtreeUserAccessSpec)

// A user-defined keyword with its arguments (a modifier of a metaclass);
// walkers translate it as a plain tree.
class PtreeUserdefKeyword : public NonLeaf {
public:
    PtreeUserdefKeyword(Ptree* p, Ptree* q = 0);

    int What();
};

// A name wrapped together with its encoding (a qualified name, a name with
// template arguments).
class PtreeName : public NonLeaf {
public:
    // Takes over the first cell of p.
    PtreeName(Ptree* p, char* encodedName);
    // Deprecated: pass encoding.Get() instead.
    PtreeName(Ptree* p, Encoding& encodedName);

    int What();
    char* GetEncodedName();
    Ptree* Translate(AbstractTranslatingWalker* w);
    void Typeof(AbstractTypingWalker* w, TypeInfo& t);

private:
    char* name;
};

class PtreeClassSpec : public NonLeaf {
public:
    PtreeClassSpec(Ptree* p, Ptree* q, Ptree* c);
    PtreeClassSpec(Ptree* car, Ptree* cdr, Ptree* c, char* encode);

    int What();
    char* GetEncodedName();
    Ptree* GetComments() { return comments; }
    Ptree* Translate(AbstractTranslatingWalker* w);

private:
    char* encoded_name;
    Ptree* comments;
};

class PtreeEnumSpec : public NonLeaf {
public:
    PtreeEnumSpec(Ptree* head);

    int What();
    char* GetEncodedName();
    Ptree* Translate(AbstractTranslatingWalker* w);

    // Null at construction; the parser stores the encoded enum name.
    char* encoded_name;
};

// using-declaration or using-directive: [using namespace-or-null name ;].
class PtreeUsing : public NonLeaf {
public:
    PtreeUsing(Ptree* p, Ptree* q, Ptree* r, char* encName, Ptree* s);
    // Deprecated: pass encName.Get() instead.
    PtreeUsing(Ptree* p, Ptree* q, Ptree* r, Encoding& encName, Ptree* s);

    int What();
    char* GetEncodedName();
    Ptree* Translate(AbstractTranslatingWalker* w);
    // True for a using-directive (using namespace N;).
    bool isNamespace();

private:
    char* name;
};

}

#endif
