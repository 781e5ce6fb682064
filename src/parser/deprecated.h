// Warnings for deprecated members kept for older metaclass code; each name is
// reported once per run.
#ifndef KESTRUM_PARSER_DEPRECATED_H
#define KESTRUM_PARSER_DEPRECATED_H

namespace Kestrum {

// Writes the deprecation warning for functionName (and, when replacement is
// not null, what to use instead) to the standard error stream, unless a
// warning for the same name text was already written.
void Deprecated(const char* functionName, const char* replacement);

}

#endif
