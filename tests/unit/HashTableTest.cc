#include "parser/BigHashTable.h"
#include "parser/HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using Kestrum::BigHashTable;
using Kestrum::HashTable;

namespace {

// Gives the tests a view of the table's shape.
template <class Table>
class Inspectable : public Table {
public:
    int SlotCount() const { return this->Size; }
    int SecondPrime() const { return this->Prime2; }
    void ForceSecondPrime(int p) { this->Prime2 = p; }
};

class TinyTable : public HashTable {
public:
    TinyTable() : HashTable(3, 2) {}
    int SlotCount() const { return Size; }
    void ForceSecondPrime(int p) { Prime2 = p; }
};

std::string DumpOf(HashTable& t)
{
    std::ostringstream out;
    t.Dump(out);
    return out.str();
}

std::string KeyNumber(int i)
{
    return "key" + std::to_string(i);
}

int Value(int i)
{
    return i * 7 + 1;
}

void* AsValue(int i)
{
    return reinterpret_cast<void*>(static_cast<long>(Value(i)));
}

void FillDistinct(HashTable& t, int from, int to)
{
    for (int i = from; i < to; ++i)
        ASSERT_GE(t.AddEntry(KeyNumber(i).c_str(), AsValue(i)), 0) << i;
}

void ExpectAllFound(HashTable& t, int count)
{
    for (int i = 0; i < count; ++i) {
        void* v = nullptr;
        ASSERT_TRUE(t.Lookup(KeyNumber(i).c_str(), &v)) << i;
        EXPECT_EQ(AsValue(i), v) << i;
    }
}

// The table as one array of 251 slots with the documented hash and probe
// order, to check that a table answers exactly like it whether it holds its
// few taken slots apart or in the full array.
class SlotArrayModel {
public:
    SlotArrayModel() : slots(251) {}

    int Add(bool check, const std::string& key, void* value, int& index)
    {
        int reusable = -1;
        for (int n = 0; n < 251; ++n) {
            int i = Probe(key, n);
            Slot& s = slots[i];
            if (s.state == Free)
                return Fill(reusable >= 0 ? reusable : i, key, value, index);
            if (s.state == Deleted) {
                if (!check)
                    return Fill(i, key, value, index);
                if (reusable < 0)
                    reusable = i;
            } else if (check && s.key == key) {
                index = i;
                return -1;
            }
        }
        return Fill(reusable, key, value, index);
    }

    // Values of the live entries equal to key, in probe order, with the
    // slot of the first.
    std::vector<void*> Entries(const std::string& key, int& first) const
    {
        std::vector<void*> found;
        first = -1;
        for (int n = 0; n < 251; ++n) {
            const Slot& s = slots[Probe(key, n)];
            if (s.state == Free)
                break;
            if (s.state == Live && s.key == key) {
                if (first < 0)
                    first = Probe(key, n);
                found.push_back(s.value);
            }
        }
        return found;
    }

    bool Remove(const std::string& key)
    {
        int first;
        Entries(key, first);
        if (first < 0)
            return false;
        slots[first].state = Deleted;
        return true;
    }

    void Replace(int index, void* value) { slots[index].value = value; }
    void* Peek(int index) const { return slots[index].value; }

    std::string Dump() const
    {
        std::string out = "{";
        for (int i = 0; i < 251; ++i)
            if (slots[i].state == Live)
                out += slots[i].key + "(" + std::to_string(i) + "), ";
        return out + "}";
    }

private:
    enum State { Free, Deleted, Live };
    struct Slot {
        State state = Free;
        std::string key;
        void* value = nullptr;
    };

    static int Probe(const std::string& key, int n)
    {
        unsigned p = 0;
        for (std::size_t k = 0; k < key.size(); ++k)
            p += static_cast<unsigned>(static_cast<int>(static_cast<signed char>(key[k]))) << (k % 25);
        unsigned step = p % 127u + 1u;
        return static_cast<int>((p + static_cast<unsigned>(n) * step) % 251u);
    }

    int Fill(int i, const std::string& key, void* value, int& index)
    {
        slots[i].state = Live;
        slots[i].key = key;
        slots[i].value = value;
        index = i;
        return i;
    }

