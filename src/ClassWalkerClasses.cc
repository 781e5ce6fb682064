// ClassWalker: classes with metaobjects, their members, member functions
// defined outside their class, member function templates, explicit
// instantiations, and the builders that write members and classes from
// their metaobjects.
#include "ClassWalker.h"

#include <string>

#include "ChangedMemberList.h"
#include "Class.h"
#include "ClassBodyWalker.h"
#include "Environment.h"
#include "MemberFunction.h"
#include "PtreeTypeUtil.h"
#include "TemplateClass.h"
#include "TheMetaclassRegistry.h"
#include "parser/Encoding.h"
#include "parser/ErrorLog.h"
#include "parser/Leaf.h"
#include "parser/MopMsg.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "parser/TheErrorLog.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

bool IsDeclarator(Ptree* p)
{
    return p != 0 && p->IsA(ntDeclarator);
}

ChangedMemberList::Cmem* AsRecord(void* ptr)
{
    return static_cast<ChangedMemberList::Cmem*>(ptr);
}

bool HoldsRequiresClause(Ptree* list)
{
    for (Ptree* rest = list; rest != 0 && !rest->IsLeaf(); rest = rest->Cdr())
        if (rest->Car() != 0 && rest->Car()->IsA(ntRequiresClause))
            return true;
    return false;
}

// Whether a template parameter's type names no type ksc knows of: the
// parameter is constrained by a concept (template<std::integral T>).
bool IsConstrainedParameter(Ptree* param, Environment* env)
{
    if (param == 0 || param->IsLeaf() || Eq(First(param), "class") || Eq(First(param), "typename")
        || Eq(First(param), "template"))
        return false;
    Ptree* type = PtreeTypeUtil::UnqualifiedName(First(param));   // [std :: integral]: integral
    // A keyword (template<int N>) names a built-in type, not a concept.
    if (!PtreeTypeUtil::IsIdentifierLeaf(type) || dynamic_cast<LeafReserved*>(type) != 0)
        return false;
    Bind* bind;
    return !env->LookupType(type->GetPosition(), type->GetLength(), bind);
}

// A function template with a requires-clause (before the declaration or
// after its declarator) or a parameter constrained by a concept.
bool IsConstrainedTemplate(Ptree* temp_def, Ptree* fun, Environment* env)
{
    if (HoldsRequiresClause(First(fun)) || HoldsRequiresClause(Third(fun)))
        return true;
    for (Ptree* rest = Third(temp_def); rest != 0 && !rest->IsLeaf(); rest = ListTail(rest, 2))
        if (IsConstrainedParameter(rest->Car(), env))
            return true;
    return false;
}

// The scope owned by the metaobject of a class scope: the scope's own
// metaobject, not one of an enclosing class.
Class* MetaobjectOf(Environment* e)
{
    return e != 0 && e->IsClassEnvironment() ? e->LookupThis() : 0;
}

}

Ptree* ClassWalker::EmptyDeclaration()
{
    return new PtreeDeclaration(0, List(0, Class::semicolon_t));
}

// class_def is key name bases body. The metaobject changes the class after
// its members are recorded; a ClassBodyWalker then writes the body.
Ptree* ClassWalker::TranslateClassSpec(Ptree* spec, Ptree* userkey, Ptree* class_def,
                                       Class* metaobject)
{
    if (metaobject != 0) {
        Ptree* bases = Third(class_def);
        PtreeArray* tspec_list = RecordMembers(class_def, bases, metaobject);
        metaobject->TranslateClass(env);
        metaobject->TranslateClassHasFinished();
        if (metaobject->IsRemoved())
            return 0;
        ClassBodyWalker w(this, tspec_list);
        Ptree* body = Nth(class_def, 3);
        Ptree* body2 = w.TranslateClassBody(body, bases, metaobject);
        if (metaobject->GetBaseClasses() != bases || body != body2
            || metaobject->GetClassSpecifier() != 0 || metaobject->GetNewName() != 0)
            return WriteClassHead(spec, class_def, metaobject, body2);
    }
    if (userkey == 0)
        return spec;
    return new PtreeClassSpec(First(class_def), Rest(class_def), 0, spec->GetEncodedName());
}

// key [specifier] name bases body
Ptree* ClassWalker::WriteClassHead(Ptree* spec, Ptree* class_def, Class* metaobject,
                                   Ptree* body2)
{
    Ptree* name = metaobject->GetNewName();
    if (name == 0)
        name = Second(class_def);
    Ptree* rest = List(name, metaobject->GetBaseClasses(), body2);
    if (Ptree* specifier = metaobject->GetClassSpecifier())
        rest = Cons(specifier, rest);
    char* encoded_name = spec->GetEncodedName();
    if (encoded_name == 0)
        encoded_name = class_def->GetEncodedName();
    return new PtreeClassSpec(First(class_def), rest, 0, encoded_name);
}

