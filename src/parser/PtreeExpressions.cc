/*
 * Defines What, Translate and Typeof for the expression nodes by double dispatch: the caller hands
 * a node a walker, and the node calls back the walker operation for its own class, passing itself.
 * Most classes get all three methods from one macro line. The function-style cast also carries an
 * encoded type, so its constructors and accessor are written out.
 */
#include "parser/PtreeExpressions.h"

#include "parser/AbstractTranslatingWalker.h"
#include "parser/AbstractTypingWalker.h"
#include "parser/Encoding.h"
#include "parser/deprecated.h"

namespace Kestrum {

// For this node What() answers ntCommaExpr, Translate(w) returns w->TranslateComma(this), and
// Typeof(w, t) calls w->TypeofComma(this, t).
KESTRUM_DEFINE_TYPED_NODE(PtreeCommaExpr, ntCommaExpr, Comma)
KESTRUM_DEFINE_TYPED_NODE(PtreeAssignExpr, ntAssignExpr, Assign)
KESTRUM_DEFINE_TYPED_NODE(PtreeCondExpr, ntCondExpr, Cond)
KESTRUM_DEFINE_TYPED_NODE(PtreeInfixExpr, ntInfixExpr, Infix)
KESTRUM_DEFINE_TYPED_NODE(PtreePmExpr, ntPmExpr, Pm)
KESTRUM_DEFINE_TYPED_NODE(PtreeCastExpr, ntCastExpr, Cast)
KESTRUM_DEFINE_TYPED_NODE(PtreeUnaryExpr, ntUnaryExpr, Unary)
KESTRUM_DEFINE_TYPED_NODE(PtreeSizeofExpr, ntSizeofExpr, Sizeof)
KESTRUM_DEFINE_TYPED_NODE(PtreeNewExpr, ntNewExpr, New)
KESTRUM_DEFINE_TYPED_NODE(PtreeDeleteExpr, ntDeleteExpr, Delete)
KESTRUM_DEFINE_TYPED_NODE(PtreeArrayExpr, ntArrayExpr, Array)
KESTRUM_DEFINE_TYPED_NODE(PtreeFuncallExpr, ntFuncallExpr, Funcall)
KESTRUM_DEFINE_TYPED_NODE(PtreePostfixExpr, ntPostfixExpr, Postfix)
KESTRUM_DEFINE_TYPED_NODE(PtreeUserStatementExpr, ntUserStatementExpr, UserStatement)
KESTRUM_DEFINE_TYPED_NODE(PtreeDotMemberExpr, ntDotMemberExpr, DotMember)
KESTRUM_DEFINE_TYPED_NODE(PtreeArrowMemberExpr, ntArrowMemberExpr, ArrowMember)
KESTRUM_DEFINE_TYPED_NODE(PtreeParenExpr, ntParenExpr, Paren)
KESTRUM_DEFINE_TYPED_NODE(PtreeStaticUserStatementExpr, ntStaticUserStatementExpr, StaticUserStatement)
KESTRUM_DEFINE_TYPED_NODE(PtreeThrowExpr, ntThrowExpr, Throw)
KESTRUM_DEFINE_TYPED_NODE(PtreeTypeidExpr, ntTypeidExpr, Typeid)
KESTRUM_DEFINE_TYPED_NODE(PtreeTypeofExpr, ntTypeofExpr, Typeof)
KESTRUM_DEFINE_TYPED_NODE(PtreeLambdaExpr, ntLambdaExpr, Lambda)

PtreeFstyleCastExpr::PtreeFstyleCastExpr(char* encType, Ptree* p, Ptree* q) : NonLeaf(p, q), type(encType) {}

PtreeFstyleCastExpr::PtreeFstyleCastExpr(Encoding& encType, Ptree* p, Ptree* q) : NonLeaf(p, q), type(nullptr)
{
    Deprecated("PtreeFstyleCastExpr::PtreeFstyleCastExpr(Encoding& encType, Ptree* p, Ptree* q)",
               "PtreeFstyleCastExpr(encType.Get(), p, q)");
    // Takes the same pointer the replacement call would pass, so both constructors leave the node
    // with the same encoding.
    type = encType.Get();
}

// The class is declared by hand for its type field, but its dispatch is the common one. Its kind
// name has no Expr suffix.
KESTRUM_DEFINE_TYPED_NODE(PtreeFstyleCastExpr, ntFstyleCast, FstyleCast)

char* PtreeFstyleCastExpr::GetEncodedType() { return type; }

}
