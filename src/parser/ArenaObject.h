// Base of the classes whose objects made with new come from the arena: their
// operators new and delete go to Arena instead of the ordinary heap.
#ifndef KESTRUM_PARSER_ARENAOBJECT_H
#define KESTRUM_PARSER_ARENAOBJECT_H

#include <cstddef>
#include <new>

#include "Arena.h"

namespace Kestrum {

// Written in the C++98 subset (the headers are also compiled as C++98);
// deallocation functions never throw without saying so.
class ArenaObject {
public:
    static void* operator new(std::size_t size) { return Arena::Allocate(size); }
    static void* operator new(std::size_t, void* where) { return where; }
    // Deleting such an object runs its destructor; its memory stays in the
    // arena (or goes back to the heap when the arena is switched off).
    static void operator delete(void* p) { Arena::Release(p); }
    static void operator delete(void*, void*) {}
#ifdef __cpp_aligned_new
    static void* operator new(std::size_t size, std::align_val_t alignment)
    {
        return Arena::Allocate(size, static_cast<std::size_t>(alignment));
    }
    static void operator delete(void* p, std::align_val_t alignment)
    {
        Arena::Release(p, static_cast<std::size_t>(alignment));
    }
#endif
};

}

#endif
