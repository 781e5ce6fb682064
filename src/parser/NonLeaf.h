// A cons cell of the parse tree, and the base class of every special
// interior node (declarations, statements, expressions).
#ifndef KESTRUM_PARSER_NONLEAF_H
#define KESTRUM_PARSER_NONLEAF_H

#include "Ptree.h"

namespace Kestrum {

class NonLeaf : public Ptree {
public:
    NonLeaf(Ptree* head, Ptree* tail);

    bool IsLeaf() const;
    void Print(std::ostream& os, int indent, int depth);
    using Ptree::Write;
    int Write(std::ostream& os, int indent);
    void PrintOn(std::ostream& os) const;

    // Like Print, preceded by "#" and the encoded type and by "@" and the
    // encoded name where the node has them.
    void PrintWithEncodeds(std::ostream& os, int indent, int depth);

    // Writes the nesting marker and answers true when depth is beyond the
    // limit of the debugging form.
    static bool TooDeep(std::ostream& os, int depth);
};

}

#endif
