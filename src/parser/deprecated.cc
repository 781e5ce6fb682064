/*
 * Keeps old Ptree members callable by forwarding each one to PtreeUtil after a warning. Every
 * wrapper takes the same two steps: it reports itself, either directly through Deprecated or
 * through DeprecatedStatic, which derives the replacement text, and then returns what PtreeUtil
 * returns. The text given to the warning is only a label and does not select the function that
 * runs, so the two must be kept in step by hand. The only shared state is the set of names already
 * reported, which lasts for the whole process.
 */
#include "parser/deprecated.h"

#include <cstring>
#include <iostream>
#include <set>
#include <string>

#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

// functionName must not be null, because it is turned into a std::string before anything is
// written.
void Deprecated(const char* functionName, const char* replacement)
{
    // Holds copies of the names, so they are compared by text and not by address: equal literals
    // in different places count as one name.
    static std::set<std::string> warned;
    // The insertion tests and records in one step; second is false when the name was already
    // there, and then nothing is written.
    if (!warned.insert(functionName).second)
        return;
    std::cerr << "kestrum-depreciation: " << functionName << " is deprecated";
    // The comma and line break belong to the optional part, so a null replacement gives one
    // complete line. For Last the output is "kestrum-depreciation: Ptree::Last(Ptree* p) is
    // deprecated," and then "kestrum-depreciation: use PtreeUtil::Last(Ptree* p)".
    if (replacement != nullptr)
        std::cerr << ",\nkestrum-depreciation: use " << replacement;
    std::cerr << '\n';
}

// The deprecated members of Ptree below warn once under their own name and
// forward to PtreeUtil.

namespace {

// For a static member whose replacement is the PtreeUtil function of the
// same signature: name is "Ptree::" followed by the signature.
void DeprecatedStatic(const char* name)
{
    // The prefix is used only for its length of 7 characters. The name is not checked against it,
    // so a caller must pass text that really starts this way; a shorter name would be read past
    // its end.
    const char prefix[] = "Ptree::";
    // "Ptree::Rest(Ptree* p)" loses its first 7 characters and becomes "PtreeUtil::Rest(Ptree*
    // p)".
    const std::string replacement = "PtreeUtil::" + std::string(name + std::strlen(prefix));
    Deprecated(name, replacement.c_str());
}

}  // namespace

// The members that work on this object pass it as the first argument of the PtreeUtil function.
// Their signatures therefore differ from the replacement's, and they call Deprecated with both
// texts instead of using DeprecatedStatic.
bool Ptree::Eq(char c)
{
    Deprecated("Ptree:Eq(char c)", "PtreeUtil::Eq(ptree,c)");
    return PtreeUtil::Eq(this, c);
}

bool Ptree::Eq(const char* str)
{
    Deprecated("Ptree::Eq(const char*)", "PtreeUtil:...");
    return PtreeUtil::Eq(this, str);
}

// Each Eq overload reports a different text, so a program that uses several of them gets one
// warning for each.
bool Ptree::Eq(const char* str, int len)
{
    Deprecated("Ptree::Eq(const char* str, int len)", "PtreeUtil::...");
    return PtreeUtil::Eq(this, str, len);
}

Ptree* Ptree::Ca_ar()
{
    Deprecated("Ptree::Ca_ar()", "PtreeUtil::...");
    return PtreeUtil::Ca_ar(this);
}

char* Ptree::LeftMost()
{
    Deprecated("Ptree::LeftMost()", "PtreeUtil::LeftMost(ptree)");
    return PtreeUtil::LeftMost(this);
}

char* Ptree::RightMost()
{
    Deprecated("Ptree::RightMost()", "PtreeUtil::RightMost(ptree)");
    return PtreeUtil::RightMost(this);
}

// From here on the tree is a parameter, as it is in PtreeUtil, so the replacement text can be
// derived from the name.
bool Ptree::Eq(Ptree* p, char c)
{
    DeprecatedStatic("Ptree::Eq(Ptree* p, char c)");
    return PtreeUtil::Eq(p, c);
}

// Both texts are given here because the replacement is spelled with char* where this signature has
// const char*; DeprecatedStatic would repeat the const.
bool Ptree::Eq(Ptree* p, const char* str)
{
    Deprecated("Ptree::Eq(Ptree* p, const char* str)", "PtreeUtil::Eq(Ptree* p, char* str)");
    return PtreeUtil::Eq(p, str);
}

