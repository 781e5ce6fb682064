// Class: construction, introspection, the change API, the default
// translation hooks and the helpers for metaclass writers. The static
// services (keywords, insertion, options, finalization) are in
// ClassServices.cc.
#include "Class.h"

#include "ClassArray.h"
#include "Environment.h"
#include "Member.h"
#include "MemberList.h"
#include "TypeInfo.h"
#include "Walker.h"
#include "parser/Encoding.h"
#include "parser/Leaf.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/PtreeBrace.h"
#include "parser/PtreeDeclarations.h"
#include "parser/PtreeExpressions.h"
#include "parser/PtreeUtil.h"
#include "parser/TheErrorLog.h"
#include "parser/token-names.h"

#include <cstring>

namespace Kestrum {

using namespace PtreeUtil;

namespace {

// The tree classes take char*, so the const is cast away; the text is a literal and must not be
// written to.
char* Text(const char* s)
{
    return const_cast<char*>(s);
}

}

// Null until the first InitializeInstance. Classes built by Construct are not entered there.
ClassArray* Class::class_list = 0;
char* Class::metaclass_for_c_functions = 0;
Class* Class::for_c_functions = 0;

// These nodes are shared by all the trees they are put into, so they must not be altered in place.
Ptree* Class::class_t = new LeafReserved(Text("class"), 5);
Ptree* Class::empty_block_t = new PtreeClassBody(new Leaf(Text("{"), 1), 0, new Leaf(Text("}"), 1));
Ptree* Class::public_t = new LeafPUBLIC(Text("public"), 6);
Ptree* Class::protected_t = new LeafPROTECTED(Text("protected"), 9);
Ptree* Class::private_t = new LeafPRIVATE(Text("private"), 7);
Ptree* Class::virtual_t = new LeafVIRTUAL(Text("virtual"), 7);
Ptree* Class::colon_t = new Leaf(Text(":"), 1);
Ptree* Class::comma_t = new Leaf(Text(","), 1);
Ptree* Class::semicolon_t = new Leaf(Text(";"), 1);

// Gives a leaf text of its own, so that the caller may reuse or free its buffer. Null stays null.
char* Class::CopyText(const char* text)
{
    if (text == 0)
        return 0;
    std::size_t len = std::strlen(text);
    char* copy = new char[len + 1];
    std::memcpy(copy, text, len + 1);
    return copy;
}

void Class::ClearFields(Class* c)
{
    // Must start out false: IsSubclassOf takes a set flag for a search already under way and
    // answers false at once.
    c->searching_bases = false;
    c->definition = 0;
    c->full_definition = 0;
    c->class_environment = 0;
    c->member_list = 0;
    c->done_decl_translation = false;
    c->removed = false;
    c->changed_member_list = 0;
    c->appended_member_list = 0;
    c->appended_code = 0;
    c->new_base_classes = 0;
    c->new_class_specifier = 0;
    c->new_class_name = 0;
}

Class::Class()
{
    ClearFields(this);
}

Class::Class(Environment* e, const char* name)
{
    Construct(e, new Leaf(CopyText(name), static_cast<int>(std::strlen(name))));
}

Class::Class(Environment* e, Ptree* name)
{
    Construct(e, name);
}

// Builds the tree of an empty class without bases, "class name {}", in the same layout a parsed
// one has, so that Name, BaseClasses and Members work on it. Its scope is a new one nested in e.
void Class::Construct(Environment* e, Ptree* name)
{
    ClearFields(this);
    Encoding encoding;
    encoding.SimpleName(name);
    definition = new PtreeClassSpec(class_t, List(name, 0, empty_block_t), 0, encoding.Get());
    full_definition = definition;
    SetEnvironment(new Environment(e));
}

// Attaches the metaobject to a parsed class and resets its change records. Call it once for an
// object, as each call appends the object to class_list.
void Class::InitializeInstance(Ptree* def, Ptree*)
{
    full_definition = def;
    // A class specifier starts with a leaf, its keyword. If the first element is something else,
    // it is skipped in definition, while full_definition keeps the whole.
    if (First(def) != 0 && First(def)->IsLeaf())
        definition = def;
    else
        definition = Rest(def);
    // Stays null until SetEnvironment is called; NthBaseClass and LookupMemberType find nothing
    // before that.
    class_environment = 0;
    member_list = 0;
    if (class_list == 0)
        class_list = new ClassArray(16);
    class_list->Append(this);
    done_decl_translation = false;
    removed = false;
    changed_member_list = 0;
    appended_member_list = 0;
    appended_code = 0;
    // Starts as the bases written in the source, so AppendBaseClass adds to them rather than
    // replacing them.
    new_base_classes = Third(definition);
    new_class_specifier = 0;
    new_class_name = 0;
}

Class::~Class()
{
}

// InstancesOf compares this text, so a metaclass is found under its own name only if it overrides
// this.
char* Class::MetaclassName()
{
    return Text("Class");
}

// Links both ways: the class finds its scope, and the scope its metaobject. Null only clears the
// class's side.
void Class::SetEnvironment(Environment* e)
{
    class_environment = e;
    if (e != 0)
        e->SetMetaobject(this);
}

Environment* Class::GetEnvironment()
{
    return class_environment;
}

// Introspection.

Ptree* Class::Name()
{
    // The elements of a class specifier are the keyword, the name, the base clause (null without
    // bases) and the body.
    return Second(definition);
}

Ptree* Class::BaseClasses()
{
    return Third(definition);
}

Ptree* Class::Members()
{
    // Nth counts from 0, so 3 is the body, a list of the opening brace, the members and the
    // closing brace; its second element is the members alone.
    return Second(Nth(definition, 3));
}

Ptree* Class::Definition()
{
    return definition;
}

Ptree* Class::Comments()
{
    // The node type is checked before the cast, as only a PtreeClassSpec has comments to give.
    if (definition != 0 && definition->IsA(ntClassSpec))
        return static_cast<PtreeClassSpec*>(definition)->GetComments();
    return 0;
}

// The base clause is : spec , spec ...; the name is the last element of a
// spec.
Ptree* Class::NthBaseClassName(int n)
{
    if (n < 0)
        return 0;
    Ptree* bases = BaseClasses();
    // Starts behind the colon and moves two elements at a time to step over the commas. In ":
    // public A , B", n = 0 stops at "public A" and gives A, and n = 1 stops at the leaf B, which
    // is its own name.
    for (Ptree* rest = Rest(bases); rest != 0; rest = Rest(Rest(rest))) {
        if (n-- == 0) {
            Ptree* spec = rest->Car();
            return spec == 0 || spec->IsLeaf() ? spec : First(Last(spec));
        }
    }
    return 0;
}

// Null can also mean a base whose class is not known, so a loop over the bases has to end on
// NthBaseClassName instead.
Class* Class::NthBaseClass(int n)
{
    Ptree* name = NthBaseClassName(n);
    if (name == 0 || class_environment == 0)
        return 0;
    return class_environment->LookupClassMetaobject(name);
}

bool Class::IsImmediateSubclassOf(Ptree* name)
{
    Ptree* base;
    // Compares the names as the base clause spells them; nothing is looked up.
    for (int i = 0; (base = NthBaseClassName(i)) != 0; ++i)
        if (Eq(base, name))
            return true;
    return false;
}

// Searches the bases depth first, comparing names and going on through the metaobjects of the
// bases that are known. A class does not count as its own subclass.
bool Class::IsSubclassOf(Ptree* name)
{
    // Guards against endless recursion when the lookup of a base leads back to a class still being
    // searched.
    if (searching_bases)
        return false;
    searching_bases = true;
    bool found = false;
    Ptree* base;
    // The loop ends through found, not by a return, so that searching_bases is cleared below. A
    // flag left set would make later searches of this class fail.
    for (int i = 0; !found && (base = NthBaseClassName(i)) != 0; ++i) {
        if (Eq(base, name))
            found = true;
        else {
            Class* metaobject = NthBaseClass(i);
            found = metaobject != 0 && metaobject->IsSubclassOf(name);
        }
    }
    searching_bases = false;
    return found;
}

MemberList* Class::GetMemberList()
{
    // Made on first use and then kept. It describes the class as defined: changes and appended
    // members go to lists of their own and do not show here. The field is set before Make runs, so
    // a call arriving during Make gets this same list.
    if (member_list == 0) {
        member_list = new MemberList;
        member_list->Make(this);
    }
    return member_list;
}

bool Class::NthMember(int nth, Member& mem)
{
    MemberList* list = GetMemberList();
    // On an index out of range mem is left as it was.
    if (nth < 0 || nth >= list->Number())
        return false;
    mem.Set(this, list->Ref(nth)->declarator, nth);
    return true;
}

bool Class::LookupMember(Ptree* name, Member& mem, int index)
{
    MemberList* list = GetMemberList();
    // The class's own environment is passed along with the name. A negative position means no such
    // member, and mem is then not touched.
    int nth = list->Lookup(class_environment, name, index);
    if (nth < 0)
        return false;
    mem.Set(this, list->Ref(nth)->declarator, nth);
    return true;
}

bool Class::LookupMember(const char* name, Member& mem, int index)
{
    MemberList* list = GetMemberList();
    int nth = list->Lookup(class_environment, name, index);
    if (nth < 0)
        return false;
    mem.Set(this, list->Ref(nth)->declarator, nth);
    return true;
}

bool Class::LookupMember(Ptree* name)
{
    Member m;
    // The Member is only scratch space here; the answer is whether index 0 of that name exists.
    return LookupMember(name, m, 0);
}

bool Class::LookupMember(const char* name)
{
    Member m;
    return LookupMember(name, m, 0);
}

Ptree* Class::NthMemberName(int nth)
{
    Member m;
    if (!NthMember(nth, m))
        return 0;
    return m.Name();
}

// Returns a position, not a truth value: 0 is the first member and a negative number means none,
// so compare with 0 instead of testing the result directly.
int Class::IsMember(Ptree* name)
{
    return GetMemberList()->Lookup(class_environment, name, 0);
}

// Asks the class's scope rather than the member list, so mem_type is what the scope's lookup
// yields. False without a scope, with mem_type unchanged.
bool Class::LookupMemberType(Ptree* name, TypeInfo& mem_type)
{
    if (class_environment == 0)
        return false;
    return class_environment->Lookup(name, mem_type);
}

// Null, not an empty array, as long as no class has been registered.
ClassArray* Class::AllClasses()
{
    return class_list;
}

// Fills classes with the metaobjects for which is_subclass answers true for
// name; returns their count.
int Class::CollectSubclasses(Ptree* name, bool (Class::*is_subclass)(Ptree*),
                             ClassArray& classes)
{
    // What the array held before is dropped, so results of several calls do not add up.
    classes.Clear();
    if (class_list != 0)
        for (unsigned i = 0; i < class_list->Number(); ++i) {
            Class* c = class_list->Ref(i);
            // The test is called through a member pointer, which lets the direct and the indirect
            // search share this loop.
            if ((c->*is_subclass)(name))
                classes.Append(c);
        }
    return static_cast<int>(classes.Number());
}

int Class::Subclasses(Ptree* name, ClassArray& subclasses)
{
    return CollectSubclasses(name, &Class::IsSubclassOf, subclasses);
}

int Class::Subclasses(ClassArray& subclasses)
{
    return Subclasses(Name(), subclasses);
}

int Class::ImmediateSubclasses(Ptree* name, ClassArray& subclasses)
{
    return CollectSubclasses(name, &Class::IsImmediateSubclassOf, subclasses);
}

int Class::ImmediateSubclasses(ClassArray& subclasses)
{
    return ImmediateSubclasses(Name(), subclasses);
}

int Class::InstancesOf(const char* name, ClassArray& classes)
{
    classes.Clear();
    if (class_list != 0)
        for (unsigned i = 0; i < class_list->Number(); ++i) {
            Class* c = class_list->Ref(i);
            // Matches the metaclass name exactly; instances of metaclasses derived from it are not
            // counted.
            if (std::strcmp(name, c->MetaclassName()) == 0)
                classes.Append(c);
        }
    return static_cast<int>(classes.Number());
}

// The change API.

void Class::CheckValidity(const char* name)
{
    // Only warns: the calling method goes on and records its change all the same.
    if (done_decl_translation)
        TheErrorLog().Report(
            MopMsg(Msg::Warning, "", std::string(name) + " is available only in TranslateClass()"));
}

void Class::ChangeName(Ptree* name)
{
    new_class_name = name;
}

void Class::AddClassSpecifier(Ptree* spec)
{
    new_class_specifier = spec;
}

// The list is stored as given, without a colon being added, so it has to bring its own. A single
// leaf is wrapped because AppendBaseClass needs a list to extend.
void Class::ChangeBaseClasses(Ptree* list)
{
    CheckValidity("ChangeBaseClasses()");
    if (list != 0 && list->IsLeaf())
        list = List(list);
    new_base_classes = list;
}

void Class::RemoveBaseClasses()
{
    CheckValidity("RemoveBaseClasses()");
    // Null makes the next AppendBaseClass begin a new clause with a colon.
    new_base_classes = 0;
}

void Class::AppendBaseClass(Class* c, int specifier, bool is_virtual)
{
    AppendBaseClass(c->Name(), specifier, is_virtual);
}

void Class::AppendBaseClass(const char* name, int specifier, bool is_virtual)
{
    AppendBaseClass(new Leaf(CopyText(name), static_cast<int>(std::strlen(name))), specifier,
                    is_virtual);
}

// The other overloads end up here. The specifier is one of the tokens PUBLIC, PROTECTED or
// PRIVATE.
void Class::AppendBaseClass(Ptree* name, int specifier, bool is_virtual)
{
    CheckValidity("AppendBaseClass()");
    Ptree* access;
    switch (specifier) {
    case PRIVATE:
        access = private_t;
        break;
    case PROTECTED:
        access = protected_t;
        break;
    case PUBLIC:
        access = public_t;
        break;
    default:
        // Should Report come back, the return keeps access from being used without a value, and
        // the bases stay as they were.
        TheErrorLog().Report(MopMsg(Msg::Fatal, "Class::AppendBaseClass()", "bad specifier"));
        return;
    }
    Ptree* spec = List(access, name);
    // virtual goes in front and the name stays last, the place where NthBaseClassName looks for
    // it.
    if (is_virtual)
        spec = Cons(virtual_t, spec);
    // The first base brings the colon and later ones a comma: from no bases, adding A and then a
    // virtual B gives ": public A , virtual public B".
    if (new_base_classes == 0)
        new_base_classes = List(colon_t, spec);
    else
        new_base_classes = Append(new_base_classes, List(comma_t, spec));
}

void Class::ChangeMember(Member& m)
{
    CheckValidity("ChangeMember()");
    if (changed_member_list == 0)
        changed_member_list = new ChangedMemberList;
    // The record is a copy, so make all edits to m before the call. GetChangedMember returns the
    // first record made for a declarator.
    changed_member_list->Append(&m, 0);
}

void Class::RemoveMember(Member& m)
{
    CheckValidity("RemoveMember()");
    // Marks m first, since ChangeMember copies the mark into the record. A removal is thus an
    // ordinary change record with removed set.
    m.Remove();
    ChangeMember(m);
}

void Class::AppendMember(Member& m, int access)
{
    CheckValidity("AppendMember()");
    if (appended_member_list == 0)
        appended_member_list = new ChangedMemberList;
    appended_member_list->Append(&m, access);
}

void Class::AppendMember(Ptree* p)
{
    CheckValidity("AppendMember()");
    // Takes any tree, kept in order of the calls and apart from the members appended as Member,
    // without an access of its own.
    appended_code = Snoc(appended_code, p);
}

void Class::RemoveClass()
{
    removed = true;
}

Ptree* Class::GetNewName()
{
    return new_class_name;
}

Ptree* Class::GetClassSpecifier()
{
    return new_class_specifier;
}

Ptree* Class::GetBaseClasses()
{
    return new_base_classes;
}

ChangedMemberList* Class::GetAppendedMembers()
{
    return appended_member_list;
}

Ptree* Class::GetAppendedCode()
{
    return appended_code;
}

ChangedMemberList::Cmem* Class::GetChangedMember(Ptree* decl)
{
    if (changed_member_list == 0)
        return 0;
    return changed_member_list->Lookup(decl);
}

bool Class::IsRemoved()
{
    return removed;
}

void Class::TranslateClassHasFinished()
{
    // From here on CheckValidity warns about changes that come too late.
    done_decl_translation = true;
}

// Default translation hooks: each rebuilds the expression from its parts
// with the code-bearing parts translated.

void Class::TranslateClass(Environment*)
{
}

// Does nothing by default, which leaves the member as it is.
void Class::TranslateMemberFunction(Environment*, Member&)
{
}

Ptree* Class::TranslateInitializer(Environment* env, Ptree* , Ptree* init)
{
    // An initializer is either "= expression" or an argument list. Only the first has one
    // expression to translate on its own.
    if (!Eq(First(init), '='))
        return TranslateArguments(env, init);
    Ptree* exp = Second(init);
    Ptree* exp2 = TranslateExpression(env, exp);
    // The same node coming back means nothing changed, and returning init itself lets the caller
    // see that by comparing pointers.
    if (exp == exp2)
        return init;
    return List(First(init), exp2);
}

Ptree* Class::TranslateNew(Environment* env, Ptree* header, Ptree* op, Ptree* placement,
                           Ptree* tname, Ptree* arglist)
{
    // The error does not end the translation: the new expression is still built, with the header
    // in it.
    if (header != 0 && !Eq(header, "::"))
        ErrorMessage(env, "unsupported user keyword: ", header, op);
    // The placement keeps its slot even when there is none, so the type stays at a fixed position;
    // arglist is added only when present.
    Ptree* rest = List(op, TranslateArguments(env, placement), TranslateNewType(env, tname));
    if (arglist != 0)
        rest = Snoc(rest, TranslateArguments(env, arglist));
    // Without "::" the operator itself becomes the head of the node, so the list is split into its
    // first element and the rest.
    if (header == 0)
        return new PtreeNewExpr(rest->Car(), rest->Cdr());
    return new PtreeNewExpr(header, rest);
}

Ptree* Class::TranslateDelete(Environment* env, Ptree* op, Ptree* obj)
{
    return new PtreeDeleteExpr(op, List(TranslateExpression(env, obj)));
}

Ptree* Class::TranslateAssign(Environment* env, Ptree* left, Ptree* op, Ptree* right)
{
    // A new node is made even if neither side changed. C++ leaves open which argument is evaluated
    // first, so overrides must not rely on left being translated before right; TranslateBinary is
    // alike.
    return new PtreeAssignExpr(TranslateExpression(env, left),
                               List(op, TranslateExpression(env, right)));
}

Ptree* Class::TranslateBinary(Environment* env, Ptree* lexpr, Ptree* op, Ptree* rexpr)
{
    return new PtreeInfixExpr(TranslateExpression(env, lexpr),
                              List(op, TranslateExpression(env, rexpr)));
}

Ptree* Class::TranslateUnary(Environment* env, Ptree* op, Ptree* object)
{
    return new PtreeUnaryExpr(op, List(TranslateExpression(env, object)));
}

Ptree* Class::TranslateSubscript(Environment* env, Ptree* object, Ptree* index)
{
    Ptree* exp = Second(index);
    Ptree* exp2 = TranslateExpression(env, exp);
    // index includes the brackets. Only the expression between them is replaced, and an unchanged
    // one lets the original index be used again.
    Ptree* index2 = exp == exp2 ? index : ShallowSubst(exp2, exp, index);
    return new PtreeArrayExpr(TranslateExpression(env, object), index2);
}

Ptree* Class::TranslatePostfix(Environment* env, Ptree* object, Ptree* op)
{
    return new PtreePostfixExpr(TranslateExpression(env, object), List(op));
}

Ptree* Class::TranslateFunctionCall(Environment* env, Ptree* object, Ptree* arglist)
{
    return new PtreeFuncallExpr(TranslateExpression(env, object), TranslateArguments(env, arglist));
}

// object . member or object -> member, with the object translated.
Ptree* Class::MemberAccess(Environment* env, Ptree* object, Ptree* op, Ptree* member)
{
    // Only the object is translated; the member name goes in as it is. Any operator other than '.'
    // gives an arrow node.
    Ptree* object2 = TranslateExpression(env, object);
    if (Eq(op, '.'))
        return new PtreeDotMemberExpr(object2, List(op, member));
    return new PtreeArrowMemberExpr(object2, List(op, member));
}

Ptree* Class::TranslateMemberCall(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                  Ptree* arglist)
{
    return new PtreeFuncallExpr(MemberAccess(env, object, op, member),
                                TranslateArguments(env, arglist));
}

// The form for a member named without an object: there is nothing to translate but the arguments.
Ptree* Class::TranslateMemberCall(Environment* env, Ptree* member, Ptree* arglist)
{
    return new PtreeFuncallExpr(member, TranslateArguments(env, arglist));
}

Ptree* Class::TranslateMemberRead(Environment* env, Ptree* object, Ptree* op, Ptree* member)
{
    return MemberAccess(env, object, op, member);
}

Ptree* Class::TranslateMemberRead(Environment*, Ptree* member)
{
    return member;
}

Ptree* Class::TranslateMemberWrite(Environment* env, Ptree* object, Ptree* op, Ptree* member,
                                   Ptree* assign_op, Ptree* expr)
{
    // The member on the left goes through MemberAccess, not through TranslateMemberRead, so
    // overriding the read hook does not affect writes.
    return new PtreeAssignExpr(MemberAccess(env, object, op, member),
                               List(assign_op, TranslateExpression(env, expr)));
}

Ptree* Class::TranslateMemberWrite(Environment* env, Ptree* member, Ptree* assign_op,
                                   Ptree* expr)
{
    return new PtreeAssignExpr(member, List(assign_op, TranslateExpression(env, expr)));
}

Ptree* Class::TranslateUnaryOnMember(Environment* env, Ptree* unary_op, Ptree* object,
                                     Ptree* access_op, Ptree* member_name)
{
    return new PtreeUnaryExpr(unary_op, List(MemberAccess(env, object, access_op, member_name)));
}

Ptree* Class::TranslateUnaryOnMember(Environment*, Ptree* unary_op, Ptree* member_name)
{
    return new PtreeUnaryExpr(unary_op, List(member_name));
}

Ptree* Class::TranslatePostfixOnMember(Environment* env, Ptree* object, Ptree* access_op,
                                       Ptree* member_name, Ptree* postfix_op)
{
    return new PtreePostfixExpr(MemberAccess(env, object, access_op, member_name),
                                List(postfix_op));
}

Ptree* Class::TranslatePostfixOnMember(Environment*, Ptree* member_name, Ptree* postfix_op)
{
    return new PtreePostfixExpr(member_name, List(postfix_op));
}

Ptree* Class::TranslatePointer(Environment*, Ptree* var_name)
{
    return var_name;
}

// The default refuses the statement with an error and yields null, so a metaclass that supports
// such statements has to override this.
Ptree* Class::TranslateUserStatement(Environment* env, Ptree*, Ptree*, Ptree* keyword, Ptree*)
{
    ErrorMessage(env, "unsupported user statement: ", keyword, keyword);
    return 0;
}

Ptree* Class::TranslateStaticUserStatement(Environment* env, Ptree* keyword, Ptree*)
{
    ErrorMessage(env, "unsupported user statement: ", keyword, keyword);
    return 0;
}

bool Class::AcceptTemplate()
{
    return false;
}

Ptree* Class::FinalizeInstance()
{
    // Hands on to Finalize, so null is the default result of both.
    return Finalize();
}

Ptree* Class::Finalize()
{
    return 0;
}

// Helpers for metaclass writers.

Ptree* Class::TranslateExpression(Environment* env, Ptree* exp)
{
    // Null passes through, so hooks can hand over optional parts unchecked.
    if (exp == 0)
        return 0;
    return env->GetWalker()->Translate(exp);
}

Ptree* Class::TranslateExpression(Environment* env, Ptree* exp, TypeInfo& type)
{
    if (exp == 0) {
        type.Unknown();
        return 0;
    }
    Walker* w = env->GetWalker();
    // The type is taken from the expression as written, before Translate can replace it with a
    // tree of another shape.
    w->Typeof(exp, type);
    return w->Translate(exp);
}

Ptree* Class::TranslateArguments(Environment* env, Ptree* arglist)
{
    return env->GetWalker()->TranslateArguments(arglist);
}

Ptree* Class::TranslateNewType(Environment* env, Ptree* type)
{
    return env->GetWalker()->TranslateNew3(type);
}

Ptree* Class::TranslateFunctionBody(Environment* env, Member& m, Ptree* body)
{
    // The argument list goes along because the body may name the parameters.
    return env->GetWalker()->RecordArgsAndTranslateFbody(this, m.ArgumentList(), body);
}

Ptree* Class::StripClassQualifier(Ptree* qualified_name)
{
    if (qualified_name == 0 || qualified_name->IsLeaf())
        return qualified_name;
    // The last element of a qualified name is the plain one: A :: B :: f gives f. A leaf has no
    // qualifier and was returned above.
    return First(Last(qualified_name));
}

void Class::ErrorMessage(Environment* env, const char* msg, Ptree* name, Ptree* where)
{
    env->GetWalker()->ErrorMessage(msg, name, where);
}

void Class::WarningMessage(Environment* env, const char* msg, Ptree* name, Ptree* where)
{
    env->GetWalker()->WarningMessage(msg, name, where);
}

// For callers without an Environment: the static Walker function is used, as there is no walker at
// hand to report through.
void Class::ErrorMessage(const char* msg, Ptree* name, Ptree* where)
{
    Walker::InaccurateErrorMessage(msg, name, where);
}

void Class::WarningMessage(const char* msg, Ptree* name, Ptree* where)
{
    Walker::InaccurateWarningMessage(msg, name, where);
}

}
