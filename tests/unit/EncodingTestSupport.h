// Helpers shared by the encoding tests: encoded bytes written with {n} for a
// length byte, and the source text of a rebuilt tree.
#ifndef KESTRUM_TESTS_ENCODINGTESTSUPPORT_H
#define KESTRUM_TESTS_ENCODINGTESTSUPPORT_H

#include <string>

#include "parser/Ptree.h"

namespace KestrumTest {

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

inline unsigned char* Cursor(std::string& bytes) { return reinterpret_cast<unsigned char*>(&bytes[0]); }

// The plain source text of a tree with every run of spaces made one space
// and none at either end; "" for null.
inline std::string SourceText(Kestrum::Ptree* p)
{
    std::string text = p == nullptr ? "" : p->ToString();
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

}  // namespace KestrumTest

#endif
