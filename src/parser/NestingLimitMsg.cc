/*
 * Formats a source position and the nesting limit as an error; PrintOn leaves the line open,
 * whereas MopMsg's ends it.
 */
#include "parser/NestingLimitMsg.h"

#include <ostream>

namespace Kestrum {

NestingLimitMsg::NestingLimitMsg(const SourceLocation& location, int limit)
    : location_(location), limit_(limit) {}

Msg::Severity NestingLimitMsg::GetSeverity() const { return Error; }

void NestingLimitMsg::PrintOn(std::ostream& os) const
{
    os << location_.GetFilename() << ':' << location_.GetLineNo()
       << ": nesting deeper than " << limit_ << " levels";
}

}
