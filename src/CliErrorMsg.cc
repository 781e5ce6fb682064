/*
 * Wraps a text as a message of fixed, fatal severity.
 */
#include "CliErrorMsg.h"

#include <ostream>

namespace Kestrum {

CliErrorMsg::CliErrorMsg(const std::string& text) : text_(text) {}

Msg::Severity CliErrorMsg::GetSeverity() const { return Fatal; }

// std::endl also flushes the stream.
void CliErrorMsg::PrintOn(std::ostream& os) const { os << "ksc: " << text_ << std::endl; }

}
