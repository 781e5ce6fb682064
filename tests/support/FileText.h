// Whole files read into and written from strings, for tests and benchmarks.
#ifndef KSC_TESTS_SUPPORT_FILETEXT_H
#define KSC_TESTS_SUPPORT_FILETEXT_H

#include <fstream>
#include <sstream>
#include <string>

namespace TestKit {

// The bytes of the file at path; "" when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file at path by text; false when it cannot be written.
inline bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The text without its line markers (lines beginning "# "), as a reader of
// a translated file sees its code.
inline std::string WithoutLineMarkers(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 2, "# ") != 0)
            out += line + "\n";
    return out;
}

}  // namespace TestKit

#endif
