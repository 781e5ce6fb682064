/*
 * Keeps change records in an array that grows on demand; Append takes the next slot from Ref and
 * has Copy fill it with the new parts set on a member.
 */
#include "ChangedMemberList.h"

#include "Member.h"
#include "parser/ArenaArray.h"
#include "parser/token-names.h"

namespace Kestrum {

ChangedMemberList::ChangedMemberList() : num(0), size(-1), array(0) {}

void ChangedMemberList::Append(Member* m, int access)
{
    Cmem* record = Ref(num);
    ++num;
    Copy(m, record, access);
}

void ChangedMemberList::Copy(Member* m, Cmem* record, int access)
{
    record->declarator = m->declarator;
    record->removed = m->removed;
    record->name = m->new_name;
    record->args = m->new_args;
    record->init = m->new_init;
    record->body = m->new_body;
    record->arg_name_filled = m->arg_name_filled;
    MemberList::Mem* entry = m->Entry();
    // A member without an entry in its class has no declaration to point to, and access 0 then
    // falls back to PUBLIC.
    if (entry != 0) {
        record->def = entry->definition;
        record->access = access != 0 ? access : entry->access;
    } else {
        record->def = 0;
        record->access = access != 0 ? access : PUBLIC;
    }
}

ChangedMemberList::Cmem* ChangedMemberList::Lookup(Ptree* decl)
{
    for (int i = 0; i < num; ++i)
        if (array[i].declarator == decl)
            return &array[i];
    return 0;
}

ChangedMemberList::Cmem* ChangedMemberList::Get(int i)
{
    if (i < 0 || i >= num)
        return 0;
    return &array[i];
}

int ChangedMemberList::Number()
{
    return num;
}

ChangedMemberList::Cmem* ChangedMemberList::Ref(int i)
{
    if (i >= size) {
        // Capacity goes up in steps of 16: index 0 gives 16, index 16 gives 32. As array is
        // replaced here, fetch record pointers again after an Append.
        int new_size = (i / 16 + 1) * 16;
        array = GrowArenaArray(array, num, size < 0 ? 0 : size, new_size);
        size = new_size;
    }
    return &array[i];
}

}
