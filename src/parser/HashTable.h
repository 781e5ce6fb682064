// Open-addressing table from names to untyped pointers, with double hashing;
// holds the lexer's user keywords and the names declared in every scope.
#ifndef KESTRUM_PARSER_HASHTABLE_H
#define KESTRUM_PARSER_HASHTABLE_H

#include <iosfwd>

#include "LightObject.h"

namespace Kestrum {

class HashTable : public LightObject {
public:
    // One slot: a free slot has a null key, a deleted one the all-ones key.
    struct Entry {
        char* key;
        void* value;
    };

    HashTable();

    bool IsEmpty();
    void Dump(std::ostream& out);

    // Each AddEntry returns the slot index of the new entry, or -1 when the
    // key is already present (duplication check on; *index then holds the
    // existing slot) or the table cannot grow (*index then holds 0).
    int AddEntry(const char* key, void* value, int* index = 0);
    int AddEntry(bool check_duplication, const char* key, int len,
                 void* value, int* index = 0);
    int AddEntry(const char* key, int len, void* value, int* index = 0);
    int AddDupEntry(const char* key, int len, void* value, int* index = 0);

    bool Lookup(const char* key, void** value);
    bool Lookup(const char* key, int len, void** value);
    bool Lookup2(const char* key, void** value, int* index);
    bool Lookup2(const char* key, int len, void** value, int* index);
    // Resumes probing at probe number nth; on a match sets nth to the next
    // probe number, so repeated calls from nth = 0 visit every equal key.
    bool LookupEntries(const char* key, int len, void** value, int& nth);

    void* Peek(int index);
    void ReplaceValue(int index, void* val);
    bool RemoveEntry(const char* key);
    bool RemoveEntry(const char* key, int len);

    // Smallest prime not below number (2 below 2); 0 if none fits 32 bits.
    static unsigned NextPrimeNumber(unsigned number);
    // New heap copies of a key, for callers that keep them (the table
    // stores its own copies in the arena).
    static char* KeyString(const char* key);
    static char* KeyString(const char* key, int len);

protected:
    HashTable(int size, int prime2);
    void MakeTable();
    bool GrowTable(int increment);
    unsigned StringToInt(const char* key);
    unsigned StringToInt(const char* key, int len);
    int HashFunc(unsigned p, int n);

    static bool IsFree(const char* key);
    static bool IsDeleted(const char* key);
    static bool IsLive(const char* key);
    static bool KeyEquals(const char* stored, const char* key, int len);

    // The slots, or null while the table holds its few taken slots in the
    // small array below (most scopes declare a handful of names, and a full
    // array of Size slots for each would cost more than the rest of the
    // scope). Both forms stand for the same table: same slots, same probes.
    Entry* entries;
    int Size;
    int Prime2;
    int used;  // live and deleted slots

    // Slot i of the table, whichever form holds it.
    char* KeyAt(int i) const { return entries != 0 ? entries[i].key : FewKeyAt(i); }
    void* ValueAt(int i) const { return entries != 0 ? entries[i].value : FewValueAt(i); }
    // Slot i for writing; a table holding its slots in the small array
    // takes the full array when the small one has no room left.
    Entry& SlotAt(int i);

private:
    // The small form: FewInline slots in the table itself and, once they are
    // taken, as many again in an extension made in the arena (most scopes
    // declare one or two names).
    static const int FewInline = 4;
    static const int FewCapacity = 2 * FewInline;
    struct FewExtension {
        int index[FewInline];
        Entry entries[FewInline];
    };

    int FewIndex(int k) const { return k < FewInline ? few_index[k] : few_more->index[k - FewInline]; }
    Entry& FewEntry(int k) { return k < FewInline ? few_entries[k] : few_more->entries[k - FewInline]; }
    const Entry& FewEntry(int k) const
    {
        return k < FewInline ? few_entries[k] : few_more->entries[k - FewInline];
    }
    int FewPosition(int i) const;
    char* FewKeyAt(int i) const;
    void* FewValueAt(int i) const;
    void TakeFullArray();

    bool OverLoaded() const;
    bool MakeRoom();
    bool Rehash(int size, int prime2);
    int GrowthIncrement() const;
    int ProbeNumberOf(int i);
    int FindSlotToFill(bool check_duplication, const char* key, int len,
                       bool& duplicate);
    int FindLive(const char* key, int len);

    int few_count;                // slots held in the small form
    int few_index[FewInline];     // their slot numbers
    Entry few_entries[FewInline];
    FewExtension* few_more;       // null until a slot beyond FewInline is taken
};

}

#endif