    std::vector<Slot> slots;
};

}

TEST(HashTable, NextPrimeNumber)
{
    struct Case {
        unsigned in;
        unsigned out;
    } cases[] = {
        {0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 5}, {24, 29},
        {127, 127}, {1127, 1129}, {2258, 2267}, {2021, 2027},
        {4294967291u, 4294967291u}, // the largest 32-bit prime
        {4294967292u, 0},           // no 32-bit prime left
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, HashTable::NextPrimeNumber(c.in)) << c.in;
}

TEST(HashTable, InitialShapes)
{
    Inspectable<HashTable> small;
    EXPECT_EQ(251, small.SlotCount());
    EXPECT_EQ(127, small.SecondPrime());
    EXPECT_TRUE(small.IsEmpty());
    EXPECT_EQ("{}", DumpOf(small));

    Inspectable<BigHashTable> big;
    EXPECT_EQ(2053, big.SlotCount());
    EXPECT_EQ(1021, big.SecondPrime());
    EXPECT_TRUE(big.IsEmpty());
}

// Slots follow from the hash: the characters as signed bytes, the k-th
// shifted left by k mod 25, and the probe step (p mod 127) + 1.
TEST(HashTable, HashAndProbeOrderDecideTheSlots)
{
    struct Case {
        std::string key;
        int slot;
    } cases[] = {
        {"a", 97},                        // 97
        {"ab", 42},                       // 97 + (98 << 1) = 293
        {"abc", 187},                     // 293 + (99 << 2) = 689
        {std::string(30, 'a'), 52},       // shifts restart after 25 characters
        {"\xff", 122},                    // -1 as a signed byte: 0xffffffff
    };
    for (const Case& c : cases) {
        HashTable t;
        int index = -1;
        EXPECT_EQ(c.slot, t.AddEntry(c.key.c_str(), nullptr, &index)) << c.key;
        EXPECT_EQ(c.slot, index) << c.key;
    }
}

TEST(HashTable, CollidingKeysTakeTheNextProbes)
{
    // "ab" and "ca" both hash to 293: probes 42, 82, 122, ...
    HashTable t;
    int a = 1, b = 2, c = 3;
    EXPECT_EQ(42, t.AddEntry("ab", &a));
    EXPECT_EQ(82, t.AddEntry("ca", &b));
    EXPECT_EQ(122, t.AddDupEntry("ab", 2, &c));
    EXPECT_EQ("{ab(42), ca(82), ab(122), }", DumpOf(t));

    void* v = nullptr;
    int index = -1;
    ASSERT_TRUE(t.Lookup2("ca", &v, &index));
    EXPECT_EQ(&b, v);
    EXPECT_EQ(82, index);
    EXPECT_EQ(&b, t.Peek(82));
}

TEST(HashTable, DuplicateCheckReportsTheExistingSlot)
{
    HashTable t;
    int first = 1, second = 2;
    int slot = t.AddEntry("name", 4, &first);
    ASSERT_GE(slot, 0);

    int index = -1;
    EXPECT_EQ(-1, t.AddEntry("name", 4, &second, &index));
    EXPECT_EQ(slot, index);
    EXPECT_EQ(-1, t.AddEntry(true, "name", 4, &second, &index));
    EXPECT_EQ(-1, t.AddEntry("name", &second, &index));
    EXPECT_EQ(slot, index);

    void* v = nullptr;
    ASSERT_TRUE(t.Lookup("name", &v));
    EXPECT_EQ(&first, v);
}

TEST(HashTable, DuplicateEntriesAreVisitedInProbeOrder)
{
    HashTable t;
    int values[3] = {10, 20, 30};
    std::vector<int> slots;
    for (int& value : values)
        slots.push_back(t.AddDupEntry("f", 1, &value));
    EXPECT_NE(slots[0], slots[1]);
    EXPECT_NE(slots[1], slots[2]);

    std::vector<void*> seen;
    int nth = 0;
    void* v = nullptr;
    while (t.LookupEntries("f", 1, &v, nth))
        seen.push_back(v);
    EXPECT_EQ((std::vector<void*>{&values[0], &values[1], &values[2]}), seen);

    // Lookup gives the first in probe order.
    ASSERT_TRUE(t.Lookup("f", &v));
    EXPECT_EQ(&values[0], v);

    // An unrelated key is not visited.
    nth = 0;
    EXPECT_FALSE(t.LookupEntries("g", 1, &v, nth));
}

