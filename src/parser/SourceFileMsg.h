// A fatal problem with a source file as a whole (it cannot be read, it is too
// large): "ksc: <what>: <file name>".
#ifndef KESTRUM_PARSER_SOURCEFILEMSG_H
#define KESTRUM_PARSER_SOURCEFILEMSG_H

#include <string>

#include "Msg.h"

namespace Kestrum {

class SourceFileMsg : public Msg {
public:
    SourceFileMsg(const std::string& what, const std::string& filename);

    Severity GetSeverity() const;
    void PrintOn(std::ostream& os) const;

private:
    std::string what_;
    std::string filename_;
};

}

#endif
