// All node classes of the parse tree, for code that builds or walks trees.
#ifndef KESTRUM_PARSER_PTREENODES_H
#define KESTRUM_PARSER_PTREENODES_H

#include "parser/DupLeaf.h"
#include "parser/Leaf.h"
#include "parser/NonLeaf.h"
#include "parser/Ptree.h"
#include "parser/PtreeBrace.h"
#include "parser/PtreeDeclarations.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeExpressions.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeStatements.h"

#endif
