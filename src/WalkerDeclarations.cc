// Walker: declarations, declarators, parameters, function definitions,
// namespaces and the declarations that are only recorded in the scope.
#include "Walker.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "Class.h"
#include "Environment.h"
#include "EncodingUtil.h"
#include "MemberCall.h"
#include "PtreeTypeUtil.h"
#include "StructuredBinding.h"
#include "TypeInfo.h"
#include "WalkerRebuild.h"
#include "parser/Leaf.h"
#include "parser/PtreeArray.h"
#include "parser/PtreeUtil.h"
#include "parser/PtreeNodes.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

bool IsDeclarator(Ptree* p)
{
    return p != 0 && p->IsA(ntDeclarator);
}

// decltype ( expr ), but not GNU's __typeof__, which C++98 code uses too.
bool IsDecltype(Ptree* p)
{
    if (p == 0 || !p->IsA(ntTypeofExpr))
        return false;
    Ptree* keyword = First(p);
    return Eq(keyword, "decltype") || Eq(keyword, "__decltype");
}

// decltype ( expr ) as the type specifier, alone or among cv qualifiers.
Ptree* FindDecltype(Ptree* tspec)
{
    if (IsDecltype(tspec))
        return tspec;
    for (Ptree* p = tspec; p != 0 && !p->IsLeaf(); p = p->Cdr())
        if (IsDecltype(p->Car()))
            return p->Car();
    return 0;
}

// The expression of the decltype in tspec, or null.
Ptree* DecltypeOperand(Ptree* tspec)
{
    Ptree* spec = FindDecltype(tspec);
    return spec != 0 && Eq(Second(spec), '(') ? Third(spec) : 0;
}

const char* SkipCvCodes(const char* p)
{
    while (*p == 'C' || *p == 'V')
        ++p;
    return p;
}

// The one expression that initializes the declarator: = e, ( e ) or { e };
// null for none or several.
Ptree* SingleInitializer(PtreeDeclarator* d)
{
    int len = Length(d);
    if (len > 1 && Eq(Nth(d, len - 2), '='))
        return Nth(d, len - 1);
    Ptree* last = Nth(d, len - 1);
    if (len < 2 || last == 0 || last->IsLeaf() || !(Eq(First(last), '(') || Eq(First(last), '{')))
        return 0;
    Ptree* args = Second(last);
    return Length(args) == 1 ? First(args) : 0;
}

