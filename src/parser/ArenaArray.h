// Arrays of plain records in the arena: the slot arrays of hash tables and
// the entry arrays of member lists, which live as long as their owners.
#ifndef KESTRUM_PARSER_ARENAARRAY_H
#define KESTRUM_PARSER_ARENAARRAY_H

#include <cstddef>
#include <new>

#include "Arena.h"

namespace Kestrum {

// n value-initialised records (null pointers, zeros, false) of a type
// aligned no more strictly than a pointer; throws std::bad_alloc when n
// records cannot be addressed or no memory is left.
template <class T>
T* NewArenaArray(std::size_t n)
{
    if (n > static_cast<std::size_t>(-1) / sizeof(T))
        throw std::bad_alloc();
    T* a = static_cast<T*>(Arena::Allocate(n == 0 ? 1 : n * sizeof(T)));
    for (std::size_t i = 0; i < n; ++i)
        new (a + i) T();
    return a;
}

// The array grown from capacity to size records, of which the first used are
// kept: extended where it stands when nothing was allocated after it, else a
// larger copy, the old array being left as it is (its owner may still be
// reading it). A null old array has capacity 0.
template <class T>
T* GrowArenaArray(T* old, std::size_t used, std::size_t capacity, std::size_t size)
{
    if (size > static_cast<std::size_t>(-1) / sizeof(T))
        throw std::bad_alloc();
    if (old != 0 && Arena::Extend(old, capacity * sizeof(T), size * sizeof(T))) {
        for (std::size_t i = capacity; i < size; ++i)
            new (old + i) T();
        return old;
    }
    T* a = NewArenaArray<T>(size);
    for (std::size_t i = 0; i < used; ++i)
        a[i] = old[i];
    return a;
}

}

#endif
