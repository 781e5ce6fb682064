// The copy-on-write rebuild of the walker: a node changed deep inside a
// declaration gives a new tree that shares every unchanged part; removed
// declarators take their commas with them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Walker.h"
#include "parser/Leaf.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeUtil.h"
#include "SmallStack.h"
#include "WalkerTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// Replaces every variable named x by a new leaf R and remembers the nodes
// it replaced.
class ReplacingWalker : public Walker {
public:
    explicit ReplacingWalker(Parser* p) : Walker(p) {}

    // Returning a different pointer is how a walker reports a change: the nodes above it are then
    // rebuilt around the new leaf. A variable other than x goes to the base class, which hands it
    // back as it was in these tests, so the rest of the tree can stay shared.
    Ptree* TranslateVariable(Ptree* exp)
    {
        if (PtreeUtil::Eq(exp, "x")) {
            // Keeps the node of the input tree. The tests need this pointer to tell the path that
            // had to be rebuilt from the parts that must be the same objects.
            replaced.push_back(exp);
            // The cast is needed because the text is passed as a char* and a literal is const. The
            // literal has static storage, so it outlives the tree, and the length 1 leaves out the
            // terminating zero.
            return new Leaf(const_cast<char*>("R"), 1);
        }
        return Walker::TranslateVariable(exp);
    }

    // Input nodes in the order of the visits. The size doubles as a visit count: one entry means x
    // was translated exactly once, an empty vector means the walk did not reach it as a variable.
    std::vector<Ptree*> replaced;
};

struct RebuildCase {
    const char* source;
    const char* expected;  // plain text of the last declaration after the walk
};


}

// Each source holds one variable x deep inside its last declaration.
TEST(WalkerRebuild, ChangedNodeRebuildsOnlyItsPath)
{
    // The walk must reach x as a variable once per source, in whatever position it stands:
    // statement, condition, initializer, operand or argument. A new entry with a second visited x
    // would fail the count below rather than test sharing.
    const char* sources[] = {
        "int f() { return x; }",
        "int f(int a) { if (a) return 1; else { while (a) { a = x + 1; } } return 0; }",
        "void f() { for (int i = 0; i < 10; ++i) { g(i, x); } }",
        "void f() { for (;;) x; }",
        "void f() { for (int i = x; ; ) ; }",
        "void f() { do { y(); } while (x); }",
        "void f() { switch (y) { case 1: z = x; break; default: ; } }",
        "void f() { switch (y) { default: z(x); } }",
        "void f() { try { g(); } catch (int e) { h(x); } catch (...) { } }",
        "void f() { try { g(x); } catch (...) { } }",
        "void f() { lab: p->m = (q ? 1 : x); }",
        "void f() { if (y) { } else x; }",
        "void f() { if (x) { } }",
        "int* p = new int[x];",
        "void f() { int* p = new int[2][x]; }",
        "void f() { T* p = new (x) T(1); }",
        "void f() { T* p = new T(1, x); }",
        "void f() { T* p = ::new T(x); }",
        "void f() { delete [] x; }",
        "void f() { delete x; }",
        "int a = x;",
        "int a = 1, b = x, c;",
        "void f() { T a(1, x); }",
        "namespace N { int a = x; }",
        "namespace N { namespace M { void f() { x; } } }",
        "extern \"C\" { int a = x; }",
        "extern \"C\" int a = x;",
        "struct S { int m; } s = { 1, x };",
        "int f() { return (int) x; }",
        "int f() { return -x; }",
        "void f() { throw x; }",
        "int f() { return x++; }",
        "int f() { return s.m + x->m; }",
        "int f() { return x.m; }",
        "int f() { return g(1)(x); }",
        "int f() { return x(1); }",
        "int f() { return int(x); }",
        "int f() { return a .* x; }",
        "int f() { return (a, x); }",
        "int f() { return c ? y : x; }",
        "int f() { return c ? x : y; }",
        "int f() { return x ? c : y; }",
        "int f() { return a[x]; }",
        "int f() { return x[1]; }",
        "int f() { return sizeof x; }",
        "void f() { { { x = 1; } } }",
        "typedef struct S { int m; } T; int v = x;",
        // C++11 to C++17: init-captures, lambda and range-for bodies, the
        // range, decltype operands, noexcept, static assertions, brace
        // initializers and init-statements.
        "void f() { auto l = [y = x]() { return 1; }; }",
        "void f() { auto l = [&y, &z = x] { return 1; }; }",
        "void f() { auto l = [w{x}] { return w; }; }",
        "void f() { auto l = [&y](int a) { return a + x; }; }",
        "void f() { for (int e : v) g(x); }",
        "void f() { for (auto& e : x) g(e); }",
        "void f() { decltype(x * 2) a = 1; }",
        "void f() { const decltype(x.m) a = 1; }",
        "static_assert(x > 0, \"positive\");",
        "void f() { static_assert(x); }",
        "void f() { bool b = noexcept(g(x)); }",
        "void f() { int v{1, x}; }",
        "void f() { if (int a = 1; a > x) { } }",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        WalkedText<ReplacingWalker> unit(source);
        ASSERT_FALSE(unit.SyntaxErrors());
        ReplacingWalker& w = unit.walker;
        Ptree* def = unit.Defs().back();
        // The declarations in front are walked first so that the scopes hold their names when the
        // last one is translated. For "typedef struct S { int m; } T; int v = x;" this walks the
        // typedef at index 0 and leaves index 1 for the check. Writing i + 1 < size avoids an
        // unsigned wrap when the size is 0.
        for (size_t i = 0; i + 1 < unit.Defs().size(); ++i)
            w.Translate(unit.Defs()[i]);
        // Taken before the walk, because it serves twice afterwards: as the base of the expected
        // text and as proof that the input tree still reads the same.
        std::string before = FoldedSourceText(def);
        Ptree* result = w.Translate(def);
        // Asserted rather than expected, since the sharing check below rests on the replaced node.
        // A count of 2 would mean that some part was translated twice, even if the resulting text
        // looked right.
        ASSERT_EQ(1u, w.replaced.size());
        EXPECT_NE(def, result);
        // The expected text is derived from the input's own text, so a source needs no second
        // string: "int a = x ;" has to become "int a = R ;".
        EXPECT_EQ(Replaced(before), FoldedSourceText(result));
        EXPECT_EQ(before, FoldedSourceText(def)) << "the input tree was modified";
        // Equal text is not enough, because a full copy of the tree would pass that check as well.
        // This one looks at object identity outside the path to the replaced node.
        EXPECT_TRUE(SharesUnchangedParts(def, result, w.replaced));
    }
}

