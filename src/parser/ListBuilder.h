// Builds a list by appending at its end through the last cell, so that a list
// of n elements costs time in proportion to n.
#ifndef KESTRUM_PARSER_LISTBUILDER_H
#define KESTRUM_PARSER_LISTBUILDER_H

namespace Kestrum {

class Ptree;

class ListBuilder {
public:
    ListBuilder() : head_(0), last_(0) {}
    // Continues an existing list (its cells are then shared and extended).
    explicit ListBuilder(Ptree* list);

    // Adds one element.
    void Append(Ptree* element);
    // Adds the elements of list, whose cells become part of this list.
    void Splice(Ptree* list);

    Ptree* Get() const { return head_; }

private:
    Ptree* head_;
    Ptree* last_;
};

}

#endif
