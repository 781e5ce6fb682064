// A growable array of class metaobjects: the list of all classes and the
// results of subclass queries.
#ifndef KESTRUM_CLASSARRAY_H
#define KESTRUM_CLASSARRAY_H

#include "parser/LightObject.h"

namespace Kestrum {

class Class;

class ClassArray : public LightObject {
public:
    // Empty, with room for s metaobjects (1 when s is 0 or less).
    ClassArray(int s = 16);
    // The number of metaobjects.
    unsigned Number();
    // Entry i; an index past the end is a fatal error.
    Class*& Ref(unsigned i);
    Class*& operator[](unsigned i);
    // Adds c at the end.
    void Append(Class* c);
    // Empties the array.
    void Clear();

private:
    unsigned num;
    unsigned size;
    Class** array;
};

}

#endif
