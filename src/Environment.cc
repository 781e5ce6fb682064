/*
 * Keeps the symbol tables of nested scopes. A scope maps names to Bind objects and points to the
 * enclosing one through next; LookupType and LookupAll climb that chain, searching at each level
 * the scope's own names before its bases and used namespaces. Most Record functions split an
 * encoded name with ResolveName, so that a qualified declaration is entered in the scope it names.
 * Recording names, bases or namespaces raises the shared counter changes_. An instance scope uses
 * the table of its template, so an entry made through one shows in them all.
 */
#include "Environment.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Bind.h"
#include "EncodingUtil.h"
#include "PtreeTypeUtil.h"
#include "Class.h"
#include "TypeInfo.h"
#include "ValueArgument.h"
#include "Walker.h"
#include "parser/BigHashTable.h"
#include "parser/ErrorLog.h"
#include "parser/Encoding.h"
#include "parser/HashTable.h"
#include "parser/Leaf.h"
#include "parser/Parser.h"
#include "parser/MopMsg.h"
#include "parser/Ptree.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"
#include "parser/TheErrorLog.h"
#include "parser/token-names.h"

namespace Kestrum {

namespace {

// A few lookups are documented to report a call through a null scope pointer.
// The test reads 'this' through a volatile copy, which the optimiser cannot
// assume to be non-null.
bool IsNullScope(const Environment* e)
{
    const Environment* volatile p = e;
    return p == 0;
}

// The declared type of an init-capture: auto.
const char AutoEncoding[] = "Da";

// Whether params holds word as a plain (non-keyword) word.
bool HoldsWord(Ptree* params, Ptree* word)
{
    if (params == 0)
        return false;
    if (params->IsLeaf())
        return params->What() == UnknownToken && PtreeUtil::Eq(params, word);
    return HoldsWord(params->Car(), word) || HoldsWord(params->Cdr(), word);
}

// Whether tree holds a word that is a plain word of params. Words of params
// that are no parameter names, such as the name in a parameter's default,
// only make the answer yes more often.
bool HoldsWordOf(Ptree* tree, Ptree* params)
{
    if (tree == 0)
        return false;
    if (tree->IsLeaf())
        return PtreeTypeUtil::IsIdentifierLeaf(tree) && HoldsWord(params, tree);
    return HoldsWordOf(tree->Car(), params) || HoldsWordOf(tree->Cdr(), params);
}

// The encoded simple names of template parameters that are all plain type
// parameters (class T, typename U = int); false for any other kind.
bool TypeParameterNames(Ptree* params, std::vector<std::string>& names)
{
    // Parameters alternate with commas, so two steps lead to the next one. When the answer is
    // false, names may already hold the parameters read before the failure and must not be used.
    for (Ptree* rest = params; rest != 0; rest = PtreeUtil::Rest(PtreeUtil::Rest(rest))) {
        Ptree* p = rest->Car();
        if (p == 0 || p->IsLeaf())
            return false;
        Ptree* key = PtreeUtil::First(p);
        Ptree* name = PtreeUtil::Second(p);
        if (!(PtreeUtil::Eq(key, "class") || PtreeUtil::Eq(key, "typename"))
            || !PtreeTypeUtil::IsIdentifierLeaf(name)
            || (PtreeUtil::Length(p) != 2 && !PtreeUtil::Eq(PtreeUtil::Third(p), '='))
            || PtreeTypeUtil::EncodedName(name).empty())
            return false;
        names.push_back(PtreeTypeUtil::EncodedName(name));
    }
    return true;
}

void ReportNullScope(const char* where)
{
    TheErrorLog().Report(MopMsg(Msg::Fatal, where, "0 environment"));
}

bool IsDeclarator(Ptree* p)
{
    return p != 0 && p->What() == ntDeclarator;
}

// Appends the name of a class as one simple name: the leaf's text, or the
// printed form of a name that is not a single leaf (a template instance).
void AppendClassName(Encoding& encoding, Ptree* name)
{
    if (name->IsLeaf()) {
        encoding.SimpleName(name);
        return;
    }
    char* text = name->ToString();
    encoding.AppendWithLen(text, static_cast<int>(std::strlen(text)));
}

}  // namespace

// Shared by all scopes, as a flat list of pairs: a keyword at each even index and its metaclass
// name right after it. Null until the first keyword is recorded.
PtreeArray* Environment::classkeywords = 0;
// Counts recordings in any scope. It may go up although nothing was entered in the end, as some
// functions raise it before their checks.
unsigned long Environment::changes_ = 0;

// While a base or used scope is searched, its enclosing scopes are cut off,
// so that only the scope itself, its own bases and its own used namespaces
// are seen. A scope already being searched is not entered again: cyclic
// using-directives (or a class listed among its own bases) end the search
// instead of recursing forever.
class Environment::Confinement {
public:
    explicit Confinement(Environment* e)
        : env_(e), saved_(e->next), entered_(!e->searching)
    {
        if (entered_) {
            env_->next = 0;
            env_->searching = true;
        }
    }
    ~Confinement()
    {
        // An object that did not enter leaves next and the flag alone; they belong to the outer
        // Confinement of the same scope, whose search is still running.
        if (entered_) {
            env_->next = saved_;
            env_->searching = false;
        }
    }
    // The search must be skipped when this is false, because the scope is already being searched
    // further up the call chain.
    bool Entered() const { return entered_; }

private:
    Environment* env_;
    // The enclosing scope to put back, read before next is cleared.
    Environment* saved_;
    bool entered_;
};

Environment::Array::Array(int s)
    : num(0), size(s > 0 ? s : 0), array(s > 0 ? new Environment*[s] : 0)
{
}

// An index out of range gives null, so loops over the array test each element before they use it.
Environment* Environment::Array::Ref(unsigned i)
{
    return i < num ? array[i] : 0;
}

// Grows by eight places when full, from 8 to 16 for example. Only the table of pointers is
// replaced; the scopes themselves are not owned or copied.
void Environment::Array::Append(Environment* e)
{
    if (num >= size) {
        size += 8;
        Environment** grown = new Environment*[size];
        std::copy(array, array + num, grown);
        delete[] array;
        array = grown;
    }
    array[num++] = e;
}

// The table may be null: a scope gets one when its first name is recorded, and until then counts
// as empty.
Environment::Environment(Environment* e, HashTable* table, Walker* w)
    : next(e), htable(table), metaobject(0), walker(w), metaclasses(8),
      namespace_name(0), searching(false), instance(false),
      unresolved_using(false), bases_unknown(false), uncertain_bases(0), injected_name(0), injected(0),
      template_params(0), template_param(0)
{
}

Environment::Environment(Walker* w) : Environment(0, new BigHashTable, w) {}

Environment::Environment(Environment* e) : Environment(e, 0, e != 0 ? e->walker : 0) {}

Environment::Environment(Environment* e, Walker* w) : Environment(e, 0, w) {}

// Lookups test htable for null instead of calling this, so that searching an empty scope does not
// create a table.
HashTable* Environment::Table()
{
    if (htable == 0)
        htable = new HashTable;
    return htable;
}

// The walk follows next, so it ends early at a scope that a Confinement has cut off.
Environment* Environment::GetBottom()
{
    Environment* e = this;
    while (e->next != 0)
        e = e->next;
    return e;
}

bool Environment::IsEmpty()
{
    return htable == 0 || htable->IsEmpty();
}

// The form is not searched for results. Names declared in it make LookupMember give up, while
// other names can still be found.
void Environment::AddUncertainBase(Environment* form)
{
    if (uncertain_bases == 0)
        uncertain_bases = new Array;
    uncertain_bases->Append(form);
    ++changes_;
}

// Bases are searched in the order they are added, and the first one with the name wins. Used
// namespaces share the same list.
void Environment::AddBaseclassEnv(Environment* e)
{
    ++changes_;
    baseclasses_or_using.Append(e);
}

// Gives the class of the nearest scope that has a metaobject, so inside a nested class the inner
// one is found.
Class* Environment::LookupThis()
{
    for (Environment* e = this; e != 0; e = e->next)
        if (e->metaobject != 0)
            return e->metaobject;
    return 0;
}

// An entry that holds a null Bind counts as not found, and t is left unchanged on failure.
bool Environment::LookupOwn(const char* name, int len, Bind*& t)
{
    void* value;
    if (htable == 0 || !htable->Lookup(name, len, &value) || value == 0)
        return false;
    t = static_cast<Bind*>(value);
    return true;
}

// func is the lookup that is under way, so a base is searched by the same rules as the scope
// itself. With its enclosing scopes cut off, even a lookup that climbs stays within the base and
// what it uses.
bool Environment::SearchBaseOrUsing(Environment* this_env, LookupFunction func,
                                    const char* name, int len, Bind*& t)
{
    for (unsigned i = 0; i < this_env->baseclasses_or_using.Number(); ++i) {
        Environment* e = this_env->baseclasses_or_using.Ref(i);
        if (e == 0)
            continue;
        Confinement confined(e);
        if (confined.Entered() && (e->*func)(name, len, t))
            return true;
    }
    return false;
}

// Passes over variables and function templates, so a class is found even when a function of the
// same name stands in the same scope. At each level the order is own entries, injected class name,
// template parameters, then bases and used namespaces.
bool Environment::LookupType(const char* name, int len, Bind*& t)
{
    for (Environment* p = this; p != 0; p = p->next) {
        int nth = 0;
        void* value;
        // LookupEntries moves nth on, so that each turn sees the next entry under the same name.
        while (p->htable != 0 && p->htable->LookupEntries(name, len, &value, nth)) {
            Bind* b = static_cast<Bind*>(value);
            if (b != 0 && b->What() != Bind::isVarName && b->What() != Bind::isTemplateFunction) {
                t = b;
                return true;
            }
        }
        if (p->LookupInjected(name, len, t) || p->LookupTemplateParameter(name, len, t))
            return true;
        if (SearchBaseOrUsing(p, &Environment::LookupType, name, len, t))
            return true;
    }
    return false;
}

// Unlike LookupType this takes whatever is entered first under the name, and it does not consult
// the injected class name.
bool Environment::LookupAll(const char* name, int len, Bind*& t)
{
    for (Environment* p = this; p != 0; p = p->next)
        if (p->LookupOwn(name, len, t) || p->LookupTemplateParameter(name, len, t)
            || SearchBaseOrUsing(p, &Environment::LookupAll, name, len, t))
            return true;
    return false;
}

// Stays at this level: enclosing scopes, template parameters and the injected class name are left
// out.
bool Environment::LookupTop(const char* name, int len, Bind*& t)
{
    LookupFunction top = &Environment::LookupTop;
    return LookupOwn(name, len, t) || SearchBaseOrUsing(this, top, name, len, t);
}

// For an unqualified name the result is this scope. A null base means that encoded is no name, and
// a null result that a qualifier could not be resolved; callers have to test both.
Environment* Environment::ResolveName(char* encoded, char*& base, int& len)
{
    Environment* e = this;
    base = EncodingUtil::GetBaseName(encoded, len, e);
    return e;
}

// A leaf is looked up by its text from this scope, any other name by its last component from the
// scope its qualifiers lead to.
bool Environment::LookupByTree(Ptree* name, Bind*& bind, LookupFunction func)
{
    if (name == 0)
        return false;
    if (name->IsLeaf())
        return (this->*func)(name->GetPosition(), name->GetLength(), bind);
    char* base;
    int len;
    Environment* e = ResolveName(name->GetEncodedName(), base, len);
    return base != 0 && e != 0 && (e->*func)(base, len, bind);
}

// Clears bind before anything can fail, so callers may test it as well as the result. The null
// test must come before any use of a member.
bool Environment::Lookup(Ptree* name, Bind*& bind)
{
    bind = 0;
    if (IsNullScope(this)) {
        ReportNullScope("Environment::Lookup()");
        return false;
    }
    return LookupByTree(name, bind, &Environment::LookupAll);
}

bool Environment::LookupTop(Ptree* name, Bind*& bind)
{
    bind = 0;
    if (IsNullScope(this)) {
        ReportNullScope("Environment::LookupTop()");
        return false;
    }
    LookupFunction top = &Environment::LookupTop;
    return LookupByTree(name, bind, top);
}

bool Environment::Lookup(Ptree* name, TypeInfo& t)
{
    bool is_type_name;
    return Lookup(name, is_type_name, t);
}

// On failure t is set to unknown and is_type_name to false, so both can be read whatever the
// result.
bool Environment::Lookup(Ptree* name, bool& is_type_name, TypeInfo& t)
{
    Bind* bind;
    if (!Lookup(name, bind) || bind == 0) {
        is_type_name = false;
        t.Unknown();
        return false;
    }
    is_type_name = bind->IsType();
    bind->GetType(t, this);
    return true;
}

// Searches types only, so a variable of the same name does not hide the class. Going through the
// type lets a typedef lead to the class it stands for.
Class* Environment::LookupClassMetaobject(Ptree* name)
{
    if (IsNullScope(this)) {
        ReportNullScope("Environment::LookupClassMetaobject()");
        return 0;
    }
    Bind* bind = 0;
    if (!LookupByTree(name, bind, &Environment::LookupType) || bind == 0)
        return 0;
    TypeInfo t;
    bind->GetType(t, this);
    return t.ClassMetaobject();
}

// Returns the class scope through which the member is reached. For a qualified name such as A::x
// that is the scope of A, and it is not checked whether A declares x.
Environment* Environment::IsMember(Ptree* member)
{
    if (member == 0)
        return 0;
    if (!member->IsLeaf()) {
        char* encoded = member->GetEncodedName();
        if (encoded != 0 && encoded[0] == 'Q') {
            char* base;
            int len;
            Environment* e = ResolveName(encoded, base, len);
            if (base != 0 && e != 0 && e->IsClassEnvironment())
                return e;
            // A name of a namespace (N::x) is no member of a class around.
            if (base != 0 && e != 0 && e->namespace_name != 0)
                return 0;
        }
    }
    // A variable or function declared in a block or namespace between here
    // and the class hides the member.
    for (Environment* e = this; e != 0; e = e->next) {
        Bind* bind;
        bool declared_here = e->LookupTop(member, bind) && bind != 0 && !bind->IsType();
        // The nearest class ends the walk either way, so a member of a class further out is not
        // reported.
        if (e->IsClassEnvironment())
            return declared_here ? e : 0;
        if (declared_here)
            return 0;
    }
    return 0;
}

// More cautious than LookupTop: it fails where the answer might be wrong. On success where is the
// scope that really holds the name, which can be a base of this one.
bool Environment::LookupMember(const char* name, int len, Bind*& bind, Environment*& where)
{
    // A name of the scope's own hides those of its bases, so it is certain even when the bases are
    // not.
    if (LookupOwn(name, len, bind)) {
        where = this;
        return true;
    }
    // A base that is not known might hold the name, or make it ambiguous.
    if (bases_unknown)
        return false;
    Bind* declared;
    // A form that declares the name might be the base in the end, so neither its entry nor another
    // base's can be relied on.
    for (unsigned i = 0; uncertain_bases != 0 && i < uncertain_bases->Number(); ++i)
        if (uncertain_bases->Ref(i)->LookupOwn(name, len, declared))
            return false;
    // Guards against a class that is reached again through its own bases, which would otherwise
    // recurse without end.
    Confinement confined(this);
    if (!confined.Entered())
        return false;
    for (unsigned i = 0; i < baseclasses_or_using.Number(); ++i) {
        Environment* e = baseclasses_or_using.Ref(i);
        if (e != 0 && e->LookupMember(name, len, bind, where))
            return true;
    }
    return false;
}

// Start with nth at 0 and pass it back unchanged between calls to visit every entry under the
// name. Unlike LookupOwn this also reports entries whose Bind is null, so bind needs a test.
bool Environment::NextOwnEntry(const char* name, int len, Bind*& bind, int& nth)
{
    void* value;
    if (htable == 0 || !htable->LookupEntries(name, len, &value, nth))
        return false;
    bind = static_cast<Bind*>(value);
    return true;
}

Environment* Environment::MakeInstanceScope(Environment* members, Environment* params,
                                            Class* metaobject)
{
    // Table() creates the template's table if it has none yet, so that members recorded later
    // appear in the instance too. The parameter scope encloses the new one, which lets names in
    // the members reach the instance's arguments. Bases are not copied from members.
    Environment* scope = new Environment(params, members->Table(), params->walker);
    scope->metaobject = metaobject;
    scope->instance = true;
    return scope;
}

Environment* Environment::SearchNamespaceInBaseOrUsing(const char* name, int len)
{
    for (unsigned i = 0; i < baseclasses_or_using.Number(); ++i) {
        Environment* e = baseclasses_or_using.Ref(i);
        if (e == 0)
            continue;
        Confinement confined(e);
        if (!confined.Entered())
            continue;
        if (Environment* found = e->LookupNamespace(name, len))
            return found;
    }
    return 0;
}

// Climbs like LookupType: at each level the namespaces recorded there come before those seen
// through bases and using-directives.
Environment* Environment::LookupNamespace(const char* name, int len)
{
    for (Environment* p = this; p != 0; p = p->next) {
        if (Environment* found = p->LookupNamespace0(name, len))
            return found;
        if (Environment* found = p->SearchNamespaceInBaseOrUsing(name, len))
            return found;
    }
    return 0;
}

Environment* Environment::LookupNamespace0(const char* name, int len)
{
    for (unsigned i = 0; i < namespaces.Number(); ++i) {
        Environment* ns = namespaces.Ref(i);
        Ptree* ns_name = ns->namespace_name;
        // A null name asks for the unnamed namespace, which is recorded with a null
        // namespace_name.
        bool match = name == 0 ? ns_name == 0
                               : ns_name != 0 && PtreeUtil::Eq(ns_name, name, len);
        if (match)
            return ns;
    }
    return 0;
}

Environment* Environment::LookupNamespace0(Ptree* name)
{
    if (name == 0)
        return LookupNamespace0(static_cast<const char*>(0), 0);
    if (!name->IsLeaf())
        return 0;
    return LookupNamespace0(name->GetPosition(), name->GetLength());
}

// Looks in this scope alone, comparing the third element of each recorded declaration with the
// name.
Ptree* Environment::LookupMetaclass(Ptree* name)
{
    for (unsigned i = 0; i < metaclasses.Number(); ++i) {
        Ptree* decl = metaclasses[i];
        if (PtreeUtil::Eq(PtreeUtil::Third(decl), name))
            return decl;
    }
    return 0;
}

Ptree* Environment::LookupClasskeyword(Ptree* keyword)
{
    if (classkeywords == 0 || keyword == 0)
        return 0;
    // Steps over the pairs and compares keywords only, so a metaclass name is never taken for a
    // keyword.
    for (unsigned i = 0; i + 1 < classkeywords->Number(); i += 2)
        if (PtreeUtil::Eq((*classkeywords)[i], keyword))
            return (*classkeywords)[i + 1];
    return 0;
}

void Environment::AddEntry(char* key, int len, Bind* b)
{
    ++changes_;
    Table()->AddEntry(key, len, b, 0);
}

// For names that can be declared more than once, such as overloaded functions, whose entries stand
// side by side under one key.
void Environment::AddDupEntry(char* key, int len, Bind* b)
{
    ++changes_;
    Table()->AddDupEntry(key, len, b, 0);
}

Environment* Environment::RecordDeclarator(Ptree* decl)
{
    return RecordVariableDeclarator(decl, 0, 0);
}

Environment* Environment::RecordDeclarator(Ptree* decl, const TypeInfo& deduced)
{
    return RecordVariableDeclarator(decl, &deduced, 0);
}

Environment* Environment::RecordDeclarator(Ptree* decl, Ptree* type_specifier)
{
    return RecordVariableDeclarator(decl, 0, 0, type_specifier);
}

Environment* Environment::RecordFunctionDefinition(Ptree* decl, Ptree* body)
{
    return RecordVariableDeclarator(decl, 0, body);
}

// Common part of the RecordDeclarator overloads and RecordFunctionDefinition. It returns the scope
// that the declarator's name belongs to, which is null when a qualifier cannot be resolved, and
// this scope when there is no usable declarator.
Environment* Environment::RecordVariableDeclarator(Ptree* decl, const TypeInfo* deduced,
                                                   Ptree* body, Ptree* type_specifier)
{
    if (!IsDeclarator(decl))
        return this;
    char* name = decl->GetEncodedName();
    char* type = type_specifier != 0
                     ? ValueArgument::Mark(decl->GetEncodedType(), type_specifier, decl)
                     : decl->GetEncodedType();
    if (name == 0 || type == 0)
        return this;
    char* base;
    int len;
    Environment* e = ResolveName(name, base, len);
    // A deduced type takes precedence: that binding keeps neither the declarator nor the body.
    if (base != 0 && e != 0)
        e->AddDupEntry(base, len, deduced != 0 ? new BindDeducedVarName(type, *deduced)
                                               : new BindVarName(type, decl, body));
    return e;
}

// The encoded type says only auto; the type found for the initializer is kept in the binding
// beside it.
void Environment::RecordCapture(Ptree* name, const TypeInfo& deduced)
{
    if (name == 0 || !name->IsLeaf())
        return;
    AddEntry(name->GetPosition(), name->GetLength(),
             new BindDeducedVarName(const_cast<char*>(AutoEncoding), deduced));
}

// Finds the scope that RecordDeclarator would use, without entering the name.
Environment* Environment::DontRecordDeclarator(Ptree* decl)
{
    if (!IsDeclarator(decl) || decl->GetEncodedName() == 0)
        return this;
    char* base;
    int len;
    return ResolveName(decl->GetEncodedName(), base, len);
}

void Environment::RecordTypedefName(Ptree* decls)
{
    RecordTypedefName(decls, 0);
}

void Environment::RecordTypedefName(Ptree* decls, Ptree* type_specifier)
{
    // A lone declarator is taken as a one-element list.
    if (IsDeclarator(decls))
        decls = PtreeUtil::List(decls);
    // Declarators alternate with commas, so two steps lead to the next. One without a name or type
    // is passed over and the rest are still recorded.
    for (Ptree* p = decls; p != 0 && !p->IsLeaf(); p = PtreeUtil::Rest(PtreeUtil::Rest(p))) {
        Ptree* d = p->Car();
        if (!IsDeclarator(d) || d->GetEncodedName() == 0 || d->GetEncodedType() == 0)
            continue;
        // Only a working copy for GetBaseName, which may move it; the typedef is entered in this
        // scope.
        Environment* e = this;
        int len;
        char* base = EncodingUtil::GetBaseName(d->GetEncodedName(), len, e);
        if (base != 0)
            AddEntry(base, len,
                     new BindTypedefName(ValueArgument::Mark(d->GetEncodedType(), type_specifier, d)));
    }
}

// In [using X = [type declarator] ;] the type is element 3. An alias that uses its template
// parameters becomes an alias template; one that does not, such as a template alias for int, is
// recorded as a plain typedef.
void Environment::RecordAliasName(Ptree* alias, Ptree* template_params)
{
    Ptree* name = PtreeUtil::Second(alias);
    Ptree* declarator = PtreeUtil::Second(PtreeUtil::Nth(alias, 3));
    if (name == 0 || !name->IsLeaf() || declarator == 0)
        return;
    char* type = ValueArgument::Mark(declarator->GetEncodedType(), PtreeUtil::Nth(alias, 3));
    Bind* bind;
    std::vector<std::string> params;
    if (template_params != 0 && HoldsWordOf(PtreeUtil::Nth(alias, 3), template_params))
        // An alias with value parameters has no names to put in its type
        // directly; its instances bind the parameters in a scope.
        bind = type != 0 ? new BindAliasTemplate(TypeParameterNames(template_params, params)
                                                     ? params
                                                     : std::vector<std::string>(),
                                                 type, this, template_params)
                         : new BindTemplateClass(0);
    else if (type != 0)
        bind = new BindTypedefName(type);
    else
        return;
    AddEntry(name->GetPosition(), name->GetLength(), bind);
}

void Environment::RecordEnumName(Ptree* spec)
{
    if (spec == 0)
        return;
    char* encoded = spec->GetEncodedName();
    Ptree* tag = PtreeUtil::Second(spec);
    // A simple tag is entered here. Otherwise the encoded name decides the scope, and an
    // enumeration without one is not recorded.
    if (tag != 0 && tag->IsLeaf()) {
        AddEntry(tag->GetPosition(), tag->GetLength(), new BindEnumName(encoded, spec));
        return;
    }
    char* base;
    int len;
    Environment* e = ResolveName(encoded, base, len);
    if (base != 0 && e != 0)
        e->AddEntry(base, len, new BindEnumName(encoded, spec));
}

void Environment::RecordClassName(char* encoded_name, Class* metaobject)
{
    ++changes_;
    char* base;
    int len;
    // A qualified name without a body (typename A<T>::type, struct N::X)
    // names a class declared elsewhere: recording it would hide what that
    // scope really has under the name, and an instance's scope shares its
    // template's table, so the entry would hide the member in every
    // instance.
    if (encoded_name != 0 && *encoded_name == 'Q' && metaobject == 0)
        return;
    Environment* e = ResolveName(encoded_name, base, len);
    // An instance scope is refused because its table is also that of the template.
    if (base == 0 || e == 0 || e->IsInstanceScope())
        return;
    Bind* bind;
    // LookupAll climbs, so the class found may belong to an enclosing scope. A mere declaration of
    // a known class adds nothing.
    if (e->LookupAll(base, len, bind) && bind != 0 && bind->What() == Bind::isClassName) {
        if (metaobject == 0)
            return;
        Class* known = bind->ClassMetaobject();
        if (known == 0) {
            bind->SetClassMetaobject(metaobject);
            return;
        }
        Environment* known_scope = known->GetEnvironment();
        // When the known class sits directly in e, this is the same class and its metaobject is
        // replaced. Otherwise it is another class of that name further out, and the new entry
        // below hides it.
        if (known_scope != 0 && known_scope->next == e) {
            bind->SetClassMetaobject(metaobject);
            return;
        }
    }
    e->AddEntry(base, len, new BindClassName(metaobject));
}

// Kept beside the table and not in it, since the table may be shared with instances; LookupType is
// the lookup that consults it.
void Environment::RecordInjectedClassName(Ptree* name, Class* metaobject)
{
    ++changes_;
    injected_name = name;
    injected = new BindClassName(metaobject);
}

void Environment::RecordTemplateParameters(Ptree* params)
{
    ++changes_;
    // The names are read once here: lookups from inside the template pass
    // this scope often.
    Ptree* names = 0;
    // Cons puts each name in front, so the list is in reverse order. That does no harm, as
    // parameters are found by name and not by position.
    for (Ptree* rest = params; rest != 0 && !rest->IsLeaf(); rest = rest->Cdr())
        if (Ptree* name = PtreeTypeUtil::TemplateParameterName(rest->Car()))
            names = PtreeUtil::Cons(name, names);
    // One binding serves all the names; LookupTemplateParameter returns the same object for each
    // of them.
    template_params = names;
    // A type (or value) of unknown type: its uses get no class.
    template_param = names != 0 ? new BindTypedefName(0) : 0;
}

bool Environment::LookupInjected(const char* name, int len, Bind*& t)
{
    if (injected == 0 || !PtreeUtil::Eq(injected_name, name, len))
        return false;
    t = injected;
    return true;
}

bool Environment::LookupTemplateParameter(const char* name, int len, Bind*& t)
{
    for (Ptree* rest = template_params; rest != 0; rest = rest->Cdr()) {
        Ptree* param = rest->Car();
        // Comparing the lengths first keeps memcmp within both names.
        if (param->GetLength() == len && std::memcmp(param->GetPosition(), name, len) == 0) {
            t = template_param;
            return true;
        }
    }
    return false;
}

// A first definition or declaration makes an entry. Later ones complete it: a definition sets the
// metaobject, and a further declaration sets the declared parameters.
void Environment::RecordTemplateClass(Ptree* spec, Class* metaobject, Ptree* params)
{
    ++changes_;
    if (spec == 0)
        return;
    char* base;
    int len;
    Environment* e = ResolveName(spec->GetEncodedName(), base, len);
    if (base == 0 || e == 0)
        return;
    Bind* bind;
    if (e->LookupAll(base, len, bind) && bind != 0 && bind->What() == Bind::isTemplateClass) {
        Class* known = bind->ClassMetaobject();
        // Values are not encoded, so specializations that differ only in a
        // value (X<0, T> and X<1, T>) share one name: each definition is a
        // specialization of its own.
        if (metaobject != 0 && known != 0 && known->Definition() != metaobject->Definition()
            && *base == 'T' && std::memchr(base, '*', len) != 0) {
            e->RecordSpecialization(reinterpret_cast<unsigned char*>(base + 1), metaobject);
            return;
        }
        if (metaobject != 0)
            bind->SetClassMetaobject(metaobject);
        else if (BindTemplateClass* declared = dynamic_cast<BindTemplateClass*>(bind))
            declared->SetDeclaredParameters(params, e);
        return;
    }
    BindTemplateClass* added = new BindTemplateClass(metaobject);
    if (metaobject == 0)
        added->SetDeclaredParameters(params, e);
    e->AddEntry(base, len, added);
    // A specialization is entered under its whole template component and also handed to its
    // primary template, which chooses among specializations when an instance is made.
    if (*base == 'T' && metaobject != 0)
        e->RecordSpecialization(reinterpret_cast<unsigned char*>(base + 1), metaobject);
}

// A partial or explicit specialization (its name a template component,
// starting at name) is chosen among the instances of its primary template.
void Environment::RecordSpecialization(unsigned char* name, Class* metaobject)
{
    ++changes_;
    Bind* bind;
    // The byte at name holds the length of the template's own name plus 0x80, so this looks up the
    // primary without the arguments.
    if (!Encoding::IsSimpleName(name)
        || !LookupType(reinterpret_cast<char*>(name + 1), *name - 0x80, bind))
        return;
    BindTemplateClass* primary = dynamic_cast<BindTemplateClass*>(bind);
    // An alias template also passes the first cast, being a kind of BindTemplateClass, but takes
    // no specializations.
    if (primary != 0 && dynamic_cast<BindAliasTemplate*>(bind) == 0)
        primary->AddSpecialization(metaobject);
}

// Returns the scope the function was entered in, or null when nothing was recorded, whereas
// RecordDeclarator falls back to this scope.
Environment* Environment::RecordTemplateFunction(Ptree* def, Ptree* body)
{
    Ptree* decl = PtreeUtil::Third(body);
    // A declaration without a body has a list of one declarator.
    if (decl != 0 && !decl->IsLeaf() && !IsDeclarator(decl) && PtreeUtil::Length(decl) == 1)
        decl = decl->Car();
    if (!IsDeclarator(decl) || decl->GetEncodedName() == 0)
        return 0;
    char* base;
    int len;
    Environment* e = ResolveName(decl->GetEncodedName(), base, len);
    if (base == 0 || e == 0)
        return 0;
    // Function templates are overloaded like functions: every declaration
    // gets its own entry.
    e->AddDupEntry(base, len, new BindTemplateFunction(def));
    return e;
}

// Builds the encoded type from the class name: P before the simple name for a pointer, the name
// alone otherwise. Without a name for the variable or the class nothing is recorded.
void Environment::RecordVariableOfType(char* name, bool pointer, Class* c)
{
    Ptree* class_name = c != 0 ? c->Name() : 0;
    if (name == 0 || class_name == 0)
        return;
    Encoding encoding;
    if (pointer)
        encoding.Append('P');
    AppendClassName(encoding, class_name);
    AddEntry(name, static_cast<int>(std::strlen(name)), new BindVarName(encoding.Get()));
}

void Environment::RecordVariable(char* name, Class* c)
{
    RecordVariableOfType(name, false, c);
}

void Environment::RecordPointerVariable(char* name, Class* c)
{
    RecordVariableOfType(name, true, c);
}

// A null name marks the namespace as unnamed, which LookupNamespace0 relies on.
void Environment::RecordNamespace(Environment* name_space, Ptree* name)
{
    if (name_space == 0)
        return;
    name_space->namespace_name = name;
    ++changes_;
    namespaces.Append(name_space);
}

void Environment::RecordUsing(Ptree* name)
{
    if (name == 0)
        return;
    char* base;
    int len;
    Environment* e = ResolveName(name->GetEncodedName(), base, len);
    Bind* bind;
    // The Bind itself is entered a second time and not copied, so a metaobject set on it later is
    // seen through both scopes.
    if (base != 0 && e != 0 && e->LookupAll(base, len, bind) && bind != 0)
        AddEntry(base, len, bind);
    else if (IsClassEnvironment()) {
        // A class remembers that a member it should have is missing, and MembersRecorded then
        // answers no.
        unresolved_using = true;
        ++changes_;
    }
}

// Tells whether the recorded members are complete, so that a failed lookup means the name does not
// exist. depth limits the levels of bases followed and ends cycles: with depth 1, a class that has
// any base gets false.
bool Environment::MembersRecorded(int depth)
{
    // An instance's using-declarations were recorded in the scope of its class, so that flag is
    // read there; the bases are the instance's own.
    Environment* own = instance && metaobject != 0 ? metaobject->GetEnvironment() : this;
    if (depth <= 0 || own == 0 || own->unresolved_using || bases_unknown
        || uncertain_bases != 0)
        return false;
    for (unsigned i = 0; i < baseclasses_or_using.Number(); ++i) {
        Environment* base = baseclasses_or_using.Ref(i);
        if (base != 0 && !base->MembersRecorded(depth - 1))
            return false;
    }
    return true;
}

void Environment::RecordUsingNamespace(Ptree* name)
{
    if (name == 0 || IsClassEnvironment())
        return;
    char* base;
    int len;
    Environment* e = ResolveName(name->GetEncodedName(), base, len);
    if (base == 0 || e == 0)
        return;
    if (Environment* ns = e->LookupNamespace(base, len)) {
        // The namespace joins the list of bases, so its names are found after the scope's own and
        // before those of the scope around it.
        baseclasses_or_using.Append(ns);
        ++changes_;
    }
}

void Environment::RecordMetaclassName(Ptree* decl)
{
    if (PtreeUtil::Third(decl) != 0)
        metaclasses.Append(decl);
}

// The first registration of a keyword stands; a second one returns false and changes nothing.
bool Environment::RecordClasskeyword(char* keyword, char* metaclass_name)
{
    if (keyword == 0 || metaclass_name == 0)
        return false;
    Ptree* key = new Leaf(keyword, static_cast<int>(std::strlen(keyword)));
    if (LookupClasskeyword(key) != 0)
        return false;
    if (classkeywords == 0)
        classkeywords = new PtreeArray(8);
    classkeywords->Append(key);
    classkeywords->Append(new Leaf(metaclass_name, static_cast<int>(std::strlen(metaclass_name))));
    return true;
}

void Environment::Dump()
{
    Table()->Dump(std::cerr);
    std::cerr << std::endl;
}

// Level 0 is this scope, and each further level is one scope outwards.
void Environment::Dump(int level)
{
    Environment* e = this;
    for (int i = 0; i < level && e != 0; ++i)
        e = e->next;
    if (e == 0)
        std::cerr << "Environment::Dump(): the bottom is reached." << std::endl;
    else
        e->Dump();
}

// Returns the file name as a leaf and puts the line in number. Without a parser, or for a tree
// with no leftmost position, the result is null and number is 0.
Ptree* Environment::GetLineNumber(Ptree* p, int& number)
{
    Parser* parser = walker != 0 ? walker->GetParser() : 0;
    char* position = PtreeUtil::LeftMost(p);
    if (parser == 0 || position == 0) {
        number = 0;
        return 0;
    }
    char* file_name;
    int file_name_length;
    number = static_cast<int>(parser->LineNumber(position, file_name, file_name_length));
    return new Leaf(file_name, file_name_length);
}

}
