/*
 * Builds a class's member table from its parsed body and from the member lists of its bases, and
 * searches it by name and signature or by name and overload position. Make fills it, own
 * declarators first, so that a base entry with the same name and signature is recognised as
 * already present. The entries sit in one growing array of which the first num are valid, and
 * lookups scan just those, in order.
 */
#include "MemberList.h"

#include <cstring>

#include "Class.h"
#include "EncodingUtil.h"
#include "Environment.h"
#include "parser/Encoding.h"
#include "parser/Ptree.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"
#include "parser/ArenaArray.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

bool IsKind(Ptree* p, int kind)
{
    return p != 0 && !p->IsLeaf() && p->IsA(kind);
}

bool StructOrUnion(Ptree* key)
{
    return Eq(key, "struct") || Eq(key, "union");
}

}

MemberList::MemberList() : this_class(0), num(0), size(-1), array(0) {}

void MemberList::Make(Class* c)
{
    this_class = c;
    num = 0;
    AppendThisClass(c);
    Environment* env = c->GetEnvironment();
    Ptree* bases = c->BaseClasses();
    // Skips the first element, then takes every second one: of ": A , B" it passes on A and B.
    for (Ptree* rest = Rest(bases); rest != 0; rest = Rest(Rest(rest)))
        AppendBaseClass(env, rest->Car());
}

int MemberList::Number()
{
    return num;
}

MemberList::Mem* MemberList::Ref(int i)
{
    if (i >= size) {
        // Capacity grows in blocks of 16: index 0 gives 16 entries, index 16 gives 32. The array
        // pointer is replaced, so a Mem pointer taken earlier may no longer point into the table.
        int new_size = (i / 16 + 1) * 16;
        array = GrowArenaArray(array, num, size < 0 ? 0 : size, new_size);
        size = new_size;
    }
    return &array[i];
}

MemberList::Mem* MemberList::Lookup(const char* name, const char* signature)
{
    int len = static_cast<int>(std::strlen(name));
    int i = Lookup(name, len, signature);
    return i < 0 ? 0 : &array[i];
}

int MemberList::Lookup(const char* name, int len, const char* signature)
{
    if (name == 0 || signature == 0)
        return -1;
    for (int i = 0; i < num; ++i) {
        Mem& m = array[i];
        // The stored name is not terminated, so the lengths must agree too; otherwise "get" would
        // match the start of "getAll".
        if (m.nlen == len && m.name != 0 && std::strncmp(m.name, name, len) == 0
            && m.signature != 0 && std::strcmp(m.signature, signature) == 0)
            return i;
    }
    return -1;
}

int MemberList::Lookup(Environment* env, Ptree* name, int index)
{
    if (name == 0)
        return -1;
    if (name->IsLeaf())
        return LookupByName(name->GetPosition(), name->GetLength(), index);
    int len;
    char* base = EncodingUtil::GetBaseName(name->GetEncodedName(), len, env);
    if (base == 0)
        return -1;
    return LookupByName(base, len, index);
}

int MemberList::Lookup(Environment*, const char* name, int index)
{
    if (name == 0)
        return -1;
    return LookupByName(name, static_cast<int>(std::strlen(name)), index);
}

// The position of the index-th entry named by the len characters at name.
int MemberList::LookupByName(const char* name, int len, int index)
{
    for (int i = 0; i < num; ++i) {
        Mem& m = array[i];
        // index drops only on a name match, so 1 passes over the first overload and returns the
        // second; a negative index acts like 0.
        if (m.nlen == len && m.name != 0 && std::strncmp(m.name, name, len) == 0)
            if (index-- <= 0)
                return i;
    }
    return -1;
}

// The elements of the class body with the access in force at each.
void MemberList::AppendThisClass(Class* c)
{
    int access = StructOrUnion(First(c->Definition())) ? PUBLIC : PRIVATE;
    Ptree* user_access = 0;
    // Both access values carry over from one body element to the next. An ordinary access
    // specifier clears user_access, while a user one leaves access as it was.
    for (Ptree* rest = c->Members(); rest != 0; rest = rest->Cdr()) {
        Ptree* p = rest->Car();
        if (IsKind(p, ntDeclaration)) {
            for (int i = 0;; ++i) {
                int n = i;
                Ptree* decl = NthDeclarator(p, n);
                if (decl == 0)
                    break;
                Append(p, decl, access, user_access);
            }
        } else if (IsKind(p, ntAccessSpec)) {
            access = First(p)->What();
            user_access = 0;
        } else if (IsKind(p, ntUserAccessSpec)) {
            user_access = p;
        }
    }
}

