#include "TypeInfo.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "Bind.h"
#include "EncodingUtil.h"
#include "Environment.h"
#include "Class.h"
#include "PtreeTypeUtil.h"
#include "TemplateInstance.h"
#include "parser/Encoding.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/Ptree.h"
#include "parser/PtreeConstants.h"
#include "parser/PtreeUtil.h"
#include "parser/TheErrorLog.h"

namespace Kestrum {

namespace {

// Typedef chains are followed at most this far. Only a cycle of typedefs
// (which a program that compiles cannot contain, but ksc may still be given)
// comes near it; the resolution then stops where it is.
const int MaxTypedefSteps = 256;

char TypeInfoEncoding[] = "Q" "\x83" "\x80" "\x83" "std" "\x89" "type_info";
char VoidEncoding[] = "v";
char IntEncoding[] = "i";

unsigned char Code(const char* p)
{
    return static_cast<unsigned char>(*p);
}

unsigned BaseTypeBit(char code)
{
    switch (code) {
    case 'c': return CharType;
    case 'i': return IntType;
    case 's': return ShortType;
    case 'l': return LongType;
    case 'j': return LongLongType;
    case 'f': return FloatType;
    case 'd': return DoubleType;
    case 'r': return LongDoubleType;
    case 'v': return VoidType;
    case 'b': return BooleanType;
    case 'w': return WideCharType;
    default: return 0;
    }
}

bool IsBuiltInCode(char code)
{
    return code == 'S' || code == 'U' || BaseTypeBit(code) != 0;
}

// Past a two-byte code D<kind>, and past the text block of decltype
// (Dt<n>text) and of the class walker's value arguments (Dv<n>value,
// Dx<n>expression) and packs (Dk<n>types); null for a damaged code.
char* SkipNewerType(char* ptr)
{
    switch (ptr[1]) {
    case 'a':
    case 'n':
    case 's':
    case 'i':
    case 'u':
    case 'p':
        return ptr + 2;
    case 't':
    case 'v':
    case 'x':
    case 'k': {
        unsigned char n = Code(ptr + 2);
        if (n < 0x80 || std::memchr(ptr + 3, '\0', n - 0x80) != 0)
            return 0;
        return ptr + 3 + (n - 0x80);
    }
    default:
        return 0;
    }
}

// Whether the last component of a name, from last to end, is a template
// instance: the code 'T' and the template's length-coded name. A plain name
// that begins with the letter T is ASCII after it.
bool IsTemplateInstance(const char* last, const char* end)
{
    return *last == 'T' && last + 1 < end && Code(last + 1) >= 0x80;
}

// Looks a type name up in scope; a member of an instance (member) is looked
// up in the class and its bases only, never in the scopes around it, and
// scope then moves to the class or base it is found in, where the names of
// a member typedef are read.
bool FindType(Environment*& scope, char* name, int len, bool member, Bind*& bind)
{
    if (!member)
        return scope->LookupType(name, len, bind);
    Environment* where;
    if (!scope->LookupMember(name, len, bind, where) || !bind->IsType())
        return false;
    scope = where;
    return true;
}

// Looks the name at ptr up as a type, starting from scope, which moves to
// the scope the name's qualifiers designate. last receives the name's last
// component (its "T" for a template instance) and end the position after the
// name. Null when ptr is no name or the name is not found.
Bind* FindTypeName(char* ptr, Environment*& scope, char*& last, char*& end)
{
    last = 0;
    end = ptr;
    if (ptr == 0 || !EncodingUtil::IsNameCode(ptr))
        return 0;
    Environment* use = scope;
    int len;
    last = EncodingUtil::GetBaseName(ptr, len, scope);
    if (last == 0)
        return 0;
    end = last + len;
    Bind* bind = 0;
    if (scope == 0)
        return 0;
    bool member = *ptr == 'Q' && scope->IsInstanceScope();
    if (FindType(scope, last, len, member, bind))
        return bind;
    // An instance of an alias template that is a typedef (one whose type
    // does not depend on its parameters) is that typedef's type. One whose
    // type does is worked out where the instance is named without
    // qualifiers, so that its arguments are looked up where it is used.
    char* tname = last + 1;
    if (!IsTemplateInstance(last, end) || !FindType(scope, tname + 1, Code(tname) - 0x80, member, bind))
        return 0;
    if (bind->What() == Bind::isTypedefName)
        return bind;
    int args_len;
    char* args = reinterpret_cast<char*>(
        EncodingUtil::GetTemplateArguments(reinterpret_cast<unsigned char*>(tname), args_len));
    if (args == 0)
        return 0;
    // A member template of an instance is read inside that instance.
    Environment* outer = TemplateInstance::MemberOf(scope, tname + 1, Code(tname) - 0x80, bind);
    BindAliasTemplate* alias = dynamic_cast<BindAliasTemplate*>(bind);
    if (alias != 0 && last == ptr) {
        // A type made of the parameters alone is put together at once; any
        // other is read where the alias is defined, its parameters bound.
        Bind* made = alias->Instantiate(args, args_len, scope);
        if (made == 0 && alias->DefinedIn() != 0)
            made = alias->InstantiateIn(args, args_len, use, alias->DefinedIn());
        return made;
    }
    if (alias != 0) {
        Environment* in = outer != 0 ? outer : alias->DefinedIn();
        return in != 0 ? alias->InstantiateIn(args, args_len, use, in) : 0;
    }
    // An instance of a class template: its arguments are read where the
    // name is used.
    return TemplateInstance::Named(bind, args, args_len, use, outer);
}

// The answers of the last lookups of type names, by the name and the scope:
// typing looks the same names up again and again (a member's type, read in
// the same instance, expression after expression). An answer is kept with
// the bytes of the name it was read from, which it depends on alone (the
// same place may hold another name later), and holds while no scope has
// changed since; one worked out while an instance was refused at a limit is
// not kept.
class TypeNameMemo {
public:
    Bind* Lookup(char* ptr, Environment*& scope, char*& last, char*& end)
    {
        std::size_t slot = Slot(ptr, scope);
        const Entry& entry = entries_[slot];
        if (entry.ptr == ptr && ptr != 0 && entry.scope == scope
            && entry.changes == Environment::Changes()
            && entry.refusals == TemplateInstance::Refusals()
            && std::strncmp(entry.name.c_str(), ptr, entry.name.size()) == 0) {
            scope = entry.found_in;
            last = ptr + entry.last;
            end = ptr + entry.name.size();
            return entry.bind;
        }
        Environment* asked = scope;
        int refusals = TemplateInstance::Refusals();
        Bind* bind = FindTypeName(ptr, scope, last, end);
        // A name read to its end (last set) has its bytes between ptr and end;
        // one that runs over the end of its string is damaged, and not kept.
        if (last != 0 && refusals == TemplateInstance::Refusals()
            && std::memchr(ptr, '\0', static_cast<std::size_t>(end - ptr)) == 0) {
            Entry& kept = entries_[slot];
            kept.ptr = ptr;
            kept.name.assign(ptr, end);
            kept.scope = asked;
            kept.changes = Environment::Changes();
            kept.refusals = refusals;
            kept.bind = bind;
            kept.found_in = scope;
            kept.last = last - ptr;
        }
        return bind;
    }

private:
    struct Entry {
        Entry() : ptr(0), scope(0), changes(0), refusals(0), bind(0), found_in(0), last(0) {}
        const char* ptr;
        std::string name;
        Environment* scope;
        unsigned long changes;
        int refusals;
        Bind* bind;
        Environment* found_in;
        // The offset of the name's last component.
        std::ptrdiff_t last;
    };
    static const std::size_t Size = 256;

