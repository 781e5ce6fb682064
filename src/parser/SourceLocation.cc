/*
 * Stores an optional file and line, with NONE marking the unset state that GetLineNo asserts
 * against.
 */
#include "parser/SourceLocation.h"

#include <cassert>

namespace Kestrum {

SourceLocation::SourceLocation() : lineNo_(NONE) {}

SourceLocation::SourceLocation(const std::string& filename, int lineNo)
    : filename_(filename), lineNo_(lineNo) {}

int SourceLocation::GetLineNo() const
{
    assert(lineNo_ != NONE);
    return lineNo_;
}

}
