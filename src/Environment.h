// One scope of the translated program: the names declared in it (a hash table
// of Bind entries), the enclosing scope, the scopes of base classes and of
// namespaces named by using-directives, the namespaces declared in it and the
// metaclass declarations seen in it.
#ifndef KESTRUM_ENVIRONMENT_H
#define KESTRUM_ENVIRONMENT_H

#include "parser/LightObject.h"
#include "parser/PtreeArray.h"

namespace Kestrum {

class Bind;
class Class;
class HashTable;
class Ptree;
class TypeInfo;
class Walker;

class Environment : public LightObject {
public:
    // A growable list of scopes that does not own them.
    class Array : public LightObject {
    public:
        // Room for s scopes (none when s is 0 or less).
        Array(int s = 0);
        unsigned Number() { return num; }
        // Element i, or null when i is not below Number().
        Environment* Ref(unsigned i);
        void Append(Environment* e);

    private:
        unsigned num;
        unsigned size;
        Environment** array;
    };

    // The outermost (file) scope.
    Environment(Walker* w);
    // A scope nested in e, owned by e's walker or by w.
    Environment(Environment* e);
    Environment(Environment* e, Walker* w);

    Environment* GetOuterEnvironment() { return next; }
    Environment* GetBottom();
    bool IsEmpty();
    Walker* GetWalker() { return walker; }
    void SetWalker(Walker* w) { walker = w; }
    void SetMetaobject(Class* m)
    {
        metaobject = m;
        ++changes_;
    }
    bool IsClassEnvironment() { return metaobject != 0; }
    void AddBaseclassEnv(Environment* e);
    // The metaobject of the nearest enclosing class scope, or null.
    Class* LookupThis();

    // Lookups by text. LookupType finds the first entry naming a type,
    // LookupAll the first entry of any kind, both from this scope outwards;
    // LookupTop searches this scope only. Base-class scopes and namespaces
    // named by using-directives are searched after each scope's own table.
    bool LookupType(const char* name, int len, Bind*& t);
    bool LookupAll(const char* name, int len, Bind*& t);
    bool LookupTop(const char* name, int len, Bind*& t);

    // Lookups of a name given as a leaf or as a tree with an encoded name;
    // a qualified name is looked up in the scope its qualifiers designate.
    bool Lookup(Ptree* name, Bind*& bind);
    bool LookupTop(Ptree* name, Bind*& bind);
    bool Lookup(Ptree* name, TypeInfo& t);
    bool Lookup(Ptree* name, bool& is_type_name, TypeInfo& t);
    Class* LookupClassMetaobject(Ptree* name);
    // The class scope in which member is a data or function member, or null.
    Environment* IsMember(Ptree* member);
    // A member of this class scope or of its bases, without the enclosing
    // scopes; where receives the scope in which it was found.
    bool LookupMember(const char* name, int len, Bind*& bind, Environment*& where);
    // The entries of name in this scope's own table, one per call: nth
    // counts from 0 and is advanced; false after the last.
    bool NextOwnEntry(const char* name, int len, Bind*& bind, int& nth);

    // The scope of the members of a class template instance: it shares the
    // names of members (the template's class scope) and has the scope of the
    // bound parameters, params, around it; its bases are added after.
    static Environment* MakeInstanceScope(Environment* members, Environment* params,
                                          Class* metaobject);
    bool IsInstanceScope() { return instance; }
    // Marks an instance scope one of whose bases (one that depends on the
    // template's parameters) is not known: only its own members are found
    // by member lookup.
    void SetBasesUnknown()
    {
        bases_unknown = true;
        ++changes_;
    }
    // Marks an instance scope one of whose bases is not known but is an
    // instance of one of the given forms of a class template (the class
    // scopes of its primary template and specializations, none of which has
    // bases of its own): a name that none of the forms declares is looked up
    // in the other bases as usual.
    void AddUncertainBase(Environment* form);
    // Whether the members of this class scope and of its bases are all in
    // their tables: no using-declaration in them named a member that could
    // not be found (one of a dependent base); false past depth bases.
    bool MembersRecorded(int depth);

    // The number of changes made to any scope so far (entries recorded,
    // bases and used namespaces added, classes defined): a name looked up
    // while it stays the same is found the same again.
    static unsigned long Changes() { return changes_; }

    Environment* LookupNamespace(const char* name, int len);
    Environment* LookupNamespace0(const char* name, int len);
    Environment* LookupNamespace0(Ptree* name);
    Ptree* LookupMetaclass(Ptree* name);
    static Ptree* LookupClasskeyword(Ptree* keyword);

