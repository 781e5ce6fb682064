// Knows which step of preprocess, translate, compile each g++ option belongs to.
#ifndef KSC_LAUNCHER_OPTIONTABLE_H
#define KSC_LAUNCHER_OPTIONTABLE_H

#include <string>

namespace KscLaunch {

// What an option does, and so which of the launcher's steps receive it.
enum class OptionKind {
    Preprocess,   // only the preprocessor: -I, -D, -include, -nostdinc...
    Shared,       // preprocessor and compiler: -std=, -f..., -m..., -O...
    Compile,      // only the compiler: -g, -W..., unknown options
    Link,         // only meaningful when linking; kept for the compiler
    Dependency,   // -MD, -MMD, -MF, -MT, -MQ, -MP, -MG
    Output,       // -o
    Language,     // -x
    CompileOnly,  // -c, -S: stop after compiling
    Preprocessed  // -E, -M, -MM: the command only preprocesses
};

struct OptionInfo {
    OptionKind kind = OptionKind::Compile;
    // The option takes a value, joined ("-Idir") or as the next argument
    // ("-I dir").
    bool takesValue = false;
    // The length of the option's name, so that a joined value is the rest.
    std::string::size_type nameLength = 0;
};

class OptionTable {
public:
    // Classifies one argument that begins with "-".
    static OptionInfo Lookup(const std::string& arg);
};

}  // namespace KscLaunch

#endif
