// A syntax error: "file:line: parse error before `token'", or "before end of
// input" when the text ends there (an empty token text).
#ifndef KESTRUM_PARSER_PARSEERRORMSG_H
#define KESTRUM_PARSER_PARSEERRORMSG_H

#include <string>

#include "Msg.h"
#include "SourceLocation.h"

namespace Kestrum {

class ParseErrorMsg : public Msg {
public:
    ParseErrorMsg(const SourceLocation& location, const std::string& text);

    Severity GetSeverity() const;
    void PrintOn(std::ostream& os) const;

private:
    SourceLocation location_;
    std::string text_;
};

}

#endif
