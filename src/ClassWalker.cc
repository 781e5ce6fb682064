// ClassWalker: construction, the insertion buffers and their hand-over,
// blocks and function bodies, declarations and user statements.
#include "ClassWalker.h"

#include "Class.h"
#include "Environment.h"
#include "TypeInfo.h"
#include "parser/Leaf.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

ClassWalker::ClassWalker(Parser* p)
    : Walker(p), client_data(0), toplevel_(this)
{
}

ClassWalker::ClassWalker(Parser* p, Environment* e)
    : Walker(p, e), client_data(0), toplevel_(this)
{
}

ClassWalker::ClassWalker(Environment* e)
    : Walker(e), client_data(0), toplevel_(this)
{
}

ClassWalker::ClassWalker(Walker* w)
    : Walker(w), client_data(0), toplevel_(this)
{
    if (w->IsClassWalker())
        toplevel_ = static_cast<ClassWalker*>(w)->toplevel_;
}

bool ClassWalker::IsClassWalker()
{
    return true;
}

void ClassWalker::InsertBeforeStatement(Ptree* p)
{
    before_statement.Append(p);
}

void ClassWalker::AppendAfterStatement(Ptree* p)
{
    after_statement.Append(p);
}

void ClassWalker::InsertBeforeToplevel(Ptree* p)
{
    toplevel_->before_toplevel.Append(p);
}

void ClassWalker::AppendAfterToplevel(Ptree* p)
{
    toplevel_->after_toplevel.Append(p);
}

bool ClassWalker::InsertDeclaration(Ptree* d, Class* metaobject, Ptree* key, void* data)
{
    inserted_declarations.Append(d);
    if (metaobject == 0 || key == 0)
        return true;
    if (LookupClientData(metaobject, key) != 0)
        return false;
    ClientDataLink* link = new ClientDataLink;
    link->next = client_data;
    link->metaobject = metaobject;
    link->key = key;
    link->data = data;
    client_data = link;
    return true;
}

void* ClassWalker::LookupClientData(Class* metaobject, Ptree* key)
{
    for (ClientDataLink* link = client_data; link != 0; link = link->next)
        if (link->metaobject == metaobject && Eq(link->key, key))
            return link->data;
    return 0;
}

namespace {

void AppendAll(PtreeArray& to, PtreeArray& from)
{
    for (unsigned i = 0; i < from.Number(); ++i)
        to.Append(from[i]);
    from.Clear();
}

}

Ptree* ClassWalker::GetInsertedPtree()
{
    PtreeArray all(8);
    AppendAll(all, before_toplevel);
    AppendAll(all, inserted_declarations);
    AppendAll(all, before_statement);
    client_data = 0;
    return all.All();
}

Ptree* ClassWalker::GetAppendedPtree()
{
    PtreeArray all(8);
    AppendAll(all, after_statement);
    AppendAll(all, after_toplevel);
    return all.All();
}

bool ClassWalker::HasStatementRequests()
{
    return inserted_declarations.Number() > 0 || before_statement.Number() > 0 || after_statement.Number() > 0;
}

bool ClassWalker::TakeStatementRequests(PtreeArray& declarations, PtreeArray& before, PtreeArray& after)
{
    const bool any = HasStatementRequests();
    AppendAll(declarations, inserted_declarations);
    AppendAll(before, before_statement);
    AppendAll(after, after_statement);
    client_data = 0;
    return any;
}

// Statements requested where a class body has no place for them (the
// initializer of a static member, a static assertion, the operand of
// decltype in a member's type) are reported with the first of them.
void ClassWalker::DropMisplacedRequests(Ptree* where)
{
    if (!HasStatementRequests())
        return;
    PtreeArray declarations(4), before(4), after(4);
    TakeStatementRequests(declarations, before, after);
    Ptree* first = declarations.Number() > 0 ? declarations[0] : before.Number() > 0 ? before[0] : after[0];
    WarningMessage("statements cannot be inserted here, in a class body; left out: ", first, where);
}

void ClassWalker::SetRequestsAside(PendingRequests& aside)
{
    aside.client_data = client_data;
    TakeStatementRequests(aside.declarations, aside.before, aside.after);
}