void MemberList::Append(Ptree* def, Ptree* decl, int access, Ptree* user_access)
{
    Mem* m = Ref(num);
    m->supplying = this_class;
    m->definition = def;
    m->declarator = decl;
    m->access = access;
    m->user_access = user_access;
    Environment* env = this_class->GetEnvironment();
    m->name = EncodingUtil::GetBaseName(decl->GetEncodedName(), m->nlen, env);
    m->signature = decl->GetEncodedType();
    Ptree* class_name = this_class->Name();
    m->is_constructor = m->name != 0 && Eq(class_name, m->name, m->nlen);
    m->is_destructor = m->name != 0 && m->nlen > 0 && m->name[0] == '~';
    CheckHeader(def, m);
    ++num;
}

void MemberList::CheckHeader(Ptree* def, Mem* m)
{
    m->is_virtual = m->is_static = m->is_mutable = m->is_inline = false;
    m->user_mod = 0;
    // The header can be a list or a single leaf; a leaf is tested itself and ends the walk.
    for (Ptree* rest = First(def); rest != 0; rest = rest->IsLeaf() ? 0 : rest->Cdr()) {
        Ptree* p = rest->IsLeaf() ? rest : rest->Car();
        if (p == 0)
            continue;
        if (IsKind(p, ntUserdefKeyword))
            m->user_mod = p;
        else if (p->IsLeaf())
            switch (p->What()) {
            case VIRTUAL:
                m->is_virtual = true;
                break;
            case STATIC:
                m->is_static = true;
                break;
            case MUTABLE:
                m->is_mutable = true;
                break;
            case INLINE:
                m->is_inline = true;
                break;
            }
    }
    // A declarator standing directly in third place makes the member inline without the keyword,
    // as C++ does for a function defined in the class body.
    if (IsKind(Third(def), ntDeclarator))
        m->is_inline = true;
}

// The members of a base class, with their access through the base spec
// ([virtual] [access] name).
void MemberList::AppendBaseClass(Environment* env, Ptree* spec)
{
    int access = this_class != 0 && Eq(First(this_class->Definition()), "struct") ? PUBLIC
                                                                                   : PRIVATE;
    Ptree* name = spec;
    if (spec != 0 && !spec->IsLeaf()) {
        // Stops before the last element, which is the name, so only the words ahead of it are
        // tested: "virtual public B" yields PUBLIC.
        for (Ptree* rest = spec; rest != 0 && rest->Cdr() != 0; rest = rest->Cdr()) {
            Ptree* p = rest->Car();
            if (p != 0 && p->IsLeaf() && (p->What() == PUBLIC || p->What() == PROTECTED
                                          || p->What() == PRIVATE))
                access = p->What();
        }
        name = First(Last(spec));
    }
    if (env == 0 || name == 0)
        return;
    Class* base = env->LookupClassMetaobject(name);
    if (base == 0 || base == this_class)
        return;
    MemberList* mlist = base->GetMemberList();
    for (int i = 0; i < mlist->Number(); ++i) {
        Mem* m = mlist->Ref(i);
        // An entry already present, own or from an earlier base, is kept, but turns virtual if
        // this one is. This precedes the private test, so a private virtual function still makes
        // its override virtual.
        int j = Lookup(m->name, m->nlen, m->signature);
        if (j >= 0) {
            if (!array[j].is_virtual)
                array[j].is_virtual = m->is_virtual;
            continue;
        }
        if (m->access == PRIVATE)
            continue;
        Mem* copy = Ref(num);
        *copy = *m;
        // Access is only narrowed: a public member becomes protected through a protected base and
        // keeps its access through a public one. The copy's supplying is still the class it came
        // from.
        if (access == PRIVATE)
            copy->access = PRIVATE;
        else if (access == PROTECTED)
            copy->access = PROTECTED;
        ++num;
    }
}

}
