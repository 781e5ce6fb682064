// The base translating walker: rebuilds the tree of one top-level declaration
// copy-on-write, keeps the chain of scopes and computes the static types of
// expressions. ClassWalker derives from it to call the metaobjects' hooks.
#ifndef KESTRUM_WALKER_H
#define KESTRUM_WALKER_H

#include "parser/LightObject.h"
#include "parser/AbstractTypingWalker.h"
#include "parser/AbstractTranslatingWalker.h"
#include "parser/Msg.h"

namespace Kestrum {

class Ptree;
class PtreeDeclarator;
class Parser;
class Environment;
class TypeInfo;
class Class;

class Walker : public LightObject, public AbstractTypingWalker, public AbstractTranslatingWalker {
public:
    // A scope lent to this walker by ChangeScope, given back by RestoreScope.
    struct NameScope {
        Environment* env;
        Walker* walker;
    };

    Walker(Parser* p);
    Walker(Parser* p, Environment* e);
    Walker(Environment* e);
    Walker(Walker* w);

    // Typing operations, in the order of AbstractTypingWalker.
    virtual void TypeofPtree(Ptree* p, TypeInfo& t);
    virtual void TypeofComma(Ptree* p, TypeInfo& t);
    virtual void TypeofAssign(Ptree* p, TypeInfo& t);
    virtual void TypeofCond(Ptree* p, TypeInfo& t);
    virtual void TypeofInfix(Ptree* p, TypeInfo& t);
    virtual void TypeofPm(Ptree* p, TypeInfo& t);
    virtual void TypeofCast(Ptree* p, TypeInfo& t);
    virtual void TypeofUnary(Ptree* p, TypeInfo& t);
    virtual void TypeofThrow(Ptree* p, TypeInfo& t);
    virtual void TypeofSizeof(Ptree* p, TypeInfo& t);
    virtual void TypeofTypeid(Ptree* p, TypeInfo& t);
    virtual void TypeofTypeof(Ptree* p, TypeInfo& t);
    virtual void TypeofNew(Ptree* p, TypeInfo& t);
    virtual void TypeofDelete(Ptree* p, TypeInfo& t);
    virtual void TypeofThis(Ptree* p, TypeInfo& t);
    virtual void TypeofVariable(Ptree* p, TypeInfo& t);
    virtual void TypeofFstyleCast(Ptree* p, TypeInfo& t);
    virtual void TypeofArray(Ptree* p, TypeInfo& t);
    virtual void TypeofFuncall(Ptree* p, TypeInfo& t);
    virtual void TypeofPostfix(Ptree* p, TypeInfo& t);
    virtual void TypeofUserStatement(Ptree* p, TypeInfo& t);
    virtual void TypeofDotMember(Ptree* p, TypeInfo& t);
    virtual void TypeofArrowMember(Ptree* p, TypeInfo& t);
    virtual void TypeofParen(Ptree* p, TypeInfo& t);
    virtual void TypeofStaticUserStatement(Ptree* p, TypeInfo& t);
    virtual void TypeofLambda(Ptree* p, TypeInfo& t);

    virtual ~Walker();

    virtual bool IsClassWalker();

    // Code insertion requested by metaobjects (Class::InsertBeforeStatement
    // and the like). Class calls these only on a walker whose
    // IsClassWalker() is true, and the class walker overrides them; here
    // they do nothing (false, null).
    virtual void InsertBeforeStatement(Ptree* p);
    virtual void AppendAfterStatement(Ptree* p);
    virtual void InsertBeforeToplevel(Ptree* p);
    virtual void AppendAfterToplevel(Ptree* p);
    virtual bool InsertDeclaration(Ptree* d, Class* metaobject, Ptree* key, void* data);
    virtual void* LookupClientData(Class* metaobject, Ptree* key);
    // The declaration text of a whole class from its metaobject, and of one
    // member from a change record (ChangedMemberList::Cmem*).
    virtual Ptree* ConstructClass(Class* metaobject);
    virtual Ptree* ConstructMember(void* record);