void ClassWalker::TakeRequestsBack(PendingRequests& aside)
{
    inserted_declarations = aside.declarations;
    before_statement = aside.before;
    after_statement = aside.after;
    client_data = aside.client_data;
}

// A helper walker (one made for a class body or a member function in it)
// passes on what no block or body of its own consumed, so that the walker
// it helps places or reports it instead of it being lost.
void ClassWalker::HandOverLeftovers(ClassWalker* to)
{
    if (to != this)
        TakeStatementRequests(to->inserted_declarations, to->before_statement, to->after_statement);
}

// { statements }: each statement is written between the statements requested
// before and after it. The buffers of an enclosing statement are put aside
// meanwhile, so that requests made for it (in a for condition, say) land
// around it and not around a statement of this block.
Ptree* ClassWalker::TranslateBlock(Ptree* block)
{
    PtreeArray outer_before = before_statement;
    PtreeArray outer_after = after_statement;
    before_statement.Clear();
    after_statement.Clear();

    NewScope();
    PtreeArray array(8);
    bool changed = false;
    for (Ptree* rest = Second(block); rest != 0; rest = rest->Cdr()) {
        Ptree* p = rest->Car();
        Ptree* q = Translate(p);
        if (p != q || before_statement.Number() > 0 || after_statement.Number() > 0)
            changed = true;
        AppendAll(array, before_statement);
        array.Append(q);
        AppendAll(array, after_statement);
    }
    ExitScope();

    before_statement = outer_before;
    after_statement = outer_after;
    if (!changed)
        return block;
    return new PtreeBlock(First(block), List(array.All(), Third(block)));
}

// Declarations requested while the body is translated open it. Those of an
// enclosing body (a local class's member function inside a function) are
// kept aside meanwhile.
Ptree* ClassWalker::TranslateFunctionBody(Ptree* body)
{
    PtreeArray outer_declarations = inserted_declarations;
    ClientDataLink* outer_client_data = client_data;
    inserted_declarations.Clear();
    client_data = 0;

    Ptree* body2 = Translate(body);
    if (body2 != 0 && !body2->IsLeaf() && inserted_declarations.Number() > 0) {
        // A function try block: [try block handlers...], the declarations
        // open its block.
        bool try_block = body2->IsA(ntTryStatement);
        Ptree* block = try_block ? Second(body2) : body2;
        PtreeArray array(8);
        AppendAll(array, inserted_declarations);
        for (Ptree* rest = Second(block); rest != 0; rest = rest->Cdr())
            array.Append(rest->Car());
        Ptree* block2 = new PtreeBlock(First(block), List(array.All(), Third(block)));
        body2 = try_block ? new PtreeTryStatement(First(body2), ShallowSubst(block2, block, Rest(body2)))
                          : block2;
    }

    inserted_declarations = outer_declarations;
    client_data = outer_client_data;
    return body2;
}

Ptree* ClassWalker::RecordArgsAndTranslateFbody(Class* c, Ptree* args, Ptree* body)
{
    Environment* class_scope = c != 0 ? c->GetEnvironment() : 0;
    NameScope saved;
    if (class_scope != 0)
        saved = ChangeScope(class_scope);
    NewScope();
    TranslateArgDeclList2(true, env, false, false, 0, args);
    Ptree* body2 = TranslateFunctionBody(body);
    ExitScope();
    if (class_scope != 0)
        RestoreScope(saved);
    return body2;
}

Ptree* ClassWalker::TranslateStorageSpecifiers(Ptree* list)
{
    return TranslateStorageSpecifiers2(list);
}

// New cells are made only in front of the last removed modifier.
Ptree* ClassWalker::TranslateStorageSpecifiers2(Ptree* list)
{
    if (list == 0 || list->IsLeaf())
        return list;
    Ptree* rest = list->Cdr();
    Ptree* rest2 = TranslateStorageSpecifiers2(rest);
    Ptree* head = list->Car();
    if (head != 0 && head->IsA(ntUserdefKeyword))
        return rest2;
    if (rest == rest2)
        return list;
    return Cons(head, rest2);
}

Ptree* ClassWalker::TranslateArgDeclList(bool record, Ptree*, Ptree* args)
{
    return TranslateArgDeclList2(record, env, true, false, 0, args);
}

