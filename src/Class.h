// The class metaobject: one per class definition of the translated program.
// Metaclass writers derive from it and override the translation hooks; the
// class walker records the members, calls the hooks and writes back the
// changes recorded through the change API.
#ifndef KESTRUM_CLASS_H
#define KESTRUM_CLASS_H

#include <iosfwd>

#include "parser/Object.h"
#include "ChangedMemberList.h"

namespace Kestrum {

class ClassArray;
class Environment;
class Member;
class MemberList;
class Ptree;
class TypeInfo;
class Walker;

class Class : public Object {
public:
    // A metaobject with every field empty; InitializeInstance makes it usable.
    Class();
    // A metaobject for a class that has no source text, named name, whose
    // class scope is nested in e. It is not entered in the list of classes.
    Class(Environment* e, const char* name);
    Class(Environment* e, Ptree* name);

    // Virtual operations, in their slot order.

    // Sets the metaobject up for the class specification def (user keyword
    // included) and enters it in the list of classes; margs are the
    // arguments of the metaclass declaration, which Class ignores.
    virtual void InitializeInstance(Ptree* def, Ptree* margs);
    // Metaobjects are never deleted; the destructor does nothing.
    virtual ~Class();
    // The name of the metaclass: "Class" here.
    virtual char* MetaclassName();

    // Called once per class definition after its members are recorded and
    // before it is written; e is the scope declaring the class. Make the
    // changes to the class here. Default: no change.
    virtual void TranslateClass(Environment* e);
    // Called for each definition of a member function written outside the
    // class body (and, for the metaobject of C functions, each plain
    // function definition). Default: no change.
    virtual void TranslateMemberFunction(Environment* env, Member& m);
    // The initializer (= expr, or ( args )) of a variable of the class.
    virtual Ptree* TranslateInitializer(Environment* env, Ptree* name, Ptree* init);
    // A new-expression allocating the class; header is the user keyword,
    // :: or null.
    virtual Ptree* TranslateNew(Environment* env, Ptree* header, Ptree* op, Ptree* placement,
                                Ptree* tname, Ptree* arglist);
    // A delete-expression on a pointer to the class.
    virtual Ptree* TranslateDelete(Environment* env, Ptree* op, Ptree* obj);
    // An assignment whose left side is of the class.
    virtual Ptree* TranslateAssign(Environment* env, Ptree* left, Ptree* op, Ptree* right);
    // A binary expression with an operand of the class.
    virtual Ptree* TranslateBinary(Environment* env, Ptree* lexpr, Ptree* op, Ptree* rexpr);
    // A prefix operator on an object of the class.
    virtual Ptree* TranslateUnary(Environment* env, Ptree* op, Ptree* object);
    // A subscript on an object of the class; index is [ i ].
    virtual Ptree* TranslateSubscript(Environment* env, Ptree* object, Ptree* index);
    // A postfix ++ or -- on an object of the class.
    virtual Ptree* TranslatePostfix(Environment* env, Ptree* object, Ptree* op);
    // A call through an object of the class (for the metaobject of C
    // functions, a call of a plain function).
    virtual Ptree* TranslateFunctionCall(Environment* env, Ptree* object, Ptree* arglist);
    // A member function call through an object with . or ->.
    virtual Ptree* TranslateMemberCall(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                       Ptree* arglist);
    // A member function called by its name alone inside a member function.
    virtual Ptree* TranslateMemberCall(Environment* env, Ptree* member, Ptree* arglist);
    // A member read through an object with . or ->.
    virtual Ptree* TranslateMemberRead(Environment* env, Ptree* object, Ptree* op, Ptree* member);
    // A member read by its name alone inside a member function.
    virtual Ptree* TranslateMemberRead(Environment* env, Ptree* member);
    // An assignment to a member accessed through an object.
    virtual Ptree* TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                        Ptree* assign_op, Ptree* expr);
    // An assignment to a member named alone.
    virtual Ptree* TranslateMemberWrite(Environment* env, Ptree* member, Ptree* assign_op,
                                        Ptree* expr);
    // A prefix operator on a member accessed through an object.
    virtual Ptree* TranslateUnaryOnMember(Environment* env, Ptree* unary_op, Ptree* object,
                                          Ptree* access_op, Ptree* member_name);
    // A prefix operator on a member named alone.
    virtual Ptree* TranslateUnaryOnMember(Environment* env, Ptree* unary_op, Ptree* member_name);
    // A postfix operator on a member accessed through an object.
    virtual Ptree* TranslatePostfixOnMember(Environment* env, Ptree* object, Ptree* access_op,
                                            Ptree* member_name, Ptree* postfix_op);
    // A postfix operator on a member named alone.
    virtual Ptree* TranslatePostfixOnMember(Environment* env, Ptree* member_name,
                                            Ptree* postfix_op);
    // this, or a variable that is a pointer to the class.
    virtual Ptree* TranslatePointer(Environment* env, Ptree* var_name);
    // A user statement: object, . or ->, user keyword, the rest. Default:
    // an error, and the statement is dropped.
    virtual Ptree* TranslateUserStatement(Environment* env, Ptree* object, Ptree* op,
                                          Ptree* keyword, Ptree* rest);
    // A user statement on the class name: name :: keyword rest. Default: an
    // error, and the statement is dropped.
    virtual Ptree* TranslateStaticUserStatement(Environment* env, Ptree* keyword, Ptree* rest);
    // Whether the metaclass takes class templates: false here.
    virtual bool AcceptTemplate();
    // Called after the whole program is written; its result (when not null)
    // is written after it. Default: Finalize().
    virtual Ptree* FinalizeInstance();
    // Code to write after the program. Default: null.
    virtual Ptree* Finalize();