    // Translating operations, in the order of AbstractTranslatingWalker with
    // the metaobject factories placed after the operations that use them.
    virtual Ptree* TranslatePtree(Ptree* p);
    virtual Ptree* TranslateTypedef(Ptree* def);
    virtual Ptree* TranslateTemplateDecl(Ptree* def);
    virtual Ptree* TranslateTemplateInstantiation(Ptree* inst_spec);
    virtual Ptree* TranslateTemplateInstantiation(Ptree* inst_spec, Ptree* userkey,
                                                  Ptree* class_spec, Class* metaobject);
    virtual Class* MakeTemplateInstantiationMetaobject(Ptree* full_class_spec, Ptree* userkey,
                                                       Ptree* class_spec);
    virtual Ptree* TranslateExternTemplate(Ptree* p);
    virtual Ptree* TranslateTemplateClass(Ptree* temp_def, Ptree* class_spec);
    virtual Class* MakeTemplateClassMetaobject(Ptree* def, Ptree* userkey, Ptree* class_def);
    virtual Ptree* TranslateTemplateFunction(Ptree* temp_def, Ptree* fun);
    virtual Ptree* TranslateMetaclassDecl(Ptree* decl);
    virtual Ptree* TranslateLinkageSpec(Ptree* spec);
    virtual Ptree* TranslateNamespaceSpec(Ptree* spec);
    virtual Ptree* TranslateNamespaceAlias(Ptree* alias);
    virtual Ptree* TranslateUsing(Ptree* decl);
    virtual Ptree* TranslateDeclaration(Ptree* decl);
    virtual Ptree* TranslateStorageSpecifiers(Ptree* list);
    virtual Ptree* TranslateDeclarators(Ptree* decls);
    virtual Ptree* TranslateDeclarator(bool record, PtreeDeclarator* decl);
    virtual Ptree* TranslateArgDeclList(bool record, Ptree* decl, Ptree* args);
    virtual Ptree* TranslateInitializeArgs(PtreeDeclarator* decl, Ptree* args);
    virtual Ptree* TranslateAssignInitializer(PtreeDeclarator* decl, Ptree* init);
    virtual Ptree* TranslateFunctionImplementation(Ptree* impl);
    virtual Ptree* RecordArgsAndTranslateFbody(Class* c, Ptree* args, Ptree* body);
    virtual Ptree* TranslateFunctionBody(Ptree* body);
    virtual Ptree* TranslateBrace(Ptree* block);
    virtual Ptree* TranslateBlock(Ptree* block);
    virtual Ptree* TranslateClassBody(Ptree* block, Ptree* bases, Class* metaobject);
    virtual Ptree* TranslateClassSpec(Ptree* spec);
    virtual Class* MakeClassMetaobject(Ptree* def, Ptree* userkey, Ptree* class_def);
    virtual Ptree* TranslateClassSpec(Ptree* spec, Ptree* userkey, Ptree* class_def,
                                      Class* metaobject);
    virtual Ptree* TranslateEnumSpec(Ptree* spec);
    virtual Ptree* TranslateAccessSpec(Ptree* p);
    virtual Ptree* TranslateAccessDecl(Ptree* p);
    virtual Ptree* TranslateUserAccessSpec(Ptree* p);
    virtual Ptree* TranslateIf(Ptree* s);
    virtual Ptree* TranslateSwitch(Ptree* s);
    virtual Ptree* TranslateWhile(Ptree* s);
    virtual Ptree* TranslateDo(Ptree* s);
    virtual Ptree* TranslateFor(Ptree* s);
    virtual Ptree* TranslateTry(Ptree* s);
    virtual Ptree* TranslateBreak(Ptree* s);
    virtual Ptree* TranslateContinue(Ptree* s);
    virtual Ptree* TranslateReturn(Ptree* s);
    virtual Ptree* TranslateGoto(Ptree* s);
    virtual Ptree* TranslateCase(Ptree* s);
    virtual Ptree* TranslateDefault(Ptree* s);
    virtual Ptree* TranslateLabel(Ptree* s);
    virtual Ptree* TranslateExprStatement(Ptree* s);
    virtual Ptree* TranslateTypespecifier(Ptree* tspec);
    virtual Ptree* TranslateComma(Ptree* exp);
    virtual Ptree* TranslateAssign(Ptree* exp);
    virtual Ptree* TranslateCond(Ptree* exp);
    virtual Ptree* TranslateInfix(Ptree* exp);
    virtual Ptree* TranslatePm(Ptree* exp);
    virtual Ptree* TranslateCast(Ptree* exp);
    virtual Ptree* TranslateUnary(Ptree* exp);
    virtual Ptree* TranslateThrow(Ptree* exp);
    virtual Ptree* TranslateSizeof(Ptree* exp);
    virtual Ptree* TranslateTypeid(Ptree* exp);
    virtual Ptree* TranslateTypeof(Ptree* exp);
    virtual Ptree* TranslateNew(Ptree* exp);
    virtual Ptree* TranslateNew2(Ptree* exp, Ptree* userkey, Ptree* scope, Ptree* op,
                                 Ptree* placement, Ptree* type, Ptree* init);
    virtual Ptree* TranslateNew3(Ptree* type);
    virtual Ptree* TranslateDelete(Ptree* exp);
    virtual Ptree* TranslateThis(Ptree* exp);
    virtual Ptree* TranslateVariable(Ptree* exp);
    virtual Ptree* TranslateFstyleCast(Ptree* exp);
    virtual Ptree* TranslateArray(Ptree* exp);
    virtual Ptree* TranslateFuncall(Ptree* exp);
    virtual Ptree* TranslatePostfix(Ptree* exp);
    virtual Ptree* TranslateUserStatement(Ptree* exp);
    virtual Ptree* TranslateDotMember(Ptree* exp);
    virtual Ptree* TranslateArrowMember(Ptree* exp);
    virtual Ptree* TranslateParen(Ptree* exp);
    virtual Ptree* TranslateStaticUserStatement(Ptree* exp);
    virtual Ptree* TranslateAliasDecl(Ptree* decl);
    virtual Ptree* TranslateStaticAssert(Ptree* decl);
    virtual Ptree* TranslateRangeFor(Ptree* s);
    virtual Ptree* TranslateInitCondition(Ptree* cond);
    virtual Ptree* TranslateLambda(Ptree* exp);