bool Ptree::Eq(Ptree* p, const char* str, int len)
{
    Deprecated("Ptree::Eq(Ptree* p, const char* str, int len)", "PtreeUtil::Eq(Ptree* p, char* str, int len)");
    return PtreeUtil::Eq(p, str, len);
}

bool Ptree::Eq(Ptree* p, Ptree* q)
{
    DeprecatedStatic("Ptree::Eq(Ptree* p, Ptree* q)");
    return PtreeUtil::Eq(p, q);
}

// Eq, Equiv and Equal forward to three separate PtreeUtil functions with identical parameter
// types, so the compiler would not notice if two were exchanged.
bool Ptree::Equiv(Ptree* p, Ptree* q)
{
    DeprecatedStatic("Ptree::Equiv(Ptree* p, Ptree* q)");
    return PtreeUtil::Equiv(p, q);
}

bool Ptree::Equal(Ptree* p, Ptree* q)
{
    DeprecatedStatic("Ptree::Equal(Ptree* p, Ptree* q)");
    return PtreeUtil::Equal(p, q);
}

Ptree* Ptree::Last(Ptree* p)
{
    DeprecatedStatic("Ptree::Last(Ptree* p)");
    return PtreeUtil::Last(p);
}

Ptree* Ptree::First(Ptree* p)
{
    DeprecatedStatic("Ptree::First(Ptree* p)");
    return PtreeUtil::First(p);
}

Ptree* Ptree::Rest(Ptree* p)
{
    DeprecatedStatic("Ptree::Rest(Ptree* p)");
    return PtreeUtil::Rest(p);
}

Ptree* Ptree::Second(Ptree* p)
{
    DeprecatedStatic("Ptree::Second(Ptree* p)");
    return PtreeUtil::Second(p);
}

Ptree* Ptree::Third(Ptree* p)
{
    DeprecatedStatic("Ptree::Third(Ptree* p)");
    return PtreeUtil::Third(p);
}

// The index goes through unchecked; what happens outside the list is decided by PtreeUtil::Nth.
Ptree* Ptree::Nth(Ptree* p, int n)
{
    DeprecatedStatic("Ptree::Nth(Ptree* p, int n)");
    return PtreeUtil::Nth(p, n);
}

int Ptree::Length(Ptree* p)
{
    DeprecatedStatic("Ptree::Length(Ptree* p)");
    return PtreeUtil::Length(p);
}

Ptree* Ptree::ListTail(Ptree* p, int k)
{
    DeprecatedStatic("Ptree::ListTail(Ptree* p, int k)");
    return PtreeUtil::ListTail(p, k);
}

// The label leaves out the parameters, so the advice printed is "PtreeUtil::Cons()". It is still a
// unique key, as there is only one Cons here.
Ptree* Ptree::Cons(Ptree* p, Ptree* q)
{
    DeprecatedStatic("Ptree::Cons()");
    return PtreeUtil::Cons(p, q);
}

// List has one overload for each count from zero to eight elements. Each has its own label and so
// its own warning: calling the forms with two and three elements reports two names.
Ptree* Ptree::List()
{
    DeprecatedStatic("Ptree::List()");
    return PtreeUtil::List();
}

Ptree* Ptree::List(Ptree* p)
{
    DeprecatedStatic("Ptree::List(Ptree* p)");
    return PtreeUtil::List(p);
}

Ptree* Ptree::List(Ptree* p, Ptree* q)
{
    DeprecatedStatic("Ptree::List(Ptree* p, Ptree* q)");
    return PtreeUtil::List(p, q);
}

Ptree* Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3)
{
    DeprecatedStatic("Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3)");
    return PtreeUtil::List(p1, p2, p3);
}

Ptree* Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4)
{
    DeprecatedStatic("Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4)");
    return PtreeUtil::List(p1, p2, p3, p4);
}

Ptree* Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5)
{
    DeprecatedStatic("Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5)");
    return PtreeUtil::List(p1, p2, p3, p4, p5);
}

Ptree* Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6)
{
    DeprecatedStatic("Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6)");
    return PtreeUtil::List(p1, p2, p3, p4, p5, p6);
}

Ptree* Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7)
{
    DeprecatedStatic("Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7)");
    return PtreeUtil::List(p1, p2, p3, p4, p5, p6, p7);
}

Ptree* Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7, Ptree* p8)
{
    DeprecatedStatic(
        "Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7, Ptree* p8)");
    return PtreeUtil::List(p1, p2, p3, p4, p5, p6, p7, p8);
}

