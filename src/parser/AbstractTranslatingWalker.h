// The translating side of the walker interface: a node's Translate calls the
// operation for its construct, which returns the translated node (the same
// node when nothing changed, null to remove the construct).
#ifndef KESTRUM_PARSER_ABSTRACTTRANSLATINGWALKER_H
#define KESTRUM_PARSER_ABSTRACTTRANSLATINGWALKER_H

namespace Kestrum {

// Separates walking a syntax tree from what is done to it: the node picks the operation, and the
// dynamic type of the walker picks the implementation. Results travel by return value, so a caller
// has to put the returned pointer in the place of the one it passed, or the translation of that
// construct is lost. The interface holds no data and gives no default behaviour, so a walker can
// be instantiated only when it has a definition for every operation, its own or an inherited one.
class Ptree;
class PtreeDeclarator;
class Class;

// A new pure operation added here makes each derived class abstract until that class or one of its
// bases defines it.
class AbstractTranslatingWalker {
public:
    // There is no default that hands the node back, so an implementation that leaves a construct
    // alone has to return its argument itself. Returning null for "nothing to do" would drop the
    // construct from the output.
    virtual Ptree* TranslatePtree(Ptree* p) = 0;
    virtual Ptree* TranslateTypedef(Ptree* def) = 0;
    virtual Ptree* TranslateTemplateDecl(Ptree* def) = 0;
    virtual Ptree* TranslateTemplateInstantiation(Ptree* inst) = 0;
    // An overload, not a replacement, of the one-argument form above. A derived class that
    // declares just one of the two hides the other for calls made through the derived type, though
    // calls through this base still reach both.
    virtual Ptree* TranslateTemplateInstantiation(Ptree* inst_spec, Ptree* userkey, Ptree* class_spec,
                                                  Class* metaobject) = 0;
    virtual Ptree* TranslateExternTemplate(Ptree* decl) = 0;
    virtual Ptree* TranslateTemplateClass(Ptree* temp_def, Ptree* class_spec) = 0;
    virtual Ptree* TranslateTemplateFunction(Ptree* temp_def, Ptree* fun) = 0;
    virtual Ptree* TranslateMetaclassDecl(Ptree* decl) = 0;
    virtual Ptree* TranslateLinkageSpec(Ptree* spec) = 0;
    virtual Ptree* TranslateNamespaceSpec(Ptree* spec) = 0;
    virtual Ptree* TranslateNamespaceAlias(Ptree* alias) = 0;
    virtual Ptree* TranslateUsing(Ptree* decl) = 0;
    virtual Ptree* TranslateDeclaration(Ptree* decl) = 0;
    virtual Ptree* TranslateStorageSpecifiers(Ptree* list) = 0;
    virtual Ptree* TranslateDeclarators(Ptree* decls) = 0;
    virtual Ptree* TranslateDeclarator(bool record, PtreeDeclarator* decl) = 0;
    // Here decl is a plain Ptree*, while the neighbouring operations take a PtreeDeclarator*. With
    // only the forward declarations above, the compiler knows no conversion between the two, so a
    // caller needs the full class definitions to pass one as the other.
    virtual Ptree* TranslateArgDeclList(bool record, Ptree* decl, Ptree* args) = 0;
    virtual Ptree* TranslateInitializeArgs(PtreeDeclarator* decl, Ptree* args) = 0;
    virtual Ptree* TranslateAssignInitializer(PtreeDeclarator* decl, Ptree* init) = 0;
    virtual Ptree* TranslateFunctionImplementation(Ptree* impl) = 0;
    virtual Ptree* TranslateFunctionBody(Ptree* body) = 0;
    virtual Ptree* TranslateBrace(Ptree* block) = 0;
    virtual Ptree* TranslateBlock(Ptree* block) = 0;
    virtual Ptree* TranslateClassBody(Ptree* block, Ptree* bases, Class* metaobject) = 0;
    virtual Ptree* TranslateClassSpec(Ptree* spec) = 0;
    // Overloads the one-argument form, with the same hiding in derived classes as for
    // TranslateTemplateInstantiation.
    virtual Ptree* TranslateClassSpec(Ptree* spec, Ptree* userkey, Ptree* class_def, Class* metaobject) = 0;
    virtual Ptree* TranslateEnumSpec(Ptree* spec) = 0;
    virtual Ptree* TranslateAccessSpec(Ptree* spec) = 0;
    virtual Ptree* TranslateAccessDecl(Ptree* decl) = 0;
    virtual Ptree* TranslateUserAccessSpec(Ptree* spec) = 0;
    virtual Ptree* TranslateIf(Ptree* stmt) = 0;
    virtual Ptree* TranslateSwitch(Ptree* stmt) = 0;
    virtual Ptree* TranslateWhile(Ptree* stmt) = 0;
    virtual Ptree* TranslateDo(Ptree* stmt) = 0;
    virtual Ptree* TranslateFor(Ptree* stmt) = 0;
    virtual Ptree* TranslateTry(Ptree* stmt) = 0;
    virtual Ptree* TranslateBreak(Ptree* stmt) = 0;
    virtual Ptree* TranslateContinue(Ptree* stmt) = 0;
    virtual Ptree* TranslateReturn(Ptree* stmt) = 0;
    virtual Ptree* TranslateGoto(Ptree* stmt) = 0;
    virtual Ptree* TranslateCase(Ptree* stmt) = 0;
    virtual Ptree* TranslateDefault(Ptree* stmt) = 0;
    virtual Ptree* TranslateLabel(Ptree* stmt) = 0;
    virtual Ptree* TranslateExprStatement(Ptree* stmt) = 0;
    virtual Ptree* TranslateTypespecifier(Ptree* tspec) = 0;
    virtual Ptree* TranslateComma(Ptree* exp) = 0;
    virtual Ptree* TranslateAssign(Ptree* exp) = 0;
    virtual Ptree* TranslateCond(Ptree* exp) = 0;
    virtual Ptree* TranslateInfix(Ptree* exp) = 0;
    virtual Ptree* TranslatePm(Ptree* exp) = 0;
    virtual Ptree* TranslateCast(Ptree* exp) = 0;
    virtual Ptree* TranslateUnary(Ptree* exp) = 0;
    virtual Ptree* TranslateThrow(Ptree* exp) = 0;
    virtual Ptree* TranslateSizeof(Ptree* exp) = 0;
    virtual Ptree* TranslateTypeid(Ptree* exp) = 0;
    virtual Ptree* TranslateTypeof(Ptree* exp) = 0;
    virtual Ptree* TranslateNew(Ptree* exp) = 0;
    // Six of the arguments after exp's type are checked no further than Ptree*, exp included in
    // that type, so swapping placement and init, for example, compiles silently. Keep the order
    // the same in overrides and calls.
    virtual Ptree* TranslateNew2(Ptree* exp, Ptree* userkey, Ptree* scope, Ptree* op, Ptree* placement,
                                 Ptree* type, Ptree* init) = 0;
    virtual Ptree* TranslateNew3(Ptree* type) = 0;
    virtual Ptree* TranslateDelete(Ptree* exp) = 0;
    virtual Ptree* TranslateThis(Ptree* exp) = 0;
    virtual Ptree* TranslateVariable(Ptree* exp) = 0;
    virtual Ptree* TranslateFstyleCast(Ptree* exp) = 0;
    virtual Ptree* TranslateArray(Ptree* exp) = 0;
    virtual Ptree* TranslateFuncall(Ptree* exp) = 0;
    virtual Ptree* TranslatePostfix(Ptree* exp) = 0;
    virtual Ptree* TranslateUserStatement(Ptree* exp) = 0;
    virtual Ptree* TranslateDotMember(Ptree* exp) = 0;
    virtual Ptree* TranslateArrowMember(Ptree* exp) = 0;
    virtual Ptree* TranslateParen(Ptree* exp) = 0;
    virtual Ptree* TranslateStaticUserStatement(Ptree* exp) = 0;
    virtual Ptree* TranslateAliasDecl(Ptree* decl) = 0;
    virtual Ptree* TranslateStaticAssert(Ptree* decl) = 0;
    // Distinct from TranslateFor, and neither forwards to the other here, so a walker that changes
    // both kinds of loop has to override both.
    virtual Ptree* TranslateRangeFor(Ptree* s) = 0;
    virtual Ptree* TranslateInitCondition(Ptree* cond) = 0;
    virtual Ptree* TranslateLambda(Ptree* exp) = 0;
    // Virtual so that deleting a walker through a pointer to this base runs the destructor of the
    // derived class.
    virtual ~AbstractTranslatingWalker() {}
};

}

#endif