// Parts that hold no code are never visited: they come back as the same
// object even though they contain a name x.
TEST(WalkerRebuild, PartsWithoutCodeAreNotVisited)
{
    // Some entries are close neighbours of sources in the test above: "sizeof x" is visited there
    // and "sizeof(x)" is not visited here, "x.m" is visited there and the member name in "s.x" is
    // not. The entries without an x check plain identity.
    const char* sources[] = {
        "void f() { switch (y) { case x: break; } }",
        "int f() { return s.x; }",
        "int f() { return p->x; }",
        "int f() { return sizeof(x); }",
        "int f() { return typeid(x) == t; }",
        "void f() { goto x; x: ; }",
        "enum E { x = 1, y = x };",
        "template <class T> void f() { x = 1; }",
        "int g(int a = x);",
        "namespace x { }",
        "using namespace x;",
        "typedef int x;",
        "int f() { return 0; }",
        "void f() { return; }",
        "void f() { if (y) { } }",
        // Captured names are names, not expressions; an alias holds a type.
        "void f() { auto l = [x, &y]() { return 1; }; }",
        "void f() { auto l = [&x] { }; }",
        "using x = int;",
        "template <class T> using A = x<T>;",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        WalkedText<ReplacingWalker> unit(source);
        ASSERT_FALSE(unit.SyntaxErrors());
        ReplacingWalker& w = unit.walker;
        // The comparison is by pointer, so even a rebuilt node with identical text would fail. The
        // declarations are walked in source order, as later ones may use names from earlier ones.
        for (Ptree* def : unit.Defs())
            EXPECT_EQ(def, w.Translate(def));
        // Identity alone would miss a visit whose result was dropped. The empty list rules that
        // out.
        EXPECT_TRUE(w.replaced.empty());
    }
}

