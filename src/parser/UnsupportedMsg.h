// A construct that ksc knows and does not translate: "file:line: <what>
// are not supported", as for C++20 modules.
#ifndef KESTRUM_PARSER_UNSUPPORTEDMSG_H
#define KESTRUM_PARSER_UNSUPPORTEDMSG_H

#include <string>

#include "Msg.h"
#include "SourceLocation.h"

namespace Kestrum {

class UnsupportedMsg : public Msg {
public:
    // what names the construct in the plural ("modules").
    UnsupportedMsg(const SourceLocation& location, const std::string& what);

    Severity GetSeverity() const;
    void PrintOn(std::ostream& os) const;

private:
    SourceLocation location_;
    std::string what_;
};

}

#endif
