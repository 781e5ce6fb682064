// A progress or information line: "ksc: <text>".
#ifndef KESTRUM_INFOMSG_H
#define KESTRUM_INFOMSG_H

#include <string>

#include "parser/Msg.h"

namespace Kestrum {

class InfoMsg : public Msg {
public:
    explicit InfoMsg(const std::string& text);

    Severity GetSeverity() const;
    void PrintOn(std::ostream& os) const;

private:
    std::string text_;
};

}

#endif
