// The walker that runs the metaobject protocol over the translated program:
// it asks the class metaobject responsible for each expression for its
// replacement, writes classes with the changes their metaobjects recorded,
// and collects the code that metaobjects ask to insert.
#ifndef KESTRUM_CLASSWALKER_H
#define KESTRUM_CLASSWALKER_H

#include "Walker.h"
#include "parser/PtreeArray.h"

namespace Kestrum {

class Class;
class Environment;
class Parser;
class Ptree;
class PtreeDeclarator;
class TypeInfo;

class ClassWalker : public Walker {
public:
    // One piece of data a metaobject attached to a declaration it inserted.
    struct ClientDataLink {
        ClientDataLink* next;
        Class* metaobject;
        Ptree* key;
        void* data;
    };

    ClassWalker(Parser* p);
    ClassWalker(Parser* p, Environment* e);
    ClassWalker(Environment* e);
    // Shares w's current scope and parser; top-level insertions go where
    // w's go.
    ClassWalker(Walker* w);

    bool IsClassWalker();

    // Requests from metaobjects.
    void InsertBeforeStatement(Ptree* p);
    void AppendAfterStatement(Ptree* p);
    void InsertBeforeToplevel(Ptree* p);
    void AppendAfterToplevel(Ptree* p);
    bool InsertDeclaration(Ptree* d, Class* metaobject, Ptree* key, void* data);
    void* LookupClientData(Class* metaobject, Ptree* key);

    // Hand-over to the translation driver after each top-level declaration:
    // what goes before it (top-level insertions, then declarations and
    // statements requested outside any body), and what goes after it.
    Ptree* GetInsertedPtree();
    Ptree* GetAppendedPtree();

    // Declarations and classes.
    Ptree* TranslateMetaclassDecl(Ptree* decl);
    Ptree* TranslateClassSpec(Ptree* spec, Ptree* userkey, Ptree* class_def, Class* metaobject);
    Ptree* TranslateTemplateInstantiation(Ptree* inst_spec, Ptree* userkey, Ptree* class_spec,
                                          Class* metaobject);
    Ptree* TranslateStorageSpecifiers(Ptree* list);
    Ptree* TranslateTemplateFunction(Ptree* temp_def, Ptree* fun);
    Ptree* TranslateFunctionImplementation(Ptree* impl);
    Ptree* RecordArgsAndTranslateFbody(Class* c, Ptree* args, Ptree* body);
    Ptree* TranslateFunctionBody(Ptree* body);
    Ptree* TranslateBlock(Ptree* block);
    Ptree* TranslateArgDeclList(bool record, Ptree* decl, Ptree* args);
    Ptree* TranslateInitializeArgs(PtreeDeclarator* decl, Ptree* args);
    Ptree* TranslateAssignInitializer(PtreeDeclarator* decl, Ptree* init);
    Ptree* TranslateUserAccessSpec(Ptree* p);

    // Expressions.
    Ptree* TranslateAssign(Ptree* exp);
    Ptree* TranslateInfix(Ptree* exp);
    Ptree* TranslateUnary(Ptree* exp);
    Ptree* TranslateArray(Ptree* exp);
    Ptree* TranslatePostfix(Ptree* exp);
    Ptree* TranslateFuncall(Ptree* exp);
    Ptree* TranslateDotMember(Ptree* exp);
    Ptree* TranslateArrowMember(Ptree* exp);
    Ptree* TranslateThis(Ptree* exp);
    Ptree* TranslateVariable(Ptree* exp);
    Ptree* TranslateUserStatement(Ptree* exp);
    Ptree* TranslateStaticUserStatement(Ptree* exp);
    Ptree* TranslateNew2(Ptree* exp, Ptree* userkey, Ptree* scope, Ptree* op, Ptree* placement,
                         Ptree* type, Ptree* init);
    Ptree* TranslateDelete(Ptree* exp);