// The members are recorded in the class scope before the metaobject sees the
// class; classes defined in member declarations are translated here, and
// each type specifier that changed is kept with its translation. Statements
// requested meanwhile (from a decltype in a member's type, say) have no
// place in the class body; those of an enclosing statement wait.
PtreeArray* ClassWalker::RecordMembers(Ptree* class_def, Ptree* bases, Class* metaobject)
{
    PendingRequests enclosing;
    SetRequestsAside(enclosing);
    NewScope(metaobject);
    RecordBaseclassEnv(bases);
    // Kept on the stack: most classes change no type specifier.
    PtreeArray changed_tspecs(8);
    for (Ptree* rest = Second(Nth(class_def, 3)); rest != 0; rest = rest->Cdr()) {
        Ptree* mem = rest->Car();
        if (mem == 0)
            continue;
        if (mem->IsA(ntDeclaration)) {
            RecordMemberDeclaration(mem, &changed_tspecs);
        } else if (mem->IsA(ntTypedef)) {
            // typedef type-specifier declarators ;
            Ptree* tspec = Second(mem);
            Ptree* tspec2 = TranslateTypespecifier(tspec);
            env->RecordTypedefName(Third(mem), tspec);
            if (tspec != tspec2) {
                changed_tspecs.Append(tspec);
                changed_tspecs.Append(tspec2);
            }
        } else if (mem->IsA(ntMetaclassDecl)) {
            env->RecordMetaclassName(mem);
        }
        DropMisplacedRequests(mem);
    }
    ExitScope();
    TakeRequestsBack(enclosing);
    if (changed_tspecs.Number() == 0)
        return 0;
    return new PtreeArray(changed_tspecs);
}

// storage-specifiers type-specifier declarator(s) [; | body]; a function
// defined in the class keeps its body, from which an auto return type is
// deduced.
void ClassWalker::RecordMemberDeclaration(Ptree* mem, PtreeArray* tspec_list)
{
    Ptree* tspec = Second(mem);
    Ptree* tspec2 = TranslateTypespecifier(tspec);
    Ptree* decls = Third(mem);
    Ptree* body = Nth(mem, 3);
    if (IsDeclarator(decls) && body != 0 && !body->IsLeaf()) {
        env->RecordFunctionDefinition(decls, body);
    } else if (IsDeclarator(decls)) {
        env->RecordDeclarator(decls);
    } else if (decls != 0 && !decls->IsLeaf()) {
        for (Ptree* rest = decls; rest != 0; rest = rest->Cdr())
            if (IsDeclarator(rest->Car()))
                env->RecordDeclarator(rest->Car());
    }
    if (tspec != tspec2 && tspec_list != 0) {
        tspec_list->Append(tspec);
        tspec_list->Append(tspec2);
    }
}

Ptree* ClassWalker::ConstructAccessSpecifier(int access)
{
    Ptree* keyword = Class::public_t;
    if (access == PRIVATE)
        keyword = Class::private_t;
    else if (access == PROTECTED)
        keyword = Class::protected_t;
    return new PtreeAccessSpec(keyword, List(Class::colon_t));
}

// decl is [* or &...] name [( args )] [const] [: initializers]. The change
// record may rename it, replace its parameters or set its member
// initializers; a removed member has no declarator.
Ptree* ClassWalker::MakeMemberDeclarator(bool record, void* record_ptr, PtreeDeclarator* decl)
{
    ChangedMemberList::Cmem* m = AsRecord(record_ptr);
    if (m->removed || decl == 0)
        return 0;

    Ptree* args = 0;
    Ptree* args2 = 0;
    if (PtreeUtil::GetArgDeclList(decl, args)) {
        if (m->args != 0) {
            args2 = m->args;
            TranslateArgDeclList2(record, env, false, false, 0, args);
        } else {
            args2 = TranslateArgDeclList2(record, env, true, m->arg_name_filled, 0, args);
        }
    }

    Ptree* name = decl->Name();
    Ptree* name2 = m->name != 0 ? m->name : name;
    Ptree* init = 0;
    Ptree* init2 = m->init;
    if (init2 != 0) {
        Ptree* last = Last(decl)->Car();
        if (last != 0 && !last->IsLeaf() && Eq(First(last), ':'))
            init = last;
    }
    if (args == args2 && name == name2 && init == init2)
        return decl;

    Ptree* rest = Subst(args2, args, name2, name, Rest(decl));
    if (init2 != 0) {
        if (init != 0)
            rest = Subst(init2, init, rest);
        else
            rest = PtreeUtil::Append(rest, init2);
    }
    Ptree* head = First(decl);
    if (head == name)
        head = name2;
    return new PtreeDeclarator(decl, head, rest);
}

