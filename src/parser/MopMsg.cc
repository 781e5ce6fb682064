/*
 * Holds a severity, an optional place and a text, and prints them as one line that it ends and
 * flushes itself.
 */
#include "parser/MopMsg.h"

#include <cassert>
#include <ostream>

namespace Kestrum {

MopMsg::MopMsg(Msg::Severity severity, const std::string& where, const std::string& what)
    : severity_(severity), where_(where), what_(what) {}

MopMsg::MopMsg(Msg::Severity severity, const std::string& what)
    : severity_(severity), what_(what) {}

Msg::Severity MopMsg::GetSeverity() const { return severity_; }

const char* MopMsg::Category() const
{
    // Info has no word here, so PrintOn, which calls this, must not be used on such a message.
    assert(severity_ != Info);
    return severity_ == Warning ? "warning" : "error";
}

void MopMsg::PrintOn(std::ostream& os) const
{
    os << "ksc: MOP " << Category() << ": ";
    if (!where_.empty())
        os << "in " << where_ << ", ";
    os << what_ << std::endl;
}

}
