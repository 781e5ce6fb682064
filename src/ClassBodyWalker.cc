// ClassBodyWalker: writing one class body.
//
// Initializers, declarators without change records and member function
// bodies are translated by short-lived ClassWalkers sharing this walker's
// scope. Each helper is bound to the scope while it works, so that the
// insertions that metaobjects request meanwhile reach the helper's blocks
// and function body. A class body has no statements: what is requested
// for one while a default member initializer is translated runs inside
// that initialization, and whatever else a member leaves is reported at
// the member and left out, never written among the declarations around the
// class.
#include "ClassBodyWalker.h"

#include "ChangedMemberList.h"
#include "Class.h"
#include "Environment.h"
#include "Member.h"
#include "TypeInfo.h"
#include "WalkerRebuild.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

class Helper {
public:
    explicit Helper(ClassWalker* owner) : w(owner), owner_(owner) { saved = w.ChangeScope(w.env); }
    ~Helper()
    {
        w.RestoreScope(saved);
        w.HandOverLeftovers(owner_);
    }

    ClassWalker w;

private:
    ClassWalker* owner_;
    Walker::NameScope saved;
};

// The initializer init of the member name as a lambda called at once: it
// declares a variable of the member's type with init, and runs the
// requested declarations and statements first, before and after that
// variable's initialization; the member is initialised with its value.
// The type is named through this, which g++ also accepts in the body of
// such a lambda in a class template.
Ptree* RunningInitializer(Ptree* name, Ptree* init, PtreeArray& declarations, PtreeArray& before,
                          PtreeArray& after)
{
    Ptree* value = PtreeUtil::GenSym();
    return Ptree::Make("= [&]() -> decltype(this->%p) {\n%p\n%p\n"
                       "decltype(this->%p) %p %p;\n%p\nreturn %p;\n}()",
                       name, declarations.All(), before.All(), name, value, init, after.All(), value);
}

}

ClassBodyWalker::ClassBodyWalker(Walker* w, PtreeArray* list)
    : ClassWalker(w), tspec_list(list)
{
}

// { members }: the members as translated, then the appended members, each
// after its access label, then the appended code.
Ptree* ClassBodyWalker::TranslateClassBody(Ptree* block, Ptree*, Class* metaobject)
{
    Environment* scope = metaobject->GetEnvironment();
    if (scope == 0)
        scope = env;
    NameScope saved = ChangeScope(scope);

    // The members are collected from the first change on, so that an
    // unchanged class body costs no storage.
    Ptree* members = Second(block);
    PtreeArray array(8);
    bool changed = false;
    for (Ptree* rest = members; rest != 0; rest = rest->Cdr()) {
        Ptree* p = rest->Car();
        Ptree* q = Translate(p);
        DropMisplacedRequests(p);
        if (!changed && p != q) {
            changed = true;
            WalkerRebuild::AppendElements(array, members, rest);
        }
        if (changed)
            array.Append(q);
    }
    PtreeArray added(8);
    bool appended = false;
    AppendNewMembers(metaobject, added, appended);
    for (Ptree* code = metaobject->GetAppendedCode(); code != 0; code = code->Cdr()) {
        added.Append(code->Car());
        appended = true;
    }

    DropMisplacedRequests(block);
    RestoreScope(saved);
    if (!changed && !appended)
        return block;
    if (!changed)
        WalkerRebuild::AppendElements(array, members, 0);
    for (unsigned i = 0; i < added.Number(); ++i)
        array.Append(added[i]);
    return new PtreeClassBody(First(block), List(array.All(), Third(block)));
}

void ClassBodyWalker::AppendNewMembers(Class* metaobject, PtreeArray& array, bool& changed)
{
    ChangedMemberList* appended = metaobject->GetAppendedMembers();
    if (appended == 0)
        return;
    for (int i = 0; i < appended->Number(); ++i) {
        ChangedMemberList::Cmem* m = appended->Get(i);
        if (m->def == 0)
            continue;
        Helper h(this);
        array.Append(h.w.ConstructAccessSpecifier(m->access));
        array.Append(h.w.ConstructMember(m));
        changed = true;
    }
}

// Nested classes were translated when the members were recorded.
Ptree* ClassBodyWalker::TranslateTypespecifier(Ptree* tspec)
{
    if (tspec_list != 0)
        for (unsigned i = 0; i + 1 < tspec_list->Number(); i += 2)
            if ((*tspec_list)[i] == tspec)
                return (*tspec_list)[i + 1];
    return tspec;
}

// typedef type-specifier declarators ;
Ptree* ClassBodyWalker::TranslateTypedef(Ptree* def)
{
    Ptree* tspec = Second(def);
    Ptree* tspec2 = TranslateTypespecifier(tspec);
    if (tspec == tspec2)
        return def;
    return new PtreeTypedef(First(def), Cons(tspec2, ListTail(def, 2)));
}

