// A construct that the walkers leave as written: a requires-clause, a
// requires-expression or a concept definition (constraints are not
// evaluated, so nothing inside one reaches a metaobject), or using enum.
#ifndef KESTRUM_PARSER_PTREEASWRITTEN_H
#define KESTRUM_PARSER_PTREEASWRITTEN_H

#include "NonLeaf.h"
#include "PtreeKinds.h"

namespace Kestrum {

class PtreeAsWritten : public NonLeaf {
public:
    // kind is ntRequiresClause, ntRequiresExpr, ntConceptDef or ntUsingEnum.
    PtreeAsWritten(int kind, Ptree* p, Ptree* q = 0) : NonLeaf(p, q), kind_(kind) {}

    int What();
    // The tree itself: a walker does not enter it.
    Ptree* Translate(AbstractTranslatingWalker* w);

private:
    int kind_;
};

}

#endif
