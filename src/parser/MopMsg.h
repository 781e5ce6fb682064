// A message about misuse of the metaobject protocol, written as
// "ksc: MOP warning: ..." or "ksc: MOP error: in <where>, ...".
#ifndef KESTRUM_PARSER_MOPMSG_H
#define KESTRUM_PARSER_MOPMSG_H

#include <string>

#include "Msg.h"

namespace Kestrum {

class MopMsg : public Msg {
public:
    MopMsg(Msg::Severity severity, const std::string& where, const std::string& what);
    MopMsg(Msg::Severity severity, const std::string& what);

    Severity GetSeverity() const;
    void PrintOn(std::ostream& os) const;
    // "warning" for warnings, "error" for errors and fatal messages.
    const char* Category() const;

private:
    const Msg::Severity severity_;
    const std::string where_;
    const std::string what_;
};

}

#endif
