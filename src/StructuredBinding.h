// The types of the names of a structured binding (auto [a, b] = e), worked
// out from the type of e: the elements of an array, the elements a class
// gives by the tuple protocol (std::tuple_size and std::tuple_element), or
// the non-static data members of a class in declaration order.
#ifndef KESTRUM_STRUCTUREDBINDING_H
#define KESTRUM_STRUCTUREDBINDING_H

#include <vector>

#include "TypeInfo.h"

namespace Kestrum {

class Ptree;

class StructuredBinding {
public:
    // brackets is the [ names ] part of the declarator.
    explicit StructuredBinding(Ptree* brackets);

    // The declared names, in order.
    const std::vector<Ptree*>& Names() const { return names_; }
    // The types of the names for an initializer of type init (whose
    // references and cv codes are looked through); false, with types
    // unchanged, when they are not known.
    bool Types(TypeInfo init, std::vector<TypeInfo>& types) const;

private:
    // The types by the tuple protocol: when std::tuple_size<E>::value is
    // known and is the number of names, name i has the type
    // std::tuple_element<i, E>::type.
    bool TupleTypes(TypeInfo init, std::vector<TypeInfo>& types) const;
    // The encoded types of the non-static data members declared in the body
    // of c's definition, in order; false when one cannot be read.
    static bool DataMemberTypes(Ptree* members, std::vector<char*>& types);

    std::vector<Ptree*> names_;
};

}

#endif
