// The change records of a class's members: changes and removals keyed by
// the member's declarator, and members to append with their access.
#ifndef KESTRUM_CHANGEDMEMBERLIST_H
#define KESTRUM_CHANGEDMEMBERLIST_H

#include "parser/LightObject.h"

namespace Kestrum {

class Member;
class Ptree;

class ChangedMemberList : public LightObject {
public:
    // One change record.
    struct Cmem {
        Ptree* declarator;  // key: the declarator of the member changed
        bool removed;
        Ptree* name;
        Ptree* args;
        Ptree* init;
        Ptree* body;
        Ptree* def;  // the member's whole declaration, null when not found
        int access;
        bool arg_name_filled;
    };

    // An empty list.
    ChangedMemberList();
    // Adds a record copied from m, written with access (0: m's own).
    void Append(Member* m, int access);
    // Fills record from m; access 0 keeps m's own access (PUBLIC when m is
    // not found in its class).
    static void Copy(Member* m, Cmem* record, int access);
    // The first record for the declarator decl, or null.
    Cmem* Lookup(Ptree* decl);
    // Record i, or null past the end.
    Cmem* Get(int i);
    // The number of records.
    int Number();
    // The address of record i (storage grows to hold it).
    Cmem* Ref(int i);

private:
    int num;
    int size;
    Cmem* array;
};

}

#endif
