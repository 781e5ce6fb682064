// A fatal error in the command line: "ksc: <text>".
#ifndef KESTRUM_CLIERRORMSG_H
#define KESTRUM_CLIERRORMSG_H

#include <string>

#include "parser/Msg.h"

namespace Kestrum {

class CliErrorMsg : public Msg {
public:
    explicit CliErrorMsg(const std::string& text);

    Severity GetSeverity() const;
    void PrintOn(std::ostream& os) const;

private:
    std::string text_;
};

}

#endif
