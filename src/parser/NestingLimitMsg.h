// Input nested beyond what the parser reads: "file:line: nesting deeper than
// N levels".
#ifndef KESTRUM_PARSER_NESTINGLIMITMSG_H
#define KESTRUM_PARSER_NESTINGLIMITMSG_H

#include "Msg.h"
#include "SourceLocation.h"

namespace Kestrum {

class NestingLimitMsg : public Msg {
public:
    NestingLimitMsg(const SourceLocation& location, int limit);

    Severity GetSeverity() const;
    void PrintOn(std::ostream& os) const;

private:
    SourceLocation location_;
    int limit_;
};

}

#endif
