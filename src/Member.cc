// Member: the queries read the entry that Find locates in the member list
// of the class searched (list_class), which for an inherited member is not
// the list of the declaring class (metaobject after Find).
#include "Member.h"

#include "ChangedMemberList.h"
#include "Class.h"
#include "EncodingUtil.h"
#include "PtreeTypeUtil.h"
#include "TypeInfo.h"
#include "parser/Encoding.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/Ptree.h"
#include "parser/PtreeArray.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"
#include "parser/TheErrorLog.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

// False for null and for leaves, so callers may pass an unchecked First or Third, and may cast to
// PtreeDeclarator once ntDeclarator matches.
bool IsKind(Ptree* p, int kind)
{
    return p != 0 && !p->IsLeaf() && p->IsA(kind);
}

// The declarator of one parameter declaration.
Ptree* ParameterDeclarator(Ptree* param)
{
    Ptree* head = First(param);
    // A leading user keyword or register pushes the declarator one place on: in "register int x"
    // it is the third element, in "int x" the second.
    bool modified = IsKind(head, ntUserdefKeyword) || (head != 0 && head->IsLeaf()
                                                        && head->What() == REGISTER);
    Ptree* d = modified ? Third(param) : Second(param);
    return IsKind(d, ntDeclarator) ? d : 0;
}

// The name a parameter contributes to an argument list: its declared name;
// the leaf itself for a parameter that is a single leaf; the void of an
// empty parameter list written (void). Null for an unnamed parameter.
Ptree* ParameterName(Ptree* param)
{
    if (param == 0 || param->IsLeaf())
        return param;
    Ptree* d = ParameterDeclarator(param);
    if (d == 0)
        return 0;
    Ptree* name = static_cast<PtreeDeclarator*>(d)->Name();
    char* type = d->GetEncodedType();
    // The encoding must be exactly v: a longer one that merely starts with v is another type. The
    // tree returned is then the written void itself.
    if (name == 0 && type != 0 && type[0] == 'v' && type[1] == '\0')
        return First(param);
    return name;
}

}

Member::Member()
{
    Clear();
}

// Every field is listed by hand, so a new field must be added here and in Clear. The trees are
// shared with m, not cloned, and a position already found is kept.
Member::Member(const Member& m)
    : LightObject(m),
      implementation(m.implementation),
      original_decl(m.original_decl),
      removed(m.removed),
      new_name(m.new_name),
      new_args(m.new_args),
      new_init(m.new_init),
      new_body(m.new_body),
      arg_name_filled(m.arg_name_filled),
      metaobject(m.metaobject),
      declarator(m.declarator),
      nth(m.nth),
      list_class(m.list_class)
{
}

// The position stays -1, so the first query that needs the list entry makes Find search for it.
Member::Member(Class* c, Ptree* decl)
{
    Clear();
    metaobject = c;
    declarator = decl;
}

// Both other constructors and Set start from this state. -1 means not located yet, since 0 is a
// valid position.
void Member::Clear()
{
    implementation = 0;
    original_decl = 0;
    removed = false;
    new_name = new_args = new_init = new_body = 0;
    arg_name_filled = false;
    metaobject = 0;
    declarator = 0;
    nth = -1;
    list_class = 0;
}

// An n of 0 or more is taken as found: Find then returns true without comparing decl with the
// entry, so n must be decl's place in c's list.
void Member::Set(Class* c, Ptree* decl, int n)
{
    Clear();
    metaobject = c;
    declarator = decl;
    nth = n;
    list_class = c;
}

// Looks the member up by base name and encoded type, so overloads stay distinct. Success is
// remembered in nth and later calls return at once; a failed search changes no other field and is
// repeated on the next call.
bool Member::Find()
{
    if (nth >= 0)
        return true;
    if (metaobject == 0 || declarator == 0)
        return false;
    Environment* env = metaobject->GetEnvironment();
    int len;
    char* name = EncodingUtil::GetBaseName(declarator->GetEncodedName(), len, env);
    char* signature = declarator->GetEncodedType();
    if (name == 0 || signature == 0)
        return false;
    MemberList* list = metaobject->GetMemberList();
    int i = list->Lookup(name, len, signature);
    if (i < 0) {
        nth = -1;
        return false;
    }
    MemberList::Mem* entry = list->Ref(i);
    // Must be saved before metaobject is overwritten. If B inherits f from A, list_class stays B
    // while metaobject becomes A, and nth counts in B's list.
    list_class = metaobject;
    nth = i;
    metaobject = entry->supplying;
    declarator = entry->declarator;
    return true;
}

// The entry is fetched from the list again on each call, not cached. A position at or past the end
// of the list gives null, which the access and modifier queries turn into false or null.
MemberList::Mem* Member::Entry()
{
    if (!Find())
        return 0;
    Class* c = list_class != 0 ? list_class : metaobject;
    if (c == 0)
        return 0;
    MemberList* list = c->GetMemberList();
    if (nth >= list->Number())
        return 0;
    return list->Ref(nth);
}