// A changed dimension of the allocated type rebuilds the new-expression and
// keeps the declarator of the type a declarator with its encoded type.
TEST(WalkerRebuild, NewExpressionWithChangedDimension)
{
    // The change sits inside a call in the dimension, so it has to travel from the argument
    // through the call and the declarator of the allocated type up to the new-expression.
    WalkedText<ReplacingWalker> unit("void f() { T* p = new T[g(x)]; }");
    ASSERT_FALSE(unit.SyntaxErrors());
    ReplacingWalker& w = unit.walker;
    Ptree* def = unit.Defs()[0];
    Ptree* result = w.Translate(def);
    // Kind 458 is the new-expression and 400 a declarator. Both trees are searched in the same
    // way, so the nodes found correspond to each other.
    Ptree* newexp = FindKind(def, 458);
    Ptree* newexp2 = FindKind(result, 458);
    ASSERT_NE(nullptr, newexp2);
    EXPECT_NE(newexp, newexp2);
    EXPECT_EQ("new T [ g ( R ) ]", FoldedSourceText(newexp2));
    // The search starts at the third element of the new-expression, which holds the allocated
    // type. Starting at the whole declaration could find the declarator of f or p instead.
    Ptree* decl = FindKind(PtreeUtil::Third(newexp), 400);
    Ptree* decl2 = FindKind(PtreeUtil::Third(newexp2), 400);
    ASSERT_NE(nullptr, decl2);
    EXPECT_NE(decl, decl2);
    // The encoded type is not part of the child list, so a rebuild that made a plain list node
    // would lose it. It has to be carried over from the old declarator; the comparison is by
    // characters, not by pointer.
    EXPECT_STREQ(decl->GetEncodedType(), decl2->GetEncodedType());
    // The dimension changed, but the first element of the declarator did not, so both declarators
    // must refer to the same object there.
    EXPECT_EQ(PtreeUtil::First(decl), PtreeUtil::First(decl2));
}

