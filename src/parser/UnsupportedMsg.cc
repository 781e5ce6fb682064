/*
 * Formats an error at a source line; the location must be set, since GetLineNo asserts it, and no
 * newline is added.
 */
#include "parser/UnsupportedMsg.h"

#include <ostream>

namespace Kestrum {

UnsupportedMsg::UnsupportedMsg(const SourceLocation& location, const std::string& what)
    : location_(location), what_(what) {}

Msg::Severity UnsupportedMsg::GetSeverity() const { return Error; }

void UnsupportedMsg::PrintOn(std::ostream& os) const
{
    os << location_.GetFilename() << ':' << location_.GetLineNo() << ": " << what_
       << " are not supported";
}

}