// Callers use the result without a null test, so the fatal report is the only check between an
// empty member and their first dereference.
Ptree* Member::NeedDeclarator(const char* where)
{
    if (declarator == 0)
        TheErrorLog().Report(MopMsg(Msg::Fatal, where, "not initialized object."));
    return declarator;
}

char* Member::Name(int& len)
{
    // Cleared first so that a null name comes with length 0.
    len = 0;
    Ptree* decl = NeedDeclarator("Member::Name()");
    char* encoded = decl->GetEncodedName();
    if (encoded == 0)
        return 0;
    Environment* env = metaobject != 0 ? metaobject->GetEnvironment() : 0;
    return EncodingUtil::GetBaseName(encoded, len, env);
}

Ptree* Member::Name()
{
    int len;
    char* name = Name(len);
    return name == 0 ? 0 : Encoding::NameToPtree(name, len);
}

void Member::Signature(TypeInfo& t)
{
    Ptree* decl = NeedDeclarator("Member::Signature()");
    char* type = decl->GetEncodedType();
    if (type == 0)
        t.Unknown();
    else
        t.Set(type, metaobject != 0 ? metaobject->GetEnvironment() : 0);
}

Ptree* Member::Comments()
{
    Ptree* decl = NeedDeclarator("Member::Comments()");
    if (IsKind(decl, ntDeclarator))
        return static_cast<PtreeDeclarator*>(decl)->GetComments();
    return 0;
}

// The number indexes the list of the class searched, so it must not be used with the list of
// Supplier() when the member is inherited.
int Member::Nth()
{
    return Find() ? nth : -1;
}

Class* Member::Supplier()
{
    MemberList::Mem* m = Entry();
    return m != 0 ? m->supplying : 0;
}

// The name is compared with the declaring class, not the class searched, so A's constructor is
// recognized in the list of a derived class too. A member that Find cannot locate has no supplier
// and gives false.
bool Member::IsConstructor()
{
    NeedDeclarator("Member::IsConstructor()");
    int len;
    char* name = Name(len);
    Class* supplier = Supplier();
    return name != 0 && supplier != 0 && Eq(supplier->Name(), name, len);
}

bool Member::IsDestructor()
{
    // Checked here as well as in Name, so that the fatal report names the query that was asked.
    NeedDeclarator("Member::IsDestructor()");
    int len;
    char* name = Name(len);
    return name != 0 && len > 0 && name[0] == '~';
}

bool Member::IsFunction()
{
    TypeInfo t;
    Signature(t);
    return t.IsFunction();
}

bool Member::IsPureVirtual()
{
    // IsFunction comes first: it reports a missing declarator before Last reads it, and keeps a
    // data member whose declarator ends in 0 from matching.
    return IsFunction() && Eq(First(Last(declarator)), "0");
}

bool Member::IsPublic()
{
    MemberList::Mem* m = Entry();
    return m != 0 && m->access == PUBLIC;
}

bool Member::IsProtected()
{
    MemberList::Mem* m = Entry();
    return m != 0 && m->access == PROTECTED;
}

bool Member::IsPrivate()
{
    MemberList::Mem* m = Entry();
    return m != 0 && m->access == PRIVATE;
}

bool Member::IsStatic()
{
    MemberList::Mem* m = Entry();
    return m != 0 && m->is_static;
}

bool Member::IsMutable()
{
    MemberList::Mem* m = Entry();
    return m != 0 && m->is_mutable;
}

bool Member::IsVirtual()
{
    MemberList::Mem* m = Entry();
    return m != 0 && m->is_virtual;
}

bool Member::IsInline()
{
    MemberList::Mem* m = Entry();
    if (m != 0 && m->is_inline)
        return true;
    // The entry's flag may be unset when inline is written only on the definition outside the
    // class, so the definition's own specifiers are read as well.
    return implementation != 0 && IsInlineFuncImpl();
}

// An inline among the specifiers of the member function definition.
bool Member::IsInlineFuncImpl()
{
    Ptree* specs = First(implementation);
    // The specifiers can be one bare leaf or a list; a leaf has no elements to walk and is tested
    // directly.
    if (specs != 0 && specs->IsLeaf())
        return specs->What() == INLINE;
    for (Ptree* rest = specs; rest != 0; rest = rest->Cdr()) {
        Ptree* p = rest->Car();
        if (p != 0 && p->IsLeaf() && p->What() == INLINE)
            return true;
    }
    return false;
}

Ptree* Member::GetUserMemberModifier()
{
    MemberList::Mem* m = Entry();
    return m != 0 ? m->user_mod : 0;
}

Ptree* Member::GetUserAccessSpecifier()
{
    MemberList::Mem* m = Entry();
    return m != 0 ? m->user_access : 0;
}