namespace {

// Whether decl declares a reference, as P&, const P&, auto& or auto&&
// declare: its encoded type starts with a reference code.
bool DeclaresReference(PtreeDeclarator* decl)
{
    const char* type = decl->GetEncodedType();
    return type != 0 && (*type == 'R' || *type == 'O');
}

}

// The initializer of a variable of a class with a metaobject is that
// metaobject's to translate. A reference creates no object, whether its type
// is written or deduced (a variable declared auto& has the type of the
// object it refers to): its initializer is walked as any expression.
Class* ClassWalker::InitializedClass(PtreeDeclarator* decl)
{
    TypeInfo t;
    if (DeclaresReference(decl) || !env->Lookup(decl, t))
        return 0;
    return t.ClassMetaobject();
}

Ptree* ClassWalker::TranslateInitializeArgs(PtreeDeclarator* decl, Ptree* args)
{
    if (Class* metaobject = InitializedClass(decl))
        return metaobject->TranslateInitializer(env, decl->Name(), args);
    return Walker::TranslateInitializeArgs(decl, args);
}

Ptree* ClassWalker::TranslateAssignInitializer(PtreeDeclarator* decl, Ptree* init)
{
    if (Class* metaobject = InitializedClass(decl))
        return metaobject->TranslateInitializer(env, decl->Name(), init);
    return Walker::TranslateAssignInitializer(decl, init);
}

// User access specifiers and metaclass declarations are for the translator
// only.
Ptree* ClassWalker::TranslateUserAccessSpec(Ptree*)
{
    return 0;
}

Ptree* ClassWalker::TranslateMetaclassDecl(Ptree* decl)
{
    env->RecordMetaclassName(decl);
    return 0;
}

// object op keyword rest..., where rest is ( arguments ) body, or a for-like
// header and body.
Ptree* ClassWalker::TranslateUserStatement(Ptree* exp)
{
    Ptree* object = First(exp);
    Ptree* op = Second(exp);
    Class* metaobject = ObjectClass(exp);
    if (metaobject == 0) {
        ErrorMessage("no complete class specification for: ", object, exp);
        return 0;
    }
    return TranslateUserStatementBody(metaobject, exp, object, op, Third(exp), ListTail(exp, 3),
                                      false);
}

// name :: keyword rest...
Ptree* ClassWalker::TranslateStaticUserStatement(Ptree* exp)
{
    Ptree* name = First(exp);
    bool is_type_name = false;
    TypeInfo t;
    Class* metaobject = 0;
    if (env->Lookup(name, is_type_name, t) && is_type_name)
        metaobject = t.ClassMetaobject();
    if (metaobject == 0) {
        ErrorMessage("no complete class specification for: ", name, exp);
        return 0;
    }
    return TranslateUserStatementBody(metaobject, exp, name, Second(exp), Third(exp),
                                      ListTail(exp, 3), true);
}

// The statement gets a scope of its own; a closure's parameters (element 1
// of rest) are declared in it.
Ptree* ClassWalker::TranslateUserStatementBody(Class* metaobject, Ptree*, Ptree* object,
                                               Ptree* op, Ptree* keyword, Ptree* rest,
                                               bool is_static)
{
    NewScope();
    if (keyword != 0 && keyword->What() == UserKeyword2)
        TranslateArgDeclList2(true, env, false, false, 0, Second(rest));
    Ptree* result;
    if (is_static)
        result = metaobject->TranslateStaticUserStatement(env, keyword, rest);
    else
        result = metaobject->TranslateUserStatement(env, object, op, keyword, rest);
    ExitScope();
    return result;
}

Class* ClassWalker::GetClassMetaobject(TypeInfo& t)
{
    Class* c;
    if (t.IsClass(c))
        return c;
    if (t.IsReferenceType()) {
        t.Dereference();
        if (t.IsClass(c))
            return c;
    }
    return 0;
}

Ptree* ClassWalker::CheckMemberEquiv(Ptree* exp, Ptree* result)
{
    if (result != 0 && !result->IsLeaf() && Equiv(First(exp), First(result))
        && Equiv(Rest(exp), Rest(result)))
        return exp;
    return result;
}

}
