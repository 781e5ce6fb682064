/*
 * Copies one or two slices into one new buffer, which becomes the leaf's text.
 */
#include "parser/DupLeaf.h"

#include <cstring>
#include <ostream>

namespace Kestrum {

DupLeaf::DupLeaf(const char* str, int len) : DupLeaf(str, len, nullptr, 0) {}

DupLeaf::DupLeaf(const char* str1, int len1, const char* str2, int len2) : Leaf(nullptr, len1 + len2)
{
    // No NUL is added: the text ends at the leaf's length.
    char* copy = new char[len1 + len2 > 0 ? len1 + len2 : 1];
    if (len1 > 0)
        std::memcpy(copy, str1, len1);
    // The one-slice constructor passes null here, which memcpy must not get even for zero bytes.
    if (len2 > 0)
        std::memcpy(copy + len1, str2, len2);
    data.leaf.position = copy;
}

void DupLeaf::Print(std::ostream& os, int, int)
{
    const char* text = GetPosition();
    const int len = GetLength();
    if (len == 1 && text[0] == '@') {
        os << "\\@";
        return;
    }
    os << '`';
    for (int i = 0; i < len; ++i) {
        // The text a[0] comes out as `a\[0\]`.
        if (text[i] == '[' || text[i] == ']')
            os << '\\';
        os << text[i];
    }
    os << '`';
}

}