TEST(HashTable, LengthGivenKeysMatchExactly)
{
    HashTable t;
    int abc = 1, abcdef = 2;
    t.AddEntry("abc", &abc);
    t.AddEntry("abcdef", &abcdef);

    struct Case {
        const char* key;
        int len;
        void* expected;
    } cases[] = {
        {"abcdef", 3, &abc},
        {"abcdef", 6, &abcdef},
        {"abcxyz", 3, &abc},
        {"abcdefgh", 6, &abcdef},
        {"ab", 2, nullptr},
        {"abcd", 4, nullptr},
    };
    for (const Case& c : cases) {
        void* v = nullptr;
        EXPECT_EQ(c.expected != nullptr, t.Lookup(c.key, c.len, &v)) << c.key << "/" << c.len;
        EXPECT_EQ(c.expected, v) << c.key << "/" << c.len;
    }
    // The stored key is a copy of only the given characters.
    int part = 3;
    int index = -1;
    EXPECT_EQ(-1, t.AddEntry("abc!!", 3, &part, &index));
    EXPECT_GE(t.AddEntry("xyz!!", 3, &part, &index), 0);
    EXPECT_NE(std::string::npos, DumpOf(t).find("xyz(" + std::to_string(index) + ")"));
}

TEST(HashTable, RemoveMarksDeletedAndLookupSkipsIt)
{
    HashTable t;
    int a = 1, b = 2;
    t.AddEntry("ab", &a); // slot 42
    t.AddEntry("ca", &b); // slot 82, same hash
    EXPECT_TRUE(t.RemoveEntry("ab"));
    EXPECT_FALSE(t.RemoveEntry("ab"));
    EXPECT_FALSE(t.Lookup("ab", nullptr));

    void* v = nullptr;
    ASSERT_TRUE(t.Lookup("ca", &v)); // found past the deleted slot
    EXPECT_EQ(&b, v);
    EXPECT_EQ("{ca(82), }", DumpOf(t));

    EXPECT_TRUE(t.RemoveEntry("ca", 2));
    EXPECT_TRUE(t.IsEmpty());
}

TEST(HashTable, DeletedSlotIsReusedWithoutLettingAKeyInTwice)
{
    HashTable t;
    int a = 1, b = 2, again = 3;
    t.AddEntry("ab", &a); // 42
    t.AddEntry("ca", &b); // 82
    t.RemoveEntry("ab");

    // The equal live key behind the deleted slot is still noticed.
    int index = -1;
    EXPECT_EQ(-1, t.AddEntry("ca", &again, &index));
    EXPECT_EQ(82, index);
    // A new key takes the first deleted slot of its probe sequence.
    EXPECT_EQ(42, t.AddEntry("ab", &again));
    // Without the duplication check the deleted slot is taken at once.
    t.RemoveEntry("ab");
    EXPECT_EQ(42, t.AddDupEntry("ca", 2, &again));
    EXPECT_EQ("{ca(42), ca(82), }", DumpOf(t));
}

// A table grows before a new key fills it past three quarters: the first
// time by 1000 on the second prime, as a full table used to, and later by
// doubling it.
TEST(HashTable, GrowsAtThreeQuartersFullAndKeepsEveryEntry)
{
    struct Case {
        int keys;
        int size;
        int prime2;
    } cases[] = {
        {188, 251, 127},     // 188 / 251 <= 3/4
        {189, 2267, 1129},   // 189 / 251 > 3/4
        {1700, 2267, 1129},
        {1701, 4547, 2267},
    };
    for (const Case& c : cases) {
        Inspectable<HashTable> t;
        FillDistinct(t, 0, c.keys);
        EXPECT_EQ(c.size, t.SlotCount()) << c.keys;
        EXPECT_EQ(c.prime2, t.SecondPrime()) << c.keys;
        ExpectAllFound(t, c.keys);
    }
}

