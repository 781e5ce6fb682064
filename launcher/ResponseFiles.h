// Expands @file arguments into the arguments the file holds, as g++ reads them.
#ifndef KSC_LAUNCHER_RESPONSEFILES_H
#define KSC_LAUNCHER_RESPONSEFILES_H

#include <string>
#include <vector>

namespace KscLaunch {

class ResponseFiles {
public:
    // Every "@file" argument whose file can be read is replaced by the
    // arguments in it (whitespace-separated, with single and double quotes
    // and backslash escapes), recursively; an unreadable one stays as it is,
    // as g++ leaves it.
    static std::vector<std::string> Expand(const std::vector<std::string>& args);

    // Splits the text of a response file into arguments.
    static std::vector<std::string> Split(const std::string& text);

private:
    static void ExpandInto(const std::string& arg, int depth, std::vector<std::string>& out);
};

}  // namespace KscLaunch

#endif
