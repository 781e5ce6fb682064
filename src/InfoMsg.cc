/*
 * Prints its stored text behind a fixed tag; its severity is always Info.
 */
#include "InfoMsg.h"

#include <ostream>

namespace Kestrum {

InfoMsg::InfoMsg(const std::string& text) : text_(text) {}

Msg::Severity InfoMsg::GetSeverity() const { return Info; }

void InfoMsg::PrintOn(std::ostream& os) const { os << "ksc: " << text_ << std::endl; }

}
