// The standard headers and their g++ -E text, for tests and benchmarks on real code.
// The text is the headers as g++ preprocesses them in the C++98 dialect.
#ifndef KSC_TESTS_SUPPORT_STANDARDHEADERS_H
#define KSC_TESTS_SUPPORT_STANDARDHEADERS_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FileText.h"

namespace TestKit {

// A translation unit that includes every header of the list.
inline std::string StandardHeadersSource()
{
    static const char* const headers[] = {
        "iostream", "string",  "vector",     "list",     "map",       "set",
        "deque",    "algorithm", "sstream",  "fstream",  "iomanip",   "memory",
        "utility",  "functional", "iterator", "stdexcept", "cstdio",  "cstdlib",
        "cstring",  "cmath",   "ctime",      "cctype",   "cassert"};
    std::string source;
    for (const char* h : headers)
        source += std::string("#include <") + h + ">\n";
    return source;
}

// Every header of the C++98 standard library, the C headers included, that
// g++ ships and accepts with -std=c++98.
inline std::vector<std::string> Cxx98Headers()
{
    return {"algorithm", "bitset",   "complex",  "deque",    "exception", "fstream",
            "functional", "iomanip", "ios",      "iosfwd",   "iostream",  "istream",
            "iterator",  "limits",   "list",     "locale",   "map",       "memory",
            "new",       "numeric",  "ostream",  "queue",    "set",       "sstream",
            "stack",     "stdexcept", "streambuf", "string", "typeinfo",  "utility",
            "valarray",  "vector",   "cassert",  "cctype",   "cerrno",    "cfloat",
            "ciso646",   "climits",  "clocale",  "cmath",    "csetjmp",   "csignal",
            "cstdarg",   "cstddef",  "cstdio",   "cstdlib",  "cstring",   "ctime",
            "cwchar",    "cwctype"};
}

// Every header of the C++17 standard library, the C headers included, that
// g++ 12 ships.
inline std::vector<std::string> Cxx17Headers()
{
    return {"algorithm", "any", "array", "atomic", "bitset", "cassert", "cctype", "cerrno",
            "cfenv", "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath",
            "codecvt", "complex", "condition_variable", "csetjmp", "csignal", "cstdarg", "cstddef",
            "cstdint", "cstdio", "cstdlib", "cstring", "ctime", "cuchar", "cwchar", "cwctype",
            "deque", "exception", "execution", "filesystem", "forward_list", "fstream",
            "functional", "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream",
            "istream", "iterator", "limits", "list", "locale", "map", "memory", "memory_resource",
            "mutex", "new", "numeric", "optional", "ostream", "queue", "random", "ratio", "regex",
            "scoped_allocator", "set", "shared_mutex", "sstream", "stack", "stdexcept",
            "streambuf", "string", "string_view", "system_error", "thread", "tuple", "type_traits",
            "typeindex", "typeinfo", "unordered_map", "unordered_set", "utility", "valarray",
            "variant", "vector"};
}

// The headers that g++ 12 adds in C++20.
inline std::vector<std::string> Cxx20Headers()
{
    return {"concepts", "ranges", "span", "compare", "coroutine", "bit", "numbers",
            "source_location", "version", "syncstream", "stop_token", "semaphore", "latch",
            "barrier"};
}

// The output of g++ -E -std=c++98 on source, or "" when g++ fails.
inline std::string PreprocessCxx98(const std::string& source)
{
    char base[] = "/tmp/ksc-headers-XXXXXX";
    int fd = mkstemp(base);
    if (fd < 0)
        return std::string();
    close(fd);
    const std::string in = std::string(base) + ".cc";
    const std::string out = std::string(base) + ".ii";
    WriteFile(in, source);
    std::string text;
    const std::string command = "g++ -E -std=c++98 -x c++ " + in + " -o " + out;
    if (std::system(command.c_str()) == 0)
        text = ReadFile(out);
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(base);
    return text;
}

}  // namespace TestKit

#endif
