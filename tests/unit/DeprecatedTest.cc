/*
 * Drives the deprecation warnings through the function that writes them and through the old Ptree
 * members that end up there. Each check puts a CerrCapture in place, makes the deprecated calls,
 * then compares the captured text in full. Which names have been warned about is remembered for
 * the rest of the process, beyond the life of a capture, so the order of calls matters. Where two
 * overloads share a name, the check runs in a process of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FreshProcess.h"
#include "PtreeTestSupport.h"
#include "parser/deprecated.h"
#include "parser/token-names.h"
#include "CerrCapture.h"

using namespace Kestrum;
using namespace TestKit;

// The name alone decides whether a warning is new: the second f() call brings another replacement,
// other(), and still prints nothing.
TEST(Deprecated, WarnsOncePerName)
{
    // The capture has to exist before the first call, as that is the one that writes.
    CerrCapture capture;
    Deprecated("f()", "g()");
    Deprecated("f()", "other()");
    // With a null replacement the warning shrinks to one line, without the comma that otherwise
    // leads on to the "use" line.
    Deprecated("h()", nullptr);
    Deprecated("h()", nullptr);
    EXPECT_EQ("kestrum-depreciation: f() is deprecated,\n"
              "kestrum-depreciation: use g()\n"
              "kestrum-depreciation: h() is deprecated\n",
              capture.Text());
}

// Each deprecated member answers what its replacement answers and writes its
// own two-line warning the first time only.
TEST(Deprecated, PtreeMembersWarnOnceAndForward)
{
    // These leaves and the list are shared by the cases below, and each case runs twice, so a call
    // that might change its argument, such as Nconc or Snoc, gets a new list built inside its
    // lambda.
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* c = L("c");
    Ptree* list = Lst(a, b, c);
    // The call is stored, not made, so building the table triggers no warning before a capture is
    // ready. Results are compared as strings to let trees, numbers and truth values share one
    // table.
    struct Case {
        std::function<std::string()> call;
        // Positions are not known ahead, so the LeftMost and RightMost cases turn them into words:
        // LeftMost passes over the null element to the start of a, and RightMost gives the place
        // just past the last character, a's position + 1 for a one-letter leaf.
        std::string expected;
        // Must differ from case to case: a second case with the same name would wait for a warning
        // already given.
        const char* name;
        const char* replacement;
    };
    // In the rendered text a list stands in brackets, a leaf stands bare, and a tail that is not a
    // list follows an @, so Cons(a, b) reads [a @ b].
    auto text = Bracketed;
    auto yes = [](bool v) { return std::string(v ? "true" : "false"); };
    // The substitution cases take pairs of new and old and apply them in a single pass. Subst(c,
    // a, a, b, b, c, list) turns a into c, b into a and c into b, so [a b c] gives [c a b]; one
    // pair after another would give [b a b]. The ShallowSubst case with four pairs also names the
    // cell list->Cdr() as an old value: a becomes b and that whole tail is swapped for the leaf c,
    // leaving [b @ c].
    const Case cases[] = {
        {[&] { return yes(Ptree::Eq(a, 'a')); }, "true", "Ptree::Eq(Ptree* p, char c)",
         "PtreeUtil::Eq(Ptree* p, char c)"},
        {[&] { return yes(Ptree::Eq(a, "a")); }, "true", "Ptree::Eq(Ptree* p, const char* str)",
         "PtreeUtil::Eq(Ptree* p, char* str)"},
        {[&] { return yes(Ptree::Eq(a, "ab", 1)); }, "true", "Ptree::Eq(Ptree* p, const char* str, int len)",
         "PtreeUtil::Eq(Ptree* p, char* str, int len)"},
        {[&] { return yes(Ptree::Eq(a, Dup("a"))); }, "true", "Ptree::Eq(Ptree* p, Ptree* q)",
         "PtreeUtil::Eq(Ptree* p, Ptree* q)"},
        {[&] { return yes(Ptree::Equiv(list, Lst(a, b, c))); }, "true", "Ptree::Equiv(Ptree* p, Ptree* q)",
         "PtreeUtil::Equiv(Ptree* p, Ptree* q)"},
        {[&] { return yes(Ptree::Equal(list, Lst(a, b))); }, "false", "Ptree::Equal(Ptree* p, Ptree* q)",
         "PtreeUtil::Equal(Ptree* p, Ptree* q)"},
        {[&] { return text(Ptree::Last(list)); }, "[c]", "Ptree::Last(Ptree* p)", "PtreeUtil::Last(Ptree* p)"},
        {[&] { return text(Ptree::First(list)); }, "a", "Ptree::First(Ptree* p)", "PtreeUtil::First(Ptree* p)"},
        {[&] { return text(Ptree::Rest(list)); }, "[b c]", "Ptree::Rest(Ptree* p)", "PtreeUtil::Rest(Ptree* p)"},
        {[&] { return text(Ptree::Second(list)); }, "b", "Ptree::Second(Ptree* p)",
         "PtreeUtil::Second(Ptree* p)"},
        {[&] { return text(Ptree::Third(list)); }, "c", "Ptree::Third(Ptree* p)", "PtreeUtil::Third(Ptree* p)"},
        {[&] { return text(Ptree::Nth(list, 2)); }, "c", "Ptree::Nth(Ptree* p, int n)",
         "PtreeUtil::Nth(Ptree* p, int n)"},
        {[&] { return std::to_string(Ptree::Length(list)); }, "3", "Ptree::Length(Ptree* p)",
         "PtreeUtil::Length(Ptree* p)"},
        {[&] { return text(Ptree::ListTail(list, 1)); }, "[b c]", "Ptree::ListTail(Ptree* p, int k)",
         "PtreeUtil::ListTail(Ptree* p, int k)"},
        {[&] { return text(Ptree::Cons(a, b)); }, "[a @ b]", "Ptree::Cons()", "PtreeUtil::Cons()"},
        {[&] { return text(Ptree::List()); }, "<null>", "Ptree::List()", "PtreeUtil::List()"},
        {[&] { return text(Ptree::List(a)); }, "[a]", "Ptree::List(Ptree* p)", "PtreeUtil::List(Ptree* p)"},
        {[&] { return text(Ptree::List(a, b)); }, "[a b]", "Ptree::List(Ptree* p, Ptree* q)",
         "PtreeUtil::List(Ptree* p, Ptree* q)"},
        {[&] { return text(Ptree::List(a, b, c)); }, "[a b c]", "Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3)",
         "PtreeUtil::List(Ptree* p1, Ptree* p2, Ptree* p3)"},
        {[&] { return text(Ptree::List(a, b, c, a)); }, "[a b c a]",
         "Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4)",
         "PtreeUtil::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4)"},
        {[&] { return text(Ptree::List(a, b, c, a, b)); }, "[a b c a b]",
         "Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5)",
         "PtreeUtil::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5)"},
        {[&] { return text(Ptree::List(a, b, c, a, b, c)); }, "[a b c a b c]",
         "Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6)",
         "PtreeUtil::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6)"},
        {[&] { return text(Ptree::List(a, b, c, a, b, c, a)); }, "[a b c a b c a]",
         "Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7)",
         "PtreeUtil::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7)"},
        {[&] { return text(Ptree::List(a, b, c, a, b, c, a, b)); }, "[a b c a b c a b]",
         "Ptree::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7, Ptree* p8)",
         "PtreeUtil::List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7, Ptree* p8)"},
        {[&] { return text(Ptree::CopyList(list)); }, "[a b c]", "Ptree::CopyList(Ptree* p)",
         "PtreeUtil::CopyList(Ptree* p)"},
        {[&] { return text(Ptree::Append(Lst(a), b)); }, "[a b]", "Ptree::Append(Ptree* p, Ptree* q)",
         "PtreeUtil::Append(Ptree* p, Ptree* q)"},
        {[&] { return text(Ptree::ReplaceAll(list, Dup("b"), c)); }, "[a c c]",
         "Ptree::ReplaceAll(Ptree* list, Ptree* orig, Ptree* subst)",
         "PtreeUtil::ReplaceAll(Ptree* list, Ptree* orig, Ptree* subst)"},
        {[&] { return text(Ptree::Subst(c, a, list)); }, "[c b c]",
         "Ptree::Subst(Ptree* newone, Ptree* old, Ptree* tree)",
         "PtreeUtil::Subst(Ptree* newone, Ptree* old, Ptree* tree)"},
        {[&] { return text(Ptree::Subst(c, a, a, b, list)); }, "[c a c]",
         "Ptree::Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree)",
         "PtreeUtil::Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree)"},
        {[&] { return text(Ptree::Subst(c, a, a, b, b, c, list)); }, "[c a b]",
         "Ptree::Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, Ptree* old3, "
         "Ptree* tree)",
         "PtreeUtil::Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, "
         "Ptree* old3, Ptree* tree)"},
        {[&] { return text(Ptree::ShallowSubst(c, a, list)); }, "[c b c]",
         "Ptree::ShallowSubst(Ptree* newone, Ptree* old, Ptree* tree)",
         "PtreeUtil::ShallowSubst(Ptree* newone, Ptree* old, Ptree* tree)"},
        {[&] { return text(Ptree::ShallowSubst(c, a, a, b, list)); }, "[c a c]",
         "Ptree::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree)",
         "PtreeUtil::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree)"},
        {[&] { return text(Ptree::ShallowSubst(c, a, a, b, b, c, list)); }, "[c a b]",
         "Ptree::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, "
         "Ptree* old3, Ptree* tree)",
         "PtreeUtil::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, "
         "Ptree* old3, Ptree* tree)"},
        {[&] { return text(Ptree::ShallowSubst(b, a, c, b, a, c, c, list->Cdr(), list)); }, "[b @ c]",
         "Ptree::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, "
         "Ptree* old3, Ptree* newone4, Ptree* old4, Ptree* tree)",
         "PtreeUtil::ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, "
         "Ptree* old3, Ptree* newone4, Ptree* old4, Ptree* tree)"},
        {[&] { return text(Ptree::SubstSublist(Lst(c), list->Cdr(), list)); }, "[a c]",
         "Ptree::SubstSublist(Ptree* newsub, Ptree* oldsub, Ptree* lst)",
         "PtreeUtil::SubstSublist(Ptree* newsub, Ptree* oldsub, Ptree* lst)"},
        {[&] { return text(Ptree::Snoc(Lst(a), b)); }, "[a b]", "Ptree::Snoc(Ptree* p, Ptree* q)",
         "PtreeUtil::Snoc(Ptree* p, Ptree* q)"},
        {[&] { return text(Ptree::Nconc(Lst(a), Lst(b))); }, "[a b]", "Ptree::Nconc(Ptree* p, Ptree* q)",
         "PtreeUtil::Nconc(Ptree* p, Ptree* q)"},
        {[&] { return text(Ptree::Nconc(Lst(a), nullptr, Lst(c))); }, "[a c]",
         "Ptree::Nconc(Ptree* p, Ptree* q, Ptree* r)", "PtreeUtil::Nconc(Ptree* p, Ptree* q, Ptree* r)"},
        {[&] { return std::string(Ptree::GenSym()->IsLeaf() ? "leaf" : "list"); }, "leaf", "Ptree::GenSym()",
         "PtreeUtil::GenSym()"},
        {[&] { return yes(a->Eq('a')); }, "true", "Ptree:Eq(char c)", "PtreeUtil::Eq(ptree,c)"},
        {[&] { return yes(a->Eq("b")); }, "false", "Ptree::Eq(const char*)", "PtreeUtil:..."},
        {[&] { return yes(a->Eq("ax", 1)); }, "true", "Ptree::Eq(const char* str, int len)", "PtreeUtil::..."},
        {[&] { return text(Lst(Lst(b), a)->Ca_ar()); }, "b", "Ptree::Ca_ar()", "PtreeUtil::..."},
        {[&] { return std::string(Lst(nullptr, a)->LeftMost() == a->GetPosition() ? "a" : "?"); }, "a",
         "Ptree::LeftMost()", "PtreeUtil::LeftMost(ptree)"},
        {[&] { return std::string(Lst(a, nullptr)->RightMost() == a->GetPosition() + 1 ? "after a" : "?"); },
         "after a", "Ptree::RightMost()", "PtreeUtil::RightMost(ptree)"},
        {[&] { return yes(a->IsA(1, UnknownToken)); }, "true", "Ptree::IsA(int k1, int k2)",
         "p->IsA(k1) || p->IsA(k2)"},
    };
    // This c hides the leaf c, but the lambdas captured the leaf by reference when the table was
    // built and still reach it.
    for (const Case& c : cases) {
        const std::string warning = std::string("kestrum-depreciation: ") + c.name +
                                    " is deprecated,\nkestrum-depreciation: use " + c.replacement + "\n";
        // A new capture in each round keeps the warning of one case out of the text of the next.
        CerrCapture capture;
        EXPECT_EQ(c.expected, c.call()) << c.name;
        // The repeat shows that the member still forwards once its warning has been silenced.
        EXPECT_EQ(c.expected, c.call()) << c.name;
        // Comparing the whole text after both calls catches a missing warning as well as a second
        // one.
        EXPECT_EQ(warning, capture.Text());
    }
}

TEST(Deprecated, IsAWithThreeKindsSharesTheTwoKindWarning)
{
    // The table above calls the two-kind form, which would use up the shared name if both tests
    // ran in one process; this test would silence that case in the same way.
    InFreshProcess([&] {
        Ptree* a = L("a");
        CerrCapture capture;
        // The leaf matches by the last of the three kinds. Being the first call, this one also
        // settles the text of the warning, with its three-part expression.
        EXPECT_TRUE(a->IsA(1, 2, UnknownToken));
        EXPECT_FALSE(a->IsA(1, 2, 3));
        // Silent because the name is used up; called first, it would print the two-part expression
        // that the table expects.
        EXPECT_FALSE(a->IsA(1, 2));
        EXPECT_EQ("kestrum-depreciation: Ptree::IsA(int k1, int k2) is deprecated,\n"
                  "kestrum-depreciation: use p->IsA(k1) || p->IsA(k2) || p->IsA(k2)\n",
                  capture.Text());
    });
}
