// The places in the text where the parser has found that a reading fails, so
// that backtracking does not try them again.
#ifndef KESTRUM_PARSER_PARSERMEMO_H
#define KESTRUM_PARSER_PARSERMEMO_H

#include <set>

namespace Kestrum {

class ParserMemo {
public:
    ParserMemo() : noClosingBraceFrom(0) {}

    // Each set holds the text positions of first tokens.
    // Template argument lists (their `<') that failed to parse.
    std::set<const char*> failedTemplateArgs;
    // Arguments from which the rest of a template argument list failed.
    std::set<const char*> failedTemplateArgRests;
    // `<' tokens that the look-ahead found not to close.
    std::set<const char*> failedAngles;
    // A position from which no `}' is left before the end of the input.
    const char* noClosingBraceFrom;
};

}

#endif
