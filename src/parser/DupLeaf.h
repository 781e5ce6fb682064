// A leaf that owns a private heap copy of its text (generated code, text
// joined from several pieces). The copy is never freed.
#ifndef KESTRUM_PARSER_DUPLEAF_H
#define KESTRUM_PARSER_DUPLEAF_H

#include "Leaf.h"

namespace Kestrum {

class DupLeaf : public Leaf {
public:
    DupLeaf(const char* str, int len);
    // The concatenation of the two slices.
    DupLeaf(const char* str1, int len1, const char* str2, int len2);

    void Print(std::ostream& os, int indent, int depth);
};

}

#endif