bool Member::GetUserArgumentModifiers(PtreeArray& mods)
{
    // Emptied before the checks, so a false return leaves no entries from an earlier call.
    mods.Clear();
    if (!Find() || !IsKind(declarator, ntDeclarator))
        return false;
    Ptree* args;
    if (!GetArgDeclList(static_cast<PtreeDeclarator*>(declarator), args))
        return false;
    // Commas are elements of the list, hence the double step. Each parameter adds one entry, null
    // included, so index i matches parameter i: a keyword on the second of three gives null,
    // keyword, null.
    for (Ptree* rest = args; rest != 0; rest = Rest(Rest(rest))) {
        Ptree* head = First(rest->Car());
        mods.Append(IsKind(head, ntUserdefKeyword) ? head : 0);
    }
    return true;
}

// The declarator as written where the member is defined.
Ptree* Member::DeclaratorWritten()
{
    // Find may replace declarator with the one in the class's list, but it leaves original_decl
    // alone, so a definition keeps its own parameter names and initializers.
    return implementation != 0 ? original_decl : declarator;
}

Ptree* Member::ArgumentList()
{
    Ptree* decl = DeclaratorWritten();
    Ptree* args;
    if (IsKind(decl, ntDeclarator) && GetArgDeclList(static_cast<PtreeDeclarator*>(decl), args))
        return args;
    return 0;
}

Ptree* Member::Arguments()
{
    Ptree* names = 0;
    int k = 0;
    // k counts named parameters too, so a generated name shows its position: (int, int b, int)
    // gives _arg_0_, b, _arg_2_. An empty list gives null.
    for (Ptree* rest = ArgumentList(); rest != 0; rest = Rest(Rest(rest)), ++k) {
        Ptree* name = ParameterName(rest->Car());
        if (name == 0) {
            name = Ptree::Make(PtreeTypeUtil::TheArgumentName(), k);
            arg_name_filled = true;
        }
        if (names != 0)
            names = Snoc(names, Class::comma_t);
        names = Snoc(names, name);
    }
    return names;
}

Ptree* Member::MemberInitializers()
{
    if (!IsConstructor())
        return 0;
    Ptree* last = First(Last(DeclaratorWritten()));
    // Initializers are a list that starts with a colon, at the end of the declarator. A
    // constructor without them ends in something else and gives null.
    if (last != 0 && !last->IsLeaf() && Eq(First(last), ':'))
        return last;
    return 0;
}

Ptree* Member::FunctionBody()
{
    // The body is the fourth element, after the declarator. PtreeUtil:: is required because
    // Member::Nth hides the function of that name here.
    if (implementation != 0)
        return PtreeUtil::Nth(implementation, 3);
    MemberList::Mem* m = Entry();
    // The third element is itself a declarator only in a function definition; otherwise the fourth
    // is not a body.
    if (m != 0 && IsKind(Third(m->definition), ntDeclarator))
        return PtreeUtil::Nth(m->definition, 3);
    return 0;
}

bool Member::IsFunctionImplementation()
{
    return implementation != 0;
}

Ptree* Member::NewName()
{
    return new_name;
}

Ptree* Member::NewArgumentList()
{
    return new_args;
}

Ptree* Member::NewMemberInitializers()
{
    return new_init;
}

Ptree* Member::NewFunctionBody()
{
    return new_body;
}

// Only new_name is set, so Name() and Find() go on using the old name.
void Member::SetName(Ptree* name)
{
    Ptree* decl = NeedDeclarator("Member::SetName()");
    if (implementation != 0)
        decl = original_decl;
    char* encoded = decl != 0 ? decl->GetEncodedName() : 0;
    // An encoding that starts with Q is a qualified name. Its last component alone is substituted:
    // renaming A::f to g records A::g, while an unqualified f records g.
    if (encoded != 0 && encoded[0] == 'Q' && IsKind(decl, ntDeclarator)) {
        Ptree* qname = static_cast<PtreeDeclarator*>(decl)->Name();
        Ptree* last = First(Last(qname));
        new_name = qname != 0 && !qname->IsLeaf() ? ShallowSubst(name, last, qname) : name;
    } else {
        new_name = name;
    }
}

// Nothing is added to name: on a definition of A::f, a bare g loses the A:: that SetName would
// keep.
void Member::SetQualifiedName(Ptree* name)
{
    new_name = name;
}

void Member::SetArgumentList(Ptree* args)
{
    // Null also stands for unchanged, so passing null cancels an earlier replacement; the same
    // holds for the initializers and the body.
    new_args = args;
}

void Member::SetMemberInitializers(Ptree* init)
{
    new_init = init;
}

void Member::SetFunctionBody(Ptree* body)
{
    new_body = body;
}

void Member::Remove()
{
    // Only a mark on this value: the class's member list is untouched and queries still answer.
    removed = true;
}

// record must point to a Cmem, as the cast is unchecked.
void Member::Copy(Member* m, void* record)
{
    ChangedMemberList::Cmem* cmem = static_cast<ChangedMemberList::Cmem*>(record);
    ChangedMemberList::Copy(m, cmem, 0);
    // For a definition, the declarator and the tree to change are those of the definition, not of
    // the class's declaration. They are set after the general copy so that they have the last
    // word.
    if (m->implementation != 0) {
        cmem->declarator = m->original_decl;
        cmem->def = m->implementation;
    }
}

}