Ptree* Ptree::CopyList(Ptree* p)
{
    DeprecatedStatic("Ptree::CopyList(Ptree* p)");
    return PtreeUtil::CopyList(p);
}

Ptree* Ptree::Append(Ptree* p, Ptree* q)
{
    DeprecatedStatic("Ptree::Append(Ptree* p, Ptree* q)");
    return PtreeUtil::Append(p, q);
}

// The order here is list, old value, new value, whereas Subst and its relatives below take the new
// value first. All parameters are Ptree*, so a swap would compile without complaint.
Ptree* Ptree::ReplaceAll(Ptree* list, Ptree* orig, Ptree* subst)
{
    DeprecatedStatic("Ptree::ReplaceAll(Ptree* list, Ptree* orig, Ptree* subst)");
    return PtreeUtil::ReplaceAll(list, orig, subst);
}

// Replacements come as pairs of new and old, with the tree last; the longer overloads add pairs
// before the tree.
Ptree* Ptree::Subst(Ptree* newone, Ptree* old, Ptree* tree)
{
    DeprecatedStatic("Ptree::Subst(Ptree* newone, Ptree* old, Ptree* tree)");
    return PtreeUtil::Subst(newone, old, tree);
}

Ptree* Ptree::Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree)
{
    DeprecatedStatic("Ptree::Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree)");
    return PtreeUtil::Subst(newone1, old1, newone2, old2, tree);
}

Ptree* Ptree::Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, Ptree* old3,
                    Ptree* tree)
{
    // The adjacent literals join into one string. The space that ends the first half keeps the
    // parameters apart in the printed signature.
    DeprecatedStatic("Ptree::Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, "
                     "Ptree* newone3, Ptree* old3, Ptree* tree)");
    return PtreeUtil::Subst(newone1, old1, newone2, old2, newone3, old3, tree);
}

Ptree* Ptree::ShallowSubst(Ptree* newone, Ptree* old, Ptree* tree)
{
    DeprecatedStatic("Ptree::ShallowSubst(Ptree* newone, Ptree* old, Ptree* tree)");
    return PtreeUtil::ShallowSubst(newone, old, tree);
}

Ptree* Ptree::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree)
{
    DeprecatedStatic("Ptree::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree)");
    return PtreeUtil::ShallowSubst(newone1, old1, newone2, old2, tree);
}

Ptree* Ptree::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3,
                           Ptree* old3, Ptree* tree)
{
    DeprecatedStatic("Ptree::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, "
                     "Ptree* newone3, Ptree* old3, Ptree* tree)");
    return PtreeUtil::ShallowSubst(newone1, old1, newone2, old2, newone3, old3, tree);
}

// ShallowSubst goes up to four pairs, while Subst stops at three.
Ptree* Ptree::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3,
                           Ptree* old3, Ptree* newone4, Ptree* old4, Ptree* tree)
{
    DeprecatedStatic("Ptree::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, "
                     "Ptree* newone3, Ptree* old3, Ptree* newone4, Ptree* old4, Ptree* tree)");
    return PtreeUtil::ShallowSubst(newone1, old1, newone2, old2, newone3, old3, newone4, old4, tree);
}

Ptree* Ptree::SubstSublist(Ptree* newsub, Ptree* oldsub, Ptree* lst)
{
    DeprecatedStatic("Ptree::SubstSublist(Ptree* newsub, Ptree* oldsub, Ptree* lst)");
    return PtreeUtil::SubstSublist(newsub, oldsub, lst);
}

Ptree* Ptree::Snoc(Ptree* p, Ptree* q)
{
    DeprecatedStatic("Ptree::Snoc(Ptree* p, Ptree* q)");
    return PtreeUtil::Snoc(p, q);
}

Ptree* Ptree::Nconc(Ptree* p, Ptree* q)
{
    DeprecatedStatic("Ptree::Nconc(Ptree* p, Ptree* q)");
    return PtreeUtil::Nconc(p, q);
}

// Forwards to the three-argument PtreeUtil::Nconc instead of nesting two calls, so only this
// overload's name is reported.
Ptree* Ptree::Nconc(Ptree* p, Ptree* q, Ptree* r)
{
    DeprecatedStatic("Ptree::Nconc(Ptree* p, Ptree* q, Ptree* r)");
    return PtreeUtil::Nconc(p, q, r);
}

Ptree* Ptree::GenSym()
{
    DeprecatedStatic("Ptree::GenSym()");
    return PtreeUtil::GenSym();
}

}