    static std::size_t Slot(const char* ptr, const Environment* scope)
    {
        std::size_t h = reinterpret_cast<std::size_t>(ptr) * 31u
            ^ reinterpret_cast<std::size_t>(scope) >> 4;
        return (h ^ h >> 12) % Size;
    }

    Entry entries_[Size];
};

Bind* LookupTypeName(char* ptr, Environment*& scope, char*& last, char*& end)
{
    static TypeNameMemo memo;
    return memo.Lookup(ptr, scope, last, end);
}

// The type a typedef entry stands for; null when the entry is no typedef or
// when the typedef names itself (typedef struct X X; without a recorded
// class X), which would otherwise be resolved forever.
char* TypedefTarget(Bind* bind, char* name, char* name_end, Environment*& scope)
{
    if (bind == 0 || bind->What() != Bind::isTypedefName)
        return 0;
    char* type = bind->GetEncodedType();
    if (type == 0)
        return 0;
    // A template argument bound to a parameter may be spelled as the
    // parameter is; it names a type of another scope, not itself.
    if (bind->TypeScope() != 0) {
        scope = bind->TypeScope();
        return type;
    }
    std::size_t n = static_cast<std::size_t>(name_end - name);
    if (std::strlen(type) == n && std::memcmp(type, name, n) == 0)
        return 0;
    return type;
}

// qualifiers followed by name, or name alone without qualifiers.
Ptree* Qualify(Ptree* qualifiers, Ptree* name)
{
    return qualifiers == 0 ? name : PtreeUtil::Nconc(qualifiers, PtreeUtil::List(name));
}

}  // namespace

TypeInfo::TypeInfo()
    : refcount(0), encode(0), metaobject(0), env(0), instance_(0), normalized_(0),
      normalized_at_(0)
{
}

void TypeInfo::Unknown()
{
    refcount = 0;
    encode = 0;
    metaobject = 0;
    env = 0;
    instance_ = 0;
    normalized_ = 0;
}

void TypeInfo::Set(char* type, Environment* e)
{
    refcount = 0;
    encode = type;
    metaobject = 0;
    env = e;
    instance_ = 0;
    normalized_ = 0;
}

void TypeInfo::Set(Class* m)
{
    refcount = 0;
    encode = 0;
    metaobject = m;
    env = 0;
    instance_ = 0;
    normalized_ = 0;
}

void TypeInfo::SetInstance(Class* m, Environment* scope)
{
    Set(m);
    instance_ = scope;
}

void TypeInfo::SetVoid()
{
    Set(VoidEncoding, 0);
}

void TypeInfo::SetInt()
{
    Set(IntEncoding, 0);
}

void TypeInfo::SetTypeInfo(Environment* topmost)
{
    Set(TypeInfoEncoding, topmost);
}

Environment* TypeInfo::MemberScope()
{
    if (refcount > 0)
        return 0;
    Normalize();
    TypeInfo t = *this;
    // A reference (a function's result, most often) refers to the object.
    if (t.IsReferenceType()) {
        t.Dereference();
        t.Normalize();
    }
    for (int step = 0; step < MaxTypedefSteps; ++step) {
        if (t.metaobject != 0)
            return t.instance_ != 0 ? t.instance_ : t.metaobject->GetEnvironment();
        if (!SkipToNext(t))
            return 0;
    }
    return 0;
}

// The members of an instance are searched in the instance's scope and its
// bases only, and typed in the scope they were found in, where the
// parameters of their own template are bound.
void TypeInfo::SetMember(Ptree* member)
{
    Environment* scope = MemberScope();
    Bind* bind;
    Environment* found;
    if (scope == 0)
        Unknown();
    else if (!scope->IsInstanceScope())
        scope->Lookup(member, *this);
    else if (member != 0 && member->IsLeaf()
             && scope->LookupMember(member->GetPosition(), member->GetLength(), bind, found))
        bind->GetType(*this, found);
    else
        Unknown();
}

void TypeInfo::DecayForAuto()
{
    Normalize();
    // A class metaobject dereferenced once too often (T() is typed as a
    // call through the type name) is still an object of that class.
    if (encode == 0 && metaobject != 0 && refcount < 0)
        refcount = 0;
    while (refcount == 0 && encode != 0
           && (*encode == 'R' || *encode == 'O' || *encode == 'C' || *encode == 'V')) {
        ++encode;
        Normalize();
    }
    if (refcount != 0 || encode == 0)
        return;
    bool deduced = encode[0] == 'D' && std::strchr("atpvxk", encode[1]) != 0 && encode[1] != 0;
    if (deduced || *encode == 'A' || *encode == 'F' || *encode == 'e' || *encode == '?'
        || *encode == '\0')
        Unknown();
}

bool TypeInfo::DeclaresAuto(const char* type, bool& pointer)
{
    pointer = false;
    if (type == 0)
        return false;
    while (*type == 'C' || *type == 'V')
        ++type;
    if (*type == 'P' || *type == 'R' || *type == 'O') {
        pointer = *type == 'P';
        ++type;
        while (*type == 'C' || *type == 'V')
            ++type;
    }
    return std::strcmp(type, "Da") == 0;
}

void TypeInfo::AddConst()
{
    if (IsConst())
        return;
    Normalize();
    if (refcount != 0 || encode == 0) {
        Unknown();
        return;
    }
    std::size_t len = std::strlen(encode);
    char* qualified = new char[len + 2];
    qualified[0] = 'C';
    std::memcpy(qualified + 1, encode, len + 1);
    encode = qualified;
}

void TypeInfo::Dereference(TypeInfo& t)
{
    t = *this;
    t.Dereference();
}

void TypeInfo::Reference(TypeInfo& t)
{
    t = *this;
    t.Reference();
}

bool TypeInfo::ResolveTypedef(Environment*& e, char*& ptr, bool resolvable)
{
    Environment* remembered = e;
    Environment* scope = e;
    char* last;
    char* end;
    Bind* bind = LookupTypeName(ptr, scope, last, end);
    // e and ptr may be this type's own fields, which Set overwrites.
    char* type = ptr;
    Bind::Kind kind = bind != 0 ? bind->What() : Bind::isVarName;
    if (kind == Bind::isTypedefName) {
        if (char* target = TypedefTarget(bind, ptr, end, scope)) {
            ptr = target;
            e = scope;
            return true;
        }
    } else if (kind == Bind::isClassName) {
        Class* c = bind->ClassMetaobject();
        if (c != 0 && bind->InstanceScope() != 0) {
            Set(type, remembered);
            metaobject = c;
            instance_ = bind->InstanceScope();
        } else if (c == 0)
            Set(type, remembered);
        else if (IsTemplateInstance(last, end))
            Set(type, c->GetEnvironment());
        else
            Set(c);
        return false;
    } else if (kind == Bind::isTemplateClass) {
        Class* c = bind->ClassMetaobject();
        if (c == 0) {
            Set(type, remembered);
        } else {
            Set(type, c->GetEnvironment());
            metaobject = c;
        }
        return false;
    }
    if (resolvable)
        Unknown();
    else
        Set(type, remembered);
    return false;
}

void TypeInfo::Normalize()
{
    if (encode == 0 || refcount > 0 || IsNormalized())
        return;
    int typedef_steps = 0;
    while (refcount < 0) {
        char* rest;
        switch (*encode) {
        case 'P':
        case 'R':
        case 'O':
        case 'A':
            ++encode;
            ++refcount;
            break;
        case 'C':
        case 'V':
        case 'G':
        case 'H':
            ++encode;
            break;
        case 'F':
        case 'M':
            rest = *encode == 'F' ? GetReturnType(encode + 1, env) : SkipName(encode + 1, env);
            if (rest == 0)
                return;
            encode = rest;
            ++refcount;
            break;
        default:
            if (!ResolveTypedef(env, encode, true) || ++typedef_steps > MaxTypedefSteps)
                return;
            break;
        }
    }
    // Resolution ends on a name looked up where it was (or on no name): the
    // same lookup would end there again.
    for (;;) {
        Environment* looked_up_in = env;
        if (encode == 0 || !ResolveTypedef(env, encode, false)) {
            if (env == looked_up_in) {
                normalized_ = encode;
                normalized_at_ = Environment::Changes();
            }
            return;
        }
        if (++typedef_steps > MaxTypedefSteps)
            return;
    }
}

char* TypeInfo::Skipped(Environment*& e)
{
    Normalize();
    return CvSkipped(e);
}

char* TypeInfo::CvSkipped(Environment*& e)
{
    e = env;
    if (IsNormalized() && EncodingUtil::IsNameCode(encode))
        return encode;
    return SkipCv(encode, e);
}

bool TypeInfo::IsNormalized()
{
    return encode != 0 && encode == normalized_ && refcount == 0
        && normalized_at_ == Environment::Changes();
}

char* TypeInfo::EncodedType(Environment*& scope)
{
    // An address taken (&x) is a pointer to the type.
    if (refcount > 0) {
        if (encode == 0)
            return 0;
        std::string pointer(static_cast<std::size_t>(refcount), 'P');
        pointer += encode;
        scope = env;
        char* code = new char[pointer.size() + 1];
        std::memcpy(code, pointer.c_str(), pointer.size() + 1);
        return code;
    }
    char* p = Skipped(scope);
    if (p != 0 || encode != 0 || metaobject == 0 || refcount != 0 || instance_ != 0)
        return p;
    std::string name = PtreeTypeUtil::EncodedName(metaobject->Name());
    Environment* inside = metaobject->GetEnvironment();
    if (name.empty() || inside == 0)
        return 0;
    scope = inside->GetOuterEnvironment();
    char* code = new char[name.size() + 1];
    std::memcpy(code, name.c_str(), name.size() + 1);
    return code;
}

bool TypeInfo::StartsWith(char code)
{
    if (refcount > 0)
        return false;
    Environment* e;
    char* p = Skipped(e);
    return p != 0 && *p == code;
}

TypeInfoId TypeInfo::WhatIs()
{
    if (refcount > 0)
        return PointerType;
    Normalize();
    if (metaobject != 0)
        return ClassType;
    Environment* e = env;
    char* p = SkipCv(encode, e);
    if (p == 0 || *p == '\0')
        return UndefType;
    switch (*p) {
    case 'A': return ArrayType;
    case 'F': return FunctionType;
    case 'M': return PointerToMemberType;
    case 'P': return PointerType;
    case 'R': return ReferenceType;
    case 'T': return TemplateType;
    default: break;
    }
    if (IsBuiltInCode(*p))
        return BuiltInType;
    if (EncodingUtil::IsNameCode(p)) {
        TypeInfo named;
        named.Set(p, e);
        Class* c;
        if (named.IsClass(c))
            return ClassType;
        if (named.IsEnum())
            return EnumType;
    }
    return UndefType;
}

bool TypeInfo::IsNoReturnType() { return StartsWith('?'); }
bool TypeInfo::IsFunction() { return StartsWith('F'); }
bool TypeInfo::IsEllipsis() { return StartsWith('e'); }
bool TypeInfo::IsReferenceType() { return StartsWith('R'); }
bool TypeInfo::IsArray() { return StartsWith('A'); }
bool TypeInfo::IsPointerToMember() { return StartsWith('M'); }
bool TypeInfo::IsTemplateClass() { return StartsWith('T'); }

bool TypeInfo::IsConst()
{
    if (refcount > 0)
        return false;
    Normalize();
    return encode != 0 && *encode == 'C';
}

bool TypeInfo::IsVolatile()
{
    if (refcount > 0)
        return false;
    Normalize();
    return encode != 0 && (encode[0] == 'V' || (encode[0] == 'C' && encode[1] == 'V'));
}

unsigned TypeInfo::IsBuiltInType()
{
    if (refcount > 0)
        return 0;
    Environment* e;
    char* p = Skipped(e);
    if (p == 0)
        return 0;
    unsigned bits = 0;
    for (;; ++p) {
        if (*p == 'S') {
            bits |= SignedType;
        } else if (*p == 'U') {
            bits |= UnsignedType;
        } else {
            unsigned base = BaseTypeBit(*p);
            return base != 0 ? bits | base : 0;
        }
    }
}

bool TypeInfo::IsPointerType()
{
    if (refcount > 0)
        return true;
    Environment* e;
    char* p = Skipped(e);
    return p != 0 && (*p == 'P' || *p == 'A' || *p == 'M');
}

bool TypeInfo::SkipToNext(TypeInfo& t)
{
    Environment* e;
    char* p = t.CvSkipped(e);
    if (p == 0 || p == t.encode)
        return false;
    t.Set(p, e);
    t.Normalize();
    return true;
}

bool TypeInfo::IsClass(Class*& c)
{
    c = 0;
    if (refcount > 0)
        return false;
    Normalize();
    TypeInfo t = *this;
    for (int step = 0; step < MaxTypedefSteps; ++step) {
        if (t.metaobject != 0) {
            c = t.metaobject;
            return true;
        }
        if (!SkipToNext(t))
            return false;
    }
    return false;
}

Class* TypeInfo::ClassMetaobject()
{
    Class* c;
    IsClass(c);
    return c;
}

bool TypeInfo::IsEnum()
{
    Ptree* spec;
    return IsEnum(spec);
}

bool TypeInfo::NamesEnum(Ptree*& spec)
{
    Environment* scope = env;
    char* last;
    char* end;
    Bind* bind = LookupTypeName(encode, scope, last, end);
    if (bind == 0 || bind->What() != Bind::isEnumName)
        return false;
    spec = static_cast<BindEnumName*>(bind)->GetSpecification();
    return true;
}

bool TypeInfo::IsEnum(Ptree*& spec)
{
    spec = 0;
    if (refcount > 0)
        return false;
    Normalize();
    TypeInfo t = *this;
    for (int step = 0; step < MaxTypedefSteps; ++step) {
        if (t.NamesEnum(spec))
            return true;
        if (!SkipToNext(t))
            return false;
    }
    return false;
}

int TypeInfo::NumOfArguments()
{
    if (refcount > 0)
        return -1;
    Environment* e;
    char* p = Skipped(e);
    if (p == 0 || *p != 'F')
        return -1;
    ++p;
    if (p[0] == 'v' && p[1] == '_')
        return 0;
    int n = 0;
    while (p != 0 && *p != '\0' && *p != '_') {
        p = SkipType(p, e);
        ++n;
    }
    return n;
}

bool TypeInfo::NthArgument(int n, TypeInfo& t)
{
    Environment* e = 0;
    char* p = refcount > 0 ? 0 : Skipped(e);
    if (p == 0 || *p != 'F' || n < 0) {
        t.Unknown();
        return false;
    }
    ++p;
    if (p[0] == 'v' && p[1] == '_') {
        t.SetVoid();
        return false;
    }
    for (int i = 0; i < n && p != 0 && *p != '_'; ++i)
        p = SkipType(p, e);
    if (p == 0 || *p == '\0' || *p == '_') {
        t.Unknown();
        return false;
    }
    t.Set(p, e);
    return true;
}

bool TypeInfo::NthTemplateArgument(int n, TypeInfo& t)
{
    Environment* e = 0;
    char* p = refcount > 0 ? 0 : Skipped(e);
    if (p == 0 || *p != 'T' || n < 0) {
        t.Unknown();
        return false;
    }
    int len;
    char* args = reinterpret_cast<char*>(
        EncodingUtil::GetTemplateArguments(reinterpret_cast<unsigned char*>(p + 1), len));
    char* end = args + len;
    for (int i = 0; i < n && args != 0 && args < end; ++i)
        args = SkipType(args, e);
    if (args == 0 || args >= end) {
        t.Unknown();
        return false;
    }
    t.Set(args, e);
    return true;
}

Ptree* TypeInfo::FullTypeName()
{
    Normalize();
    if (metaobject != 0)
        return Qualify(GetQualifiedName2(metaobject), metaobject->Name());
    Environment* e = env;
    char* p = SkipCv(encode, e);
    if (p == 0 || *p == '\0')
        return 0;
    unsigned char* cursor = reinterpret_cast<unsigned char*>(p);
    if (IsBuiltInCode(*p))
        return PtreeUtil::First(Encoding::MakePtree(cursor, 0));
    if (*p == 'T') {
        ++cursor;
        return Encoding::MakeLeaf(cursor);
    }
    if (*p == 'Q') {
        ++cursor;
        Ptree* qname = Encoding::MakeQname(cursor);
        return PtreeUtil::Nconc(GetQualifiedName(e, PtreeUtil::First(qname)), qname);
    }
    if (Code(p) >= 0x80)
        return Encoding::MakeLeaf(cursor);
    return 0;
}

Ptree* TypeInfo::MakePtree(Ptree* name)
{
    Normalize();
    if (metaobject != 0)
        return PtreeUtil::List(FullTypeName(), name != 0 ? PtreeUtil::List(name) : 0);
    if (encode == 0)
        return 0;
    unsigned char* cursor = reinterpret_cast<unsigned char*>(encode);
    return Encoding::MakePtree(cursor, name);
}

char* TypeInfo::SkipCv(char* ptr, Environment*& e)
{
    if (ptr == 0)
        return 0;
    if (*ptr == 'C')
        ++ptr;
    if (*ptr == 'V')
        ++ptr;
    if (*ptr == 'G' || *ptr == 'H')   // the ref-qualifier of a member function
        ++ptr;
    return ResolveTypedefs(ptr, e);
}

char* TypeInfo::ResolveTypedefs(char* ptr, Environment*& e)
{
    for (int step = 0; ptr != 0 && step < MaxTypedefSteps; ++step) {
        Environment* scope = e;
        char* last = 0;
        char* end = ptr;
        char* type = TypedefTarget(LookupTypeName(ptr, scope, last, end), ptr, end, scope);
        if (type == 0)
            return ptr;
        ptr = type;
        e = scope;
    }
    return ptr;
}

Bind* TypeInfo::LookupTypeBind(char* ptr, Environment* e)
{
    char* last;
    char* end;
    return e != 0 ? LookupTypeName(ptr, e, last, end) : 0;
}

char* TypeInfo::SkipName(char* encode, Environment* e)
{
    if (e == 0) {
        TheErrorLog().Report(MopMsg(Msg::Fatal, "TypeInfo::SkipName()", "0 environment"));
        return 0;
    }
    int len;
    char* last = EncodingUtil::GetBaseName(encode, len, e);
    return last == 0 ? 0 : last + len;
}

char* TypeInfo::SkipType(char* ptr, Environment* env)
{
    while (ptr != 0 && *ptr != '\0') {
        switch (*ptr) {
        case 'A':
        case 'C':
        case 'G':
        case 'H':
        case 'O':
        case 'P':
        case 'R':
        case 'S':
        case 'U':
        case 'V':
            ++ptr;
            break;
        case 'D':
            ptr = SkipNewerType(ptr);
            if (ptr != 0 && ptr[-1] == 'p')   // a pack of the type that follows
                break;
            return ptr;
        case 'F':
            ptr = GetReturnType(ptr + 1, env);
            break;
        case 'M':
            ptr = SkipName(ptr + 1, env);
            break;
        case '_':
            return 0;
        default:
            return EncodingUtil::IsNameCode(ptr) ? SkipName(ptr, env) : ptr + 1;
        }
    }
    return 0;
}

char* TypeInfo::GetReturnType(char* encode, Environment* env)
{
    while (encode != 0 && *encode != '\0') {
        if (*encode == '_')
            return encode + 1;
        encode = SkipType(encode, env);
    }
    return 0;
}

Ptree* TypeInfo::GetQualifiedName(Environment* e, Ptree* tname)
{
    if (e == 0)
        return 0;
    Class* c = e->LookupClassMetaobject(tname);
    return c == 0 ? 0 : GetQualifiedName2(c);
}

Ptree* TypeInfo::GetQualifiedName2(Class* c)
{
    Environment* scope = c != 0 ? c->GetEnvironment() : 0;
    Ptree* qualifiers = 0;
    for (Environment* e = scope != 0 ? scope->GetOuterEnvironment() : 0; e != 0;
         e = e->GetOuterEnvironment()) {
        if (e->IsClassEnvironment())
            qualifiers = PtreeUtil::Cons(e->LookupThis()->Name(),
                                         PtreeUtil::Cons(PtreeConstants::scope, qualifiers));
    }
    return qualifiers;
}

}