    // Binds the class scope e to this metaobject (both ways).
    void SetEnvironment(Environment* e);
    // The scope of the class body (null before the walker opens it).
    Environment* GetEnvironment();

    // Introspection of the class as written.

    // The class name as written.
    Ptree* Name();
    // The base clause as written (: spec , spec ...), or null.
    Ptree* BaseClasses();
    // The elements of the class body between the braces.
    Ptree* Members();
    // The class specification: key name bases body.
    Ptree* Definition();
    // The comments attached to the class specification, or null.
    Ptree* Comments();
    // The name of the n-th base class (from 0), or null past the end.
    Ptree* NthBaseClassName(int n);
    // The metaobject of the n-th base class, or null.
    Class* NthBaseClass(int n);
    // Whether name is a direct base class.
    bool IsImmediateSubclassOf(Ptree* name);
    // Whether name is a direct or indirect base class.
    bool IsSubclassOf(Ptree* name);
    // All members, inherited ones included (built on first use).
    MemberList* GetMemberList();
    // Sets mem to the nth member; false when there is none.
    bool NthMember(int nth, Member& mem);
    // Sets mem to the index-th member (overloads counted from 0) named
    // name; false when there is none.
    bool LookupMember(Ptree* name, Member& mem, int index = 0);
    bool LookupMember(const char* name, Member& mem, int index = 0);
    // Whether a member of that name exists.
    bool LookupMember(Ptree* name);
    bool LookupMember(const char* name);
    // The name of the nth member, or null.
    Ptree* NthMemberName(int nth);
    // The position of the first member named name, or -1.
    int IsMember(Ptree* name);
    // The type of the name looked up in the class scope; false when unknown.
    bool LookupMemberType(Ptree* name, TypeInfo& mem_type);

    // Every initialised metaobject in creation order (null before the first).
    static ClassArray* AllClasses();
    // Fills subclasses with the metaobjects of all (direct or indirect)
    // subclasses of name; returns their count.
    static int Subclasses(Ptree* name, ClassArray& subclasses);
    int Subclasses(ClassArray& subclasses);
    // The same for direct subclasses only.
    static int ImmediateSubclasses(Ptree* name, ClassArray& subclasses);
    int ImmediateSubclasses(ClassArray& subclasses);
    // Fills classes with the metaobjects whose metaclass is exactly name;
    // returns their count.
    static int InstancesOf(const char* name, ClassArray& classes);

