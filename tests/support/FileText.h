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

}  // namespace TestKit

#endif
