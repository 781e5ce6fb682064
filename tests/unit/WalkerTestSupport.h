// Walked source text, node searches and rebuild checks, for the walker tests.
#ifndef KESTRUM_TESTS_WALKERTESTSUPPORT_H
#define KESTRUM_TESTS_WALKERTESTSUPPORT_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Environment.h"
#include "ParsedText.h"
#include "TreeText.h"
#include "Walker.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace TestKit {

using Kestrum::Ptree;

// Source text parsed, with a walker of class W made on its parser (further
// constructor arguments go to the walker's constructor).
template <class W = Kestrum::Walker>
class WalkedText : public ParsedText {
public:
    template <class... Args>
    explicit WalkedText(const std::string& text, Args&&... args)
        : ParsedText(text), walker(GetParser(), std::forward<Args>(args)...)
    {
    }

    // Has the walker translate every definition in order, each of which must
    // leave it in the scope it started in; the results in the same order.
    std::vector<Ptree*> WalkAll()
    {
        Kestrum::Environment* top = walker.env;
        std::vector<Ptree*> results;
        for (Ptree* def : Defs()) {
            results.push_back(walker.Translate(def));
            EXPECT_EQ(top, walker.env) << "scope left open by " << FoldedSourceText(def);
        }
        return results;
    }

    W walker;
};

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
        return ::testing::AssertionFailure() << "unchanged part `" << FoldedSourceText(orig) << "' was copied";
    }
    if (result == orig)
        return ::testing::AssertionFailure() << "changed part `" << FoldedSourceText(orig) << "' was kept";
    if (result == nullptr || result->IsLeaf())
        return ::testing::AssertionFailure() << "changed part `" << FoldedSourceText(orig) << "' lost its shape";
    if (orig->What() != result->What())
        return ::testing::AssertionFailure() << "kind " << orig->What() << " became "
                                             << result->What() << " for `" << FoldedSourceText(orig) << "'";
    if (!SameEncoding(orig->GetEncodedType(), result->GetEncodedType())
        || !SameEncoding(orig->GetEncodedName(), result->GetEncodedName()))
        return ::testing::AssertionFailure() << "encodings lost for `" << FoldedSourceText(orig) << "'";
    if (Kestrum::PtreeUtil::Length(orig) != Kestrum::PtreeUtil::Length(result))
        return ::testing::AssertionFailure() << "`" << FoldedSourceText(orig) << "' became `" << FoldedSourceText(result)
                                             << "' with another number of elements";
    for (Ptree *p = orig, *q = result; p != nullptr; p = p->Cdr(), q = q->Cdr()) {
        ::testing::AssertionResult element = SharesUnchangedParts(p->Car(), q->Car(), replaced);
        if (!element)
            return element;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace TestKit

#endif