    // The class metaobject of t; a reference is dereferenced once first.
    static Class* GetClassMetaobject(TypeInfo& t);
    // list without its user-defined modifiers.
    Ptree* TranslateStorageSpecifiers2(Ptree* list);
    // exp when result is a list whose first element and rest are each
    // equivalent to exp's; otherwise result.
    static Ptree* CheckMemberEquiv(Ptree* exp, Ptree* result);

    // Builders for classes and members written from metaobjects.
    Ptree* ConstructClass(Class* metaobject);
    Ptree* ConstructMember(void* record);
    Ptree* ConstructAccessSpecifier(int access);
    Ptree* MakeMemberDeclarator(bool record, void* record_ptr, PtreeDeclarator* decl);
    Class* MakeMetaobjectForCfunctions();
    PtreeArray* RecordMembers(Ptree* class_def, Ptree* bases, Class* metaobject);
    void RecordMemberDeclaration(Ptree* mem, PtreeArray* tspec_list);

    // Whether declarations for the enclosing function body or statements
    // around the current one were requested and not yet placed.
    bool HasStatementRequests();
    // Moves the declarations requested for the enclosing function body and
    // the statements requested before and after the current statement,
    // which no block or body of this walker consumed, to the arrays; false
    // when there were none.
    bool TakeStatementRequests(PtreeArray& declarations, PtreeArray& before, PtreeArray& after);
    // Hands those requests to the walker to.
    void HandOverLeftovers(ClassWalker* to);

protected:
    // The requests of an enclosing statement or body, set aside while a
    // construct that has no statements of its own is translated.
    struct PendingRequests {
        PtreeArray declarations;
        PtreeArray before;
        PtreeArray after;
        ClientDataLink* client_data;
    };
    void SetRequestsAside(PendingRequests& aside);
    // Replaces the requests left with this walker by those set aside.
    void TakeRequestsBack(PendingRequests& aside);
    // Reports the statement requests left with this walker at where, a
    // member or a class body, which has no place for them; they are left out.
    void DropMisplacedRequests(Ptree* where);

    // The empty declaration ; that a removed definition leaves.
    static Ptree* EmptyDeclaration();
    // The translated class head (new name, specifier, bases) with body2 as
    // its body; the class key is element 0 of class_def.
    static Ptree* WriteClassHead(Ptree* spec, Ptree* class_def, Class* metaobject, Ptree* body2);

private:
    // The metaobject that translates decl's initializer, or null.
    Class* InitializedClass(PtreeDeclarator* decl);
    // The class of the object of a member access (exp is object op member).
    Class* ObjectClass(Ptree* exp);
    // The metaobject of the class scope in which name is a member, or null;
    // found says whether name is a member at all.
    Class* MemberClass(Ptree* name, bool& found);
    // The class of the type of exp, and of its dereferenced type.
    Class* ClassOf(Ptree* exp);
    Class* PointedClassOf(Ptree* exp);
    Ptree* TranslateUnaryOrPostfix(Ptree* exp, bool postfix);
    Ptree* TranslateUserStatementBody(Class* metaobject, Ptree* exp, Ptree* object, Ptree* op,
                                      Ptree* keyword, Ptree* rest, bool is_static);
    // A function template that is no member, with a constraint: its body
    // is walked.
    Ptree* TranslateConstrainedTemplateFunction(Ptree* temp_def, Ptree* fun);
    // The Walker translation of a function definition's declarator and body.
    void TranslatePlainFunction(PtreeDeclarator* decl, Ptree* body, Ptree*& decl2,
                                Ptree*& body2);
    // The member-function metaobject m's changes applied to decl.
    Ptree* TranslateByMetaobject(Class* metaobject, Ptree* impl, PtreeDeclarator* decl,
                                 Ptree* body, Ptree*& body2);

    PtreeArray before_statement;
    PtreeArray after_statement;
    PtreeArray before_toplevel;
    PtreeArray after_toplevel;
    PtreeArray inserted_declarations;
    ClientDataLink* client_data;
    // The walker whose top-level buffers receive this walker's top-level
    // requests: this walker itself, unless it was made to help another.
    ClassWalker* toplevel_;
};

}

#endif