    // Change API: records changes that the class walker applies when it
    // writes the class. Changes take effect only when made in TranslateClass.

    // Writes the class under a new name.
    void ChangeName(Ptree* name);
    // Writes spec between the class key and the name.
    void AddClassSpecifier(Ptree* spec);
    // Replaces the base clause (a single leaf becomes a one-element list).
    void ChangeBaseClasses(Ptree* list);
    // Drops the base clause.
    void RemoveBaseClasses();
    // Adds a base class with access PUBLIC, PROTECTED or PRIVATE.
    void AppendBaseClass(Class* c, int specifier, bool is_virtual = false);
    void AppendBaseClass(const char* name, int specifier, bool is_virtual = false);
    void AppendBaseClass(Ptree* name, int specifier, bool is_virtual = false);
    // Writes m with the changes recorded in it.
    void ChangeMember(Member& m);
    // Removes m from the class.
    void RemoveMember(Member& m);
    // Adds m with the given access.
    void AppendMember(Member& m, int access);
    // Adds the declaration text p to the class body.
    void AppendMember(Ptree* p);
    // Drops the whole class specification from the output.
    void RemoveClass();

    // Read access for the class walker.

    // The new class name, or null when unchanged.
    Ptree* GetNewName();
    // The class specifier to write after the key, or null.
    Ptree* GetClassSpecifier();
    // The base clause to write (null for none).
    Ptree* GetBaseClasses();
    // The members to append, or null.
    ChangedMemberList* GetAppendedMembers();
    // The raw declarations to append, or null.
    Ptree* GetAppendedCode();
    // The change record of the member with declarator decl, or null.
    ChangedMemberList::Cmem* GetChangedMember(Ptree* decl);
    // Whether RemoveClass was called.
    bool IsRemoved();
    // Marks the class as written: later changes are reported.
    void TranslateClassHasFinished();

    // Helpers for metaclass writers.

    // exp translated by env's walker (null for null).
    static Ptree* TranslateExpression(Environment* env, Ptree* exp);
    // exp typed into type and translated by env's walker.
    static Ptree* TranslateExpression(Environment* env, Ptree* exp, TypeInfo& type);
    // The argument list ( args ) translated by env's walker.
    static Ptree* TranslateArguments(Environment* env, Ptree* arglist);
    // The type part of a new-expression translated by env's walker.
    static Ptree* TranslateNewType(Environment* env, Ptree* type);
    // body translated in a scope where m's parameters are recorded.
    Ptree* TranslateFunctionBody(Environment* env, Member& m, Ptree* body);
    // The last component of a qualified name (A::B::f gives f).
    static Ptree* StripClassQualifier(Ptree* qualified_name);
    // Messages located at where through env's walker.
    static void ErrorMessage(Environment* env, const char* msg, Ptree* name, Ptree* where);
    static void WarningMessage(Environment* env, const char* msg, Ptree* name, Ptree* where);
    // Messages located through the default parser.
    static void ErrorMessage(const char* msg, Ptree* name, Ptree* where);
    static void WarningMessage(const char* msg, Ptree* name, Ptree* where);

    // Code insertion: requests to the class walker translating env (each
    // warns and does nothing when env's walker is not a class walker).

    // Inserts p before the statement being translated.
    static void InsertBeforeStatement(Environment* env, Ptree* p);
    // Appends p after the statement being translated.
    static void AppendAfterStatement(Environment* env, Ptree* p);
    // Inserts p before the top-level declaration being translated.
    static void InsertBeforeToplevel(Environment* env, Ptree* p);
    // Inserts the declaration of the member mem before it.
    static void InsertBeforeToplevel(Environment* env, Member& mem);
    // Inserts the definition of the class c before it.
    static void InsertBeforeToplevel(Environment* env, Class* c);
    // Appends p after the top-level declaration being translated.
    static void AppendAfterToplevel(Environment* env, Ptree* p);
    static void AppendAfterToplevel(Environment* env, Member& mem);
    static void AppendAfterToplevel(Environment* env, Class* c);
    // Inserts decl at the start of the enclosing function body; with a key,
    // records client_data under (this, key) unless already recorded (then
    // false).
    bool InsertDeclaration(Environment* env, Ptree* decl, Ptree* key, void* client_data);
    bool InsertDeclaration(Environment* env, Ptree* decl);
    // The data recorded by InsertDeclaration under (this, key), or null.
    void* LookupClientData(Environment* env, Ptree* key);