    // Entry points: dispatch through the node's own Translate / Typeof.
    Ptree* Translate(Ptree* p);
    void Typeof(Ptree* p, TypeInfo& t);
    // The type of the object that object-> reaches.
    void TypeofArrowObject(Ptree* object, TypeInfo& t);
    // Whether exp is this, possibly parenthesised (typed as its class).
    static bool IsThis(Ptree* exp);
    // Whether exp, possibly parenthesised, names an object: a name other
    // than this, or a member of such an object or reached through ->.
    static bool NamesObject(Ptree* exp, int depth = 0);
    // The number of arguments in ( arguments ).
    static int ArgumentCount(Ptree* args);
    // Turns the type of an initializer into the type of a variable declared
    // declared_type (auto, auto&, auto*, ...); false when it is not known.
    static bool DeduceVariableType(char* declared_type, TypeInfo& init_type);

    // Scopes.
    void NewScope();
    void NewScope(Environment* e);
    void NewScope(Class* c);
    void RecordInjectedClassName(Class* c);
    Environment* ExitScope();
    NameScope ChangeScope(Environment* e);
    void RestoreScope(NameScope& s);
    void RecordBaseclassEnv(Ptree* bases);
    Parser* GetParser();

    // Messages located at a node through this walker's parser, or through the
    // default parser for the inaccurate variants.
    void ErrorMessage(const char* msg, Ptree* name, Ptree* where);
    void WarningMessage(const char* msg, Ptree* name, Ptree* where);
    static void InaccurateErrorMessage(const char* msg, Ptree* name, Ptree* where);
    static void InaccurateWarningMessage(const char* msg, Ptree* name, Ptree* where);