// The components of a namespace name: a::b::c is one leaf, cut at each ::
// here; an unnamed namespace has the one component null.
std::vector<Ptree*> NamespaceComponents(Ptree* name)
{
    std::vector<Ptree*> names;
    if (name == 0 || !name->IsLeaf()) {
        names.push_back(name);
        return names;
    }
    const char* p = name->GetPosition();
    const char* end = p + name->GetLength();
    while (p < end) {
        while (p < end && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        const char* start = p;
        while (p < end && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
            ++p;
        if (p > start)
            names.push_back(new Leaf(const_cast<char*>(start), static_cast<int>(p - start)));
        while (p < end && !(std::isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
            ++p;
    }
    if (names.empty())
        names.push_back(name);
    return names;
}

// The keyword leaf of an inline namespace holds both keywords.
bool IsInlineNamespace(Ptree* spec)
{
    Ptree* keyword = First(spec);
    return keyword != 0 && keyword->IsLeaf() && keyword->GetLength() > 6
        && std::strncmp(keyword->GetPosition(), "inline", 6) == 0;
}

}

Ptree* Walker::TranslatePtree(Ptree* p)
{
    return p;
}

Ptree* Walker::TranslateTypedef(Ptree* def)
{
    Ptree* tspec = Second(def);
    Ptree* tspec2 = TranslateTypespecifier(tspec);
    env->RecordTypedefName(Third(def), tspec);
    if (tspec == tspec2)
        return def;
    return new PtreeTypedef(First(def), Cons(tspec2, ListTail(def, 2)));
}

Ptree* Walker::TranslateExternTemplate(Ptree* p)
{
    return p;
}

Ptree* Walker::TranslateMetaclassDecl(Ptree* decl)
{
    env->RecordMetaclassName(decl);
    return decl;
}

// extern "C" body: the body is walked in the current scope.
Ptree* Walker::TranslateLinkageSpec(Ptree* spec)
{
    return WalkerRebuild::Parts<PtreeLinkageSpec>(this, spec, Third(spec));
}

// A namespace opened again is walked in the scope of its first opening, so
// that names declared in either part see each other. namespace a::b { } opens
// a, then b inside it; an inline namespace is searched from its enclosing
// namespace as a used one is.
Ptree* Walker::TranslateNamespaceSpec(Ptree* spec)
{
    Ptree* name = Second(spec);
    std::vector<Ptree*> names = NamespaceComponents(name);
    std::vector<bool> opened;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Environment* known = env->LookupNamespace0(names[i]);
        opened.push_back(known == 0);
        NewScope(known);
    }
    Ptree* result = WalkerRebuild::Parts<PtreeNamespaceSpec>(this, spec, Third(spec));
    for (std::size_t i = names.size(); i-- > 0;) {
        Environment* left = ExitScope();
        if (opened[i])
            env->RecordNamespace(left, names[i]);
        if (opened[i] && IsInlineNamespace(spec) && i + 1 == names.size())
            env->AddBaseclassEnv(left);
    }
    return result;
}

Ptree* Walker::TranslateNamespaceAlias(Ptree* alias)
{
    return alias;
}

Ptree* Walker::TranslateUsing(Ptree* decl)
{
    if (Second(decl) != 0)
        env->RecordUsingNamespace(decl);
    else
        env->RecordUsing(decl);
    return decl;
}

// static_assert ( expr [, message] ) ;: the expression is translated.
Ptree* Walker::TranslateStaticAssert(Ptree* decl)
{
    Ptree* args = Third(decl);
    Ptree* exp = First(args);
    Ptree* exp2 = Translate(exp);
    if (exp == exp2)
        return decl;
    return new PtreeStaticAssert(First(decl), ShallowSubst(Cons(exp2, Rest(args)), args, Rest(decl)));
}

// using name = type ; is recorded like a typedef, so that objects declared
// with the alias have the aliased type. The type itself is not translated.
Ptree* Walker::TranslateAliasDecl(Ptree* decl)
{
    env->RecordAliasName(decl);
    return decl;
}

Ptree* Walker::TranslateEnumSpec(Ptree* spec)
{
    env->RecordEnumName(spec);
    return spec;
}

Ptree* Walker::TranslateAccessSpec(Ptree* p)
{
    return p;
}

Ptree* Walker::TranslateAccessDecl(Ptree* p)
{
    return p;
}

Ptree* Walker::TranslateUserAccessSpec(Ptree* p)
{
    return p;
}

Ptree* Walker::TranslateStorageSpecifiers(Ptree* list)
{
    return list;
}

// Class and enum specifiers inside a type specifier are the only parts of it
// that can hold code.
Ptree* Walker::TranslateTypespecifier(Ptree* tspec)
{
    Ptree* spec = PtreeTypeUtil::GetClassOrEnumSpec(tspec);
    if (spec == 0)
        return TranslateDecltype(tspec);
    Ptree* spec2 = Translate(spec);
    if (spec == spec2)
        return tspec;
    return ShallowSubst(spec2, spec, tspec);
}

// decltype ( expr ) as the type specifier, alone or among cv qualifiers:
// the expression is translated (TranslateTypeof).
Ptree* Walker::TranslateDecltype(Ptree* tspec)
{
    Ptree* spec = FindDecltype(tspec);
    if (spec == 0)
        return tspec;
    Ptree* spec2 = Translate(spec);
    if (spec == spec2)
        return tspec;
    return spec == tspec ? spec2 : ShallowSubst(spec2, spec, tspec);
}

Ptree* Walker::TranslateDeclaration(Ptree* decl)
{
    Ptree* decls = Third(decl);
    if (IsDeclarator(decls))
        return TranslateFunctionImplementation(decl);

    Ptree* sspec = First(decl);
    Ptree* sspec2 = TranslateStorageSpecifiers(sspec);
    Ptree* tspec = Second(decl);
    Ptree* tspec2 = TranslateTypespecifier(tspec);
    Ptree* decls2 = decls;
    if (decls != 0 && !decls->IsLeaf()) {
        Ptree* outer = declared_decltype_;
        Ptree* outer_spec = declared_type_spec_;
        declared_decltype_ = DecltypeOperand(tspec);
        declared_type_spec_ = tspec;
        decls2 = TranslateDeclarators(decls);
        declared_decltype_ = outer;
        declared_type_spec_ = outer_spec;
    }

    if (sspec == sspec2 && tspec == tspec2 && decls == decls2)
        return decl;
    if (decls != 0 && decls2 == 0)
        return new PtreeDeclaration(0, List(0, Class::semicolon_t));
    return new PtreeDeclaration(sspec2, Cons(tspec2, Cons(decls2, ListTail(decl, 3))));
}

Ptree* Walker::TranslateDeclarators(Ptree* decls)
{
    return TranslateDeclarators(decls, true);
}

// Walks d , d , ... A removed declarator takes the comma that joins it to its
// neighbours with it: a comma is written only in front of a kept declarator
// that follows a kept one, so no comma is left dangling at either end.
Ptree* Walker::TranslateDeclarators(Ptree* decls, bool record)
{
    PtreeArray array(8);
    bool changed = false;
    Ptree* pending_comma = 0;
    Ptree* rest = decls;
    while (rest != 0) {
        Ptree* p = rest->Car();
        Ptree* q = p;
        if (IsDeclarator(p)) {
            PtreeDeclarator* d = static_cast<PtreeDeclarator*>(p);
            if (record)
                RecordVariable(d);
            Ptree* init = 0;
            Ptree* init2 = TranslateInitializer(d, init);
            q = TranslateDeclarator(false, d);
            if (init != init2)
                q = ReplaceInitializer(d, q, init, init2);
        }
        rest = rest->Cdr();
        Ptree* comma = rest == 0 ? 0 : rest->Car();
        if (rest != 0)
            rest = rest->Cdr();

        if (q != p)
            changed = true;
        if (q == 0)
            continue;
        if (pending_comma != 0)
            array.Append(pending_comma);
        array.Append(q);
        pending_comma = comma;
    }
    if (!changed)
        return decls;
    return array.All();
}

void Walker::RecordVariable(PtreeDeclarator* d)
{
    if (RecordStructuredBinding(d))
        return;
    bool pointer;
    Ptree* init = TypeInfo::DeclaresAuto(d->GetEncodedType(), pointer) ? SingleInitializer(d) : 0;
    TypeInfo t;
    if (init != 0) {
        Typeof(init, t);
        if (DeduceVariableType(d->GetEncodedType(), t)) {
            env->RecordDeclarator(d, t);
            return;
        }
    }
    if (DecltypeVariableType(d->GetEncodedType(), t))
        env->RecordDeclarator(d, t);
    else
        env->RecordDeclarator(d, declared_type_spec_);
}

// auto [ a , b ] = init: each name gets the type of its element or member.
bool Walker::RecordStructuredBinding(PtreeDeclarator* d)
{
    Ptree* head = First(d);
    if (Eq(head, '&') || Eq(head, "&&"))
        head = Second(d);
    if (head == 0 || head->IsLeaf() || !Eq(First(head), '['))
        return false;
    StructuredBinding binding(head);
    Ptree* init = SingleInitializer(d);
    TypeInfo t;
    Typeof(init, t);
    std::vector<TypeInfo> types;
    if (init != 0 && binding.Types(t, types))
        for (std::size_t i = 0; i < types.size(); ++i)
            env->RecordCapture(binding.Names()[i], types[i]);
    return true;
}

// A variable declared decltype ( e ), decltype ( e ) * or & of it, with
// declared_decltype_ the operand e: the type of e.
bool Walker::DecltypeVariableType(char* declared_type, TypeInfo& t)
{
    if (declared_decltype_ == 0 || declared_type == 0)
        return false;
    const char* p = SkipCvCodes(declared_type);
    bool pointer = *p == 'P';
    if (*p == 'P' || *p == 'R' || *p == 'O')
        p = SkipCvCodes(p + 1);
    if (p[0] != 'D' || p[1] != 't')
        return false;
    Typeof(declared_decltype_, t);
    if (pointer)
        t.Reference();
    return t.WhatIs() != UndefType;
}

// Turns the type of an initializer into the type of the variable declared
// with declared_type; false when the variable's type is not known.
bool Walker::DeduceVariableType(char* declared_type, TypeInfo& init_type)
{
    bool pointer;
    if (!TypeInfo::DeclaresAuto(declared_type, pointer))
        return false;
    init_type.DecayForAuto();
    if (pointer && !init_type.IsPointerType())
        return false;
    return init_type.WhatIs() != UndefType;
}

// for ( auto& x : range ): over an array the variable is an element; over
// an object of a class with a member begin(), or else a function begin()
// that takes it, what the iterator that gives points to.
void Walker::RecordRangeVariable(Ptree* declaration, Ptree* range)
{
    Ptree* d = First(Third(declaration));
    if (!IsDeclarator(d))
        return;
    TypeInfo t;
    Typeof(range, t);
    if (MemberCall::IsClassObject(t)) {
        TypeInfo range_type = t;
        if (!MemberCall::Call(t, "begin", 0, t)
            && !MemberCall::FreeCall(range_type, "begin", t))
            return;
        if (MemberCall::IsClassObject(t))
            MemberCall::Call(t, "*", 0, t);
        else
            t.Dereference();
    } else if (t.IsArray()) {
        t.Dereference();
    } else {
        return;
    }
    if (DeduceVariableType(d->GetEncodedType(), t))
        env->RecordDeclarator(d, t);
}

// Translates the initializer of d, if it has one: the tail = expr, or the
// constructor arguments ( args ) or { args } that end the declarator. init
// receives the part as found; the result is its translation.
Ptree* Walker::TranslateInitializer(PtreeDeclarator* d, Ptree*& init)
{
    int len = Length(d);
    if (len > 1 && Eq(Nth(d, len - 2), '=')) {
        init = ListTail(d, len - 2);
        return TranslateAssignInitializer(d, init);
    }
    // The parenthesised width of a bit-field (a : ( w )) is an expression,
    // not constructor arguments.
    Ptree* last = Last(d)->Car();
    bool bit_field = len > 1 && Eq(Nth(d, len - 2), ':');
    if (!bit_field && last != 0 && !last->IsLeaf() && !last->IsA(ntParenExpr)
        && Eq(First(last), '(')) {
        init = last;
        return TranslateInitializeArgs(d, init);
    }
    // x{ e, ... } initializes as x( e, ... ) does.
    if (len > 1 && !bit_field && last != 0 && !last->IsLeaf() && Eq(First(last), '{')) {
        init = last;
        return TranslateInitializeArgs(d, init);
    }
    init = 0;
    return 0;
}

// Puts a changed initializer into the translated declarator d2 of d. The
// = expr form is a tail of the declarator; constructor arguments are its
// last element, and are replaced as that element.
Ptree* Walker::ReplaceInitializer(PtreeDeclarator* d, Ptree* d2, Ptree* init, Ptree* init2)
{
    if (init2 != 0 && init2->IsLeaf())
        init2 = List(init2);
    if (d2 == d) {
        Ptree* rest = d->Cdr();
        if (ListTail(d, Length(d) - 2) == init)
            rest = SubstSublist(init2, init, rest);
        else
            rest = ShallowSubst(init2, init, rest);
        return new PtreeDeclarator(d, d->Car(), rest);
    }
    if (d2 != 0 && !d2->IsLeaf())
        return new PtreeDeclarator(d, d2->Car(), Subst(init2, init, d2->Cdr()));
    return d2;
}

Ptree* Walker::TranslateDeclarator(bool record, PtreeDeclarator* decl)
{
    Ptree* args;
    if (!PtreeUtil::GetArgDeclList(decl, args))
        return decl;
    Ptree* args2 = TranslateArgDeclList(record, decl, args);
    if (args == args2)
        return decl;
    return new PtreeDeclarator(decl, decl->Car(), Subst(args2, args, decl->Cdr()));
}

Ptree* Walker::TranslateArgDeclList(bool record, Ptree*, Ptree* args)
{
    return TranslateArgDeclList2(record, env, false, false, 0, args);
}

// The list a , b , ... is processed from its end, so that new cells are made
// only in front of the last changed parameter; parameter k gets the number
// arg_name + k for a generated name. The list is walked in a loop, not by
// recursion along its tail, so that very long lists are no danger.
Ptree* Walker::TranslateArgDeclList2(bool record, Environment* e, bool translate, bool fill_args,
                                     int arg_name, Ptree* args)
{
    std::vector<Ptree*> cells;  // the cells that start with a parameter
    for (Ptree* p = args; p != 0 && !p->IsLeaf(); p = ListTail(p, 2))
        cells.push_back(p);
    Ptree* next = 0;   // the cell after the comma of the current parameter
    Ptree* next2 = 0;  // its translation
    for (size_t k = cells.size(); k-- > 0;) {
        Ptree* cell = cells[k];
        Ptree* rest = cell->Cdr();
        Ptree* rest2 = rest;
        if (next != next2)
            rest2 = Cons(rest->Car(), next2);
        Ptree* a = cell->Car();
        Ptree* a2 = a;
        if (a != 0 && !a->IsLeaf())
            a2 = TranslateParameter(record, e, translate, fill_args, arg_name + static_cast<int>(k), a);
        next = cell;
        next2 = a == a2 && rest == rest2 ? cell : Cons(a2, rest2);
    }
    return next2;
}

// One parameter [modifier type declarator], [register type declarator] or
// [type declarator], each possibly followed by = default.
Ptree* Walker::TranslateParameter(bool record, Environment* e, bool translate, bool fill_args,
                                  int number, Ptree* a)
{
    Ptree* head = First(a);
    if (head != 0 && head->IsA(ntUserdefKeyword)) {
        if (record)
            e->RecordDeclarator(Third(a));
        if (!translate)
            return a;
        Ptree* a2 = a->Cdr();
        if (fill_args)
            a2 = PtreeTypeUtil::FillArgumentName(a2, Second(a2), number);
        return a2;
    }
    if (head != 0 && head->IsA(REGISTER)) {
        if (record)
            e->RecordDeclarator(Third(a));
        if (!(translate && fill_args))
            return a;
        Ptree* a2 = PtreeTypeUtil::FillArgumentName(a, Third(a), number);
        if (a2 == a)
            return a;
        return Cons(head, a2);
    }
    if (record)
        e->RecordDeclarator(Second(a));
    if (translate && fill_args)
        return PtreeTypeUtil::FillArgumentName(a, Second(a), number);
    return a;
}

Ptree* Walker::TranslateInitializeArgs(PtreeDeclarator*, Ptree* args)
{
    return TranslateArguments(args);
}

Ptree* Walker::TranslateAssignInitializer(PtreeDeclarator*, Ptree* init)
{
    Ptree* exp = Second(init);
    Ptree* exp2 = Translate(exp);
    if (exp == exp2)
        return init;
    return List(First(init), exp2);
}

// The parameters are recorded in a scope of their own, nested in the scope
// that the function's name designates (the class scope for A::f defined
// outside its class); the body opens a further scope.
Ptree* Walker::TranslateFunctionImplementation(Ptree* impl)
{
    Ptree* sspec = First(impl);
    Ptree* sspec2 = TranslateStorageSpecifiers(sspec);
    Ptree* tspec = Second(impl);
    Ptree* tspec2 = TranslateTypespecifier(tspec);
    Ptree* decl = Third(impl);
    Ptree* body = Nth(impl, 3);

    Environment* fenv = env->RecordFunctionDefinition(decl, body);
    NameScope saved;
    if (fenv != 0)
        saved = ChangeScope(fenv);
    NewScope();
    Ptree* decl2 = TranslateDeclarator(true, static_cast<PtreeDeclarator*>(decl));
    Ptree* body2 = Translate(body);
    ExitScope();
    if (fenv != 0)
        RestoreScope(saved);

    if (sspec == sspec2 && tspec == tspec2 && decl == decl2 && body == body2)
        return impl;
    return new PtreeDeclaration(sspec2, List(tspec2, decl2, body2));
}

Ptree* Walker::RecordArgsAndTranslateFbody(Class*, Ptree* args, Ptree* body)
{
    NewScope();
    TranslateArgDeclList2(true, env, false, false, 0, args);
    Ptree* body2 = TranslateFunctionBody(body);
    ExitScope();
    return body2;
}

Ptree* Walker::TranslateFunctionBody(Ptree* body)
{
    return Translate(body);
}

bool Walker::MatchedDeclarator(Ptree* decl, char* name, int len, char* signature, Environment* e)
{
    char* encoded_name = decl->GetEncodedName();
    char* encoded_type = decl->GetEncodedType();
    if (encoded_name == 0 || encoded_type == 0 || signature == 0)
        return false;
    int base_len;
    char* base = EncodingUtil::GetBaseName(encoded_name, base_len, e);
    return base != 0 && base_len == len && std::strncmp(base, name, len) == 0
        && std::strcmp(encoded_type, signature) == 0;
}

// Calls found(declarator) for each declarator of def in order, counting in
// nth those passed over, until found answers true.
template <class Test>
static Ptree* SearchDeclarators(Ptree* def, int& nth, Test found)
{
    Ptree* decls = Third(def);
    if (decls == 0 || decls->IsLeaf())
        return 0;
    if (IsDeclarator(decls)) {
        if (found(decls))
            return decls;
        ++nth;
        return 0;
    }
    for (Ptree* rest = decls; rest != 0; rest = rest->Cdr()) {
        Ptree* d = rest->Car();
        if (d != 0 && found(d))
            return d;
        ++nth;
        rest = rest->Cdr();
        if (rest == 0)
            break;
    }
    return 0;
}

Ptree* Walker::FindDeclarator(Ptree* def, char* name, int len, char* signature, int& nth,
                              Environment* e)
{
    return SearchDeclarators(def, nth, [&](Ptree* d) {
        return MatchedDeclarator(d, name, len, signature, e);
    });
}

bool Walker::WhichDeclarator(Ptree* def, Ptree* name, int& nth, Environment* env)
{
    Ptree* found = SearchDeclarators(def, nth, [&](Ptree* d) {
        char* encoded_name = d->GetEncodedName();
        if (encoded_name == 0)
            return false;
        int len;
        Environment* e = env;
        char* base = EncodingUtil::GetBaseName(encoded_name, len, e);
        return base != 0 && Eq(name, base, len);
    });
    return found != 0;
}

}
