#include "parser/Arena.h"
#include "parser/ArenaArray.h"
#include "parser/LightObject.h"
#include "parser/Object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Kestrum::Arena;

namespace {

bool AlignedTo(const void* p, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// A block of memory filled with a pattern that tells blocks apart.
struct Filled {
    unsigned char* p;
    std::size_t size;
    unsigned char mark;
};

void Fill(const Filled& f)
{
    std::memset(f.p, f.mark, f.size);
}

bool Intact(const Filled& f)
{
    for (std::size_t i = 0; i < f.size; ++i)
        if (f.p[i] != f.mark)
            return false;
    return true;
}

struct Counted : Kestrum::LightObject {
    explicit Counted(int& destroyed) : destroyed_(destroyed) {}
    ~Counted() { ++destroyed_; }
    int& destroyed_;
    double payload[3] = {1, 2, 3};
};

struct Service : Kestrum::Object {
    long values[5] = {5, 4, 3, 2, 1};
};

}

// Objects and strings of every size, taken in turn, past the end of several
// blocks and with requests large enough for a block of their own: each one
// keeps what was written into it, objects stay aligned for pointers.
TEST(Arena, AllocationsNeverOverlap)
{
    const std::size_t sizes[] = {1, 7, 8, 9, 24, 40, 100, 4096, 70000, 300000};
    std::vector<Filled> blocks;
    for (int round = 0; round < 40; ++round) {
        for (std::size_t size : sizes) {
            unsigned char mark = static_cast<unsigned char>(blocks.size() * 37 + 1);
            void* object = Arena::Allocate(size);
            ASSERT_NE(nullptr, object);
            EXPECT_TRUE(AlignedTo(object, alignof(void*))) << size;
            blocks.push_back({static_cast<unsigned char*>(object), size, mark});
            Fill(blocks.back());
            char* chars = Arena::AllocateChars(size % 1000 + 1);
            ASSERT_NE(nullptr, chars);
            blocks.push_back({reinterpret_cast<unsigned char*>(chars), size % 1000 + 1,
                              static_cast<unsigned char>(mark + 1)});
            Fill(blocks.back());
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        ASSERT_TRUE(Intact(blocks[i])) << "block " << i << " of " << blocks[i].size << " bytes";
}

TEST(Arena, StricterAlignmentIsHonoured)
{
    for (std::size_t alignment : {16u, 64u, 4096u, 8u << 20}) {
        Arena::AllocateChars(3);  // leave the free space unaligned
        void* p = Arena::Allocate(24, alignment);
        EXPECT_TRUE(AlignedTo(p, alignment)) << alignment;
    }
}

TEST(Arena, CopyStringCopiesAndTerminates)
{
    const char text[] = "operator delete[] and more";
    struct Case {
        std::size_t len;
        const char* expected;
    } cases[] = {{0, ""}, {8, "operator"}, {17, "operator delete[]"}};
    for (const Case& c : cases) {
        char* copy = Arena::CopyString(text, c.len);
        EXPECT_STREQ(c.expected, copy);
        EXPECT_NE(text, copy);
    }
}

// Objects of both root classes come from the arena when it is on; deleting
// one runs its destructor, and its memory is not handed out again.
TEST(Arena, RootClassesAllocateThroughIt)
{
    std::size_t before = Arena::BytesReserved();
    int destroyed = 0;
    Counted* counted = new Counted(destroyed);
    Service* service = new Service;
    EXPECT_EQ(2.0, counted->payload[1]);
    EXPECT_EQ(1, service->values[4]);
    EXPECT_TRUE(AlignedTo(counted, alignof(Counted)));
    EXPECT_TRUE(AlignedTo(service, alignof(Service)));
    delete counted;
    EXPECT_EQ(1, destroyed);
    Counted* again = new Counted(destroyed);
    if (Arena::Enabled()) {
        EXPECT_NE(static_cast<void*>(counted), static_cast<void*>(again));
        EXPECT_GE(Arena::BytesReserved(), before);
        EXPECT_GT(Arena::BytesReserved(), 0u);
    } else {
        EXPECT_EQ(0u, Arena::BytesReserved());
    }
    delete service;
}

// Only the last object allocated grows where it stands, and only within its
// block; what is allocated next lies beyond the grown object.
TEST(Arena, ExtendGrowsOnlyTheLastObjectInPlace)
{
    char* first = static_cast<char*>(Arena::Allocate(32));
    char* last = static_cast<char*>(Arena::Allocate(16));
    EXPECT_FALSE(Arena::Extend(first, 32, 64));
    if (!Arena::Enabled()) {
        EXPECT_FALSE(Arena::Extend(last, 16, 48));
        return;
    }
    EXPECT_FALSE(Arena::Extend(last, 16, std::size_t(64) << 20));
    ASSERT_TRUE(Arena::Extend(last, 16, 48));
    std::memset(last, 0x5a, 48);
    char* next = static_cast<char*>(Arena::Allocate(8));
    EXPECT_TRUE(next >= last + 48 || next + 8 <= last);
    EXPECT_FALSE(Arena::Extend(last, 48, 96));
}

// An object given back is handed out again for the next request of its size
// only; with the arena off it goes back to the heap.
TEST(Arena, RecycledObjectIsReusedForItsSizeOnly)
{
    void* cell = Arena::Allocate(24);
    Arena::Recycle(cell, 24);
    if (!Arena::Enabled())
        return;
    void* other = Arena::Allocate(32);
    EXPECT_NE(cell, other);
    EXPECT_EQ(cell, Arena::Allocate(24));
    EXPECT_NE(cell, Arena::Allocate(24));
}

namespace {

struct Record {
    void* pointer;
    int number;
};

}

// A grown array keeps its used records and has value-initialised records
// after them, whether it grew where it stood (it was the last allocation) or
// was copied (something was allocated after it); a copied-from array is left
// as it was.
TEST(ArenaArray, GrowKeepsRecordsAndClearsTheRest)
{
    for (bool allocate_between : {false, true}) {
        SCOPED_TRACE(allocate_between ? "copied" : "in place");
        Record* old = Kestrum::NewArenaArray<Record>(4);
        for (int i = 0; i < 4; ++i)
            old[i] = Record{&old[i], i + 1};
        if (allocate_between)
            Arena::Allocate(8);
        Record* grown = Kestrum::GrowArenaArray(old, 3, 4, 20);
        if (Arena::Enabled()) {
            EXPECT_EQ(grown == old, !allocate_between);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(grown[i].number, i + 1);
            EXPECT_EQ(grown[i].pointer, &old[i]);
        }
        for (int i = grown == old ? 4 : 3; i < 20; ++i) {
            EXPECT_EQ(grown[i].number, 0) << i;
            EXPECT_EQ(grown[i].pointer, nullptr) << i;
        }
        if (grown != old) {
            EXPECT_EQ(old[3].number, 4);
        }
    }
}

// What is allocated after a mark is handed out again once the mark is
// rewound, inner marks first; with the arena off it is freed, which the
// sanitizer build checks.
TEST(ArenaMark, RewindTakesBackWhatWasAllocatedSince)
{
    Arena::Mark outer = Arena::Here();
    void* first = Arena::AllocateRewindable(24);
    char* text = Arena::CopyRewindableString("0123456789", 9);
    Arena::Mark inner = Arena::Here();
    void* second = Arena::AllocateRewindable(24);
    Arena::Rewind(inner);
    Arena::Forget(inner);
    void* again = Arena::AllocateRewindable(24);
    if (Arena::Enabled()) {
        EXPECT_EQ(again, second);
    }
    std::memset(again, 1, 24);
    std::memset(text, 2, 10);
    std::memset(first, 3, 24);
    Arena::Rewind(outer);
    Arena::Forget(outer);
    void* after = Arena::AllocateRewindable(24);
    if (Arena::Enabled()) {
        EXPECT_EQ(after, first);
    }
}

namespace {

// Lasting memory of every kind, made while a mark is pending.
std::vector<Filled> MakeLasting(unsigned char mark)
{
    std::vector<Filled> made;
    made.push_back({static_cast<unsigned char*>(Arena::Allocate(24)), 24, mark});
    made.push_back({static_cast<unsigned char*>(Arena::Allocate(40, 64)), 40, mark});
    made.push_back({reinterpret_cast<unsigned char*>(Arena::AllocateChars(13)), 13, mark});
    made.push_back({reinterpret_cast<unsigned char*>(Arena::CopyString("lasting", 7)), 7, mark});
    made.push_back({reinterpret_cast<unsigned char*>(new Service), sizeof(Service), mark});
    {
        Arena::LastingScope lasting;
        made.push_back({static_cast<unsigned char*>(Arena::AllocateRewindable(24)), 24, mark});
        made.push_back({reinterpret_cast<unsigned char*>(Arena::CopyRewindableString("kept", 4)), 4, mark});
    }
    return made;
}

}

// Lasting memory made under a mark (a table a lexer creates on demand, what
// a metaclass keeps when it is loaded during a trial) is never taken back:
// after the rewind, rewindable requests that reuse the rewound space leave
// it intact. The sanitizer build with the arena on also reports any read of
// rewound memory.
TEST(ArenaMark, LastingMemoryOutlivesARewind)
{
    Arena::AllocateRewindable(8);  // the mark is not at a block's start
    Arena::Mark mark = Arena::Here();
    Arena::AllocateRewindable(24);
    std::vector<Filled> lasting = MakeLasting(0x4c);
    for (const Filled& f : lasting)
        Fill(f);
    Arena::AllocateRewindable(24);
    Arena::Rewind(mark);
    Arena::Forget(mark);
    for (int i = 0; i < 64; ++i)
        std::memset(Arena::AllocateRewindable(24), 0, 24);
    std::memset(Arena::CopyRewindableString("0123456789abcdef", 16), 0, 16);
    for (std::size_t i = 0; i < lasting.size(); ++i)
        ASSERT_TRUE(Intact(lasting[i])) << "lasting object " << i;
}

// A mark is no longer rewound once an older object grew in place: what was
// allocated stays intact and is not handed out again.
TEST(ArenaMark, InPlaceGrowthKeepsWhatWasAllocated)
{
    char* older = static_cast<char*>(Arena::AllocateRewindable(16));
    Arena::Mark mark = Arena::Here();
    if (!Arena::Extend(older, 16, 64)) {
        Arena::Forget(mark);
        return;  // arena off: nothing grows in place
    }
    std::memset(older, 0x6b, 64);
    Arena::Rewind(mark);
    Arena::Forget(mark);
    char* next = static_cast<char*>(Arena::AllocateRewindable(64));
    std::memset(next, 0, 64);
    for (std::size_t i = 0; i < 64; ++i)
        ASSERT_EQ(older[i], 0x6b) << i;
}

// An object given back while a rewind may still take it back waits: once
// the mark is forgotten it is handed out again from the spare list, once the
// mark is rewound it is dropped from there (the rewound arena hands its
// memory out instead); either way only once. An object older than the mark
// is handed out again at once.
TEST(ArenaMark, RecycleWaitsForObjectsMadeUnderAMark)
{
    for (bool rewind : {false, true}) {
        SCOPED_TRACE(rewind ? "rewound" : "kept");
        void* older = Arena::AllocateRewindable(24);
        Arena::Mark mark = Arena::Here();
        void* recent = Arena::AllocateRewindable(24);
        Arena::Recycle(recent, 24);
        Arena::Recycle(older, 24);
        void* reused = Arena::AllocateRewindable(24);
        void* fresh = Arena::AllocateRewindable(24);
        if (rewind)
            Arena::Rewind(mark);
        Arena::Forget(mark);
        if (!Arena::Enabled())
            continue;
        EXPECT_EQ(reused, older);
        EXPECT_NE(fresh, recent);
        // Handed out once: from the spare list, or by the rewound arena.
        void* next = Arena::AllocateRewindable(24);
        void* then = Arena::AllocateRewindable(24);
        EXPECT_EQ(next, recent);
        EXPECT_NE(then, recent);
        EXPECT_NE(then, older);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// With the arena on, the sanitizer build reports a read of memory that a
// rewind took back, as it would a use after free: that is what makes it
// find a lasting object wrongly made in rewindable memory.
TEST(ArenaMarkDeathTest, ReadOfRewoundMemoryIsReported)
{
    if (!Arena::Enabled())
        GTEST_SKIP() << "the arena is off: rewound memory is freed, and reported as such";
    EXPECT_DEATH(
        {
            Arena::Mark mark = Arena::Here();
            char* taken = static_cast<char*>(Arena::AllocateRewindable(32));
            std::memset(taken, 1, 32);
            Arena::Rewind(mark);
            Arena::Forget(mark);
            volatile char c = taken[8];
            (void)c;
        },
        "use-after-poison");
}
#endif
