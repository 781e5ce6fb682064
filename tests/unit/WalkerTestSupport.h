// Helpers for the walker tests: parsing source text with the real lexer and
// parser, preprocessing with g++, finding nodes, and checking that a rebuilt
// tree shares every part that did not change.
#ifndef KESTRUM_TESTS_WALKERTESTSUPPORT_H
#define KESTRUM_TESTS_WALKERTESTSUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EncodingTestSupport.h"
#include "parser/CerrErrorLog.h"
#include "parser/Lex.h"
#include "parser/Parser.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"
#include "parser/ProgramFile.h"

namespace WalkerTest {

using Kestrum::Ptree;

// A file in /tmp removed when the object goes.
class TempFile {
public:
    explicit TempFile(const std::string& suffix)
    {
        char name[] = "/tmp/walkertestXXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        base_ = name;
        path_ = base_ + suffix;
    }
    ~TempFile()
    {
        std::remove(path_.c_str());
        std::remove(base_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string base_;
    std::string path_;
};

// The top-level declarations of a translation unit, parsed by the real
// parser. Everything made here lives until the process ends, as in ksc.
class ParsedUnit {
public:
    explicit ParsedUnit(const std::string& text)
    {
        TempFile file(".ii");
        {
            std::ofstream out(file.Path().c_str());
            out << text;
        }
        std::ifstream in(file.Path().c_str());
        program = new Kestrum::ProgramFile(in, "unit.cc");
        lex = new Kestrum::Lex(program, true, true);
        log = new Kestrum::CerrErrorLog();
        parser = new Kestrum::Parser(lex, *log);
        Ptree* def;
        while (parser->rProgram(def))
            decls.push_back(def);
    }

    bool SyntaxErrors() { return parser->SyntaxErrorsFound(); }

    Kestrum::Program* program;
    Kestrum::Lex* lex;
    Kestrum::CerrErrorLog* log;
    Kestrum::Parser* parser;
    std::vector<Ptree*> decls;
};

// Plain source form with runs of spaces folded into one and no space at
// either end ("" for null): null elements print as extra spaces.
inline std::string Text(Ptree* p)
{
    return KestrumTest::SourceText(p);
}

// text with every word x replaced by R.
inline std::string Replaced(const std::string& text)
{
    std::string out = text;
    for (std::string::size_type i = 0; i < out.size(); ++i)
        if (out[i] == 'x' && (i == 0 || !isalnum(static_cast<unsigned char>(out[i - 1])))
            && (i + 1 == out.size() || !isalnum(static_cast<unsigned char>(out[i + 1]))))
            out[i] = 'R';
    return out;
}

// Whether node occurs in tree (pointer identity).
inline bool Contains(Ptree* tree, Ptree* node)
{
    if (tree == node)
        return true;
    if (tree == nullptr || tree->IsLeaf())
        return false;
    return Contains(tree->Car(), node) || Contains(tree->Cdr(), node);
}

// The first node of tree (depth first, heads before tails) that pred accepts.
inline Ptree* Find(Ptree* tree, const std::function<bool(Ptree*)>& pred)
{
    if (tree == nullptr)
        return nullptr;
    if (pred(tree))
        return tree;
    if (tree->IsLeaf())
        return nullptr;
    Ptree* found = Find(tree->Car(), pred);
    return found != nullptr ? found : Find(tree->Cdr(), pred);
}

// The first leaf whose text is text.
inline Ptree* FindLeaf(Ptree* tree, const char* text)
{
    return Find(tree, [text](Ptree* p) { return p->IsLeaf() && Kestrum::PtreeUtil::Eq(p, text); });
}

// The first node of the given kind.
inline Ptree* FindKind(Ptree* tree, int kind)
{
    return Find(tree, [kind](Ptree* p) { return p->What() == kind; });
}

inline bool SameEncoding(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// Walks the original and the rebuilt tree in step. An element of the
// original that contains none of the replaced nodes must come back as the
// very same object; a node that contains one must be a new node of the same
// kind, with the same encodings and as many elements, whose elements are
// checked the same way. Replaced nodes themselves are not compared.
inline ::testing::AssertionResult SharesUnchangedParts(Ptree* orig, Ptree* result,
                                                      const std::vector<Ptree*>& replaced)
{
    bool changed = false;
    for (Ptree* r : replaced) {
        if (orig == r)
            return ::testing::AssertionSuccess();
        if (Contains(orig, r))
            changed = true;
    }
    if (!changed) {
        if (orig == result)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "unchanged part `" << Text(orig) << "' was copied";
    }
    if (result == orig)
        return ::testing::AssertionFailure() << "changed part `" << Text(orig) << "' was kept";
    if (result == nullptr || result->IsLeaf())
        return ::testing::AssertionFailure() << "changed part `" << Text(orig) << "' lost its shape";
    if (orig->What() != result->What())
        return ::testing::AssertionFailure() << "kind " << orig->What() << " became "
                                             << result->What() << " for `" << Text(orig) << "'";
    if (!SameEncoding(orig->GetEncodedType(), result->GetEncodedType())
        || !SameEncoding(orig->GetEncodedName(), result->GetEncodedName()))
        return ::testing::AssertionFailure() << "encodings lost for `" << Text(orig) << "'";
    if (Kestrum::PtreeUtil::Length(orig) != Kestrum::PtreeUtil::Length(result))
        return ::testing::AssertionFailure() << "`" << Text(orig) << "' became `" << Text(result)
                                             << "' with another number of elements";
    for (Ptree *p = orig, *q = result; p != nullptr; p = p->Cdr(), q = q->Cdr()) {
        ::testing::AssertionResult element = SharesUnchangedParts(p->Car(), q->Car(), replaced);
        if (!element)
            return element;
    }
    return ::testing::AssertionSuccess();
}

}

#endif
