// Macros that declare (in headers) and define (in sources) the node classes
// whose only behaviour is their kind code and their walker dispatch.
#ifndef KESTRUM_PARSER_PTREENODEMACROS_H
#define KESTRUM_PARSER_PTREENODEMACROS_H

#include "NonLeaf.h"
#include "PtreeKinds.h"

// A node with its own kind and Translate.
#define KESTRUM_TRANSLATED_NODE(NAME) \
    class NAME : public NonLeaf { \
    public: \
        NAME(Ptree* p, Ptree* q = 0) : NonLeaf(p, q) {} \
        int What(); \
        Ptree* Translate(AbstractTranslatingWalker* w); \
    };

// An expression node: its own kind, Translate and Typeof.
#define KESTRUM_TYPED_NODE(NAME) \
    class NAME : public NonLeaf { \
    public: \
        NAME(Ptree* p, Ptree* q = 0) : NonLeaf(p, q) {} \
        int What(); \
        Ptree* Translate(AbstractTranslatingWalker* w); \
        void Typeof(AbstractTypingWalker* w, TypeInfo& t); \
    };

#define KESTRUM_DEFINE_TRANSLATED_NODE(NAME, KIND, OPERATION) \
    int NAME::What() { return KIND; } \
    Ptree* NAME::Translate(AbstractTranslatingWalker* w) { return w->OPERATION(this); }

// The walker operations are Translate and Typeof followed by SUFFIX.
#define KESTRUM_DEFINE_TYPED_NODE(NAME, KIND, SUFFIX) \
    KESTRUM_DEFINE_TRANSLATED_NODE(NAME, KIND, Translate##SUFFIX) \
    void NAME::Typeof(AbstractTypingWalker* w, TypeInfo& t) { w->Typeof##SUFFIX(this, t); }

#endif