// The declaration (or definition) of the member of a change record, with the
// record's changes, for a class body or for insertion elsewhere.
Ptree* ClassWalker::ConstructMember(void* ptr)
{
    ChangedMemberList::Cmem* m = AsRecord(ptr);
    Ptree* def = m->def;
    if (def == 0)
        return 0;
    Ptree* decl = Third(def);
    Ptree* rest;
    if (!IsDeclarator(decl)) {
        Ptree* decl2 =
            MakeMemberDeclarator(false, m, static_cast<PtreeDeclarator*>(m->declarator));
        if (m->body != 0)
            rest = List(decl2, m->body);
        else
            rest = List(List(decl2), Class::semicolon_t);
    } else if (m->body != 0) {
        rest = List(MakeMemberDeclarator(false, m, static_cast<PtreeDeclarator*>(decl)), m->body);
    } else {
        Environment* scope = env->DontRecordDeclarator(decl);
        NameScope saved;
        if (scope != 0)
            saved = ChangeScope(scope);
        NewScope();
        Ptree* decl2 = MakeMemberDeclarator(true, m, static_cast<PtreeDeclarator*>(decl));
        Ptree* body2 = TranslateFunctionBody(Nth(def, 3));
        ExitScope();
        if (scope != 0)
            RestoreScope(saved);
        rest = List(decl2, body2);
    }
    return new PtreeDeclaration(TranslateStorageSpecifiers(First(def)),
                                Cons(TranslateTypespecifier(Second(def)), rest));
}

// The whole class of metaobject, as a declaration to insert elsewhere.
Ptree* ClassWalker::ConstructClass(Class* metaobject)
{
    metaobject->TranslateClassHasFinished();
    Ptree* def = metaobject->Definition();
    ClassBodyWalker w(this, 0);
    Ptree* body = Nth(def, 3);
    Ptree* body2 = w.TranslateClassBody(body, 0, metaobject);
    Ptree* spec = def;
    if (metaobject->GetBaseClasses() != 0 || body != body2
        || metaobject->GetClassSpecifier() != 0 || metaobject->GetNewName() != 0)
        spec = WriteClassHead(def, def, metaobject, body2);
    return new PtreeDeclaration(0, List(spec, Class::semicolon_t));
}

// The metaobject of plain functions gets a class scope of its own, nested in
// the file scope: bound to a function's parameter scope it would make every
// parameter look like a member.
Class* ClassWalker::MakeMetaobjectForCfunctions()
{
    if (Class::for_c_functions != 0)
        return Class::for_c_functions;
    static char name_text[] = "<C>";
    Ptree* name = new Leaf(name_text, 3);
    Encoding encoding;
    encoding.SimpleName(name);
    Ptree* spec = new PtreeClassSpec(Class::class_t, List(name, 0, Class::empty_block_t), 0,
                                     encoding.Get());
    const char* metaclass = Class::metaclass_for_c_functions;
    Class* metaobject = TheMetaclassRegistry().New(metaclass, spec, 0);
    if (metaobject == 0) {
        TheErrorLog().Report(MopMsg(Msg::Fatal, std::string("the metaclass for C functions "
                                                            "cannot be loaded: ")
                                                    + metaclass));
        return 0;
    }
    metaobject->SetEnvironment(new Environment(env->GetBottom()));
    Class::for_c_functions = metaobject;
    return metaobject;
}

void ClassWalker::TranslatePlainFunction(PtreeDeclarator* decl, Ptree* body, Ptree*& decl2,
                                         Ptree*& body2)
{
    decl2 = TranslateDeclarator(true, decl);
    body2 = TranslateFunctionBody(body);
}

// The metaobject sees the definition as a Member and may change its name,
// parameters, member initializers and body, or remove it.
Ptree* ClassWalker::TranslateByMetaobject(Class* metaobject, Ptree* impl, PtreeDeclarator* decl,
                                          Ptree* body, Ptree*& body2)
{
    MemberFunction m(metaobject, impl, decl);
    metaobject->TranslateMemberFunction(env, m);
    ChangedMemberList::Cmem record;
    ChangedMemberList::Copy(&m, &record, 0);
    Ptree* decl2 = MakeMemberDeclarator(true, &record, decl);
    if (decl2 == 0)
        body2 = body;
    else if (record.body != 0)
        body2 = record.body;
    else
        body2 = TranslateFunctionBody(body);
    return decl2;
}