    // Recording. AddEntry keeps an existing entry of the same key; AddDupEntry
    // adds another one (overloads).
    void AddEntry(char* key, int len, Bind* b);
    void AddDupEntry(char* key, int len, Bind* b);
    Environment* RecordDeclarator(Ptree* decl);
    // The same for a variable declared auto whose type was deduced.
    Environment* RecordDeclarator(Ptree* decl, const TypeInfo& deduced);
    // The same given the declaration's type specifier, so that values among
    // the template arguments of the declared type are kept.
    Environment* RecordDeclarator(Ptree* decl, Ptree* type_specifier);
    // The declarator of a function defined with body, which the entry keeps.
    Environment* RecordFunctionDefinition(Ptree* decl, Ptree* body);
    // A name declared auto with the type deduced for it: a lambda's
    // init-capture, or a name of a structured binding.
    void RecordCapture(Ptree* name, const TypeInfo& deduced);
    Environment* DontRecordDeclarator(Ptree* decl);
    void RecordTypedefName(Ptree* decls);
    // The same, given the type specifier that the declarators share, so
    // that values among its template arguments are kept.
    void RecordTypedefName(Ptree* decls, Ptree* type_specifier);
    // using name = type-name ; is recorded as a typedef. For an alias
    // template, template_params is its parameter list: when the type names
    // one of the parameters, the alias stands for a family of types that is
    // not worked out, and the name is recorded as a class template without
    // metaobject (a type name of unknown type).
    void RecordAliasName(Ptree* alias, Ptree* template_params = 0);
    void RecordEnumName(Ptree* spec);
    void RecordClassName(char* encoded_name, Class* metaobject);
    // The class's own name inside its class scope (name: a leaf): a type for
    // lookups of types from within, which the class's members (its
    // constructors) hide from lookups of other names.
    void RecordInjectedClassName(Ptree* name, Class* metaobject);
    // The parameters of the template whose class or function scope this is:
    // inside, each names a type or value of unknown type, hiding the names
    // of the scopes around (a class T outside template<class T>).
    void RecordTemplateParameters(Ptree* params);
    // params: the template's parameter list in this declaration.
    void RecordTemplateClass(Ptree* spec, Class* metaobject, Ptree* params = 0);
    // Returns the scope the function template was recorded in, or null.
    Environment* RecordTemplateFunction(Ptree* def, Ptree* body);
    void RecordVariable(char* name, Class* c);
    void RecordPointerVariable(char* name, Class* c);
    void RecordNamespace(Environment* name_space, Ptree* name);
    void RecordUsing(Ptree* name);
    void RecordUsingNamespace(Ptree* name);
    void RecordMetaclassName(Ptree* decl);
    // Registers a word that selects a metaclass in place of `class';
    // false when the word is already registered.
    static bool RecordClasskeyword(char* keyword, char* metaclass_name);

    // Writes this scope's table, or the one level steps outwards, to cerr.
    void Dump();
    void Dump(int level);
    // The file name (as a leaf) and line of the leaf p (of a tree: its
    // leftmost leaf), through the walker's parser; null and line 0 when the
    // scope has no walker.
    Ptree* GetLineNumber(Ptree* p, int& number);

private:
    typedef bool (Environment::*LookupFunction)(const char*, int, Bind*&);
    class Confinement;

    Environment(Environment* e, HashTable* table, Walker* w);
    // The table of this scope, made on first use.
    HashTable* Table();
    bool LookupOwn(const char* name, int len, Bind*& t);
    // The entry of the class's own name, for lookups of types.
    bool LookupInjected(const char* name, int len, Bind*& t);
    // The entry of a template parameter of this scope's template.
    bool LookupTemplateParameter(const char* name, int len, Bind*& t);
    static bool SearchBaseOrUsing(Environment* this_env, LookupFunction func,
                                  const char* name, int len, Bind*& t);
    Environment* SearchNamespaceInBaseOrUsing(const char* name, int len);
    bool LookupByTree(Ptree* name, Bind*& bind, LookupFunction func);
    // The scope designated by the qualifiers of an encoded name (null when
    // they cannot be resolved); base and len receive its last component.
    Environment* ResolveName(char* encoded, char*& base, int& len);
    void RecordVariableOfType(char* name, bool pointer, Class* c);
    void RecordSpecialization(unsigned char* name, Class* metaobject);
    // Records a declarator with its encoded type, or with the deduced type
    // when deduced is not null; body is a function's body or null;
    // type_specifier, when not null, the declaration's type specifier, by
    // which the values among the type's template arguments are marked.
    Environment* RecordVariableDeclarator(Ptree* decl, const TypeInfo* deduced, Ptree* body,
                                          Ptree* type_specifier = 0);

    static unsigned long changes_;

    Environment* next;
    // Null until the scope declares its first name: most block scopes never
    // declare one, and a table costs more than the rest of the scope.
    HashTable* htable;
    Class* metaobject;
    Walker* walker;
    PtreeArray metaclasses;
    Array baseclasses_or_using;
    Array namespaces;
    Ptree* namespace_name;
    // Set while this scope is searched as a base or used namespace, so that
    // cyclic using-directives or bases end instead of recursing forever.
    bool searching;
    bool instance;
    // Set in a class scope when a using-declaration names a member that is
    // not found.
    bool unresolved_using;
    bool bases_unknown;
    // The forms that an unknown base may take (AddUncertainBase); null
    // until there is one, as in most scopes.
    Array* uncertain_bases;
    // The class's own name and its entry, for a class scope; else null.
    Ptree* injected_name;
    Bind* injected;
    // The names of the template's parameters (leaves), for the scope of a
    // template, and the entry they answer; else null.
    Ptree* template_params;
    Bind* template_param;

    static PtreeArray* classkeywords;
};

}

#endif