// The node classes of the rebuilt nodes on the path to the change.
TEST(WalkerRebuild, RebuiltNodesKeepTheirClasses)
{
    // The loop looks up the kinds one by one. It does not check that they are nested in the listed
    // order, which is there to help the reader follow the path.
    struct Case {
        const char* source;
        std::vector<int> kinds;  // kinds found on the path, outermost first
    } cases[] = {
        {"void f() { while (c) { a = b + x; } }", {405, 422, 432, 451, 453}},
        {"void f() { if (c) ; else return x; }", {405, 420, 427}},
        {"void f() { do ; while (x); }", {405, 423}},
        {"void f() { for (;;) (x)++; }", {405, 424, 432, 462, 466}},
        {"int a = !(x .* m);", {405, 400, 456, 466, 454}},
        {"int a = c ? 0 : x[1];", {405, 400, 452, 460}},
        {"void f() { throw g(x); }", {405, 432, 468, 461}},
        {"void f() { switch (c) case 1: x; }", {405, 421, 429, 432}},
        {"void f() { p->m = x; }", {405, 432, 451}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        WalkedText<ReplacingWalker> unit(c.source);
        ASSERT_FALSE(unit.SyntaxErrors());
        ReplacingWalker& w = unit.walker;
        Ptree* def = unit.Defs()[0];
        Ptree* result = w.Translate(def);
        ASSERT_EQ(1u, w.replaced.size());
        for (int kind : c.kinds) {
            // The kind alone could match a node beside the path, so the node must also contain the
            // replaced leaf.
            Ptree* before = Find(def, [&](Ptree* p) {
                return p->What() == kind && Contains(p, w.replaced[0]);
            });
            ASSERT_NE(nullptr, before) << kind;
            // The new tree has no record of which node came from which, so the counterpart is
            // found by kind and text. In "throw g(x);" the call reads "g ( x )" before and must be
            // found with the same kind as "g ( R )" after.
            Ptree* after = Find(result, [&](Ptree* p) {
                return p->What() == kind && FoldedSourceText(p) == Replaced(FoldedSourceText(before));
            });
            EXPECT_NE(nullptr, after) << "no rebuilt node of kind " << kind;
            EXPECT_NE(before, after);
        }
        EXPECT_TRUE(SharesUnchangedParts(def, result, w.replaced));
    }
}

namespace {

// Removes the declarators whose names are listed.
class RemovingWalker : public Walker {
public:
    RemovingWalker(Parser* p, const std::set<std::string>& names) : Walker(p), names_(names) {}

    // A null result asks the caller to drop the declarator. The lookup uses the text of the name
    // alone, so "*b = 0" is matched by b and "f(int)" by f. Declarators that are not listed take
    // the normal path.
    Ptree* TranslateDeclarator(bool record, PtreeDeclarator* decl)
    {
        if (names_.count(FoldedSourceText(decl->Name())) != 0)
            return nullptr;
        return Walker::TranslateDeclarator(record, decl);
    }

private:
    std::set<std::string> names_;
};

}

TEST(WalkerRebuild, RemovedDeclaratorsTakeTheirCommas)
{
    // One comma goes with a removed declarator, whichever side it is on: "int a, b, c;" gives "int
    // b , c ;" without a, "int a , c ;" without b and "int a , b ;" without c. When no declarator
    // is left, the type and storage class go as well and a lone semicolon stays.
    struct Case {
        const char* source;
        std::set<std::string> removed;
        const char* expected;
    } cases[] = {
        {"int a, b;", {"b"}, "int a ;"},
        {"int a, b;", {"a"}, "int b ;"},
        {"int a, b;", {"a", "b"}, ";"},
        {"int a;", {"a"}, ";"},
        {"static const int a = 1;", {"a"}, ";"},
        {"int a, b, c;", {"a"}, "int b , c ;"},
        {"int a, b, c;", {"b"}, "int a , c ;"},
        {"int a, b, c;", {"c"}, "int a , b ;"},
        {"int a, b, c;", {"b", "c"}, "int a ;"},
        {"int a, b, c;", {"a", "c"}, "int b ;"},
        {"int a, b, c;", {"a", "b"}, "int c ;"},
        {"int a = 1, *b = 0, c[3];", {"b"}, "int a = 1 , c [ 3 ] ;"},
        {"extern int a, f(int);", {"f"}, "extern int a ;"},
        {"struct S { int m; } s, t;", {"s"}, "struct S { int m ; } t ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        WalkedText<RemovingWalker> unit(c.source, c.removed);
        ASSERT_FALSE(unit.SyntaxErrors());
        RemovingWalker& w = unit.walker;
        Ptree* def = unit.Defs()[0];
        std::string before = FoldedSourceText(def);
        Ptree* result = w.Translate(def);
        // Even with all declarators removed the walk returns a declaration, not null, so code that
        // handles the result still has a node to work with.
        ASSERT_NE(nullptr, result);
        EXPECT_NE(def, result);
        // Kind 405 is a declaration. The shortened list must keep that class and not turn into a
        // plain list.
        EXPECT_EQ(405, result->What());
        EXPECT_EQ(c.expected, FoldedSourceText(result));
        EXPECT_EQ(before, FoldedSourceText(def));
        // Kept declarators are the original objects.
        for (Ptree* rest = PtreeUtil::Third(def); rest != nullptr; rest = rest->Cdr()) {
            Ptree* d = rest->Car();
            // The loop advances one cell at a time, so it also meets the commas. The kind is
            // tested first because the cast to PtreeDeclarator holds for kind 400 only. For "int
            // a, b;" without a, the check reaches b alone.
            if (d->What() == 400 && c.removed.count(FoldedSourceText(static_cast<PtreeDeclarator*>(d)->Name())) == 0) {
                EXPECT_TRUE(Contains(result, d)) << FoldedSourceText(d);
            }
        }
    }
}

// A declaration whose declarators are all removed keeps nothing but the
// semicolon: no storage class and no type specifier.
TEST(WalkerRebuild, AllDeclaratorsRemovedLeavesEmptyDeclaration)
{
    // The specifiers take more than one word here, so the test shows that both the storage class
    // and the whole type are cleared.
    WalkedText<RemovingWalker> unit("static unsigned long a, b;", std::set<std::string>{"a", "b"});
    ASSERT_FALSE(unit.SyntaxErrors());
    RemovingWalker& w = unit.walker;
    Ptree* result = w.Translate(unit.Defs()[0]);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(405, result->What());
    // The emptied slots stay in place as null elements, which keeps the semicolon at the end of a
    // list of three. The third element normally holds the declarators, so here a reader of it
    // finds the semicolon itself.
    EXPECT_EQ(nullptr, PtreeUtil::First(result));
    EXPECT_EQ(nullptr, PtreeUtil::Second(result));
    EXPECT_TRUE(PtreeUtil::Eq(PtreeUtil::Third(result), ';'));
    EXPECT_EQ(3, PtreeUtil::Length(result));
}

// Declarators removed inside a function body and in a class body of a
// declaration statement.
TEST(WalkerRebuild, DeclaratorsRemovedInsideBlocks)
{
    // One name is removed from the outer block and one from the inner block, so the rebuild has to
    // combine changes from two depths in a single function.
    WalkedText<RemovingWalker> unit("void f() { int a, b; { char c, d; } }", std::set<std::string>{"a", "d"});
    ASSERT_FALSE(unit.SyntaxErrors());
    RemovingWalker& w = unit.walker;
    Ptree* def = unit.Defs()[0];
    Ptree* result = w.Translate(def);
    EXPECT_EQ("void f ( ) { int b ; { char c ; } }", FoldedSourceText(result));
    EXPECT_EQ(405, result->What());
    // Positions count from 0: element 3 is the body, right after the declarator that Third
    // returns. The body is a new node but must keep its kind.
    Ptree* body = PtreeUtil::Nth(result, 3);
    EXPECT_EQ(PtreeUtil::Nth(def, 3)->What(), body->What());
    // The function's own declarator was not affected by what happened in the body, so it is still
    // the same object.
    EXPECT_EQ(PtreeUtil::Third(def), PtreeUtil::Third(result));
}

namespace {

// Replaces the initializer expression 1 by 2, in both initializer forms.
class InitializerWalker : public Walker {
public:
    explicit InitializerWalker(Parser* p) : Walker(p) {}

    // The literal 1 is no variable, so TranslateVariable would not see it; this override catches
    // it at the general hook. Other nodes are returned as they are and not passed on to the base
    // class.
    Ptree* TranslatePtree(Ptree* p)
    {
        if (PtreeUtil::Eq(p, "1"))
            return new Leaf(const_cast<char*>("2"), 1);
        return p;
    }
};

}

TEST(WalkerRebuild, InitializersReplacedInTheirDeclarators)
{
    // The forms "= 1" and "(1)" are stored differently, and both must be rebuilt. "T a(3, 1),
    // b(1);" changes two declarators of one declaration, one of them at the second argument.
    struct Case {
        const char* source;
        const char* expected;
    } cases[] = {
        {"int a = 1;", "int a = 2 ;"},
        {"int a = 1, b = 3;", "int a = 2 , b = 3 ;"},
        {"int a = 3, b = 1;", "int a = 3 , b = 2 ;"},
        {"int a[] = { 3, 1 };", "int a [ ] = { 3 , 2 } ;"},
        {"void f() { T a(1); }", "void f ( ) { T a ( 2 ) ; }"},
        {"void f() { T a(3, 1), b(1); }", "void f ( ) { T a ( 3 , 2 ) , b ( 2 ) ; }"},
        {"void f() { int a(1); }", "void f ( ) { int a ( 2 ) ; }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        WalkedText<InitializerWalker> unit(c.source);
        ASSERT_FALSE(unit.SyntaxErrors());
        InitializerWalker& w = unit.walker;
        Ptree* def = unit.Defs()[0];
        Ptree* result = w.Translate(def);
        EXPECT_EQ(c.expected, FoldedSourceText(result));
        Ptree* decl = FindKind(result, 400);
        ASSERT_NE(nullptr, decl);
        Ptree* orig = FindKind(def, 400);
        // An initializer has no part in the encoded name or type, so a rebuilt declarator must
        // carry the same strings as the original.
        EXPECT_STREQ(orig->GetEncodedType(), decl->GetEncodedType());
        EXPECT_STREQ(orig->GetEncodedName(), decl->GetEncodedName());
    }
}

TEST(WalkerRebuild, TranslateOfNullIsNull)
{
    WalkedText<> unit("int a;");
    Walker& w = unit.walker;
    // Optional parts of a tree may be null, and this rule lets a caller translate them without
    // testing first.
    EXPECT_EQ(nullptr, w.Translate(nullptr));
}

// A declarator rebuilt around a changed initializer keeps the comments that
// the parser attached to it, so metaobjects reading them still find them.
TEST(WalkerRebuild, RebuiltDeclaratorsKeepTheirComments)
{
    // In the second source the changed declarator is b, while the comment stands in front of the
    // whole declaration and a comes between them.
    const char* sources[] = {
        "// about a\nint a = x;",
        "void f() { } /* about a and b */ int a = 1, b = x;",
        "// about t\nT t(1, x);",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        WalkedText<ReplacingWalker> unit(source);
        ASSERT_FALSE(unit.SyntaxErrors());
        ReplacingWalker& w = unit.walker;
        Ptree* def = unit.Defs().back();
        // Finds the declarator that holds the x. This has to use the input tree, because the
        // rebuilt one has an R in that place.
        Ptree* orig = Find(def, [](Ptree* p) { return p->What() == 400 && Contains(p, FindLeaf(p, "x")); });
        ASSERT_NE(nullptr, orig);
        Ptree* comments = static_cast<PtreeDeclarator*>(orig)->GetComments();
        ASSERT_NE(nullptr, comments);
        Ptree* result = w.Translate(def);
        ASSERT_EQ(1u, w.replaced.size());
        Ptree* rebuilt = Find(result, [](Ptree* p) { return p->What() == 400 && FindLeaf(p, "R") != nullptr; });
        ASSERT_NE(nullptr, rebuilt);
        EXPECT_NE(orig, rebuilt);
        // The pointers are compared: the rebuilt declarator refers to the very same comment
        // object.
        EXPECT_EQ(comments, static_cast<PtreeDeclarator*>(rebuilt)->GetComments());
    }
}

// The parenthesised width of a bit-field is not a constructor argument
// list: the walk neither visits it as one nor changes the declaration.
TEST(WalkerRebuild, BitFieldWidthsAreNotConstructorArguments)
{
    // Without the colon "int a(x)" would have its argument visited, so the two forms must be told
    // apart. The sources cover a constant, a name and an expression as the width, and two fields
    // in one declaration.
    const char* sources[] = {
        "int a:(1);",
        "int a:(x);",
        "struct S { int a:(1); unsigned b:(x), c:(2); };",
        "struct S { int a:(x + 1); };",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        WalkedText<ReplacingWalker> unit(source);
        ASSERT_FALSE(unit.SyntaxErrors());
        ReplacingWalker& w = unit.walker;
        Ptree* def = unit.Defs().back();
        EXPECT_EQ(def, w.Translate(def));
        EXPECT_TRUE(w.replaced.empty());
    }
}

// Long parameter lists and handler lists are walked without recursion along the list (on a small stack, which a
// recursion per element would overflow); a change near the end rebuilds
// the cells in front of it.
TEST(WalkerRebuild, LongListsAreWalkedInALoop)
{
    const int n = 5000;
    std::string params, handlers;
    for (int i = 0; i < n; ++i) {
        params += "int p" + std::to_string(i) + ", ";
        handlers += " catch (E" + std::to_string(i) + ") { }";
    }
    // The change sits behind 5000 generated elements in both lists. In the handler list this makes
    // the walk rebuild the cells in front of it, which is the longest path the list offers.
    const std::string sources[] = {
        "void f(" + params + "int q = x) { }",
        "void f() { try { } " + handlers + " catch (...) { x; } }",
    };
    for (const std::string& source : sources) {
        // The trace is cut to 40 characters, since the whole source would flood the report of a
        // failure.
        SCOPED_TRACE(source.substr(0, 40));
        WalkedText<ReplacingWalker> unit(source);
        ASSERT_FALSE(unit.SyntaxErrors());
        ReplacingWalker& w = unit.walker;
        Ptree* def = unit.Defs().back();
        Ptree* result = nullptr;
        // Parsing and searching stay on the normal stack; the small one is used for the
        // translation alone. The result leaves the lambda through the captured reference.
        ASSERT_TRUE(RunWithSmallStack([&] { result = w.Translate(def); }));
        // The text "q = x" occurs in the parameter source only and so tells the two apart. That
        // source must come back unchanged, and the checks for a replacement do not apply to it.
        if (source.find("q = x") != std::string::npos) {
            // Default arguments are not code the walker visits.
            EXPECT_EQ(def, result);
            continue;
        }
        ASSERT_EQ(1u, w.replaced.size());
        EXPECT_NE(def, result);
        EXPECT_EQ(nullptr, FindLeaf(result, "x"));
        EXPECT_NE(nullptr, FindLeaf(result, "R"));
    }
}
