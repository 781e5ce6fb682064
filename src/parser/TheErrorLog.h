// The process-wide error log used by metaobjects, tree construction, the
// metaclass registry and the walkers. Created on first use.
#ifndef KESTRUM_PARSER_THEERRORLOG_H
#define KESTRUM_PARSER_THEERRORLOG_H

namespace Kestrum {

class ErrorLog;

ErrorLog& TheErrorLog();

}

#endif
