// The class walker on parsed code: default metaobjects give back the very
// nodes they were given, the insertion buffers are handed over in their
// order, and the helpers compare and strip as they should.
#include <gtest/gtest.h>

#include "CerrCapture.h"
#include "Class.h"
#include "ClassWalker.h"
#include "SemanticTestSupport.h"
#include "WalkerTestSupport.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"

using namespace Kestrum;
using namespace TestKit;

// Every class gets a plain Class metaobject, whose hooks all rebuild what
// they are given; the walker keeps the input whenever the rebuilt node is
// equivalent, so nothing is replaced at all.
TEST(ClassWalker, DefaultMetaobjectsKeepEveryNode)
{
    WalkedText<ClassWalker> unit(
        "class P { public: int x; int* q; P() : x(0), q(0) {} void set(int v) { x = v; ++x; x++; set2(); }\n"
        "  void set2() { this->x = 1; } int operator[](int i) { return i; } P operator+(P o) { return o; } };\n"
        "void f(P* p, P& r, P v) {\n"
        "  p->x = 1; r.x = 2; v.x += 3; p->set(4); r.set(5); v = r; v = v + r; ++p->x; r.x--;\n"
        "  int i = v[2]; P w = v; P* n = new P; delete n; -v.x; *p->q = i;\n"
        "}\n");
    ASSERT_FALSE(unit.SyntaxErrors());
    ClassWalker& w = unit.walker;
    for (Ptree* decl : unit.Defs()) {
        EXPECT_EQ(decl, w.Translate(decl)) << FoldedSourceText(decl);
        EXPECT_EQ(nullptr, w.GetInsertedPtree());
        EXPECT_EQ(nullptr, w.GetAppendedPtree());
    }
}

// Before the declaration: top-level insertions, then declarations and
// statements requested outside any body, each in request order; after it:
// statements, then top-level code. Each hand-over empties the buffers.
TEST(ClassWalker, InsertionsAreHandedOverInOrder)
{
    WalkedText<ClassWalker> unit("int x;\n");
    ClassWalker& w = unit.walker;
    Class* metaobject = new Class;
    w.InsertBeforeStatement(Word("s1"));
    w.InsertBeforeToplevel(Word("t1"));
    EXPECT_TRUE(w.InsertDeclaration(Word("d1"), metaobject, Word("key"), metaobject));
    // A second request under an equal key is refused, yet its declaration
    // is written; the data of the first stays.
    int other = 0;
    EXPECT_FALSE(w.InsertDeclaration(Word("d2"), metaobject, Word("key"), &other));
    EXPECT_EQ(metaobject, w.LookupClientData(metaobject, Word("key")));
    EXPECT_EQ(nullptr, w.LookupClientData(new Class, Word("key")));
    EXPECT_TRUE(w.InsertDeclaration(Word("d3"), 0, 0, 0));
    w.AppendAfterToplevel(Word("t2"));
    w.AppendAfterStatement(Word("s2"));

    EXPECT_EQ("t1 d1 d2 d3 s1", FoldedSourceText(w.GetInsertedPtree()));
    EXPECT_EQ("s2 t2", FoldedSourceText(w.GetAppendedPtree()));
    EXPECT_EQ(nullptr, w.GetInsertedPtree());
    EXPECT_EQ(nullptr, w.GetAppendedPtree());
    EXPECT_EQ(nullptr, w.LookupClientData(metaobject, Word("key")));
}

// exp is kept when result has the same first element and rest, element by
// element; otherwise result replaces it.
TEST(ClassWalker, CheckMemberEquivComparesTwoLevels)
{
    Ptree* object = Word("o");
    Ptree* dot = Word(".");
    Ptree* member = Word("m");
    Ptree* op = Word("=");
    Ptree* one = Word("1");
    Ptree* exp = new PtreeAssignExpr(new PtreeDotMemberExpr(object, PtreeUtil::List(dot, member)),
                                     PtreeUtil::List(op, one));
    Ptree* same = new PtreeAssignExpr(new PtreeDotMemberExpr(object, PtreeUtil::List(dot, member)),
                                      PtreeUtil::List(op, one));
    Ptree* other = new PtreeAssignExpr(new PtreeDotMemberExpr(Word("p"), PtreeUtil::List(dot, member)),
                                       PtreeUtil::List(op, one));
    EXPECT_EQ(exp, ClassWalker::CheckMemberEquiv(exp, same));
    EXPECT_EQ(other, ClassWalker::CheckMemberEquiv(exp, other));
    EXPECT_EQ(nullptr, ClassWalker::CheckMemberEquiv(exp, nullptr));
}

// User modifiers are dropped; cells are new only in front of the last one
// dropped, and a list without any comes back as itself.
TEST(ClassWalker, StorageSpecifiersLoseUserModifiers)
{
    WalkedText<ClassWalker> unit("int x;\n");
    ClassWalker& w = unit.walker;
    Ptree* tail = PtreeUtil::List(Word("inline"));
    Ptree* list = PtreeUtil::Cons(Word("static"),
                                  PtreeUtil::Cons(new PtreeUserdefKeyword(Word("kt_mod")), tail));
    Ptree* list2 = w.TranslateStorageSpecifiers2(list);
    EXPECT_EQ("static inline", FoldedSourceText(list2));
    EXPECT_EQ(tail, list2->Cdr());
    EXPECT_EQ(tail, w.TranslateStorageSpecifiers2(tail));
}

