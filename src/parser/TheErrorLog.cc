/*
 * Keeps one function-local static log, so all callers share it.
 */
#include "parser/TheErrorLog.h"

#include "parser/CerrErrorLog.h"

namespace Kestrum {

ErrorLog& TheErrorLog()
{
    static CerrErrorLog log;
    return log;
}

}
