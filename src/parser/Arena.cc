#include "parser/Arena.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#ifndef KSC_ARENA
#define KSC_ARENA 1
#endif

// Under AddressSanitizer the arena marks what it has not handed out, what a
// rewind took back and what waits for reuse as unaddressable, so that a read
// of such memory is reported like a use after free.
#if defined(__SANITIZE_ADDRESS__)
#define KSC_ARENA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KSC_ARENA_POISON 1
#endif
#endif
#if KSC_ARENA && defined(KSC_ARENA_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace Kestrum {

namespace {

// LastingScope objects alive.
int lasting_scopes = 0;

// Lasting memory from the ordinary heap, never given back.
void* HeapObject(std::size_t size, std::size_t alignment)
{
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return ::operator new(size);
    return ::operator new(size, std::align_val_t(alignment));
}

char* CopyInto(char* s, const char* text, std::size_t len)
{
    if (len > 0)
        std::memcpy(s, text, len);
    s[len] = '\0';
    return s;
}

}

Arena::LastingScope::LastingScope() { ++lasting_scopes; }

Arena::LastingScope::~LastingScope() { --lasting_scopes; }

char* Arena::CopyString(const char* text, std::size_t len)
{
    return CopyInto(AllocateChars(len + 1), text, len);
}

#if KSC_ARENA

