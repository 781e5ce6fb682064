// Encoded names and types written out byte by byte, for tests of encodings.
#ifndef KSC_TESTS_SUPPORT_ENCODINGBYTES_H
#define KSC_TESTS_SUPPORT_ENCODINGBYTES_H

#include <cstring>
#include <string>
#include <vector>

namespace TestKit {

// The length byte 0x80 + n.
inline std::string Len(int n) { return std::string(1, static_cast<char>(0x80 + n)); }

// Encoded bytes from a text in which {n} stands for a length byte, e.g. "M{1}Xi".
inline std::string Enc(const std::string& printed)
{
    std::string bytes;
    for (size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] == '{') {
            size_t close = printed.find('}', i);
            bytes += Len(std::stoi(printed.substr(i + 1, close - i - 1)));
            i = close;
        } else {
            bytes += printed[i];
        }
    }
    return bytes;
}

// The bytes of an encoding as the decoders take them.
inline unsigned char* Cursor(std::string& bytes) { return reinterpret_cast<unsigned char*>(&bytes[0]); }

// A simple name: length byte, then the characters.
inline std::string N(const std::string& s) { return Len(static_cast<int>(s.size())) + s; }

// A qualified name of already encoded components; "" is the global scope.
inline std::string Q(const std::vector<std::string>& components)
{
    std::string s = "Q" + Len(static_cast<int>(components.size()));
    for (const std::string& c : components)
        s += c.empty() ? Len(0) : c;
    return s;
}

// A template instance: "T", the template's name, the argument block.
inline std::string T(const std::string& name, const std::string& args)
{
    return "T" + N(name) + Len(static_cast<int>(args.size())) + args;
}

// A heap copy that, like every encoding of the translator, is never freed.
inline char* Keep(const std::string& s)
{
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

}  // namespace TestKit

#endif
