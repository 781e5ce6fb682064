// The node classes that head expressions; each routes Translate and Typeof
// to the walker operations for its expression.
#ifndef KESTRUM_PARSER_PTREEEXPRESSIONS_H
#define KESTRUM_PARSER_PTREEEXPRESSIONS_H

#include "PtreeNodeMacros.h"

namespace Kestrum {

class Encoding;

KESTRUM_TYPED_NODE(PtreeCommaExpr)
KESTRUM_TYPED_NODE(PtreeAssignExpr)
KESTRUM_TYPED_NODE(PtreeCondExpr)
KESTRUM_TYPED_NODE(PtreeInfixExpr)
KESTRUM_TYPED_NODE(PtreePmExpr)
KESTRUM_TYPED_NODE(PtreeCastExpr)
KESTRUM_TYPED_NODE(PtreeUnaryExpr)
KESTRUM_TYPED_NODE(PtreeSizeofExpr)
KESTRUM_TYPED_NODE(PtreeNewExpr)
KESTRUM_TYPED_NODE(PtreeDeleteExpr)
KESTRUM_TYPED_NODE(PtreeArrayExpr)
KESTRUM_TYPED_NODE(PtreeFuncallExpr)
KESTRUM_TYPED_NODE(PtreePostfixExpr)
KESTRUM_TYPED_NODE(PtreeUserStatementExpr)
KESTRUM_TYPED_NODE(PtreeDotMemberExpr)
KESTRUM_TYPED_NODE(PtreeArrowMemberExpr)
KESTRUM_TYPED_NODE(PtreeParenExpr)
KESTRUM_TYPED_NODE(PtreeStaticUserStatementExpr)
KESTRUM_TYPED_NODE(PtreeThrowExpr)
KESTRUM_TYPED_NODE(PtreeTypeidExpr)
KESTRUM_TYPED_NODE(PtreeTypeofExpr)
KESTRUM_TYPED_NODE(PtreeLambdaExpr)

// A function-style cast such as T(x), with the encoded type cast to.
class PtreeFstyleCastExpr : public NonLeaf {
public:
    PtreeFstyleCastExpr(char* encType, Ptree* p, Ptree* q);
    // Deprecated: pass encType.Get() instead.
    PtreeFstyleCastExpr(Encoding& encType, Ptree* p, Ptree* q);

    int What();
    char* GetEncodedType();
    Ptree* Translate(AbstractTranslatingWalker* w);
    void Typeof(AbstractTypingWalker* w, TypeInfo& t);

private:
    char* type;
};

}

#endif