Ptree* ClassBodyWalker::TranslateMetaclassDecl(Ptree*)
{
    return 0;
}

Ptree* ClassBodyWalker::TranslateDeclarators(Ptree* decls)
{
    return Walker::TranslateDeclarators(decls, false);
}

Ptree* ClassBodyWalker::TranslateAssignInitializer(PtreeDeclarator* decl, Ptree* init)
{
    Helper h(this);
    return PlaceRequests(h.w, decl, h.w.TranslateAssignInitializer(decl, init));
}

Ptree* ClassBodyWalker::TranslateInitializeArgs(PtreeDeclarator* decl, Ptree* args)
{
    Helper h(this);
    return PlaceRequests(h.w, decl, h.w.TranslateInitializeArgs(decl, args));
}

// The default member initializer of a data member runs in every constructor
// that does not initialise the member itself, so that is where the
// statements requested for it run too. A static member or an array cannot
// be initialised this way; their requests stay with the helper.
Ptree* ClassBodyWalker::PlaceRequests(ClassWalker& helper, PtreeDeclarator* decl, Ptree* init2)
{
    if (!helper.HasStatementRequests() || !IsObjectDataMember(decl))
        return init2;
    PtreeArray declarations(4), before(4), after(4);
    helper.TakeStatementRequests(declarations, before, after);
    return RunningInitializer(decl->Name(), init2, declarations, before, after);
}

bool ClassBodyWalker::IsObjectDataMember(PtreeDeclarator* decl)
{
    TypeInfo t;
    Class* metaobject = env->LookupThis();
    Member m;
    return env->Lookup(decl, t) && !t.IsArray() && !t.IsFunction() && metaobject != 0
           && metaobject->LookupMember(decl->Name(), m) && !m.IsStatic();
}

Ptree* ClassBodyWalker::TranslateDeclarator(bool record, PtreeDeclarator* decl)
{
    return TranslateDeclarator(record, decl, true);
}

Ptree* ClassBodyWalker::TranslateDeclarator(bool record, PtreeDeclarator* decl, bool append_body)
{
    Class* metaobject = env->LookupThis();
    ChangedMemberList::Cmem* m = metaobject != 0 ? metaobject->GetChangedMember(decl) : 0;
    if (m != 0) {
        Ptree* decl2 = MakeMemberDeclarator(record, m, decl);
        if (decl2 != 0 && m->body != 0 && append_body)
            return List(decl2, m->body);
        return decl2;
    }
    Helper h(this);
    return h.w.Walker::TranslateDeclarator(record, decl);
}

// storage-specifiers type-specifier declarator body, inside the class body.
// The metaobject is not asked (TranslateMemberFunction is for definitions
// outside the class); its change record for the member applies.
Ptree* ClassBodyWalker::TranslateFunctionImplementation(Ptree* def)
{
    Ptree* sspec = First(def);
    Ptree* sspec2 = TranslateStorageSpecifiers2(sspec);
    Ptree* tspec = Second(def);
    Ptree* tspec2 = TranslateTypespecifier(tspec);
    PtreeDeclarator* decl = static_cast<PtreeDeclarator*>(Third(def));
    Ptree* body = Nth(def, 3);
    Ptree* decl2;
    Ptree* body2;

    Environment* class_scope = env;
    Environment* scope = env->DontRecordDeclarator(decl);
    if (scope != 0) {
        NameScope saved = ChangeScope(scope);
        NewScope();
        {
            Helper h(this);
            if (scope == class_scope) {
                decl2 = TranslateDeclarator(true, decl, false);
                Class* metaobject = env->LookupThis();
                ChangedMemberList::Cmem* m =
                    metaobject != 0 ? metaobject->GetChangedMember(decl) : 0;
                if (m != 0 && m->body != 0)
                    body2 = m->body;
                else
                    body2 = h.w.TranslateFunctionBody(body);
            } else {
                decl2 = h.w.Walker::TranslateDeclarator(true, decl);
                body2 = h.w.TranslateFunctionBody(body);
            }
        }
        ExitScope();
        RestoreScope(saved);
    } else {
        NewScope();
        {
            Helper h(this);
            decl2 = h.w.Walker::TranslateDeclarator(true, decl);
            body2 = h.w.TranslateFunctionBody(body);
        }
        ExitScope();
    }

    if (decl2 == 0)
        return EmptyDeclaration();
    if (sspec == sspec2 && tspec == tspec2 && decl == decl2 && body == body2)
        return def;
    return new PtreeDeclaration(sspec2, List(tspec2, decl2, body2));
}

}