    // Keyword registration (from a metaclass's Initialize).

    // A modifier word: kw declaration, kw(args) expression.
    static void RegisterNewModifier(const char* str);
    // A statement word followed by ( args ) and a statement.
    static void RegisterNewWhileStatement(const char* str);
    // A statement word followed by ( args ) and a block.
    static void RegisterNewClosureStatement(const char* str);
    // A statement word followed by a for-like header and a statement.
    static void RegisterNewForStatement(const char* str);
    // An access specifier word usable in class bodies.
    static void RegisterNewAccessSpecifier(const char* str);
    // A member modifier word.
    static void RegisterNewMemberModifier(const char* str);
    // A class key word whose classes become instances of class_name.
    static void RegisterMetaclass(const char* keyword, const char* class_name);

    // Defaults and configuration.

    // The metaclass of class definitions without a metaclass of their own.
    static void ChangeDefaultMetaclass(const char* name);
    // The same for class templates.
    static void ChangeDefaultTemplateMetaclass(const char* name);
    // The metaclass whose instance handles calls of plain functions.
    static void SetMetaclassForFunctions(const char* name);
    // Per-metaclass initialisation when registered or loaded: true here.
    static bool Initialize();
    // Per-metaclass code written after the program: null here.
    static Ptree* FinalizeClass();
    // Writes each metaobject's FinalizeInstance result, one per line.
    static void FinalizeAll(std::ostream& out);

    // The -M options of the command line.

    // Stores (key, value), value may be null; false once 8 are stored.
    static bool RecordCmdLineOption(char* key, char* value);
    // The value of the first option with that key.
    static bool LookupCmdLineOption(const char* key, char*& value);
    // Whether an option with that key was given.
    static bool LookupCmdLineOption(const char* key);

    // The metaclass whose instance handles plain functions, or null.
    static char* metaclass_for_c_functions;
    // That instance, made by the class walker.
    static Class* for_c_functions;

    // Shared constant nodes: class { } public protected private virtual : , ;
    static Ptree* class_t;
    static Ptree* empty_block_t;
    static Ptree* public_t;
    static Ptree* protected_t;
    static Ptree* private_t;
    static Ptree* virtual_t;
    static Ptree* colon_t;
    static Ptree* comma_t;
    static Ptree* semicolon_t;

protected:
    // Warns when a change is made after the class was written.
    void CheckValidity(const char* name);

    Ptree* definition;
    Ptree* full_definition;
    Environment* class_environment;
    MemberList* member_list;
    bool done_decl_translation;
    bool removed;
    ChangedMemberList* changed_member_list;
    ChangedMemberList* appended_member_list;
    Ptree* appended_code;
    Ptree* new_base_classes;
    Ptree* new_class_specifier;
    Ptree* new_class_name;

    static ClassArray* class_list;

private:
    enum { MaxCmdOptions = 8 };

    void Construct(Environment* e, Ptree* name);
    static void ClearFields(Class* c);
    static int CollectSubclasses(Ptree* name, bool (Class::*is_subclass)(Ptree*),
                                 ClassArray& classes);
    // A heap copy of text that lives as long as the trees (null for null).
    static char* CopyText(const char* text);
    static void ReportUsedKeyword(const char* operation);
    static void RecordKeyword(const char* str, int token, const char* operation);
    Ptree* MemberAccess(Environment* env, Ptree* object, Ptree* op, Ptree* member);
    static Walker* ClassWalkerOf(Environment* env);

    // Set while IsSubclassOf searches the bases of this class, so that a
    // cycle of base classes ends the search instead of recursing forever.
    bool searching_bases;

    static int num_of_cmd_options;
    static char* cmd_options[MaxCmdOptions * 2];
};

}

#endif
