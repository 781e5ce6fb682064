// A message of any severity, with or without a source location.
#ifndef KESTRUM_GENERICMSG_H
#define KESTRUM_GENERICMSG_H

#include <string>

#include "parser/Msg.h"
#include "parser/SourceLocation.h"

namespace Kestrum {

class GenericMsg : public Msg {
public:
    GenericMsg(Msg::Severity severity, const SourceLocation& location, const std::string& msg);

    Severity GetSeverity() const;
    void PrintOn(std::ostream& os) const;

private:
    Msg::Severity severity_;
    SourceLocation location_;
    std::string msg_;
};

}

#endif
