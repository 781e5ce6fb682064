// The walker with class metaobjects: class bodies are walked in a class
// scope bound to the metaobject, that scope reaches the scopes of the base
// classes, and members are typed through it. A test walker gives every class
// definition a metaobject of class Class.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FreshProcess.h"
#include "Class.h"
#include "Environment.h"
#include "TypeInfo.h"
#include "Walker.h"
#include "parser/Leaf.h"
#include "parser/Lex.h"
#include "parser/PtreeBrace.h"
#include "parser/PtreeUtil.h"
#include "parser/token-names.h"
#include "WalkerTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The metaobjects the test walker made, by class name.
std::map<std::string, Class*>& Made()
{
    static std::map<std::string, Class*> made;
    return made;
}

class WalkerWithMetaobjects : public ::testing::Test {
protected:
    void SetUp() { Made().clear(); }
};

// Gives every class definition a metaobject of its own, records the types of
// the expression statements it meets (in the scopes open there) and replaces
// every variable named x by R.
class MetaobjectWalker : public Walker {
public:
    explicit MetaobjectWalker(Parser* p) : Walker(p) {}

    Class* MakeClassMetaobject(Ptree* def, Ptree*, Ptree*)
    {
        Class* c = new Class;
        c->InitializeInstance(def, nullptr);
        Made()[FoldedSourceText(c->Name())] = c;
        return c;
    }

    Ptree* TranslateExprStatement(Ptree* s)
    {
        TypeInfo t;
        Typeof(PtreeUtil::First(s), t);
        types.push_back(t);
        return Walker::TranslateExprStatement(s);
    }

    Ptree* TranslateVariable(Ptree* exp)
    {
        if (PtreeUtil::Eq(exp, "x")) {
            replaced.push_back(exp);
            return new Leaf(const_cast<char*>("R"), 1);
        }
        return exp;
    }

    std::vector<TypeInfo> types;
    std::vector<Ptree*> replaced;
};

// "int", "char", ... for built-in types, "*" for pointers, "class N" for a
// class with a metaobject, "?" otherwise.
std::string Describe(TypeInfo t)
{
    Class* c = nullptr;
    switch (t.WhatIs()) {
    case PointerType:
        return "*";
    case ClassType:
        if (t.IsClass(c) && c != nullptr)
            return "class " + FoldedSourceText(c->Name());
        return "class ?";
    case BuiltInType:
        switch (t.IsBuiltInType()) {
        case IntType: return "int";
        case CharType: return "char";
        case DoubleType: return "double";
        case LongType: return "long";
        default: return "other";
        }
    default:
        return "?";
    }
}

std::vector<std::string> Walk(const std::string& source, MetaobjectWalker*& walker)
{
    WalkedText<MetaobjectWalker>* unit = new WalkedText<MetaobjectWalker>(source);
    EXPECT_FALSE(unit->SyntaxErrors());
    unit->WalkAll();
    walker = &unit->walker;
    std::vector<std::string> seen;
    for (const TypeInfo& t : walker->types)
        seen.push_back(Describe(t));
    return seen;
}

}

