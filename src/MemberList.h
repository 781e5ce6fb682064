// The table of all members of a class, inherited ones included, in a stable
// order: own members in body order, then each base's in base-clause order.
#ifndef KESTRUM_MEMBERLIST_H
#define KESTRUM_MEMBERLIST_H

#include "parser/LightObject.h"

namespace Kestrum {

class Class;
class Environment;
class Ptree;

class MemberList : public LightObject {
public:
    // One entry.
    struct Mem {
        Class* supplying;
        Ptree* definition;
        Ptree* declarator;
        char* name;  // the base name, into the encoded name (not terminated)
        int nlen;    // its length
        char* signature;
        bool is_constructor;
        bool is_destructor;
        bool is_virtual;
        bool is_static;
        bool is_mutable;
        bool is_inline;
        int access;
        Ptree* user_access;
        Ptree* user_mod;
    };

    // An empty list of no class.
    MemberList();
    // Fills the list with the members of c and those it inherits.
    void Make(Class* c);
    // The number of entries.
    int Number();
    // The address of entry i (storage grows to hold it).
    Mem* Ref(int i);
    // The first entry named name (NUL-terminated) with that signature, or
    // null.
    Mem* Lookup(const char* name, const char* signature);
    // The position of the first entry whose name is the len characters at
    // name and whose signature is signature, or -1.
    int Lookup(const char* name, int len, const char* signature);
    // The position of the index-th entry named name (overloads counted from
    // 0), or -1.
    int Lookup(Environment* env, Ptree* name, int index);
    int Lookup(Environment* env, const char* name, int index);

private:
    void AppendThisClass(Class* c);
    void Append(Ptree* def, Ptree* decl, int access, Ptree* user_access);
    void AppendBaseClass(Environment* env, Ptree* spec);
    void CheckHeader(Ptree* def, Mem* m);
    int LookupByName(const char* name, int len, int index);

    Class* this_class;
    int num;
    int size;
    Mem* array;
};

}

#endif
