// One member of a class as a metaclass sees it: a small value naming the
// member by its declarator, answering questions about it and carrying the
// changes to hand to Class::ChangeMember, RemoveMember or AppendMember.
#ifndef KESTRUM_MEMBER_H
#define KESTRUM_MEMBER_H

#include "parser/LightObject.h"
#include "MemberList.h"

namespace Kestrum {

class ChangedMemberList;
class Class;
class Ptree;
class PtreeArray;
class TypeInfo;

class Member : public LightObject {
public:
    // An empty member (every query on it is an error).
    Member();
    // A copy of m, with its changes.
    Member(const Member& m);
    // The member of class c declared by decl.
    Member(Class* c, Ptree* decl);

    // Resets this to the member of c declared by decl, at position nth of
    // c's member list.
    void Set(Class* c, Ptree* decl, int nth);

    // Queries.

    // The member's name (not NUL-terminated) and its length, or null.
    char* Name(int& len);
    // The member's name as a tree.
    Ptree* Name();
    // Sets t to the member's type.
    void Signature(TypeInfo& t);
    // The comments of the declarator, or null.
    Ptree* Comments();
    // The position in the member list of the class searched, or -1.
    int Nth();
    // The class that declares the member (a base class for inherited ones).
    Class* Supplier();
    // Whether the member is a constructor.
    bool IsConstructor();
    // Whether the member is a destructor.
    bool IsDestructor();
    // Whether the member is a function.
    bool IsFunction();
    // Whether the member is a pure virtual function (= 0).
    bool IsPureVirtual();
    // The member's access.
    bool IsPublic();
    bool IsProtected();
    bool IsPrivate();
    // The member's modifiers.
    bool IsStatic();
    bool IsMutable();
    bool IsVirtual();
    bool IsInline();
    // The user-defined member modifier, or null.
    Ptree* GetUserMemberModifier();
    // The user-defined access specifier in force, or null.
    Ptree* GetUserAccessSpecifier();
    // Fills mods with each parameter's leading user keyword (or null);
    // false when the member has no parameter list.
    bool GetUserArgumentModifiers(PtreeArray& mods);
    // The parameter declarations between the parentheses, or null.
    Ptree* ArgumentList();
    // The parameter names separated by commas; unnamed parameters get
    // generated names (_arg_0_, ...), which the written member then carries.
    Ptree* Arguments();
    // A constructor's member initializers (: ...), or null.
    Ptree* MemberInitializers();
    // The function body, or null.
    Ptree* FunctionBody();
    // Whether this stands for a member function definition.
    bool IsFunctionImplementation();
    // The new name, parameter list, member initializers and body recorded
    // so far (null when unchanged).
    Ptree* NewName();
    Ptree* NewArgumentList();
    Ptree* NewMemberInitializers();
    Ptree* NewFunctionBody();

    // Changes, recorded in this Member only.

    // Renames the member (for A::f, only f is replaced).
    void SetName(Ptree* name);
    // Renames the member with name written as given.
    void SetQualifiedName(Ptree* name);
    // Replaces the parameter list.
    void SetArgumentList(Ptree* args);
    // Replaces (or adds) the member initializers.
    void SetMemberInitializers(Ptree* init);
    // Replaces the function body.
    void SetFunctionBody(Ptree* body);
    // Marks the member for removal.
    void Remove();

    // Locates the member in the member list of its class; true when found.
    bool Find();
    // Fills the change record (a ChangedMemberList::Cmem) from m.
    static void Copy(Member* m, void* record);

protected:
    Ptree* implementation;
    Ptree* original_decl;
    bool removed;
    Ptree* new_name;
    Ptree* new_args;
    Ptree* new_init;
    Ptree* new_body;
    bool arg_name_filled;
    Class* metaobject;
    Ptree* declarator;
    int nth;
    // The class whose member list holds entry nth: the class searched, which
    // differs from metaobject once Find resolves an inherited member.
    Class* list_class;

private:
    friend class ChangedMemberList;

    void Clear();
    // Entry nth of list_class's member list, or null when not found.
    MemberList::Mem* Entry();
    Ptree* NeedDeclarator(const char* where);
    bool IsInlineFuncImpl();
    Ptree* DeclaratorWritten();
};

}

#endif
