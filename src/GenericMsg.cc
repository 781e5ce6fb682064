/*
 * Keeps its own copies of the text and location and prints them with a newline; the severity is
 * only returned, never printed.
 */
#include "GenericMsg.h"

#include <ostream>

namespace Kestrum {

GenericMsg::GenericMsg(Msg::Severity severity, const SourceLocation& location,
                       const std::string& msg)
    : severity_(severity), location_(location), msg_(msg) {}

Msg::Severity GenericMsg::GetSeverity() const { return severity_; }

void GenericMsg::PrintOn(std::ostream& os) const
{
    if (location_)
        os << location_.GetFilename() << ':' << location_.GetLineNo() << ": ";
    else
        os << "ksc: ";
    os << msg_ << std::endl;
}

}
