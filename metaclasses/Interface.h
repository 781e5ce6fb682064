// Interface: a metaclass for abstract classes that declare pure virtual
// member functions and nothing else; adds a virtual destructor. Built as a
// plug-in with ksc -mInterface.
#ifndef KESTRUM_LIBRARY_INTERFACE_H
#define KESTRUM_LIBRARY_INTERFACE_H

#include <kestrum/Kestrum.h>

using namespace Kestrum;

class Interface : public Class {
public:
    // Reports each data member and each member function that is not pure
    // virtual at its declaration; appends a public virtual destructor unless
    // the class declares a destructor (which must then be virtual).
    virtual void TranslateClass(Environment* env);

private:
    // Checks one member of the class's own; true for a destructor.
    bool CheckMember(Environment* env, Member& m);
    void Report(Environment* env, const char* message, Member& m);
};

#endif
