// All node classes of the parse tree, for code that builds or walks trees.
#ifndef KESTRUM_PARSER_PTREENODES_H
#define KESTRUM_PARSER_PTREENODES_H

#include "DupLeaf.h"
#include "Leaf.h"
#include "NonLeaf.h"
#include "Ptree.h"
#include "PtreeBrace.h"
#include "PtreeAsWritten.h"
#include "PtreeDeclarations.h"
#include "PtreeDeclarator.h"
#include "PtreeExpressions.h"
#include "PtreeKinds.h"
#include "PtreeStatements.h"

#endif
