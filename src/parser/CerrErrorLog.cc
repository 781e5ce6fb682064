/*
 * Prints each message first, then lets its severity decide whether to return or throw.
 */
#include "parser/CerrErrorLog.h"

#include <iostream>

#include "parser/Msg.h"

namespace Kestrum {

CerrErrorLog::CerrErrorLog() : errorCount_(0), maxErrorCount_(MaxErrors) {}

void CerrErrorLog::Report(const Msg& msg)
{
    msg.PrintOn(std::cerr);
    std::cerr << std::endl;
    switch (msg.GetSeverity()) {
    case Msg::Error:
        // Counted before the test: the tenth error compares 10 > 9 and throws.
        if (++errorCount_ > maxErrorCount_)
            throw TooManyErrorsException();
        return;
    case Msg::Fatal:
        throw FatalErrorException();
    case Msg::Info:
    case Msg::Warning:
        return;
    }
}

}
