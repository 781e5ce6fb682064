/*
 * Checks the free functions of PtreeUtil on trees of cons cells: access, source positions,
 * comparison, building, substitution, declarator lookup, pattern matching and generated names.
 * Node pointers are compared as well as printed text, since that separates functions that copy
 * cells from those that change them in place or share them. Leaves are therefore kept in variables
 * wherever identity counts. Null stands for the empty list. One counter test runs in a fresh
 * process, and the million-element test runs its operations on a small stack.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <string>

#include "FreshProcess.h"
#include "PtreeTestSupport.h"
#include "SmallStack.h"
#include "parser/ErrorLog.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeUtil.h"
#include "CerrCapture.h"

using namespace Kestrum;
using namespace TestKit;
using namespace Kestrum::PtreeUtil;

TEST(PtreeUtilAccess, LengthOfNullLeafProperAndImproperLists)
{
    // Negative results separate the odd cases: -2 for a leaf and -1 for a list that ends in a
    // leaf. A null element counts, and a nested list counts once, so a, null and [b c] make 3.
    EXPECT_EQ(0, Length(nullptr));
    EXPECT_EQ(-2, Length(L("a")));
    EXPECT_EQ(1, Length(Lst(nullptr)));
    EXPECT_EQ(3, Length(Lst(L("a"), nullptr, Lst(L("b"), L("c")))));
    EXPECT_EQ(-1, Length(Cell(L("a"), L("b"))));
}

TEST(PtreeUtilAccess, ElementsAndTails)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* c = L("c");
    Ptree* list = Lst(a, b, c);
    EXPECT_EQ(a, First(list));
    EXPECT_EQ(list->Cdr(), Rest(list));
    EXPECT_EQ(b, Second(list));
    EXPECT_EQ(c, Third(list));
    EXPECT_EQ(nullptr, Third(Lst(a, b)));
    EXPECT_EQ(a, Nth(list, 0));
    // An index below zero acts like 0, and one past the end gives null. ListTail follows the same
    // rule: 3 is the null end of the list, and 4 still gives null.
    EXPECT_EQ(a, Nth(list, -3));
    EXPECT_EQ(c, Nth(list, 2));
    EXPECT_EQ(nullptr, Nth(list, 3));
    EXPECT_EQ(list, ListTail(list, 0));
    EXPECT_EQ(list, ListTail(list, -1));
    EXPECT_EQ(list->Cddr(), ListTail(list, 2));
    EXPECT_EQ(nullptr, ListTail(list, 3));
    EXPECT_EQ(nullptr, ListTail(list, 4));
    EXPECT_EQ(list->Cddr(), Last(list));
    // The braced list compiles only because the five functions share one signature. Nth takes an
    // index as well and is checked apart.
    for (auto f : {First, Rest, Second, Third, Last})
        EXPECT_EQ(nullptr, f(nullptr));
    EXPECT_EQ(nullptr, Nth(nullptr, 0));
    // The last cell of an improper list is the one holding the leaf tail.
    Ptree* improper = Cell(a, Cell(b, c));
    EXPECT_EQ(improper->Cdr(), Last(improper));
}

TEST(PtreeUtilAccess, CaarFollowsHeads)
{
    Ptree* a = L("a");
    // The walk takes the head until it meets a leaf or null: [[[a b]] c], then [[a b]], then [a
    // b], then a. A null head ends it with null even if a leaf follows, as in [[0 a]].
    EXPECT_EQ(a, Ca_ar(Lst(Lst(Lst(a, L("b"))), L("c"))));
    EXPECT_EQ(a, Ca_ar(a));
    EXPECT_EQ(nullptr, Ca_ar(Lst(Lst(nullptr, a))));
    EXPECT_EQ(nullptr, Ca_ar(nullptr));
}

TEST(PtreeUtilAccess, LeftMostAndRightMostPositions)
{
    // The leaves point into one buffer, so expected results are addresses: int starts at 0, x at
    // 4, y at 8 and the semicolon at 10. RightMost gives the position one past the last character,
    // hence 10 + 1 = 11 for the whole declaration.
    char text[] = "int x = y ;";
    Ptree* intLeaf = new Leaf(text, 3);
    Ptree* x = new Leaf(text + 4, 1);
    Ptree* y = new Leaf(text + 8, 1);
    Ptree* semi = new Leaf(text + 10, 1);
    // Null elements and a list holding only null sit at the edges, so both searches have to go on
    // to a neighbour when an element yields no position.
    Ptree* decl = Lst(nullptr, Lst(nullptr, intLeaf), Lst(Lst(x, nullptr), y), semi, Lst(nullptr));
    EXPECT_EQ(text, LeftMost(decl));
    EXPECT_EQ(text + 11, RightMost(decl));
    EXPECT_EQ(text + 9, RightMost(Lst(x, y, Lst(nullptr))));
    EXPECT_EQ(text + 4, LeftMost(x));
    EXPECT_EQ(text + 5, RightMost(x));
    EXPECT_EQ(nullptr, LeftMost(Lst(nullptr, Lst(nullptr))));
    EXPECT_EQ(nullptr, RightMost(Lst(nullptr)));
    // With a leaf as tail the answer is null for the whole list; the search does not fall back to
    // x.
    EXPECT_EQ(nullptr, RightMost(Cell(x, y)));
    EXPECT_EQ(nullptr, LeftMost(nullptr));
    EXPECT_EQ(nullptr, RightMost(nullptr));
}

TEST(PtreeUtilAccess, SkipSpacesStopsAtOtherCharacters)
{
    char text[] = " \t \tx y";
    // Four blanks and tabs are skipped here. A newline stops the skip, and so does the terminator,
    // so a text of blanks alone gives its own end.
    EXPECT_EQ(text + 4, SkipSpaces(text));
    EXPECT_STREQ("", SkipSpaces("  "));
    EXPECT_STREQ("\nx", SkipSpaces(" \nx"));
}

TEST(PtreeUtilCompare, EqualityRelations)
{
    Ptree* a = L("a");
    Ptree* a2 = Dup("a");
    Ptree* b = L("b");
    Ptree* shared = Lst(a, b);
    struct Case {
        const char* name;
        Ptree* p;
        Ptree* q;
        // Eq accepts the same node, or two leaves with the same text. Equiv also accepts two lists
        // whose elements are the same pointers. Equal compares leaf texts at every depth. So [a b]
        // rebuilt from the same leaves is Equiv but not Eq, and with a2 in place of a it is only
        // Equal.
        bool eq, equiv, equal;
    };
    const Case cases[] = {
        {"same pointer", shared, shared, true, true, true},
        {"both null", nullptr, nullptr, true, true, true},
        {"one null", a, nullptr, false, false, false},
        {"leaves with the same text", a, a2, true, true, true},
        {"leaves with other text", a, b, false, false, false},
        {"leaf against list", a, Lst(a), false, false, false},
        {"lists with the same elements", shared, Lst(a, b), false, true, true},
        {"lists with equal but distinct elements", shared, Lst(a2, b), false, false, true},
        {"lists of different lengths", Lst(a, b), Lst(a, b, a), false, false, false},
        {"nested lists with equal leaves", Lst(Lst(a), b), Lst(Lst(a2), Dup("b")), false, false, true},
        {"nested lists that differ deep down", Lst(Lst(a), b), Lst(Lst(b), b), false, false, false},
        {"null element against leaf", Lst(nullptr), Lst(a), false, false, false},
        {"improper lists with equal tails", Cell(a, b), Cell(a, Dup("b")), false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.eq, Eq(c.p, c.q)) << c.name;
        EXPECT_EQ(c.equiv, Equiv(c.p, c.q)) << c.name;
        EXPECT_EQ(c.equal, Equal(c.p, c.q)) << c.name;
        // The swapped call catches a walk that is steered by one side alone and would miss extra
        // elements on the other.
        EXPECT_EQ(c.equal, Equal(c.q, c.p)) << c.name << " (reversed)";
    }
}

TEST(PtreeUtilCompare, EqWithCharactersAndStrings)
{
    EXPECT_TRUE(Eq(L("("), '('));
    EXPECT_FALSE(Eq(L("(("), '('));
    EXPECT_FALSE(Eq(Lst(L("(")), '('));
    EXPECT_FALSE(Eq(static_cast<Ptree*>(nullptr), '('));
    EXPECT_TRUE(Eq(L("operator"), "operator"));
    EXPECT_FALSE(Eq(L("operator"), "oper"));
    EXPECT_FALSE(Eq(L("op"), "operator"));
    // With a length given, only the first four characters of the string count, and the leaf has to
    // match them in full.
    EXPECT_TRUE(Eq(L("oper"), "operator", 4));
    EXPECT_FALSE(Eq(static_cast<Ptree*>(nullptr), "x"));
    EXPECT_TRUE(Eq(L(""), ""));
}

TEST(PtreeUtilBuild, ListsAndCopies)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    EXPECT_EQ(nullptr, List());
    EXPECT_EQ("[a]", Bracketed(List(a)));
    // The number of arguments sets the length, so a null argument becomes an element and does not
    // end the list.
    EXPECT_EQ("[a 0]", Bracketed(List(a, nullptr)));
    EXPECT_EQ("[a b a b a b a b]", Bracketed(List(a, b, a, b, a, b, a, b)));
    EXPECT_EQ("[a b a b a]", Bracketed(List(a, b, a, b, a)));
    Ptree* cell = Cons(a, b);
    EXPECT_EQ(a, cell->Car());
    EXPECT_EQ(b, cell->Cdr());

    Ptree* list = Lst(a, b);
    Ptree* copy = CopyList(list);
    // The cells are new while the elements are the same leaves, so relinking the copy leaves the
    // original list as it was. A leaf tail is kept as a tail.
    EXPECT_NE(list, copy);
    EXPECT_NE(list->Cdr(), copy->Cdr());
    EXPECT_EQ(a, copy->Car());
    EXPECT_EQ(b, copy->Cadr());
    EXPECT_EQ(nullptr, CopyList(nullptr));
    EXPECT_EQ("[a @ b]", Bracketed(CopyList(Cell(a, b))));
}

TEST(PtreeUtilBuild, AppendCopiesTheFirstListOnly)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* p = Lst(a);
    Ptree* q = Lst(b);
    // The cells of p are copied and q is linked in as it is. So p keeps its single element, while
    // a later change to the cells of q would show in both as well.
    Ptree* both = Append(p, q);
    EXPECT_EQ("[a b]", Bracketed(both));
    EXPECT_NE(p, both);
    EXPECT_EQ(q, both->Cdr());
    EXPECT_EQ(nullptr, p->Cdr());
    // A leaf as second argument is put into a list of its own, which gives [a b] and not the
    // improper [a @ b].
    EXPECT_EQ("[a b]", Bracketed(Append(p, b)));
    EXPECT_EQ("[b]", Bracketed(Append(nullptr, b)));
    EXPECT_EQ(q, Append(nullptr, q));
    EXPECT_EQ(nullptr, Append(nullptr, nullptr));
    EXPECT_EQ("[a]", Bracketed(Append(p, nullptr)));
}

TEST(PtreeUtilBuild, SnocAndNconcChangeTheirFirstList)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* c = L("c");
    Ptree* p = Lst(a);
    // Snoc adds one element by changing the last cell, so p itself grows. For null there is no
    // cell to change, and the new list exists only as the return value; callers should therefore
    // always use that.
    EXPECT_EQ(p, Snoc(p, b));
    EXPECT_EQ("[a b]", Bracketed(p));
    EXPECT_EQ("[c]", Bracketed(Snoc(nullptr, c)));
    Ptree* q = Lst(c);
    EXPECT_EQ(q, Nconc(nullptr, q));
    EXPECT_EQ(p, Nconc(p, q));
    EXPECT_EQ("[a b c]", Bracketed(p));
    // The end of p is now q's own cell, so the two lists share it from here on.
    EXPECT_EQ(p->Cddr(), q);
    Ptree* r = Lst(a);
    Ptree* s = Lst(b);
    // The middle list is relinked too: s started as [b] and now runs on into the third list.
    EXPECT_EQ("[a b c]", Bracketed(Nconc(r, s, Lst(c))));
    EXPECT_EQ("[b c]", Bracketed(s));
}

TEST(PtreeUtilSubst, DeepSubstitutionSharesUnchangedParts)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* x = L("x");
    Ptree* inner = Lst(a, b);
    Ptree* untouched = Lst(b);
    Ptree* tree = Lst(untouched, Lst(inner), b);

    // When nothing matches, the tree itself comes back, so a caller can detect a change by
    // comparing pointers. A null old value matches nothing, not even the null end of a list.
    EXPECT_EQ(tree, Subst(x, L("a"), tree));
    EXPECT_EQ(tree, Subst(x, nullptr, tree));

    Ptree* result = Subst(x, a, tree);
    EXPECT_EQ("[[b] [[x b]] b]", Bracketed(result));
    EXPECT_EQ("[[b] [[a b]] b]", Bracketed(tree));
    EXPECT_NE(tree, result);
    // Only the cells on the way to the change are new. The untouched list, the tail behind the
    // change and the rest of inner are shared with the old tree, so changing one of those cells in
    // place would alter both trees.
    EXPECT_EQ(untouched, result->Car());
    EXPECT_EQ(tree->Cddr(), result->Cddr());
    EXPECT_EQ(inner->Cdr(), result->Cadr()->Car()->Cdr());

    // A tail identical to old is replaced as a whole.
    EXPECT_EQ("[[b] @ x]", Bracketed(Subst(x, tree->Cdr(), tree)));
    // If the tree itself is the old value, the result is the replacement and nothing is built
    // around it.
    EXPECT_EQ(x, Subst(x, tree, tree));
    EXPECT_EQ(b, Subst(x, a, b));
    EXPECT_EQ(nullptr, Subst(x, a, nullptr));
}

TEST(PtreeUtilSubst, SeveralPairsTakeTheFirstMatch)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* c = L("c");
    Ptree* x = L("x");
    Ptree* y = L("y");
    Ptree* z = L("z");
    Ptree* tree = Lst(a, Lst(b, c));
    // Arguments come in pairs, the new node before the old one, with the tree last: x takes the
    // place of a, and y that of b. Where a stands in two pairs below, the earlier pair decides.
    EXPECT_EQ("[x [y c]]", Bracketed(Subst(x, a, y, b, tree)));
    EXPECT_EQ("[x [y z]]", Bracketed(Subst(x, a, y, b, z, c, tree)));
    EXPECT_EQ("[x [b c]]", Bracketed(Subst(x, a, y, a, tree)));
    EXPECT_EQ("[y [b x]]", Bracketed(Subst(y, a, x, c, z, a, tree)));
}

TEST(PtreeUtilSubst, ShallowSubstitutionStaysAtTheTopLevel)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* c = L("c");
    Ptree* d = L("d");
    Ptree* x = L("x");
    Ptree* inner = Lst(a);
    Ptree* tree = Lst(a, inner, b, c, d);
    // inner holds the same leaf a, but only the elements of the outer list are compared, so [a]
    // stays. inner can still be replaced as an element itself.
    EXPECT_EQ("[x [a] b c d]", Bracketed(ShallowSubst(x, a, tree)));
    EXPECT_EQ("[a x b c d]", Bracketed(ShallowSubst(x, inner, tree)));
    EXPECT_EQ("[x [a] x c d]", Bracketed(ShallowSubst(x, a, x, b, tree)));
    EXPECT_EQ("[x [a] x x d]", Bracketed(ShallowSubst(x, a, x, b, x, c, tree)));
    EXPECT_EQ("[x [a] x x x]", Bracketed(ShallowSubst(x, a, x, b, x, c, x, d, tree)));
    // The old value may also be a tail cell: everything from b on gives way to the leaf x, which
    // leaves an improper list.
    EXPECT_EQ("[a [a] @ x]", Bracketed(ShallowSubst(x, tree->Cddr(), tree)));
    EXPECT_EQ(tree, ShallowSubst(x, L("a"), tree));
    Ptree* result = ShallowSubst(x, a, tree);
    // Cells after the last change are shared with the old list here as well.
    EXPECT_EQ(tree->Cdr(), result->Cdr());
}

TEST(PtreeUtilSubst, SubstSublistReplacesATail)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* c = L("c");
    Ptree* list = Lst(a, b, c);
    Ptree* tail = Lst(L("x"), L("y"));
    // The sublist is found by its cell pointer. The cells before it are copied, and tail is linked
    // in uncopied, so the original list keeps its form.
    Ptree* result = SubstSublist(tail, list->Cddr(), list);
    EXPECT_EQ("[a b x y]", Bracketed(result));
    EXPECT_EQ(tail, result->Cddr());
    EXPECT_EQ("[a b c]", Bracketed(list));
    EXPECT_EQ(tail, SubstSublist(tail, list, list));
    // This list looks like the end of list but is another cell, so nothing is replaced. The answer
    // is still a new list, unlike with Subst, so comparing pointers does not tell whether the
    // sublist was found.
    Ptree* copy = SubstSublist(tail, Lst(c), list);
    EXPECT_EQ("[a b c]", Bracketed(copy));
    EXPECT_NE(list, copy);
}

TEST(PtreeUtilSubst, ReplaceAllComparesLeafTexts)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* x = L("x");
    Ptree* untouched = Lst(b);
    Ptree* tree = Lst(a, untouched, Lst(Dup("a"), b));
    // The leaf passed as old is a new node, yet both the first a and the duplicated a further down
    // are replaced.
    Ptree* result = ReplaceAll(tree, L("a"), x);
    EXPECT_EQ("[x [b] [x b]]", Bracketed(result));
    EXPECT_EQ(untouched, result->Cadr());
    EXPECT_EQ(tree, ReplaceAll(tree, L("z"), x));
    EXPECT_EQ(x, ReplaceAll(untouched, untouched, x));
    EXPECT_EQ("[a x [`a` b]]", Bracketed(ReplaceAll(tree, untouched, x)));
    // Subst compares pointers and leaves another node with the same text.
    EXPECT_EQ(tree, Subst(x, L("a"), tree));
    EXPECT_EQ(nullptr, ReplaceAll(nullptr, a, x));
    // The leaf in tail position is compared and replaced just like an element.
    EXPECT_EQ("[x @ x]", Bracketed(ReplaceAll(Cell(a, Dup("a")), a, x)));
}

TEST(PtreeUtilDeclarators, NthDeclaratorCountsDeclaratorsOnly)
{
    Ptree* d0 = new PtreeDeclarator(Lst(L("x")), nullptr);
    Ptree* d1 = new PtreeDeclarator(Lst(L("*"), L("y")), nullptr);
    Ptree* single = Lst(nullptr, L("int"), d0, L(";"));
    Ptree* several = Lst(nullptr, L("int"), Lst(d0, L(","), d1), L(";"));
    Ptree* none = Lst(nullptr, L("int"), L(";"));

    // n is passed by reference and drops by one for each declarator met, so a hit leaves it at -1.
    // If the declarators run out first, n holds what is still to be counted: 2 with two
    // declarators ends at 0. It has to be set again before each call.
    int n = 0;
    EXPECT_EQ(d0, NthDeclarator(single, n));
    EXPECT_EQ(-1, n);
    n = 1;
    EXPECT_EQ(nullptr, NthDeclarator(single, n));
    EXPECT_EQ(0, n);
    n = 1;
    EXPECT_EQ(d1, NthDeclarator(several, n));
    EXPECT_EQ(-1, n);
    n = 0;
    EXPECT_EQ(d0, NthDeclarator(several, n));
    n = 2;
    EXPECT_EQ(nullptr, NthDeclarator(several, n));
    EXPECT_EQ(0, n);
    n = 0;
    EXPECT_EQ(nullptr, NthDeclarator(none, n));
    EXPECT_EQ(0, n);
}

TEST(PtreeUtilDeclarators, SetDeclaratorCommentsOnlyForDeclarations)
{
    auto* d0 = new PtreeDeclarator(Lst(L("x")), nullptr);
    auto* d1 = new PtreeDeclarator(Lst(L("y")), nullptr);
    Ptree* comments = Lst(L("// c"));
    Ptree* body = Lst(nullptr, L("int"), Lst(d0, L(","), d1), L(";"));
    // body is a plain list, so the call changes nothing. The same elements in a node of kind 405
    // are accepted below, and both declarators then get the same comments list, not copies of it.
    SetDeclaratorComments(body, comments);
    EXPECT_EQ(nullptr, d0->GetComments());
    SetDeclaratorComments(Kind(405, body), comments);
    EXPECT_EQ(comments, d0->GetComments());
    EXPECT_EQ(comments, d1->GetComments());
}

TEST(PtreeUtilDeclarators, ArgumentListOfTheInnermostFunctionDeclarator)
{
    Ptree* args = Lst(L("int"), L("a"));
    Ptree* inner = Lst(L("*"), L("f"), L("("), args, L(")"));
    struct Case {
        const char* name;
        Ptree* decl;
        // A function without parameters gives true with null arguments, so the two failing and
        // empty cases differ only in the returned bool, not in args.
        bool found;
        Ptree* args;
    };
    // In the row that returns a function pointer, the walk enters the first parentheses, finds f
    // followed by "(" and takes "int a", not "long". In the array row the "[" after x settles the
    // answer before "(" is reached.
    const Case cases[] = {
        {"function", Lst(L("f"), L("("), args, L(")")), true, args},
        {"empty parameter list", Lst(L("f"), L("("), nullptr, L(")")), true, nullptr},
        {"variable", Lst(L("*"), L("x")), false, nullptr},
        {"array of functions", Lst(L("x"), L("["), L("3"), L("]"), L("("), args, L(")")), false, nullptr},
        // A pointer to a function is not a function: the walk stays inside the parentheses.
        {"pointer to function", Lst(Lst(L("("), Lst(L("*"), L("p")), L(")")), L("("), args, L(")")), false,
         nullptr},
        {"function returning a function pointer",
         Lst(Lst(L("("), inner, L(")")), L("("), Lst(L("long")), L(")")), true, args},
        {"parenthesized leaf", Lst(Lst(L("("), L("p"), L(")")), L("("), args, L(")")), false, nullptr},
        {"null elements skipped", Lst(nullptr, L("f"), nullptr, L("("), args, L(")")), true, args},
    };
    for (const Case& c : cases) {
        // found starts as a leaf that no row expects, so the check below also proves that null is
        // written when there is no function.
        Ptree* found = L("unset");
        auto* decl = new PtreeDeclarator(c.decl, nullptr);
        EXPECT_EQ(c.found, GetArgDeclList(decl, found)) << c.name;
        EXPECT_EQ(c.args, found) << c.name;
    }
}

TEST(PtreeUtilMatch, Patterns)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* c = L("c");
    struct Case {
        const char* pattern;
        Ptree* tree;
        bool matches;
    };
    // Brackets match a list, and [] matches only null. %? and %* each take one element, and %_
    // takes the rest of a list, which may be empty, but fails outside brackets. %[, %] and %%
    // stand for the characters themselves. Blanks and tabs between tokens are skipped, and a token
    // must equal the whole leaf text.
    const Case cases[] = {
        {"[a %?]", Lst(a, b), true},
        {"[a %?]", Lst(a, b, c), false},
        {"[a %?]", Lst(a), false},
        {"a", Lst(a), false},
        {"a", a, true},
        {"a", L("ab"), false},
        {"ab", a, false},
        {"a", nullptr, false},
        {"[]", nullptr, true},
        {"[]", a, false},
        {"[ ]", Lst(a), false},
        {"[%?]", nullptr, false},
        {"[%*  b\t%*]", Lst(c, b, a), true},
        {"[%* b %*]", Lst(c, c, a), false},
        {"[a %_]", Lst(a, b, c), true},
        {"[a %_]", Lst(a), true},
        {"[a b %_]", Lst(a), false},
        {"[[a %*] b]", Lst(Lst(a, c), b), true},
        {"[[a] b]", Lst(a, b), false},
        {"[[] b]", Lst(nullptr, b), true},
        {"%[x%]", L("[x]"), true},
        {"100%%", L("100%"), true},
        // A "%" that is not followed by [, ] or % is part of the token.
        {"%=", L("%="), true},
        {"[%? %= %?]", Lst(a, L("%="), b), true},
        {"[%? %= %?]", Lst(a, L("%"), b), false},
        {"a%b", L("a%b"), true},
        {"[%[ %]]", Lst(L("["), L("]")), true},
        {"  [a b]  ", Lst(a, b), true},
        {"[a b]", Cell(a, b), false},
        {"%_", a, false},
        {"%*", nullptr, true},
    };
    for (const Case& c : cases) {
        // No row captures more than two nodes, so two slots serve them all; what lands in them is
        // not looked at here.
        Ptree *slot1, *slot2;
        EXPECT_EQ(c.matches, Match(c.tree, c.pattern, &slot1, &slot2)) << c.pattern;
    }
}

TEST(PtreeUtilMatch, CapturesInPatternOrder)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* c = L("c");
    Ptree *x = nullptr, *y = nullptr, *rest = nullptr;
    Ptree* assign = Lst(a, L("="), b);
    // Each capturing directive takes the next slot argument from left to right, while a literal
    // such as = takes none, so slots are passed in pattern order.
    EXPECT_TRUE(Match(assign, "[%? = %?]", &x, &y));
    EXPECT_EQ(a, x);
    EXPECT_EQ(b, y);

    Ptree* args = Lst(a, L(","), b, L(","), c);
    EXPECT_TRUE(Match(args, "[%? , %r]", &x, &rest));
    EXPECT_EQ(a, x);
    // %r gives the cell where the rest begins and not a copy; behind a and the comma that is
    // args->Cddr().
    EXPECT_EQ(args->Cddr(), rest);

    EXPECT_TRUE(Match(Lst(a), "[a %r]", &rest));
    // With nothing left, %r still matches and overwrites the slot with null.
    EXPECT_EQ(nullptr, rest);

    Ptree* nested = Lst(Lst(nullptr, b), c);
    EXPECT_TRUE(Match(nested, "[[%? b] %?]", &x, &y));
    EXPECT_EQ(nullptr, x);
    EXPECT_EQ(c, y);

    EXPECT_TRUE(Match(args, "%?", &x));
    EXPECT_EQ(args, x);
    EXPECT_TRUE(Match(args, "[%r]", &rest));
    EXPECT_EQ(args, rest);
    // Outside brackets there is no list for %r to finish, so it does not match even when the tree
    // is one.
    EXPECT_FALSE(Match(args, "%r", &rest));

    // Slots are written as their directive matches, even if the match fails later.
    x = nullptr;
    EXPECT_FALSE(Match(Lst(a, b), "[%? c]", &x));
    EXPECT_EQ(a, x);
}

TEST(PtreeUtilMatch, TextLeftAfterTheMatchWarns)
{
    CerrCapture capture;
    // The tree does match [a], but the pattern goes on after the closing bracket. The result is
    // false, and the warning quotes the pattern.
    EXPECT_FALSE(Match(Lst(L("a")), "[a] b"));
    EXPECT_NE(std::string::npos, capture.Text().find("ksc: MOP warning: in Ptree::Match(), forgotten [ ]?[a] b"));
}

TEST(PtreeUtilMatch, UnmatchedBracketIsFatal)
{
    CerrCapture capture;
    // A missing closing bracket is a mistake in the pattern and not a mismatch, so Match throws
    // instead of returning false.
    EXPECT_THROW(Match(Lst(L("a")), "[a"), FatalErrorException);
    EXPECT_NE(std::string::npos, capture.Text().find("ksc: MOP error: in Ptree::Match(), unmatched bracket"));
}

TEST(PtreeUtilMatch, AtMostThirtyOneCaptures)
{
    Ptree* slots[32];
    std::string pattern = "[";
    Ptree* list = nullptr;
    // Pattern and list grow together to 31 captures and 31 elements. Each L("e") is a new node, so
    // the first and last slot can be told apart by pointer although the texts are alike.
    for (int i = 0; i < 31; ++i) {
        pattern += " %?";
        list = Cell(L("e"), list);
    }
    pattern += "]";
    Ptree** s = slots;
    EXPECT_TRUE(Match(list, pattern.c_str(), s, s + 1, s + 2, s + 3, s + 4, s + 5, s + 6, s + 7, s + 8, s + 9,
                      s + 10, s + 11, s + 12, s + 13, s + 14, s + 15, s + 16, s + 17, s + 18, s + 19, s + 20,
                      s + 21, s + 22, s + 23, s + 24, s + 25, s + 26, s + 27, s + 28, s + 29, s + 30));
    EXPECT_EQ(list->Car(), slots[0]);
    EXPECT_EQ(Last(list)->Car(), slots[30]);

    CerrCapture capture;
    // "%%" and "%*" do not count; the thirty-second "%r" does.
    const std::string tooMany = "%% %* " + pattern + " %r";
    // The call passes no slots, so it depends on the count being refused before the first capture
    // is stored.
    EXPECT_THROW(Match(list, tooMany.c_str()), FatalErrorException);
    EXPECT_NE(std::string::npos, capture.Text().find("ksc: MOP error: in Ptree::Match(), bomb! too many arguments"));
}

TEST(PtreeUtilGenSym, FirstCallsOfARun)
{
    // The exact names hold only before any other GenSym call, and other tests in this process may
    // already have made some.
    InFreshProcess([&] {
        // In a fresh process the counters start afresh.
        EXPECT_EQ("_sym1_1", SourceText(GenSym()));
        EXPECT_EQ("_sym2_2", SourceText(GenSym()));
        EXPECT_EQ("_sym3_3", SourceText(GenSym()));
    });
}

TEST(PtreeUtilGenSym, NamesAreUniqueAndCountUp)
{
    auto parse = [](Ptree* p, unsigned& time, unsigned& seed) {
        const std::string text = SourceText(p);
        ASSERT_EQ(0u, text.find("_sym")) << text;
        ASSERT_EQ(2, std::sscanf(text.c_str(), "_sym%u_%u", &time, &seed)) << text;
        // Rebuilding the name from both numbers catches leading zeros and trailing characters,
        // which sscanf lets through.
        ASSERT_EQ(text, "_sym" + std::to_string(time) + "_" + std::to_string(seed));
    };
    unsigned t1, s1, t2, s2;
    Ptree* first = GenSym();
    Ptree* second = GenSym();
    EXPECT_TRUE(first->IsLeaf());
    EXPECT_FALSE(Eq(first, second));
    parse(first, t1, s1);
    parse(second, t2, s2);
    EXPECT_EQ(t1 + 1, t2);
    EXPECT_EQ(s1 + 1, s2);

    // The first number runs modulo 65536; the second keeps growing.
    Ptree* last = nullptr;
    // This is one full round of the first number after second was made, so it comes back to t2
    // while the other number has moved on by 65536.
    for (int i = 0; i < 65536; ++i)
        last = GenSym();
    parse(last, t1, s1);
    EXPECT_EQ(t2, t1);
    EXPECT_EQ(s2 + 65536, s1);
}

// Replacing a tail cell by itself changes nothing: the tree comes back as
// the same object, with every pair form and for both depths.
TEST(PtreeUtilSubst, TailReplacedByItselfKeepsTheTree)
{
    Ptree* a = L("a");
    Ptree* tail = Lst(L("b"), L("c"));
    // The tree prints as [[a] x b c], and tail is the cell that holds b.
    Ptree* tree = Cell(Lst(a), Cell(L("x"), tail));
    Ptree* other = L("zz");
    EXPECT_EQ(tree, Subst(tail, tail, tree));
    EXPECT_EQ(tree, ShallowSubst(tail, tail, tree));
    EXPECT_EQ(tree, Subst(tail, tail, other, L("q"), tree));
    EXPECT_EQ(tree, ShallowSubst(tail, tail, other, L("q"), other, L("r"), tree));
    // A change in front of that tail still rebuilds only the cells before it.
    Ptree* changed = Subst(other, a, tail, tail, tree);
    ASSERT_NE(tree, changed);
    EXPECT_EQ("[[zz] x b c]", Bracketed(changed));
    // Only the first cell had to be rebuilt, because its head changed; the cell with x is still
    // the old one.
    EXPECT_EQ(tree->Cdr(), changed->Cdr());
}

// The list operations walk long lists in a loop, so a list of a million
// elements is handled on a small stack.
TEST(PtreeUtilLongLists, NoRecursionAlongTails)
{
    const int n = 1000000;
    Ptree* x = L("x");
    Ptree* y = L("y");
    Ptree* list = nullptr;
    // x goes in first and so ends up as the last element, which makes the searches below run the
    // whole length before they match.
    for (int i = 0; i < n; ++i)
        list = Cell(i == 0 ? x : L("a"), list);
    Ptree* copy = CopyList(list);
    ASSERT_TRUE(RunWithSmallStack([&] {
        EXPECT_EQ(n, Length(list));
        EXPECT_TRUE(Equal(list, copy));
        EXPECT_TRUE(Equiv(list, copy));
        Ptree* s = Subst(y, x, list);
        EXPECT_NE(list, s);
        EXPECT_EQ(y, Last(s)->Car());
        // The new leaf is no element of the list, so after a full pass the same list comes back.
        EXPECT_EQ(list, ShallowSubst(y, L("none"), list));
        Ptree* r = ReplaceAll(list, L("x"), y);
        EXPECT_EQ(y, Last(r)->Car());
        std::ostringstream written, printed, shown;
        EXPECT_EQ(0, list->Write(written));
        list->PrintOn(printed);
        list->Display(shown);
        // A million one-character leaves and the spaces between them make 2n - 1 characters.
        // Display adds two brackets and a newline, which gives 2n + 2.
        EXPECT_EQ(size_t(2 * n - 1), written.str().size());
        EXPECT_EQ(written.str(), printed.str());
        EXPECT_EQ(size_t(2 * n + 2), shown.str().size());
        char* text = list->ToString();
        EXPECT_EQ(size_t(2 * n - 1), std::strlen(text));
        // The buffer from ToString belongs to the caller and is released with delete[].
        delete[] text;
    }));
}
