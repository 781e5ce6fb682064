// Where diagnostics go. Reporting a Fatal message does not return; the log
// throws FatalErrorException after writing it. Too many errors end the
// current stage with TooManyErrorsException.
#ifndef KESTRUM_PARSER_ERRORLOG_H
#define KESTRUM_PARSER_ERRORLOG_H

namespace Kestrum {

class Msg;

class ErrorLog {
public:
    virtual void Report(const Msg& msg) = 0;
    virtual ~ErrorLog() {}
};

class TooManyErrorsException {
};

class FatalErrorException {
};

}

#endif
