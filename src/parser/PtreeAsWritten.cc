/*
 * Reports the kind given at construction and translates to itself.
 */
#include "parser/PtreeAsWritten.h"

namespace Kestrum {

int PtreeAsWritten::What()
{
    return kind_;
}

Ptree* PtreeAsWritten::Translate(AbstractTranslatingWalker*)
{
    return this;
}

}
