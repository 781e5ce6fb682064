/*
 * Formats a syntax error from a source position and a token's text, leaving the line open.
 */
#include "parser/ParseErrorMsg.h"

#include <ostream>

namespace Kestrum {

ParseErrorMsg::ParseErrorMsg(const SourceLocation& location, const std::string& text)
    : location_(location), text_(text) {}

Msg::Severity ParseErrorMsg::GetSeverity() const { return Error; }

void ParseErrorMsg::PrintOn(std::ostream& os) const
{
    os << location_.GetFilename() << ':' << location_.GetLineNo() << ": parse error before ";
    // Parser::SyntaxError passes an empty text when the token's kind is 0.
    if (text_.empty())
        os << "end of input";
    else
        os << '`' << text_ << '\'';
}

}
