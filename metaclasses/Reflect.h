// Reflect: a metaclass that gives its classes a static description of their
// data members and bases, a field visitor, operator<< and JSON writing and
// reading. Built as a plug-in with ksc -mReflect.
#ifndef KESTRUM_LIBRARY_REFLECT_H
#define KESTRUM_LIBRARY_REFLECT_H

#include <kestrum/Kestrum.h>

using namespace Kestrum;

class Reflect : public Class {
public:
    // Appends the description, for_each_field, operator<<, write_json,
    // to_json and from_json; writes the support code into the unit.
    virtual void TranslateClass(Environment* env);
};

#endif
