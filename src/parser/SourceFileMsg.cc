/*
 * Builds and prints the fatal message for a whole file, so it carries a name but no line number.
 */
#include "parser/SourceFileMsg.h"

#include <ostream>

namespace Kestrum {

SourceFileMsg::SourceFileMsg(const std::string& what, const std::string& filename)
    : what_(what), filename_(filename) {}

Msg::Severity SourceFileMsg::GetSeverity() const { return Msg::Fatal; }

void SourceFileMsg::PrintOn(std::ostream& os) const
{
    os << "ksc: " << what_ << ": " << filename_ << std::endl;
}

}