namespace {

// Requests made while a member function inside the class body is
// translated land in that function, not in the walker of the class body.
class MarkingClass : public Class {
public:
    Ptree* TranslateMemberCall(Environment* env, Ptree* object, Ptree* op, Ptree* member, Ptree* args)
    {
        InsertBeforeStatement(env, Word("before();"));
        InsertDeclaration(env, Word("int declared;"));
        InsertBeforeToplevel(env, Word("int top;"));
        return Class::TranslateMemberCall(env, object, op, member, args);
    }
};

class MarkingWalker : public ClassWalker {
public:
    MarkingWalker(Parser* p) : ClassWalker(p) {}
    Class* MakeClassMetaobject(Ptree* def, Ptree*, Ptree*)
    {
        Class* c = new MarkingClass;
        c->InitializeInstance(def, 0);
        return c;
    }
};

}  // namespace

TEST(ClassWalker, RequestsFromInlineMemberFunctionsLand)
{
    WalkedText<MarkingWalker> unit("class M { void f() { M m; m.f(); } };\n");
    ASSERT_FALSE(unit.SyntaxErrors());
    MarkingWalker& w = unit.walker;
    Ptree* result = w.Translate(unit.Defs()[0]);
    EXPECT_EQ("class M { void f ( ) { int declared; M m ; before(); m . f ( ) ; } } ;", FoldedSourceText(result));
    EXPECT_EQ("int top;", FoldedSourceText(w.GetInsertedPtree()));
}

// Requests made in a class body outside any function body: a data member's
// default initializer runs them in its own initialization; anywhere else
// they are reported at the member and left out. Only the top-level request
// reaches the declarations around the class.
TEST(ClassWalker, RequestsFromClassBodiesOutsideFunctionsNeverLandAroundTheClass)
{
    const char* const misplaced = ":4: statements cannot be inserted here, in a class body; left out: int declared;\n\n";
    const struct {
        const char* member;
        const char* translated;  // the start of the translated member; null when the class is kept
    } cases[] = {
        {"int k = m.f();", "int k = [&]() -> decltype(this->k) {\n int declared; \n before(); \ndecltype(this->k) "},
        {"int k{m.f()};", "int k = [&]() -> decltype(this->k) {\n int declared; \n before(); \ndecltype(this->k) "},
        {"static const int k = sizeof(m.f());", nullptr},
        {"int k[1] = {m.f()};", nullptr},
        {"decltype(m.f()) k;", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        WalkedText<MarkingWalker> unit(std::string("class M { public: int f(); };\nM m;\nclass H {\n") + c.member +
                                       "\n};\n");
        ASSERT_FALSE(unit.SyntaxErrors());
        MarkingWalker& w = unit.walker;
        CerrCapture capture;
        w.Translate(unit.Defs()[0]);
        w.Translate(unit.Defs()[1]);
        Ptree* def = unit.Defs()[2];
        Ptree* result = w.Translate(def);
        const std::string err = capture.Text();
        if (c.translated != nullptr) {
            EXPECT_EQ(0u, FoldedSourceText(result).find(std::string("class H { ") + c.translated))
                << FoldedSourceText(result);
            EXPECT_EQ("", err);
        } else {
            EXPECT_EQ(def, result);
            EXPECT_NE(std::string::npos, err.find(misplaced)) << err;
        }
        EXPECT_EQ("int top;", FoldedSourceText(w.GetInsertedPtree()));
        EXPECT_EQ(nullptr, w.GetAppendedPtree());
    }
}

namespace {

// Pointers to objects of the class are handed to TranslatePointer; the
// class name itself, used as an expression in P() and P(v), is a type and
// stays as it is.
class PointingClass : public Class {
public:
    Ptree* TranslatePointer(Environment*, Ptree*) { return Word("ptr"); }
};

class PointingWalker : public ClassWalker {
public:
    PointingWalker(Parser* p) : ClassWalker(p) {}
    Class* MakeClassMetaobject(Ptree* def, Ptree*, Ptree*)
    {
        Class* c = new PointingClass;
        c->InitializeInstance(def, 0);
        return c;
    }
};

}  // namespace

TEST(ClassWalker, ClassNamesAreNoPointers)
{
    WalkedText<PointingWalker> unit("class P { };\n"
                                    "void f(P* q) { P v = P(); P w = P(v); q; }\n");
    ASSERT_FALSE(unit.SyntaxErrors());
    PointingWalker& w = unit.walker;
    w.Translate(unit.Defs()[0]);
    Ptree* result = w.Translate(unit.Defs()[1]);
    EXPECT_EQ("void f ( P * q ) { P v = P ( ) ; P w = P ( v ) ; ptr ; }", FoldedSourceText(result));
}