// storage-specifiers type-specifier declarator body, outside any class body.
Ptree* ClassWalker::TranslateFunctionImplementation(Ptree* impl)
{
    Ptree* sspec = First(impl);
    Ptree* sspec2 = TranslateStorageSpecifiers(sspec);
    Ptree* tspec = Second(impl);
    Ptree* tspec2 = TranslateTypespecifier(tspec);
    PtreeDeclarator* decl = static_cast<PtreeDeclarator*>(Third(impl));
    Ptree* body = Nth(impl, 3);
    Ptree* decl2;
    Ptree* body2;

    // The entry keeps the body, from which an auto return type is deduced.
    Environment* scope = env->RecordFunctionDefinition(decl, body);
    if (scope != 0) {
        Class* metaobject = MetaobjectOf(scope);
        NameScope saved = ChangeScope(scope);
        NewScope();
        if (metaobject == 0 && Class::metaclass_for_c_functions != 0)
            metaobject = MakeMetaobjectForCfunctions();
        if (metaobject != 0)
            decl2 = TranslateByMetaobject(metaobject, impl, decl, body, body2);
        else
            TranslatePlainFunction(decl, body, decl2, body2);
        ExitScope();
        RestoreScope(saved);
    } else {
        NewScope();
        TranslatePlainFunction(decl, body, decl2, body2);
        ExitScope();
    }

    if (decl2 == 0)
        return EmptyDeclaration();
    if (sspec == sspec2 && tspec == tspec2 && decl == decl2 && body == body2)
        return impl;
    return new PtreeDeclaration(sspec2, List(tspec2, decl2, body2));
}

// template < parameters > declaration: a member function template defined
// outside its class goes to its class's metaobject. Only changes to the
// declarator reach the output; the body is written as it is.
Ptree* ClassWalker::TranslateTemplateFunction(Ptree* temp_def, Ptree* fun)
{
    Environment* scope = env->RecordTemplateFunction(temp_def, fun);
    Class* metaobject = MetaobjectOf(scope);
    Ptree* decl = Third(fun);
    if (metaobject == 0 && scope == env && IsConstrainedTemplate(temp_def, fun, env))
        return TranslateConstrainedTemplateFunction(temp_def, fun);
    if (metaobject == 0 || !IsDeclarator(decl))
        return temp_def;

    NameScope saved = ChangeScope(scope);
    NewScope();
    MemberFunction m(metaobject, fun, decl);
    metaobject->TranslateMemberFunction(env, m);
    ChangedMemberList::Cmem record;
    ChangedMemberList::Copy(&m, &record, 0);
    Ptree* decl2 = MakeMemberDeclarator(true, &record, static_cast<PtreeDeclarator*>(decl));
    ExitScope();
    RestoreScope(saved);

    if (decl2 == decl)
        return temp_def;
    // A removed member function template leaves nothing of its definition,
    // as a removed member function does.
    if (decl2 == 0)
        return EmptyDeclaration();
    Ptree* fun2 = new PtreeDeclaration(First(fun), List(Second(fun), decl2, Nth(fun, 3)));
    return new PtreeTemplateDecl(First(temp_def),
                                 List(Second(temp_def), Third(temp_def), Nth(temp_def, 3), fun2));
}

// template < parameters > [requires ...] definition of a function that is
// no member: with a constraint its body is walked as a function's, the
// parameters naming types of unknown type, so that hooks reach objects of
// known classes inside it.
Ptree* ClassWalker::TranslateConstrainedTemplateFunction(Ptree* temp_def, Ptree* fun)
{
    Ptree* decl = Third(fun);
    Ptree* body = Nth(fun, 3);
    if (!IsDeclarator(decl) || body == 0 || body->IsLeaf() || Length(fun) != 4)
        return temp_def;
    NewScope();
    env->RecordTemplateParameters(Third(temp_def));
    Ptree* decl2;
    Ptree* body2;
    TranslatePlainFunction(static_cast<PtreeDeclarator*>(decl), body, decl2, body2);
    ExitScope();
    if (decl2 == decl && body2 == body)
        return temp_def;
    Ptree* fun2 = new PtreeDeclaration(First(fun), List(Second(fun), decl2, body2));
    return new PtreeTemplateDecl(First(temp_def),
                                 List(Second(temp_def), Third(temp_def), Nth(temp_def, 3), fun2));
}

Ptree* ClassWalker::TranslateTemplateInstantiation(Ptree* inst_spec, Ptree*, Ptree* class_spec,
                                                   Class* metaobject)
{
    if (metaobject == 0 || !metaobject->AcceptTemplate())
        return inst_spec;
    TemplateClass* template_class = dynamic_cast<TemplateClass*>(metaobject);
    if (template_class == 0)
        return inst_spec;
    Ptree* class_spec2 = template_class->TranslateInstantiation(env, class_spec);
    if (class_spec2 == class_spec)
        return inst_spec;
    return class_spec2;
}

}