TEST(HashTable, BigTableGrowsFromItsOwnSize)
{
    Inspectable<BigHashTable> t;
    FillDistinct(t, 0, 1539);
    EXPECT_EQ(2053, t.SlotCount());
    FillDistinct(t, 1539, 1540);
    EXPECT_EQ(4111, t.SlotCount());
    EXPECT_EQ(2053, t.SecondPrime());
    ExpectAllFound(t, 1540);
}

// However many names a scope gets, its table stays at most three quarters
// full, so lookups (found or not) end after a few probes.
TEST(HashTable, LoadStaysBelowThreeQuartersAsTablesGrow)
{
    Inspectable<HashTable> t;
    const int total = 20000;
    for (int i = 0; i < total; ++i) {
        ASSERT_GE(t.AddEntry(KeyNumber(i).c_str(), AsValue(i)), 0) << i;
        ASSERT_LE(4LL * (i + 1), 3LL * t.SlotCount()) << i;
    }
    ExpectAllFound(t, total);
    void* v = nullptr;
    EXPECT_FALSE(t.Lookup("absent", &v));
}

// Removed entries keep their slots until the table makes room: a table whose
// taken slots are mostly removed ones is cleaned at its size, so adding and
// removing names neither grows it without end nor uses up its free slots.
TEST(HashTable, ChurnCleansDeletedSlotsWithoutGrowing)
{
    Inspectable<HashTable> t;
    int kept = 5;
    t.AddEntry("kept", &kept);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_GE(t.AddEntry(KeyNumber(i).c_str(), AsValue(i)), 0) << i;
        ASSERT_TRUE(t.RemoveEntry(KeyNumber(i).c_str())) << i;
    }
    EXPECT_EQ(251, t.SlotCount());
    std::string dump = DumpOf(t);
    EXPECT_EQ(0u, dump.find("{kept(")) << dump;
    EXPECT_EQ(1, std::count(dump.begin(), dump.end(), ',')) << dump;
    void* v = nullptr;
    EXPECT_FALSE(t.Lookup("key9999", &v));
    EXPECT_TRUE(t.Lookup("kept", &v));
    EXPECT_EQ(&kept, v);
}

// Entries with equal keys are visited in probe order, and growing keeps that
// order (lookups of overloaded names rely on it).
TEST(HashTable, GrowthKeepsTheOrderOfEqualKeys)
{
    Inspectable<HashTable> t;
    const int copies = 12;
    int values[copies];
    for (int i = 0; i < copies; ++i)
        ASSERT_GE(t.AddDupEntry("f", 1, &values[i]), 0) << i;
    auto visited = [&t]() {
        std::vector<void*> seen;
        int nth = 0;
        void* v = nullptr;
        while (t.LookupEntries("f", 1, &v, nth))
            seen.push_back(v);
        return seen;
    };
    std::vector<void*> before = visited();
    ASSERT_EQ(static_cast<size_t>(copies), before.size());
    for (int i = 0; i < copies; ++i)
        EXPECT_EQ(&values[i], before[i]) << i;

    FillDistinct(t, 0, 5000);
    ASSERT_GT(t.SlotCount(), 4000);
    EXPECT_EQ(before, visited());
}

TEST(HashTable, GrowthKeepsDuplicatesAndSlotsOfLookup2)
{
    Inspectable<HashTable> t;
    int first = 1, second = 2;
    t.AddDupEntry("dup", 3, &first);
    t.AddDupEntry("dup", 3, &second);
    FillDistinct(t, 0, 260);
    ASSERT_EQ(2267, t.SlotCount());

    std::vector<void*> seen;
    int nth = 0;
    void* v = nullptr;
    while (t.LookupEntries("dup", 3, &v, nth))
        seen.push_back(v);
    ASSERT_EQ(2u, seen.size());
    EXPECT_NE(seen[0], seen[1]);

    int index = -1;
    ASSERT_TRUE(t.Lookup2("key7", &v, &index));
    int replacement = 99;
    t.ReplaceValue(index, &replacement);
    ASSERT_TRUE(t.Lookup("key7", &v));
    EXPECT_EQ(&replacement, v);
}