    static void ChangeDefaultMetaclass(char* name);
    static void ChangeDefaultTemplateMetaclass(char* name);

    // Retired helpers kept for old metaclasses; each warns once and forwards.
    static bool GetArgDeclList(PtreeDeclarator* decl, Ptree*& args);
    static Ptree* FillArgumentName(Ptree* arg, Ptree* d, int arg_name);
    static Ptree* GetClassOrEnumSpec(Ptree* typespec);
    static Ptree* GetClassTemplateSpec(Ptree* body);
    static Ptree* StripCvFromIntegralType(Ptree* integral);

    Ptree* TranslateDeclarators(Ptree* decls, bool record);
    static Ptree* TranslateArgDeclList2(bool record, Environment* e, bool translate,
                                        bool fill_args, int arg_name, Ptree* args);
    Ptree* TranslateArguments(Ptree* arglist);
    Ptree* TranslateNewDeclarator(Ptree* decl);
    Ptree* TranslateNewDeclarator2(Ptree* decl);
    Class* LookupMetaclass(Ptree* def, Ptree* userkey, Ptree* class_def, bool is_template);
    Class* LookupBaseMetaclass(Ptree* def, Ptree* class_def, bool is_template);

    static Ptree* FindDeclarator(Ptree* def, char* name, int len, char* signature, int& nth,
                                 Environment* e);
    static bool MatchedDeclarator(Ptree* decl, char* name, int len, char* signature,
                                  Environment* e);
    static bool WhichDeclarator(Ptree* def, Ptree* name, int& nth, Environment* env);

    Environment* env;
    Parser* parser;

    static Parser* default_parser;
    static char* default_metaclass;
    static char* default_template_metaclass;

protected:
    // The declarator of the allocated type of a new-expression.
    static Ptree* NewDeclaratorOf(Ptree* type);

private:
    static void ShowMessage(Msg::Severity severity, Parser* p, const char* msg, Ptree* name,
                            Ptree* where);
    static void ReportNoDefaultParser(const char* where);
    Ptree* TranslateHandlers(Ptree* handlers);
    // Records the declarator of a variable; one declared auto gets the type
    // of its single initializer where that is known.
    void RecordVariable(PtreeDeclarator* d);
    // Records the names of a structured binding declarator with the types
    // of the elements or members they bind; false when d is none.
    bool RecordStructuredBinding(PtreeDeclarator* d);
    // The type of a variable declared with decltype (declared_type being its
    // encoded type); false when it is not known.
    bool DecltypeVariableType(char* declared_type, TypeInfo& t);
    // The variable of for ( auto& x : range ) over an array: an element.
    void RecordRangeVariable(Ptree* declaration, Ptree* range);
    Ptree* TranslateRangeHead(Ptree* head, Ptree* range);
    // Lambda captures: the initializers of init-captures are translated;
    // their names are recorded with the types those give.
    Ptree* TranslateCaptures(Ptree* captures);
    void RecordCaptures(Ptree* captures);
    // A decltype ( expr ) type specifier with its expression translated.
    Ptree* TranslateDecltype(Ptree* tspec);
    Ptree* TranslateInitializer(PtreeDeclarator* decl, Ptree*& init);
    static Ptree* ReplaceInitializer(PtreeDeclarator* d, Ptree* d2, Ptree* init, Ptree* init2);
    static Ptree* TranslateParameter(bool record, Environment* e, bool translate, bool fill_args,
                                     int number, Ptree* a);
    static Ptree* SplitUserKeyword(Ptree* spec, Ptree*& userkey);
    static Ptree* SkipNewPrefix(Ptree* exp, Ptree*& userkey, Ptree*& scope);

    // The operand of the decltype that is the type specifier of the
    // declaration whose declarators are being walked, or null.
    Ptree* declared_decltype_;
    // The type specifier of the declaration whose declarators are being
    // recorded: values among its template arguments are kept.
    Ptree* declared_type_spec_;
};

}

#endif
