#include "parser/HashTable.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iostream>
#include <new>
#include <utility>
#include <vector>

#include "parser/Arena.h"
#include "parser/ArenaArray.h"

namespace Kestrum {

namespace {

char* const DeletedKey = reinterpret_cast<char*>(-1);

int KeyLength(const char* key)
{
    return key == nullptr ? 0 : static_cast<int>(std::strlen(key));
}

// Probe number n for hash value p in a table of the given shape; all
// arithmetic is unsigned 32-bit and wraps.
int Probe(unsigned p, int n, int size, int prime2)
{
    unsigned step = p % static_cast<unsigned>(prime2) + 1u;
    return static_cast<int>((p + static_cast<unsigned>(n) * step)
                            % static_cast<unsigned>(size));
}

}

HashTable::HashTable()
    : entries(nullptr), Size(251), Prime2(127), used(0), few_count(0), few_more(nullptr)
{
    MakeTable();
}

HashTable::HashTable(int size, int prime2)
    : entries(nullptr), Size(size), Prime2(prime2), used(0), few_count(0), few_more(nullptr)
{
    MakeTable();
}

// An empty table of Size free slots; the slot array is made when more
// slots are taken than the small array holds.
void HashTable::MakeTable()
{
    Arena::Release(entries);
    entries = nullptr;
    few_count = 0;
    used = 0;
}

// Position of slot i in the small array, or -1 when it holds no such slot.
int HashTable::FewPosition(int i) const
{
    for (int k = 0; k < few_count; ++k)
        if (FewIndex(k) == i)
            return k;
    return -1;
}

char* HashTable::FewKeyAt(int i) const
{
    int k = FewPosition(i);
    return k >= 0 ? FewEntry(k).key : nullptr;
}

void* HashTable::FewValueAt(int i) const
{
    int k = FewPosition(i);
    return k >= 0 ? FewEntry(k).value : nullptr;
}

HashTable::Entry& HashTable::SlotAt(int i)
{
    if (entries == nullptr) {
        int k = FewPosition(i);
        if (k >= 0)
            return FewEntry(k);
        if (few_count < FewCapacity) {
            k = few_count++;
            if (k < FewInline) {
                few_index[k] = i;
            } else {
                if (few_more == nullptr)
                    few_more = NewArenaArray<FewExtension>(1);
                few_more->index[k - FewInline] = i;
            }
            Entry& slot = FewEntry(k);
            slot.key = nullptr;
            slot.value = nullptr;
            return slot;
        }
        TakeFullArray();
    }
    return entries[i];
}

void HashTable::TakeFullArray()
{
    Entry* full = NewArenaArray<Entry>(static_cast<std::size_t>(Size));
    for (int k = 0; k < few_count; ++k)
        full[FewIndex(k)] = FewEntry(k);
    entries = full;
    few_count = 0;
}

// Filling one more free slot would take the table past three quarters full,
// where probe sequences start to get long.
bool HashTable::OverLoaded() const
{
    return static_cast<long long>(used + 1) * 4 > static_cast<long long>(Size) * 3;
}

bool HashTable::IsFree(const char* key)
{
    return key == nullptr;
}

bool HashTable::IsDeleted(const char* key)
{
    return key == DeletedKey;
}

bool HashTable::IsLive(const char* key)
{
    return !IsFree(key) && !IsDeleted(key);
}

// The stored key equals the first len characters of key and ends there.
bool HashTable::KeyEquals(const char* stored, const char* key, int len)
{
    for (int i = 0; i < len; ++i)
        if (stored[i] == '\0' || stored[i] != key[i])
            return false;
    return stored[len] == '\0';
}

bool HashTable::IsEmpty()
{
    for (int i = 0; i < Size; ++i)
        if (IsLive(KeyAt(i)))
            return false;
    return true;
}

void HashTable::Dump(std::ostream& out)
{
    out << '{';
    for (int i = 0; i < Size; ++i)
        if (IsLive(KeyAt(i)))
            out << KeyAt(i) << '(' << i << "), ";
    out << '}';
}

char* HashTable::KeyString(const char* key)
{
    return KeyString(key, KeyLength(key));
}

char* HashTable::KeyString(const char* key, int len)
{
    char* str = new char[len + 1];
    if (len > 0)
        std::memcpy(str, key, len);
    str[len] = '\0';
    return str;
}

unsigned HashTable::StringToInt(const char* key)
{
    return StringToInt(key, KeyLength(key));
}

unsigned HashTable::StringToInt(const char* key, int len)
{
    if (key == nullptr)
        return 0;
    unsigned sum = 0;
    for (int k = 0; k < len; ++k) {
        unsigned c = static_cast<unsigned>(static_cast<int>(static_cast<signed char>(key[k])));
        sum += c << (k % 25);
    }
    return sum;
}

int HashTable::HashFunc(unsigned p, int n)
{
    return Probe(p, n, Size, Prime2);
}

unsigned HashTable::NextPrimeNumber(unsigned number)
{
    if (number < 2)
        return 2;
    for (unsigned long long candidate = number; candidate <= UINT_MAX; ++candidate) {
        bool prime = true;
        for (unsigned long long d = 2; d * d <= candidate; ++d)
            if (candidate % d == 0) {
                prime = false;
                break;
            }
        if (prime)
            return static_cast<unsigned>(candidate);
    }
    return 0;
}

// Slot where a new entry goes, or -1 when every probe meets a live slot.
// With the duplication check an equal live key is searched for along the
// whole probe sequence, even past deleted slots, so that removing an entry
// never lets the same key in twice; the first deleted slot is then reused.
int HashTable::FindSlotToFill(bool check_duplication, const char* key, int len,
                              bool& duplicate)
{
    duplicate = false;
    unsigned p = StringToInt(key, len);
    int reusable = -1;
    for (int n = 0; n < Size; ++n) {
        int i = HashFunc(p, n);
        char* k = KeyAt(i);
        if (IsFree(k))
            return reusable >= 0 ? reusable : i;
        if (IsDeleted(k)) {
            if (!check_duplication)
                return i;
            if (reusable < 0)
                reusable = i;
        } else if (check_duplication && KeyEquals(k, key, len)) {
            duplicate = true;
            return i;
        }
    }
    return reusable;
}

// A key that would fill a free slot of a table past its load limit makes room
// first; a table that cannot grow goes on filling until every probe meets a
// live slot.
int HashTable::AddEntry(bool check_duplication, const char* key, int len,
                        void* value, int* index)
{
    bool may_grow = true;
    for (;;) {
        bool duplicate;
        int i = FindSlotToFill(check_duplication, key, len, duplicate);
        if (duplicate) {
            if (index != nullptr)
                *index = i;
            return -1;
        }
        if (i >= 0 && may_grow && IsFree(KeyAt(i)) && OverLoaded()) {
            may_grow = MakeRoom();
            continue;
        }
        if (i >= 0) {
            Entry& slot = SlotAt(i);
            if (IsFree(slot.key))
                ++used;
            slot.key = Arena::CopyString(key, key == nullptr ? 0 : len);
            slot.value = value;
            if (index != nullptr)
                *index = i;
            return i;
        }
        if (!may_grow || !MakeRoom()) {
            std::cerr << "HashTable overflow (key: ";
            std::cerr.write(key, key == nullptr ? 0 : len);
            std::cerr << ")\nPanic...\n";
            if (index != nullptr)
                *index = 0;
            return -1;
        }
    }
}

int HashTable::AddEntry(const char* key, void* value, int* index)
{
    return AddEntry(true, key, KeyLength(key), value, index);
}

int HashTable::AddEntry(const char* key, int len, void* value, int* index)
{
    return AddEntry(true, key, len, value, index);
}

int HashTable::AddDupEntry(const char* key, int len, void* value, int* index)
{
    return AddEntry(false, key, len, value, index);
}

// The first growth adds 1000 to the second prime, as a table that grew only
// when full always did; later ones double it, so that a scope of n names is
// rehashed O(log n) times, not O(n) times.
int HashTable::GrowthIncrement() const
{
    return Prime2 > 1000 ? Prime2 : 1000;
}

// Probe number at which the probe sequence of the key in slot i reaches it
// (Size if none does, which only a table whose shape was changed under its
// entries can give).
int HashTable::ProbeNumberOf(int i)
{
    unsigned p = StringToInt(KeyAt(i));
    int n = 0;
    while (n < Size && HashFunc(p, n) != i)
        ++n;
    return n;
}

// Replaces the slots by a larger array holding every live entry; on failure
// (sizes beyond int or no memory) the table stays exactly as it was.
bool HashTable::GrowTable(int increment)
{
    unsigned prime2 = NextPrimeNumber(static_cast<unsigned>(increment) + Prime2);
    if (prime2 == 0 || prime2 > static_cast<unsigned>(INT_MAX) / 2)
        return false;
    unsigned size = NextPrimeNumber(2 * prime2);
    if (size == 0 || size > static_cast<unsigned>(INT_MAX))
        return false;
    return Rehash(static_cast<int>(size), static_cast<int>(prime2));
}

// Room for a new key: a table whose taken slots are mostly deleted ones is
// cleaned at its size, any other grows.
bool HashTable::MakeRoom()
{
    int live = 0;
    for (int i = 0; i < Size; ++i)
        if (IsLive(KeyAt(i)))
            ++live;
    if (live * 2 <= Size)
        return Rehash(Size, Prime2);
    return GrowTable(GrowthIncrement());
}

// Moves every live entry into a new array of the given shape, dropping the
// deleted slots; without memory for it the table stays as it was. Entries
// move in the order of their probe numbers, so that entries with equal keys
// are visited in the same order before and after.
bool HashTable::Rehash(int size, int prime2)
{
    Entry* moved;
    try {
        moved = NewArenaArray<Entry>(static_cast<std::size_t>(size));
    }
    catch (const std::bad_alloc&) {
        return false;
    }
    std::vector<std::pair<int, int>> order;  // probe number, old slot
    for (int i = 0; i < Size; ++i)
        if (IsLive(KeyAt(i)))
            order.push_back(std::make_pair(ProbeNumberOf(i), i));
    std::sort(order.begin(), order.end());
    // The step never exceeds prime2 < size and size is prime, so the probe
    // sequence reaches every slot and each entry finds a free one.
    for (const std::pair<int, int>& o : order) {
        char* k = KeyAt(o.second);
        unsigned p = StringToInt(k);
        for (int n = 0;; ++n) {
            int j = Probe(p, n, size, prime2);
            if (IsFree(moved[j].key)) {
                moved[j].key = k;
                moved[j].value = ValueAt(o.second);
                break;
            }
        }
    }
    Arena::Release(entries);
    entries = moved;
    few_count = 0;
    Size = size;
    Prime2 = prime2;
    used = static_cast<int>(order.size());
    return true;
}

// Slot of the first live entry equal to the key in probe order, or -1.
int HashTable::FindLive(const char* key, int len)
{
    unsigned p = StringToInt(key, len);
    for (int n = 0; n < Size; ++n) {
        int i = HashFunc(p, n);
        char* k = KeyAt(i);
        if (IsFree(k))
            return -1;
        if (!IsDeleted(k) && KeyEquals(k, key, len))
            return i;
    }
    return -1;
}

bool HashTable::Lookup(const char* key, void** value)
{
    return Lookup2(key, KeyLength(key), value, nullptr);
}

bool HashTable::Lookup(const char* key, int len, void** value)
{
    return Lookup2(key, len, value, nullptr);
}

bool HashTable::Lookup2(const char* key, void** value, int* index)
{
    return Lookup2(key, KeyLength(key), value, index);
}

bool HashTable::Lookup2(const char* key, int len, void** value, int* index)
{
    int i = FindLive(key, len);
    if (i < 0)
        return false;
    if (value != nullptr)
        *value = ValueAt(i);
    if (index != nullptr)
        *index = i;
    return true;
}

bool HashTable::LookupEntries(const char* key, int len, void** value, int& nth)
{
    unsigned p = StringToInt(key, len);
    for (int n = nth; n < Size; ++n) {
        int i = HashFunc(p, n);
        char* k = KeyAt(i);
        if (IsFree(k))
            return false;
        if (!IsDeleted(k) && KeyEquals(k, key, len)) {
            if (value != nullptr)
                *value = ValueAt(i);
            nth = n + 1;
            return true;
        }
    }
    return false;
}

void* HashTable::Peek(int index)
{
    if (index < 0 || index >= Size)
        return nullptr;
    return ValueAt(index);
}

void HashTable::ReplaceValue(int index, void* val)
{
    if (index < 0 || index >= Size) {
        std::cerr << "HashTable: invalid index (" << index << ")\n";
        return;
    }
    SlotAt(index).value = val;
}

bool HashTable::RemoveEntry(const char* key)
{
    return RemoveEntry(key, KeyLength(key));
}

bool HashTable::RemoveEntry(const char* key, int len)
{
    int i = FindLive(key, len);
    if (i < 0)
        return false;
    SlotAt(i).key = DeletedKey;
    return true;
}

}