namespace {

#ifdef KSC_ARENA_POISON
void Poison(const void* p, std::size_t n)
{
    if (n > 0)
        ASAN_POISON_MEMORY_REGION(p, n);
}
void Unpoison(const void* p, std::size_t n)
{
    if (n > 0)
        ASAN_UNPOISON_MEMORY_REGION(p, n);
}
#else
void Poison(const void*, std::size_t) {}
void Unpoison(const void*, std::size_t) {}
#endif

// Blocks are 2 MiB and aligned to 2 MiB, so that the kernel can back each one
// with a single huge page: one page fault per block instead of 512, and far
// fewer TLB misses when trees are walked. Without huge pages a block is still
// faulted in with a single call. The first block is smaller and in ordinary
// pages: a small unit (and the start-up objects of every run) then does not
// keep a whole huge page resident.
const std::size_t BlockSize = std::size_t(2) << 20;
const std::size_t FirstBlockSize = std::size_t(256) << 10;
// Larger requests get a block of their own, so that a block is never left
// mostly empty.
const std::size_t LargeRequest = BlockSize / 8;

// Objects are carved from the bottom of the current block upwards, strings
// from the top downwards; the block is used up when the two meet.
char* low = nullptr;
char* high = nullptr;
char* block = nullptr;
char* block_end = nullptr;

// Trial allocation. A mark can be rewound only while the epoch it noted is
// current: a new block or an object extended in place ends that. While a
// mark is pending, lasting memory comes from the heap, so that no rewind can
// reach it.
unsigned long epoch = 0;
int depth = 0;  // marks not yet forgotten
// The lowest object address in the current block that a pending rewind may
// take back; objects from there on that are given back wait on the pending
// lists instead of going to the spare lists.
char* rewind_floor = nullptr;
std::size_t reserved = 0;

char* MapAligned(std::size_t size, std::size_t alignment, bool huge)
{
    std::size_t length = size + alignment;
    void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t aligned = (start + alignment - 1) & ~(std::uintptr_t(alignment) - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    std::size_t tail = start + length - (aligned + size);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    // Either request may be refused (no transparent huge pages, an older
    // kernel); the block then fills page by page as it is used.
#ifdef MADV_HUGEPAGE
    if (huge)
        madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    // The whole block is used anyway: fault it in with one call.
#ifdef MADV_POPULATE_WRITE
    madvise(reinterpret_cast<void*>(aligned), size, MADV_POPULATE_WRITE);
#endif
    reserved += size;
    return reinterpret_cast<char*>(aligned);
}

const std::size_t PageSize = 4096;

// A block of its own for a large or very strictly aligned request; the
// current block stays in use.
char* LargeBlock(std::size_t size, std::size_t alignment)
{
    std::size_t pages = (size + PageSize - 1) & ~(PageSize - 1);
    return MapAligned(pages, alignment > PageSize ? alignment : PageSize, true);
}

void NewBlock()
{
    bool first = block == nullptr;
    std::size_t size = first ? FirstBlockSize : BlockSize;
    block = low = MapAligned(size, first ? PageSize : BlockSize, !first);
    high = block_end = low + size;
    Poison(block, size);
    ++epoch;
    if (depth > 0)
        rewind_floor = low;
}

std::uintptr_t AlignUp(std::uintptr_t p, std::size_t alignment)
{
    return (p + alignment - 1) & ~(std::uintptr_t(alignment) - 1);
}

// Memory for one object from the bottom of the current block.
void* Bump(std::size_t size, std::size_t alignment)
{
    if (size == 0)
        size = 1;
    if (size >= LargeRequest || alignment > PageSize)
        return LargeBlock(size, alignment);
    for (;;) {
        std::uintptr_t start = AlignUp(reinterpret_cast<std::uintptr_t>(low), alignment);
        if (low != nullptr && start + size <= reinterpret_cast<std::uintptr_t>(high)) {
            low = reinterpret_cast<char*>(start + size);
            Unpoison(reinterpret_cast<void*>(start), size);
            return reinterpret_cast<void*>(start);
        }
        NewBlock();
    }
}

// Room for n characters from the top of the current block.
char* BumpChars(std::size_t n)
{
    if (n >= LargeRequest)
        return LargeBlock(n, 1);
    if (low == nullptr || static_cast<std::size_t>(high - low) < n)
        NewBlock();
    high -= n;
    Unpoison(high, n);
    return high;
}

// Objects given back by Recycle, by their size in pointers, each list linked
// through the first word of its objects. An object that a pending rewind may
// still take back waits on the pending list of its size until the last mark
// is forgotten; a rewind drops the pending objects it takes back. No object
// on a spare list lies where a pending rewind can reach, so spare objects
// serve lasting requests too.
const std::size_t SpareSizes = 9;
void* spare[SpareSizes];
void* pending[SpareSizes];

void*& Next(void* object) { return *static_cast<void**>(object); }

void Push(void*& list, void* object)
{
    Next(object) = list;
    list = object;
}

// A spare object of size bytes, or null.
void* TakeSpare(std::size_t size)
{
    std::size_t words = size / sizeof(void*);
    if (words >= SpareSizes || spare[words] == nullptr || size % sizeof(void*) != 0)
        return nullptr;
    void* p = spare[words];
    spare[words] = Next(p);
    Unpoison(p, size);
    return p;
}

// Drops from every pending list the objects at or above from in the current
// block.
void DropPendingFrom(char* from)
{
    for (std::size_t words = 0; words < SpareSizes; ++words) {
        void** link = &pending[words];
        while (*link != nullptr) {
            char* object = static_cast<char*>(*link);
            if (object >= from && object < block_end)
                *link = Next(object);
            else
                link = &Next(object);
        }
    }
}

void ReleasePending()
{
    for (std::size_t words = 0; words < SpareSizes; ++words) {
        while (pending[words] != nullptr) {
            void* object = pending[words];
            pending[words] = Next(object);
            Push(spare[words], object);
        }
    }
}

}

void* Arena::Allocate(std::size_t size)
{
    if (void* p = TakeSpare(size))
        return p;
    return Allocate(size, alignof(void*));
}

void* Arena::Allocate(std::size_t size, std::size_t alignment)
{
    if (depth > 0)
        return HeapObject(size == 0 ? 1 : size, alignment);
    return Bump(size, alignment);
}

char* Arena::AllocateChars(std::size_t n)
{
    if (depth > 0)
        return static_cast<char*>(HeapObject(n == 0 ? 1 : n, 1));
    return BumpChars(n);
}

void* Arena::AllocateRewindable(std::size_t size)
{
    if (lasting_scopes > 0)
        return Allocate(size);
    if (void* p = TakeSpare(size))
        return p;
    return Bump(size, alignof(void*));
}

char* Arena::CopyRewindableString(const char* text, std::size_t len)
{
    if (lasting_scopes > 0)
        return CopyString(text, len);
    return CopyInto(BumpChars(len + 1), text, len);
}

void Arena::Recycle(void* p, std::size_t size)
{
    std::size_t words = size / sizeof(void*);
    if (p == nullptr || words == 0 || words >= SpareSizes || size % sizeof(void*) != 0)
        return;
    // An object that a pending rewind may take back must not be handed out
    // before that is settled, or it could be handed out twice.
    char* object = static_cast<char*>(p);
    if (depth > 0 && object >= rewind_floor && object < block_end)
        Push(pending[words], p);
    else
        Push(spare[words], p);
    Poison(object + sizeof(void*), size - sizeof(void*));
}

Arena::Mark Arena::Here()
{
    if (depth++ == 0)
        rewind_floor = low;
    Mark mark = {low, high, epoch, 0};
    return mark;
}

void Arena::Rewind(const Mark& mark)
{
    if (mark.epoch != epoch)
        return;
    DropPendingFrom(mark.low);
    Poison(mark.low, static_cast<std::size_t>(low - mark.low));
    Poison(high, static_cast<std::size_t>(mark.high - high));
    low = mark.low;
    high = mark.high;
}

void Arena::Forget(const Mark&)
{
    if (--depth == 0) {
        rewind_floor = nullptr;
        ReleasePending();
    }
}

bool Arena::Extend(void* p, std::size_t old_size, std::size_t new_size)
{
    char* start = static_cast<char*>(p);
    if (start + old_size != low || new_size > static_cast<std::size_t>(high - start))
        return false;
    Unpoison(low, new_size - old_size);
    low = start + new_size;
    ++epoch;
    return true;
}

void Arena::Release(void*) {}

void Arena::Release(void*, std::size_t) {}

bool Arena::Enabled() { return true; }

std::size_t Arena::BytesReserved() { return reserved; }

#else

namespace {

// With the arena off, the rewindable memory allocated while a mark is
// pending is logged, and a rewind really frees it, so that the sanitizers
// see any later use. Nothing is freed otherwise while a mark is pending: the
// log must not name freed memory.
struct Logged {
    void* p;
    std::size_t alignment;
};
std::vector<Logged> logged;
unsigned long epoch = 0;
int depth = 0;

void Free(void* p, std::size_t alignment)
{
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(p);
    else
        ::operator delete(p, std::align_val_t(alignment));
}

void* Log(void* p, std::size_t alignment)
{
    if (depth > 0)
        logged.push_back(Logged{p, alignment});
    return p;
}

}

void* Arena::Allocate(std::size_t size)
{
    return Allocate(size, alignof(void*));
}

void* Arena::Allocate(std::size_t size, std::size_t alignment)
{
    return HeapObject(size, alignment);
}

char* Arena::AllocateChars(std::size_t n)
{
    return static_cast<char*>(::operator new(n));
}

void* Arena::AllocateRewindable(std::size_t size)
{
    if (lasting_scopes > 0)
        return Allocate(size);
    return Log(HeapObject(size, alignof(void*)), alignof(void*));
}

char* Arena::CopyRewindableString(const char* text, std::size_t len)
{
    if (lasting_scopes > 0)
        return CopyString(text, len);
    return CopyInto(static_cast<char*>(Log(::operator new(len + 1), 1)), text, len);
}

bool Arena::Extend(void*, std::size_t, std::size_t) { return false; }

void Arena::Recycle(void* p, std::size_t)
{
    if (depth == 0)
        ::operator delete(p);
}

Arena::Mark Arena::Here()
{
    ++depth;
    Mark mark = {nullptr, nullptr, epoch, logged.size()};
    return mark;
}

void Arena::Rewind(const Mark& mark)
{
    if (mark.epoch != epoch)
        return;
    for (std::size_t i = mark.logged; i < logged.size(); ++i)
        Free(logged[i].p, logged[i].alignment);
    logged.resize(mark.logged);
}

void Arena::Forget(const Mark&)
{
    if (--depth == 0)
        logged.clear();
}

void Arena::Release(void* p)
{
    if (depth == 0)
        ::operator delete(p);
}

void Arena::Release(void* p, std::size_t alignment)
{
    if (depth == 0)
        Free(p, alignment);
}

bool Arena::Enabled() { return false; }

std::size_t Arena::BytesReserved() { return 0; }

#endif

}
