// A growable array of tree pointers, used to collect the elements of a list
// being rebuilt; All() turns it into a list.
#ifndef KESTRUM_PARSER_PTREEARRAY_H
#define KESTRUM_PARSER_PTREEARRAY_H

#include "LightObject.h"

namespace Kestrum {

class Ptree;

class PtreeArray : public LightObject {
public:
    // Up to 8 elements are held inline; a larger size allocates at once.
    PtreeArray(int size = 8);
    PtreeArray(const PtreeArray& other);
    PtreeArray& operator=(const PtreeArray& other);

    unsigned int Number() { return num; }
    // Index not below Number() is a fatal error.
    Ptree*& operator[](unsigned int index) { return Ref(index); }
    Ptree*& Ref(unsigned int index);
    // Doubles the capacity when full.
    void Append(Ptree* p);
    void Clear() { num = 0; }
    // A new list of the elements in index order; null when empty.
    Ptree* All();

private:
    enum { DefaultSize = 8 };

    void CopyFrom(const PtreeArray& other);

    unsigned int num;
    unsigned int size;
    Ptree** array;
    Ptree* default_buf[DefaultSize];
};

}

#endif