TEST(HashTable, InvalidIndexIsReportedAndChangesNothing)
{
    HashTable t;
    int a = 1, b = 2;
    int slot = t.AddEntry("a", &a);
    for (int bad : {-1, 251, 1000}) {
        testing::internal::CaptureStderr();
        t.ReplaceValue(bad, &b);
        EXPECT_EQ("HashTable: invalid index (" + std::to_string(bad) + ")\n",
                  testing::internal::GetCapturedStderr());
        EXPECT_EQ(nullptr, t.Peek(bad));
    }
    EXPECT_EQ(&a, t.Peek(slot));
    t.ReplaceValue(slot, &b);
    EXPECT_EQ(&b, t.Peek(slot));
}

// A table that cannot grow goes on filling past its load limit and reports
// overflow only when every slot is live.
TEST(HashTable, OverflowWhenTheTableCannotGrow)
{
    TinyTable t;
    // A second prime this large leaves no size that fits. With it the probe
    // step of a one-character key c is c + 1, which must not be a multiple
    // of 3 for the probes to reach every slot: "a", "c" and "d" qualify.
    t.ForceSecondPrime(INT_MAX - 100);
    EXPECT_GE(t.AddEntry("a", nullptr), 0);
    EXPECT_GE(t.AddEntry("c", nullptr), 0);
    EXPECT_GE(t.AddEntry("d", nullptr), 0);
    EXPECT_EQ(3, t.SlotCount());
    int index = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, t.AddEntry("dd", 2, nullptr, &index));
    EXPECT_EQ("HashTable overflow (key: dd)\nPanic...\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, index);
    EXPECT_EQ(3, t.SlotCount());
    std::string dump = DumpOf(t);
    EXPECT_EQ(3, std::count(dump.begin(), dump.end(), ','));
}

TEST(HashTable, KeyStringCopies)
{
    const char text[] = "hello world";
    char* whole = HashTable::KeyString(text);
    char* part = HashTable::KeyString(text, 5);
    EXPECT_STREQ("hello world", whole);
    EXPECT_STREQ("hello", part);
    EXPECT_NE(text, whole);
}

// Random adds (checked and duplicate), removals and value replacements on
// keys that collide often, from empty to well past the few slots a small
// table keeps apart, below the load that makes it grow: every answer, slot
// number and dump equals that of the plain slot array.
TEST(HashTable, AnswersAsOneSlotArrayThroughout)
{
    const char* const keys[] = {"ab", "ca", "f", "g", "ab", "key1", "x", "yz", "zy", "a"};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        HashTable table;
        SlotArrayModel model;
        int values[200];
        for (int step = 0; step < 180; ++step) {
            std::string key = keys[random() % 10];
            if (random() % 4 == 0)
                key += std::to_string(random() % 20);
            void* value = &values[step];
            int op = static_cast<int>(random() % 10);
            if (op < 4) {
                int index = -7, expected_index = -7;
                bool check = op < 2;
                int slot = check ? table.AddEntry(key.c_str(), static_cast<int>(key.size()), value, &index)
                                 : table.AddDupEntry(key.c_str(), static_cast<int>(key.size()), value, &index);
                ASSERT_EQ(model.Add(check, key, value, expected_index), slot) << seed << " " << step;
                ASSERT_EQ(expected_index, index) << seed << " " << step;
            } else if (op < 6) {
                ASSERT_EQ(model.Remove(key), table.RemoveEntry(key.c_str())) << seed << " " << step;
            } else if (op < 7) {
                int first;
                model.Entries(key, first);
                if (first >= 0) {
                    table.ReplaceValue(first, value);
                    model.Replace(first, value);
                }
            }
            int first = -1, index = -1;
            std::vector<void*> expected = model.Entries(key, first);
            std::vector<void*> seen;
            void* v = nullptr;
            for (int nth = 0; table.LookupEntries(key.c_str(), static_cast<int>(key.size()), &v, nth);)
                seen.push_back(v);
            ASSERT_EQ(expected, seen) << seed << " " << step;
            ASSERT_EQ(first >= 0, table.Lookup2(key.c_str(), &v, &index)) << seed << " " << step;
            if (first >= 0) {
                ASSERT_EQ(first, index);
                ASSERT_EQ(model.Peek(first), table.Peek(first));
            }
        }
        EXPECT_EQ(model.Dump(), DumpOf(table)) << seed;
    }
}
