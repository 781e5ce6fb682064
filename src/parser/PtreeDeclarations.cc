/*
 * Defines the nodes for declarations, names, class and enum specifiers and using. Each node
 * reports its kind through What, and most route Translate to a walker method of their own, so a
 * walker can treat every construct separately without testing kinds. Nodes that carry an encoded
 * name keep just the pointer they were given, so the encoding must live as long as the node. The
 * deprecated constructors taking an Encoding warn and then store the result of its Get.
 */
#include "parser/PtreeDeclarations.h"

#include "parser/AbstractTranslatingWalker.h"
#include "parser/AbstractTypingWalker.h"
#include "parser/Encoding.h"
#include "parser/PtreeUtil.h"
#include "parser/deprecated.h"

namespace Kestrum {

// Each entry gives the node class, its kind constant and the walker method that translates it; the
// three must belong together.
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeDeclaration, ntDeclaration, TranslateDeclaration)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeTypedef, ntTypedef, TranslateTypedef)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeTemplateDecl, ntTemplateDecl, TranslateTemplateDecl)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeTemplateInstantiation, ntTemplateInstantiation, TranslateTemplateInstantiation)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeExternTemplate, ntExternTemplate, TranslateExternTemplate)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeMetaclassDecl, ntMetaclassDecl, TranslateMetaclassDecl)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeLinkageSpec, ntLinkageSpec, TranslateLinkageSpec)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeNamespaceSpec, ntNamespaceSpec, TranslateNamespaceSpec)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeNamespaceAlias, ntNamespaceAlias, TranslateNamespaceAlias)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeAliasDecl, ntAliasDecl, TranslateAliasDecl)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeStaticAssert, ntStaticAssert, TranslateStaticAssert)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeAccessSpec, ntAccessSpec, TranslateAccessSpec)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeAccessDecl, ntAccessDecl, TranslateAccessDecl)
KESTRUM_DEFINE_TRANSLATED_NODE(PtreeUserAccessSpec, ntUserAccessSpec, TranslateUserAccessSpec)

PtreeUserdefKeyword::PtreeUserdefKeyword(Ptree* p, Ptree* q) : NonLeaf(p, q) {}

int PtreeUserdefKeyword::What() { return ntUserdefKeyword; }

// For p = [A :: B] the new node has the head A and shares the tail [:: B] with p. The cells are
// not copied, so a later change to them shows in both lists.
PtreeName::PtreeName(Ptree* p, char* encodedName)
    : NonLeaf(PtreeUtil::First(p), PtreeUtil::Rest(p)), name(encodedName)
{
}

PtreeName::PtreeName(Ptree* p, Encoding& encodedName) : PtreeName(p, static_cast<char*>(nullptr))
{
    Deprecated("PtreeName::PtreeName(Ptree*,Encoding&)", "PtreeName(ptree,encoding.Get())");
    name = encodedName.Get();
}

int PtreeName::What() { return ntName; }

char* PtreeName::GetEncodedName() { return name; }

// A wrapped name is translated, and typed below, as a variable.
Ptree* PtreeName::Translate(AbstractTranslatingWalker* w) { return w->TranslateVariable(this); }

void PtreeName::Typeof(AbstractTypingWalker* w, TypeInfo& t) { w->TypeofVariable(this, t); }

// Leaves the encoded name null, and the class has no setter to fill it in later.
PtreeClassSpec::PtreeClassSpec(Ptree* p, Ptree* q, Ptree* c) : PtreeClassSpec(p, q, c, nullptr) {}

PtreeClassSpec::PtreeClassSpec(Ptree* car, Ptree* cdr, Ptree* c, char* encode)
    : NonLeaf(car, cdr), encoded_name(encode), comments(c)
{
}

int PtreeClassSpec::What() { return ntClassSpec; }

char* PtreeClassSpec::GetEncodedName() { return encoded_name; }

Ptree* PtreeClassSpec::Translate(AbstractTranslatingWalker* w) { return w->TranslateClassSpec(this); }

// Starts as a single cell with no tail.
PtreeEnumSpec::PtreeEnumSpec(Ptree* head) : NonLeaf(head, nullptr), encoded_name(nullptr) {}

int PtreeEnumSpec::What() { return ntEnumSpec; }

char* PtreeEnumSpec::GetEncodedName() { return encoded_name; }

Ptree* PtreeEnumSpec::Translate(AbstractTranslatingWalker* w) { return w->TranslateEnumSpec(this); }

// A null q still takes up its cell, which keeps the name third and s fourth in the list.
PtreeUsing::PtreeUsing(Ptree* p, Ptree* q, Ptree* r, char* encName, Ptree* s)
    : NonLeaf(p, PtreeUtil::List(q, r, s)), name(encName)
{
}

PtreeUsing::PtreeUsing(Ptree* p, Ptree* q, Ptree* r, Encoding& encName, Ptree* s)
    : PtreeUsing(p, q, r, static_cast<char*>(nullptr), s)
{
    Deprecated("PtreeUsing::PtreeUsing(Ptree* p, Ptree* q, Ptree* r, Encoding& encName, Ptree* s)",
               "PtreeUsing(p,q,r,encName.Get(),s)");
    name = encName.Get();
}

int PtreeUsing::What() { return ntUsing; }

char* PtreeUsing::GetEncodedName() { return name; }

Ptree* PtreeUsing::Translate(AbstractTranslatingWalker* w) { return w->TranslateUsing(this); }

// Looks at the second element: [using namespace N ;] has the keyword there, while [using null name
// ;] has null and gives false.
bool PtreeUsing::isNamespace() { return PtreeUtil::Second(this) != nullptr; }

}
