// Parse trees built by hand, and a walker recording the operation a node reached.
#ifndef KESTRUM_TESTS_PTREETESTSUPPORT_H
#define KESTRUM_TESTS_PTREETESTSUPPORT_H

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "EncodingBytes.h"
#include "TreeText.h"
#include "parser/AbstractTranslatingWalker.h"
#include "parser/AbstractTypingWalker.h"
#include "parser/DupLeaf.h"
#include "parser/Leaf.h"
#include "parser/NonLeaf.h"

namespace TestKit {

using Kestrum::Ptree;

// A leaf borrowing the text of a string literal.
inline Ptree* L(const char* text)
{
    // The cast only fits the constructor's parameter: a literal must not be written to, so nothing
    // may change the text through this leaf. L("") is a leaf of length 0, which is not the same as
    // a null tree.
    return new Kestrum::Leaf(const_cast<char*>(text), static_cast<int>(std::strlen(text)));
}

// A leaf of its own copy of text, which lives until the process ends.
inline Ptree* Word(const std::string& text)
{
    // The length comes from the string, so embedded null characters count, whereas L stops at the
    // first one.
    return new Kestrum::Leaf(Keep(text), static_cast<int>(text.size()));
}

// A leaf that copies text, as the lexer's duplicated leaves do.
inline Ptree* Dup(const char* text) { return new Kestrum::DupLeaf(text, static_cast<int>(std::strlen(text))); }

// The tail is passed on as it is. A leaf there gives an improper list such as [a @ b], which Lst
// cannot build because its chain ends in null.
inline Ptree* Cell(Ptree* head, Ptree* tail) { return new Kestrum::NonLeaf(head, tail); }

// A proper list of the given elements.
inline Ptree* Lst() { return nullptr; }
// Takes one element off per step, so Lst(a, b) becomes Cell(a, Cell(b, nullptr)). Lst(nullptr) is
// a list with one null element, while Lst() is null itself. The overload without arguments ends
// the recursion and has to be declared before this template to be found.
template <typename... Rest>
Ptree* Lst(Ptree* first, Rest... rest)
{
    return Cell(first, Lst(rest...));
}

// A cons cell answering a chosen kind, standing for the parser's nodes.
class KindNode : public Kestrum::NonLeaf {
public:
    // Head and tail go to NonLeaf unchanged, so the node still works as a list: KindNode(403,
    // L("class"), nullptr) has one element, and its What answers 403.
    KindNode(int kind, Ptree* p, Ptree* q) : NonLeaf(p, q), kind_(kind) {}
    int What() override { return kind_; }

private:
    int kind_;
};

// A node of the given kind with the elements of list.
inline Ptree* Kind(int kind, Ptree* list) { return new KindNode(kind, list->Car(), list->Cdr()); }

// Records the name of the last walker operation called and the node it was
// called with; translating operations answer a fixed marker node so that
// tests can check that the result is passed through.
class CallRecordingWalker : public Kestrum::AbstractTranslatingWalker, public Kestrum::AbstractTypingWalker {
public:
    std::string called;
    Ptree* node = nullptr;
    // bases and metaobject start at address 1, which is neither null nor a real object, so a test
    // can tell a null passed to TranslateClassBody from a call that never came. These values may
    // be compared but not dereferenced.
    Ptree* bases = reinterpret_cast<Ptree*>(1);
    Kestrum::Class* metaobject = reinterpret_cast<Kestrum::Class*>(1);
    // Set by the typing operations only; a translating call leaves the earlier value in place.
    Kestrum::TypeInfo* typeArg = nullptr;
    // Each walker makes its own marker leaf, and the pointer is const, so an answer equal to
    // result must have come from this walker.
    Ptree* const result = L("result");

// The method's name also becomes the recorded string, so the two cannot drift apart. With
// override, the compiler rejects a listed name that no base declares with this signature.
#define KESTRUM_RECORD_T(NAME) \
    Ptree* NAME(Ptree* p) override { return Record(#NAME, p); }
// Typing operations return nothing, so the marker from Record is dropped and the address of t is
// kept instead.
#define KESTRUM_RECORD_Y(NAME) \
    void NAME(Ptree* p, Kestrum::TypeInfo& t) override { Record(#NAME, p); typeArg = &t; }

    // Operations whose only tree argument is p go through the macros; those with further
    // parameters are written out after the lists. TranslateTemplateInstantiation and
    // TranslateClassSpec have both forms and appear in both places.
    KESTRUM_RECORD_T(TranslatePtree)
    KESTRUM_RECORD_T(TranslateTypedef)
    KESTRUM_RECORD_T(TranslateTemplateDecl)
    KESTRUM_RECORD_T(TranslateTemplateInstantiation)
    KESTRUM_RECORD_T(TranslateExternTemplate)
    KESTRUM_RECORD_T(TranslateMetaclassDecl)
    KESTRUM_RECORD_T(TranslateLinkageSpec)
    KESTRUM_RECORD_T(TranslateNamespaceSpec)
    KESTRUM_RECORD_T(TranslateNamespaceAlias)
    KESTRUM_RECORD_T(TranslateUsing)
    KESTRUM_RECORD_T(TranslateDeclaration)
    KESTRUM_RECORD_T(TranslateStorageSpecifiers)
    KESTRUM_RECORD_T(TranslateDeclarators)
    KESTRUM_RECORD_T(TranslateFunctionImplementation)
    KESTRUM_RECORD_T(TranslateFunctionBody)
    KESTRUM_RECORD_T(TranslateBrace)
    KESTRUM_RECORD_T(TranslateBlock)
    KESTRUM_RECORD_T(TranslateClassSpec)
    KESTRUM_RECORD_T(TranslateEnumSpec)
    KESTRUM_RECORD_T(TranslateAccessSpec)
    KESTRUM_RECORD_T(TranslateAccessDecl)
    KESTRUM_RECORD_T(TranslateUserAccessSpec)
    KESTRUM_RECORD_T(TranslateIf)
    KESTRUM_RECORD_T(TranslateSwitch)
    KESTRUM_RECORD_T(TranslateWhile)
    KESTRUM_RECORD_T(TranslateDo)
    KESTRUM_RECORD_T(TranslateFor)
    KESTRUM_RECORD_T(TranslateTry)
    KESTRUM_RECORD_T(TranslateBreak)
    KESTRUM_RECORD_T(TranslateContinue)
    KESTRUM_RECORD_T(TranslateReturn)
    KESTRUM_RECORD_T(TranslateGoto)
    KESTRUM_RECORD_T(TranslateCase)
    KESTRUM_RECORD_T(TranslateDefault)
    KESTRUM_RECORD_T(TranslateLabel)
    KESTRUM_RECORD_T(TranslateExprStatement)
    KESTRUM_RECORD_T(TranslateTypespecifier)
    KESTRUM_RECORD_T(TranslateComma)
    KESTRUM_RECORD_T(TranslateAssign)
    KESTRUM_RECORD_T(TranslateCond)
    KESTRUM_RECORD_T(TranslateInfix)
    KESTRUM_RECORD_T(TranslatePm)
    KESTRUM_RECORD_T(TranslateCast)
    KESTRUM_RECORD_T(TranslateUnary)
    KESTRUM_RECORD_T(TranslateThrow)
    KESTRUM_RECORD_T(TranslateSizeof)
    KESTRUM_RECORD_T(TranslateTypeid)
    KESTRUM_RECORD_T(TranslateTypeof)
    KESTRUM_RECORD_T(TranslateNew)
    KESTRUM_RECORD_T(TranslateNew3)
    KESTRUM_RECORD_T(TranslateDelete)
    KESTRUM_RECORD_T(TranslateThis)
    KESTRUM_RECORD_T(TranslateVariable)
    KESTRUM_RECORD_T(TranslateFstyleCast)
    KESTRUM_RECORD_T(TranslateArray)
    KESTRUM_RECORD_T(TranslateFuncall)
    KESTRUM_RECORD_T(TranslatePostfix)
    KESTRUM_RECORD_T(TranslateUserStatement)
    KESTRUM_RECORD_T(TranslateDotMember)
    KESTRUM_RECORD_T(TranslateArrowMember)
    KESTRUM_RECORD_T(TranslateParen)
    KESTRUM_RECORD_T(TranslateStaticUserStatement)
    KESTRUM_RECORD_T(TranslateAliasDecl)
    KESTRUM_RECORD_T(TranslateStaticAssert)
    KESTRUM_RECORD_T(TranslateRangeFor)
    KESTRUM_RECORD_T(TranslateInitCondition)
    KESTRUM_RECORD_T(TranslateLambda)

    KESTRUM_RECORD_Y(TypeofPtree)
    KESTRUM_RECORD_Y(TypeofComma)
    KESTRUM_RECORD_Y(TypeofAssign)
    KESTRUM_RECORD_Y(TypeofCond)
    KESTRUM_RECORD_Y(TypeofInfix)
    KESTRUM_RECORD_Y(TypeofPm)
    KESTRUM_RECORD_Y(TypeofCast)
    KESTRUM_RECORD_Y(TypeofUnary)
    KESTRUM_RECORD_Y(TypeofThrow)
    KESTRUM_RECORD_Y(TypeofSizeof)
    KESTRUM_RECORD_Y(TypeofTypeid)
    KESTRUM_RECORD_Y(TypeofTypeof)
    KESTRUM_RECORD_Y(TypeofNew)
    KESTRUM_RECORD_Y(TypeofDelete)
    KESTRUM_RECORD_Y(TypeofThis)
    KESTRUM_RECORD_Y(TypeofVariable)
    KESTRUM_RECORD_Y(TypeofFstyleCast)
    KESTRUM_RECORD_Y(TypeofArray)
    KESTRUM_RECORD_Y(TypeofFuncall)
    KESTRUM_RECORD_Y(TypeofPostfix)
    KESTRUM_RECORD_Y(TypeofUserStatement)
    KESTRUM_RECORD_Y(TypeofDotMember)
    KESTRUM_RECORD_Y(TypeofArrowMember)
    KESTRUM_RECORD_Y(TypeofParen)
    KESTRUM_RECORD_Y(TypeofStaticUserStatement)
    KESTRUM_RECORD_Y(TypeofLambda)

#undef KESTRUM_RECORD_T
#undef KESTRUM_RECORD_Y

    Ptree* TranslateTemplateInstantiation(Ptree* p, Ptree*, Ptree*, Kestrum::Class*) override
    {
        // The suffix /4 tells this overload from the one-argument form, which records the bare
        // name; TranslateClassSpec does the same.
        return Record("TranslateTemplateInstantiation/4", p);
    }
    Ptree* TranslateTemplateClass(Ptree* p, Ptree*) override { return Record("TranslateTemplateClass", p); }
    Ptree* TranslateTemplateFunction(Ptree* p, Ptree*) override { return Record("TranslateTemplateFunction", p); }
    Ptree* TranslateDeclarator(bool, Kestrum::PtreeDeclarator* d) override
    {
        // The cast keeps the address as it is and works even where PtreeDeclarator is only
        // declared, while an implicit conversion to the base needs its definition. It relies on
        // the Ptree part lying at the start of the object, so that node compares equal to the
        // declarator.
        return Record("TranslateDeclarator", reinterpret_cast<Ptree*>(d));
    }
    Ptree* TranslateArgDeclList(bool, Ptree* p, Ptree*) override { return Record("TranslateArgDeclList", p); }
    Ptree* TranslateInitializeArgs(Kestrum::PtreeDeclarator* d, Ptree*) override
    {
        return Record("TranslateInitializeArgs", reinterpret_cast<Ptree*>(d));
    }
    Ptree* TranslateAssignInitializer(Kestrum::PtreeDeclarator* d, Ptree*) override
    {
        return Record("TranslateAssignInitializer", reinterpret_cast<Ptree*>(d));
    }
    Ptree* TranslateClassBody(Ptree* p, Ptree* b, Kestrum::Class* m) override
    {
        // Only this operation stores its extra arguments; the other translating operations drop
        // theirs.
        bases = b;
        metaobject = m;
        return Record("TranslateClassBody", p);
    }
    Ptree* TranslateClassSpec(Ptree* p, Ptree*, Ptree*, Kestrum::Class*) override
    {
        return Record("TranslateClassSpec/4", p);
    }
    Ptree* TranslateNew2(Ptree* p, Ptree*, Ptree*, Ptree*, Ptree*, Ptree*, Ptree*) override
    {
        return Record("TranslateNew2", p);
    }

private:
    Ptree* Record(const char* name, Ptree* p)
    {
        // Each call overwrites the one before, so a test must check called and node before it
        // triggers the next operation.
        called = name;
        node = p;
        return result;
    }
};

}  // namespace TestKit

#endif
