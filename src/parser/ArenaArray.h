// Arrays of plain records in the arena: the slot arrays of hash tables and
// the entry arrays of member lists, which live as long as their owners.
#ifndef KESTRUM_PARSER_ARENAARRAY_H
#define KESTRUM_PARSER_ARENAARRAY_H

#include <cstddef>
#include <new>

#include "parser/Arena.h"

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

// A larger copy of an array whose first used records are kept; the old array
// is left as it is (its owner may still be reading it).
template <class T>
T* GrowArenaArray(const T* old, std::size_t used, std::size_t size)
{
    T* a = NewArenaArray<T>(size);
    for (std::size_t i = 0; i < used; ++i)
        a[i] = old[i];
    return a;
}

}

#endif
