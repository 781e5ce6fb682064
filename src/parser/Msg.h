// A diagnostic message. Messages are built on the caller's stack and handed
// to an ErrorLog, which prints them and decides whether the run goes on.
#ifndef KESTRUM_PARSER_MSG_H
#define KESTRUM_PARSER_MSG_H

#include <iosfwd>

namespace Kestrum {

class Msg {
public:
    enum Severity { Info = 0, Warning = 1, Error = 2, Fatal = 3 };

    virtual Severity GetSeverity() const = 0;
    // Writes the message text in its fixed form.
    virtual void PrintOn(std::ostream& os) const = 0;
    virtual ~Msg() {}
};

}

#endif
