// The error log that writes every message to std::cerr, counts errors and
// stops at the tenth.
#ifndef KESTRUM_PARSER_CERRERRORLOG_H
#define KESTRUM_PARSER_CERRERRORLOG_H

#include "ErrorLog.h"

namespace Kestrum {

class CerrErrorLog : public ErrorLog {
public:
    // Nine errors are tolerated; the tenth throws TooManyErrorsException.
    enum { MaxErrors = 9 };

    CerrErrorLog();
    void Report(const Msg& msg);

private:
    int errorCount_;
    int maxErrorCount_;
};

}

#endif
