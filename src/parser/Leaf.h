// Leaves of the parse tree: plain text slices, identifiers, and one class per
// keyword, whose kind is the keyword's token code.
#ifndef KESTRUM_PARSER_LEAF_H
#define KESTRUM_PARSER_LEAF_H

#include "Ptree.h"
#include "token-names.h"

namespace Kestrum {

struct Token;

// A leaf whose text is borrowed: it points into the source buffer or into a
// caller-owned string and is not NUL-terminated.
class Leaf : public Ptree {
public:
    Leaf(char* pos, int len);
    Leaf(Token& tk);

    bool IsLeaf() const;
    void Print(std::ostream& os, int indent, int depth);
    using Ptree::Write;
    int Write(std::ostream& os, int indent);
    void PrintOn(std::ostream& os) const;
};

// An identifier.
class LeafName : public Leaf {
public:
    LeafName(Token& tk);

    Ptree* Translate(AbstractTranslatingWalker* w);
    void Typeof(AbstractTypingWalker* w, TypeInfo& t);
};

// Base class of the keyword leaves.
class LeafReserved : public Leaf {
public:
    LeafReserved(Token& tk);
    LeafReserved(char* pos, int len);
};

// The keyword this.
class LeafThis : public LeafReserved {
public:
    LeafThis(Token& tk);

    int What();
    Ptree* Translate(AbstractTranslatingWalker* w);
    void Typeof(AbstractTypingWalker* w, TypeInfo& t);
};

#define KESTRUM_KEYWORD_LEAF(NAME, CODE) \
    class NAME : public LeafReserved { \
    public: \
        NAME(Token& tk) : LeafReserved(tk) {} \
        NAME(char* pos, int len) : LeafReserved(pos, len) {} \
        int What() { return CODE; } \
    };

KESTRUM_KEYWORD_LEAF(LeafAUTO, AUTO)
KESTRUM_KEYWORD_LEAF(LeafBOOLEAN, BOOLEAN)
KESTRUM_KEYWORD_LEAF(LeafCHAR, CHAR)
KESTRUM_KEYWORD_LEAF(LeafWCHAR, WCHAR)
KESTRUM_KEYWORD_LEAF(LeafCONST, CONST)
KESTRUM_KEYWORD_LEAF(LeafDOUBLE, DOUBLE)
KESTRUM_KEYWORD_LEAF(LeafEXTERN, EXTERN)
KESTRUM_KEYWORD_LEAF(LeafFLOAT, FLOAT)
KESTRUM_KEYWORD_LEAF(LeafFRIEND, FRIEND)
KESTRUM_KEYWORD_LEAF(LeafINLINE, INLINE)
KESTRUM_KEYWORD_LEAF(LeafINT, INT)
KESTRUM_KEYWORD_LEAF(LeafLONG, LONG)
KESTRUM_KEYWORD_LEAF(LeafMUTABLE, MUTABLE)
KESTRUM_KEYWORD_LEAF(LeafNAMESPACE, NAMESPACE)
KESTRUM_KEYWORD_LEAF(LeafPRIVATE, PRIVATE)
KESTRUM_KEYWORD_LEAF(LeafPROTECTED, PROTECTED)
KESTRUM_KEYWORD_LEAF(LeafPUBLIC, PUBLIC)
KESTRUM_KEYWORD_LEAF(LeafREGISTER, REGISTER)
KESTRUM_KEYWORD_LEAF(LeafSHORT, SHORT)
KESTRUM_KEYWORD_LEAF(LeafSIGNED, SIGNED)
KESTRUM_KEYWORD_LEAF(LeafSTATIC, STATIC)
KESTRUM_KEYWORD_LEAF(LeafUNSIGNED, UNSIGNED)
KESTRUM_KEYWORD_LEAF(LeafUSING, USING)
KESTRUM_KEYWORD_LEAF(LeafVIRTUAL, VIRTUAL)
KESTRUM_KEYWORD_LEAF(LeafVOID, VOID)
KESTRUM_KEYWORD_LEAF(LeafVOLATILE, VOLATILE)
KESTRUM_KEYWORD_LEAF(LeafUserKeyword2, UserKeyword2)
KESTRUM_KEYWORD_LEAF(LeafCONSTEXPR, CONSTEXPR)
KESTRUM_KEYWORD_LEAF(LeafTHREAD_LOCAL, THREAD_LOCAL)
KESTRUM_KEYWORD_LEAF(LeafCHAR16, CHAR16)
KESTRUM_KEYWORD_LEAF(LeafCHAR32, CHAR32)
KESTRUM_KEYWORD_LEAF(LeafCHAR8, CHAR8)

#undef KESTRUM_KEYWORD_LEAF

}

#endif
