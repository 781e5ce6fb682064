/*
 * Builds leaves from a text slice or a token, outputs their text escaped, re-indented or verbatim,
 * and passes names and this to the matching walker method, so a walker need not test the node's
 * class.
 */
#include "parser/Leaf.h"

#include <ostream>

#include "parser/AbstractTranslatingWalker.h"
#include "parser/AbstractTypingWalker.h"
#include "parser/Token.h"

namespace Kestrum {

Leaf::Leaf(char* pos, int len)
{
    data.leaf.position = pos;
    data.leaf.length = len;
}

Leaf::Leaf(Token& tk) : Leaf(tk.ptr, tk.len) {}

bool Leaf::IsLeaf() const { return true; }

void Leaf::Print(std::ostream& os, int, int)
{
    const char* text = GetPosition();
    const int len = GetLength();
    // Leaving here keeps text[0] below from being read when the slice is empty.
    if (len <= 0)
        return;
    if (len == 1 && text[0] == '@') {
        os << "\\@";
        return;
    }
    // Only the first character is examined, so [[ prints as \[[.
    if (text[0] == '[' || text[0] == ']')
        os << '\\';
    os.write(text, len);
}

int Leaf::Write(std::ostream& os, int indent)
{
    const char* text = GetPosition();
    const int len = GetLength();
    int newlines = 0;
    int start = 0;
    for (int i = 0; i < len; ++i) {
        if (text[i] != '\n')
            continue;
        // The newline itself is left out and PrintIndent called in its place: a, newline, b gives
        // a, PrintIndent, b, and returns 1.
        os.write(text + start, i - start);
        PrintIndent(os, indent);
        ++newlines;
        start = i + 1;
    }
    // Writes the whole text when it has no newline.
    os.write(text + start, len - start);
    return newlines;
}

void Leaf::PrintOn(std::ostream& os) const { os.write(GetPosition(), GetLength()); }

LeafName::LeafName(Token& tk) : Leaf(tk) {}

Ptree* LeafName::Translate(AbstractTranslatingWalker* w) { return w->TranslateVariable(this); }

void LeafName::Typeof(AbstractTypingWalker* w, TypeInfo& t) { w->TypeofVariable(this, t); }

LeafReserved::LeafReserved(Token& tk) : Leaf(tk) {}

LeafReserved::LeafReserved(char* pos, int len) : Leaf(pos, len) {}

LeafThis::LeafThis(Token& tk) : LeafReserved(tk) {}

int LeafThis::What() { return THIS; }

Ptree* LeafThis::Translate(AbstractTranslatingWalker* w) { return w->TranslateThis(this); }

void LeafThis::Typeof(AbstractTypingWalker* w, TypeInfo& t) { w->TypeofThis(this, t); }

}
