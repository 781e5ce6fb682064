// Bump allocator for the translator's heap objects (trees, leaves, encodings,
// scopes, bindings, type descriptors, member lists), which live until the
// process exits: memory comes from large blocks and is not given back to the
// system, though a failed trial parse may take back the trees it built.
#ifndef KESTRUM_PARSER_ARENA_H
#define KESTRUM_PARSER_ARENA_H

#include <cstddef>

namespace Kestrum {

class Arena {
public:
    // Lasting memory, the default for every object: never taken back by a
    // rewind, whatever marks are pending. Memory for one object, aligned for
    // any type whose alignment is at most that of a pointer (the
    // translator's objects hold nothing wider).
    static void* Allocate(std::size_t size);
    // Memory for one object with a stricter alignment (a power of two).
    static void* Allocate(std::size_t size, std::size_t alignment);
    // Room for n characters, without alignment.
    static char* AllocateChars(std::size_t n);
    // A NUL-terminated copy of the first len characters of text.
    static char* CopyString(const char* text, std::size_t len);

    // Rewindable memory, for parse trees and the encodings that hang on
    // them only: a rewind takes back what was allocated here since its mark.
    // Nothing that outlives the reading that made it may live here, so
    // whatever is kept elsewhere (tables, lists, caches, statics) stays in
    // lasting memory. Inside a LastingScope these are lasting too.
    static void* AllocateRewindable(std::size_t size);
    static char* CopyRewindableString(const char* text, std::size_t len);

    // Gives back an object of size bytes from Allocate or AllocateRewindable
    // that nothing refers to any more: the next request of the same size may
    // reuse it (with the arena switched off it goes back to the heap, unless
    // a mark is pending).
    static void Recycle(void* p, std::size_t size);
    // Lets the last object allocated, p of old_size bytes, grow to new_size
    // bytes where it stands; false (and nothing changed) when p is not the
    // last object, there is no room, or objects do not come from the arena.
    static bool Extend(void* p, std::size_t old_size, std::size_t new_size);
    // Gives back memory from Allocate: nothing to do with the arena on; the
    // object simply stays where it is until the process exits. With the
    // arena off it goes back to the heap, unless a mark is pending.
    static void Release(void* p);
    static void Release(void* p, std::size_t alignment);

    // Trial allocation, for a parser that may abandon what it has read. Here
    // notes where the arena stands; Rewind takes back the rewindable memory
    // allocated since, which nothing may refer to any more, unless that is
    // no longer possible (a new block was started or an object was extended
    // in place since), in which case it simply stays; Forget ends the mark.
    // Marks nest: each Here is matched by one Forget, innermost first.
    struct Mark {
        char* low;
        char* high;
        unsigned long epoch;
        std::size_t logged;
    };
    static Mark Here();
    static void Rewind(const Mark& mark);
    static void Forget(const Mark& mark);

    // While one is alive, trees are made in lasting memory too: for code
    // that runs inside a trial reading but keeps what it builds (the lexer's
    // comment list, a metaclass loaded when its declaration is read).
    class LastingScope {
    public:
        LastingScope();
        ~LastingScope();

    private:
        LastingScope(const LastingScope&);
        LastingScope& operator=(const LastingScope&);
    };

    // True when objects come from the arena, false when the build falls back
    // to the ordinary heap (sanitizer builds, so that overflows of single
    // objects stay visible).
    static bool Enabled();
    // Bytes taken from the system for blocks so far.
    static std::size_t BytesReserved();
};

}

#endif
