// The type of an expression or a declared entity: an encoded type with the
// scope its names belong to, or directly a class metaobject, plus a count of
// pending pointer levels. Questions are answered by reading the encoding and
// looking typedef, class and enum names up on demand.
#ifndef KESTRUM_TYPEINFO_H
#define KESTRUM_TYPEINFO_H

#include "parser/LightObject.h"

namespace Kestrum {

class Bind;
class Class;
class Environment;
class Ptree;

enum TypeInfoId {
    UndefType = 0,
    BuiltInType = 1,
    ClassType = 2,
    EnumType = 3,
    TemplateType = 4,
    PointerType = 5,
    ReferenceType = 6,
    PointerToMemberType = 7,
    ArrayType = 8,
    FunctionType = 9
};

// Bits of TypeInfo::IsBuiltInType().
enum BuiltInTypeBits {
    CharType = 0x1,
    IntType = 0x2,
    ShortType = 0x4,
    LongType = 0x8,
    LongLongType = 0x10,
    SignedType = 0x20,
    UnsignedType = 0x40,
    FloatType = 0x80,
    DoubleType = 0x100,
    LongDoubleType = 0x200,
    VoidType = 0x400,
    BooleanType = 0x800,
    WideCharType = 0x1000
};

class TypeInfo : public LightObject {
public:
    TypeInfo();

    void Unknown();
    void Set(char* type, Environment* e);
    void Set(Class* m);
    // An object of a class template instance: the template's (or the chosen
    // specialization's) metaobject and the scope of the instance's members.
    void SetInstance(Class* m, Environment* scope);
    void SetVoid();
    void SetInt();
    // ::std::type_info, its names looked up from topmost.
    void SetTypeInfo(Environment* topmost);
    // Becomes the type of member in the scope of this class type, or unknown.
    void SetMember(Ptree* member);
    // The scope in which the members of this class type (or of the class a
    // reference refers to) are looked up, null when the type is no class or
    // its scope is not known.
    Environment* MemberScope();

    // Becomes the type that a variable declared auto (auto&, auto*) gets
    // from an initializer of this type: top-level reference and cv codes are
    // dropped, and a reference variable is typed as the object it refers to.
    // Arrays and functions, which would decay, and types that are deduced
    // themselves become unknown.
    void DecayForAuto();
    // Whether the encoded type is auto, possibly const or volatile, behind
    // at most one pointer, reference or rvalue reference (auto, const auto&,
    // auto&&, auto*); pointer tells whether it was a pointer.
    static bool DeclaresAuto(const char* type, bool& pointer);
    // Becomes the const-qualified type (a const auto result); unknown when
    // it has no encoding to qualify.
    void AddConst();

    // Remove or add one pointer level (dereference, address-of).
    void Dereference() { --refcount; }
    void Reference() { ++refcount; }
    void Dereference(TypeInfo& t);
    void Reference(TypeInfo& t);

    TypeInfoId WhatIs();
    bool IsNoReturnType();
    bool IsConst();
    bool IsVolatile();
    // A combination of BuiltInTypeBits, or 0 for any other type.
    unsigned IsBuiltInType();
    bool IsFunction();
    bool IsEllipsis();
    bool IsPointerType();
    bool IsReferenceType();
    bool IsArray();
    bool IsPointerToMember();
    bool IsTemplateClass();
    bool IsClass(Class*& c);
    Class* ClassMetaobject();
    bool IsEnum();
    bool IsEnum(Ptree*& spec);
    // Parameters of a function type; -1 when this is not a function type.
    int NumOfArguments();
    bool NthArgument(int n, TypeInfo& t);
    bool NthTemplateArgument(int n, TypeInfo& t);
    // The name of the type, qualified by its enclosing classes.
    Ptree* FullTypeName();
    // A declaration of name with this type.
    Ptree* MakePtree(Ptree* name);

    static char* SkipCv(char* ptr, Environment*& e);
    // Replaces the name at ptr by the type it stands for while it names a
    // typedef; e follows the scopes of the names read.
    static char* ResolveTypedefs(char* ptr, Environment*& e);
    // The entry of the type named at ptr, looked up from e, or null.
    static Bind* LookupTypeBind(char* ptr, Environment* e);
    static char* SkipName(char* encode, Environment* e);
    static char* SkipType(char* ptr, Environment* env);
    static char* GetReturnType(char* encode, Environment* env);
    static Ptree* GetQualifiedName(Environment* e, Ptree* tname);
    static Ptree* GetQualifiedName2(Class* c);

    // The encoding of the type after cv codes and typedefs, with the scope
    // its names are read in (scope): for a class known by its metaobject
    // alone, its name in the scope around it; pointer codes in front for
    // the addresses taken. Null when it has none.
    char* EncodedType(Environment*& scope);

    // One step of typedef resolution on the encoding ptr, whose names belong
    // to e; true when a typedef was replaced by its type.
    bool ResolveTypedef(Environment*& e, char*& ptr, bool resolvable);

private:
    void Normalize();
    // The encoding past cv codes and typedefs, with the scope of its names
    // (as SkipCv); a name that normalizing left as it is needs no lookup.
    char* CvSkipped(Environment*& e);
    // Whether normalizing left this encoding, and no scope changed since.
    bool IsNormalized();
    // The encoding after cv codes and typedefs, with the scope of its names;
    // null when the type has no encoding or pending pointer levels.
    char* Skipped(Environment*& e);
    // Whether the type, after cv codes and typedefs, starts with code.
    bool StartsWith(char code);
    bool NamesEnum(Ptree*& spec);
    // Moves t on to the type that skipping its cv codes and typedefs gives;
    // false when that changes nothing.
    static bool SkipToNext(TypeInfo& t);

    int refcount;
    char* encode;
    Class* metaobject;
    Environment* env;
    // The member scope of a class template instance, or null.
    Environment* instance_;
    // The encoding as normalizing last left it, when looking its name up
    // again in env would change nothing (it names no typedef) while no scope
    // changes; null when the type has been set since. normalized_at_ is the
    // count of changes to scopes then.
    char* normalized_;
    unsigned long normalized_at_;
};

}

#endif
