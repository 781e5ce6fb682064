// The node classes that head statements; each routes Translate to the
// walker operation for its statement.
#ifndef KESTRUM_PARSER_PTREESTATEMENTS_H
#define KESTRUM_PARSER_PTREESTATEMENTS_H

#include "parser/PtreeNodeMacros.h"

namespace Kestrum {

// Declares one class per kind of statement, each a list cell whose What() and Translate() are its
// only additions to NonLeaf. The macro only declares those two methods, so each class also needs a
// matching KESTRUM_DEFINE_TRANSLATED_NODE line in a source file to link.
KESTRUM_TRANSLATED_NODE(PtreeIfStatement)
KESTRUM_TRANSLATED_NODE(PtreeSwitchStatement)
KESTRUM_TRANSLATED_NODE(PtreeWhileStatement)
KESTRUM_TRANSLATED_NODE(PtreeDoStatement)
KESTRUM_TRANSLATED_NODE(PtreeForStatement)
KESTRUM_TRANSLATED_NODE(PtreeBreakStatement)
KESTRUM_TRANSLATED_NODE(PtreeContinueStatement)
KESTRUM_TRANSLATED_NODE(PtreeReturnStatement)
KESTRUM_TRANSLATED_NODE(PtreeGotoStatement)
KESTRUM_TRANSLATED_NODE(PtreeCaseStatement)
KESTRUM_TRANSLATED_NODE(PtreeDefaultStatement)
KESTRUM_TRANSLATED_NODE(PtreeLabelStatement)
KESTRUM_TRANSLATED_NODE(PtreeExprStatement)
KESTRUM_TRANSLATED_NODE(PtreeTryStatement)
KESTRUM_TRANSLATED_NODE(PtreeRangeForStatement)
KESTRUM_TRANSLATED_NODE(PtreeInitCondition)

}

#endif
