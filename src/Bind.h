// Symbol-table entries of a scope: one entry class per kind of declared name
// (variable or function, typedef, class, enum, class template, function
// template). Each entry can describe the type it binds as a TypeInfo.
#ifndef KESTRUM_BIND_H
#define KESTRUM_BIND_H

#include <map>
#include <string>
#include <vector>

#include "TypeInfo.h"
#include "parser/LightObject.h"

namespace Kestrum {

class Class;
class Environment;
class Ptree;

class Bind : public LightObject {
public:
    enum Kind {
        isVarName = 0,
        isTypedefName = 1,
        isClassName = 2,
        isEnumName = 3,
        isTemplateClass = 4,
        isTemplateFunction = 5
    };

    virtual Kind What() = 0;
    // Sets t to the type this entry binds; names in it are looked up in e.
    virtual void GetType(TypeInfo& t, Environment* e) = 0;
    virtual char* GetEncodedType();
    virtual bool IsType();
    virtual Class* ClassMetaobject();
    virtual void SetClassMetaobject(Class* c);
    // For a class template instance, the scope in which its members are
    // looked up; null for every other entry.
    virtual Environment* InstanceScope();
    // For a typedef whose type is read in a scope of its own (a template
    // argument bound to a parameter), that scope; null otherwise.
    virtual Environment* TypeScope();
};

// A variable or function; overloads are separate entries of one name.
class BindVarName : public Bind {
public:
    // declarator, when given, is the declarator tree the entry was recorded
    // from (a function's default arguments are read from it); body, the
    // body of a function defined there.
    BindVarName(char* type, Ptree* declarator = 0, Ptree* body = 0);
    Kind What();
    void GetType(TypeInfo& t, Environment* e);
    char* GetEncodedType();
    bool IsType();
    Ptree* Declarator() { return declarator_; }
    Ptree* Body() { return body_; }

private:
    char* type;
    Ptree* declarator_;
    Ptree* body_;
};

// A variable declared auto whose type was deduced from its initializer:
// the entry keeps the declared encoding and answers the deduced type.
// A value template parameter bound to a known value.
class BindValueName : public BindVarName {
public:
    BindValueName(char* type, long value);
    long Value() { return value_; }

private:
    long value_;
};

class BindDeducedVarName : public BindVarName {
public:
    BindDeducedVarName(char* declared_type, const TypeInfo& deduced);
    void GetType(TypeInfo& t, Environment* e);

private:
    TypeInfo deduced_;
};

class BindTypedefName : public Bind {
public:
    BindTypedefName(char* type);
    // A typedef whose type names belong to scope, wherever it is found.
    BindTypedefName(char* type, Environment* scope);
    Kind What();
    void GetType(TypeInfo& t, Environment* e);
    char* GetEncodedType();
    Environment* TypeScope();

private:
    char* type;
    Environment* scope_;
};

class BindClassName : public Bind {
public:
    BindClassName(Class* metaobject);
    Kind What();
    void GetType(TypeInfo& t, Environment* e);
    Class* ClassMetaobject();
    void SetClassMetaobject(Class* c);

private:
    Class* metaobject;
};

class BindEnumName : public Bind {
public:
    BindEnumName(char* type, Ptree* specification);
    Kind What();
    void GetType(TypeInfo& t, Environment* e);
    // The enum specifier tree.
    Ptree* GetSpecification();

private:
    char* type;
    Ptree* specification;
};

class BindTemplateClass : public Bind {
public:
    BindTemplateClass(Class* metaobject);
    Kind What();
    void GetType(TypeInfo& t, Environment* e);
    Class* ClassMetaobject();
    void SetClassMetaobject(Class* c);
    // The metaobjects of the partial and explicit specializations defined
    // for this (primary) template, in the order met.
    void AddSpecialization(Class* c);
    const std::vector<Class*>& Specializations() { return specializations_; }
    // The parameter list of the first declaration that was not the
    // definition (defaults may be given there only), and the scope it was
    // declared in, where the defaults' names are looked up; null when none.
    void SetDeclaredParameters(Ptree* params, Environment* scope);
    Ptree* DeclaredParameters() { return declared_params_; }
    Environment* DeclaredIn() { return declared_in_; }

private:
    Class* metaobject;
    std::vector<Class*> specializations_;
    Ptree* declared_params_;
    Environment* declared_in_;
};

// A class template instance: the metaobject of the template (or of the
// specialization chosen) and the scope of the instance's members.
class BindTemplateInstance : public BindClassName {
public:
    // primary: the class template of which this is an instance.
    BindTemplateInstance(Class* metaobject, Environment* scope, BindTemplateClass* primary);
    void GetType(TypeInfo& t, Environment* e);
    Environment* InstanceScope();
    BindTemplateClass* Primary() { return primary_; }

private:
    Environment* scope_;
    BindTemplateClass* primary_;
};

// An alias template whose type depends on its parameters. It answers as a
// class template without metaobject. An instance whose aliased type is made
// of the parameters, built-in types and type operators only (template
// <class T> using Ptr = const T*) is put together at once (Instantiate);
// any other is read in a scope that binds the parameters (InstantiateIn),
// inside the alias's own scope or the instance it is a member of, so that
// no name in it means something else where the instance is used.
class BindAliasTemplate : public BindTemplateClass {
public:
    // params: the encoded simple names of the parameters, in order.
    // scope: where the alias is defined (its type's names are looked up
    // there when it is named without qualifiers), or null.
    // list: the template parameter list, by which instances bind value
    // parameters and fill in defaults (null to bind params by name only).
    BindAliasTemplate(const std::vector<std::string>& params, char* type, Environment* scope = 0,
                      Ptree* list = 0);
    // A typedef of the aliased type with the parameters replaced by the
    // encoded template arguments args (len bytes, their names looked up in
    // e); null when it cannot be worked out. Each instance is made once.
    Bind* Instantiate(char* args, int len, Environment* e);
    // A typedef of the aliased type read in a scope that binds the
    // parameters to args (names looked up in use) around scope, the
    // instance whose member the alias template is; null when the arguments
    // cannot be read.
    Bind* InstantiateIn(char* args, int len, Environment* use, Environment* scope);
    Environment* DefinedIn() { return scope_; }
    // The aliased type, the parameters unbound.
    char* AliasedType() { return type_; }
    // Whether the encoded simple name (its length byte first) is one of the
    // parameters.
    bool IsParameter(const std::string& name) const;

private:
    std::vector<std::string> params_;
    char* type_;
    Environment* scope_;
    Ptree* list_;
    std::map<std::string, Bind*> instances_;
};

class BindTemplateFunction : public Bind {
public:
    BindTemplateFunction(Ptree* decl);
    Kind What();
    void GetType(TypeInfo& t, Environment* e);
    bool IsType();
    // The whole template declaration.
    Ptree* GetDecl();

private:
    Ptree* decl;
};

}

#endif