// A class body is walked in the class scope: inside member functions the
// members of the class and of its bases are found, also for a member
// function defined outside its class.
TEST_F(WalkerWithMetaobjects, MembersAreFoundFromInsideTheClass)
{
    struct Case {
        const char* source;
        std::vector<std::string> seen;
    } cases[] = {
        {"struct S { double m; void f() { m; } };", {"double"}},
        {"struct B { int bm; }; struct D : public B { char dm; void g() { bm; dm; } };", {"int", "char"}},
        {"struct B1 { int a; }; struct B2 { long b; }; struct D : B1, virtual public B2 { void g() { a; b; } };",
         {"int", "long"}},
        {"struct A { char am; void f(long p); }; void A::f(long p) { am; p; }", {"char", "long"}},
        {"struct Q { int q; void f() { this; *this; this->q; } };", {"class Q", "class Q", "int"}},
        {"int m; struct S { double m; void f() { m; } }; void g() { m; }", {"double", "int"}},
        {"struct O { struct I { char c; void f() { c; } }; };", {"char"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        MetaobjectWalker* w;
        EXPECT_EQ(c.seen, Walk(c.source, w));
    }
}

// Members reached through . and ->, and typedefs of classes.
TEST_F(WalkerWithMetaobjects, MembersAreTypedThroughTheirClass)
{
    struct Case {
        const char* expression;
        const char* type;
    } cases[] = {
        {"s.m", "int"}, {"t.m", "int"}, {"sp->m", "int"}, {"tp->m", "int"},
        {"tp->s", "*"}, {"*tp->s", "char"}, {"sp->next->m", "int"}, {"s.next->next->s[0]", "char"},
        {"t", "class S"}, {"*sp", "class S"}, {"*tp", "class S"}, {"sp->next", "*"},
        {"*sp->next", "class S"}, {"s.f()", "double"}, {"sp->f()", "double"}, {"(&s)->m", "int"},
        {"s.nothing", "?"}, {"d.m", "int"}, {"d.own", "long"},
    };
    std::string source =
        "struct S { int m; char* s; S* next; double f(); };\n"
        "typedef S T;\n"
        "struct D : S { long own; };\n"
        "S s; T t; S* sp; T* tp; D d;\n"
        "void probe() {\n";
    for (const Case& c : cases)
        source += std::string("  ") + c.expression + ";\n";
    source += "}\n";
    MetaobjectWalker* w;
    std::vector<std::string> seen = Walk(source, w);
    ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), seen.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(cases[i].type, seen[i]) << cases[i].expression;
}

// With a metaobject the class body is translated: a change inside a member
// function gives a new class specification with the same encoded name and a
// new class body, sharing everything else.
TEST_F(WalkerWithMetaobjects, ChangedClassBodyRebuildsTheSpecification)
{
    InFreshProcess([&] {
        Lex::RecordKeyword(const_cast<char*>("persistent"), UserKeyword);
        const char* sources[] = {
            "struct S { int m; int f() { return x; } };",
            "class C : public S { public: int g() { return x + m; } } c;",
            "persistent class P { int f() { return x; } };",
        };
        for (const char* source : sources) {
            SCOPED_TRACE(source);
            WalkedText<MetaobjectWalker> unit(std::string("struct S { int m; };\n") + source);
            ASSERT_FALSE(unit.SyntaxErrors());
            MetaobjectWalker& w = unit.walker;
            w.Translate(unit.Defs()[0]);
            Ptree* def = unit.Defs().back();
            Ptree* result = w.Translate(def);
            ASSERT_EQ(1u, w.replaced.size());
            EXPECT_NE(def, result);
            EXPECT_EQ(Replaced(FoldedSourceText(def)), FoldedSourceText(result));
            EXPECT_TRUE(SharesUnchangedParts(def, result, w.replaced));
            Ptree* spec = FindKind(def, 403);
            Ptree* spec2 = FindKind(result, 403);
            ASSERT_NE(nullptr, spec2);
            EXPECT_NE(spec, spec2);
            EXPECT_STREQ(spec->GetEncodedName(), spec2->GetEncodedName());
            Ptree* body2 = Find(spec2, [](Ptree* p) { return dynamic_cast<PtreeClassBody*>(p) != nullptr; });
            EXPECT_NE(nullptr, body2);
        }
    });
}

// A class without body or without name gets no metaobject; a class with one
// is recorded with its metaobject, and its scope is bound to it.
TEST_F(WalkerWithMetaobjects, ClassesAreRecordedWithTheirMetaobjects)
{
    WalkedText<MetaobjectWalker> unit("struct Fwd;\nstruct Full { int m; };\nstruct { int f() { return x; } } anon;\n"
                    "struct Fwd2; struct Fwd2 { char c; };\n");
    ASSERT_FALSE(unit.SyntaxErrors());
    MetaobjectWalker& w = unit.walker;
    for (Ptree* def : unit.Defs())
        EXPECT_EQ(def, w.Translate(def));
    EXPECT_TRUE(w.replaced.empty());
    EXPECT_EQ(2u, Made().size());
    Ptree* fwd = FindLeaf(unit.Defs()[0], "Fwd");
    EXPECT_EQ(nullptr, w.env->LookupClassMetaobject(fwd));
    for (const char* name : {"Full", "Fwd2"}) {
        SCOPED_TRACE(name);
        Class* c = Made()[name];
        ASSERT_NE(nullptr, c);
        Ptree* leaf = FindLeaf(unit.Defs().back(), name);
        if (leaf == nullptr)
            leaf = FindLeaf(unit.Defs()[1], name);
        EXPECT_EQ(c, w.env->LookupClassMetaobject(leaf));
        Environment* scope = c->GetEnvironment();
        ASSERT_NE(nullptr, scope);
        EXPECT_EQ(c, scope->LookupThis());
        EXPECT_EQ(w.env, scope->GetOuterEnvironment());
    }
}
