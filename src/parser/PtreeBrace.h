// Brace-enclosed bodies: [{ body }] lists that print and write as indented
// blocks. PtreeBlock is a compound statement, PtreeClassBody a class body.
#ifndef KESTRUM_PARSER_PTREEBRACE_H
#define KESTRUM_PARSER_PTREEBRACE_H

#include "NonLeaf.h"

namespace Kestrum {

class PtreeBrace : public NonLeaf {
public:
    PtreeBrace(Ptree* p, Ptree* q);
    // The list [ob body cb] of the opening brace, the members or statements
    // and the closing brace.
    PtreeBrace(Ptree* ob, Ptree* body, Ptree* cb);

    void Print(std::ostream& os, int indent, int depth);
    using Ptree::Write;
    int Write(std::ostream& os, int indent);
    Ptree* Translate(AbstractTranslatingWalker* w);
};

class PtreeBlock : public PtreeBrace {
public:
    PtreeBlock(Ptree* p, Ptree* q);
    PtreeBlock(Ptree* ob, Ptree* body, Ptree* cb);

    Ptree* Translate(AbstractTranslatingWalker* w);
};

class PtreeClassBody : public PtreeBrace {
public:
    PtreeClassBody(Ptree* p, Ptree* q);
    PtreeClassBody(Ptree* ob, Ptree* body, Ptree* cb);

    // Translated without base classes or metaobject when met on its own.
    Ptree* Translate(AbstractTranslatingWalker* w);
};

}

#endif
