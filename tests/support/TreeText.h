// Renderers of trees and encodings for tests, each named for the form it gives.
#ifndef KSC_TESTS_SUPPORT_TREETEXT_H
#define KSC_TESTS_SUPPORT_TREETEXT_H

#include <sstream>
#include <string>

#include "parser/Encoding.h"
#include "parser/Ptree.h"

namespace TestKit {

// The bracketed list form that shows the structure, such as "[a [b c]]"
// (Ptree::Print); "<null>" for a null tree.
inline std::string Bracketed(Kestrum::Ptree* p)
{
    if (p == nullptr)
        return "<null>";
    std::ostringstream os;
    p->Print(os, 0, 0);
    return os.str();
}

// The source text exactly as the tree prints it (Ptree::PrintOn); "<null>"
// for a null tree.
inline std::string SourceText(Kestrum::Ptree* p)
{
    if (p == nullptr)
        return "<null>";
    std::ostringstream os;
    p->PrintOn(os);
    return os.str();
}

// The source text with every run of spaces made one space and none at
// either end (null elements print as extra spaces); "" for a null tree.
inline std::string FoldedSourceText(Kestrum::Ptree* p)
{
    const std::string text = p == nullptr ? "" : SourceText(p);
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

// The printed form of an encoding, length bytes as digits; "null" for none.
inline std::string EncodingText(const char* enc)
{
    if (enc == nullptr)
        return "null";
    std::ostringstream os;
    Kestrum::Encoding::Print(os, const_cast<char*>(enc));
    return os.str();
}

}  // namespace TestKit

#endif
