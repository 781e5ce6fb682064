// Value: a metaclass for classes compared, ordered, hashed and swapped
// member by member. Built as a plug-in with ksc -mValue.
#ifndef KESTRUM_LIBRARY_VALUE_H
#define KESTRUM_LIBRARY_VALUE_H

#include <string>

#include <kestrum/Kestrum.h>

using namespace Kestrum;

class Value : public Class {
public:
    // Appends ==, !=, <, swap and, where std::hash is declared, hash_value
    // and a std::hash specialization; refuses pointer and reference members
    // unless -MValue=shallow is given.
    virtual void TranslateClass(Environment* env);

private:
    bool AcceptsMembers(Environment* env);
    std::string Comparisons();
    std::string Swap();
    std::string Hash();
};

#endif
