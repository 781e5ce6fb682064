// The static types that the walker gives expressions.
#include <gtest/gtest.h>

#include <string>

#include "Environment.h"
#include "TypeInfo.h"
#include "Walker.h"
#include "parser/PtreeUtil.h"
#include "WalkerTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

const char* const kDeclarations =
    "typedef struct S { int m; } T;\n"
    "typedef int Int;\n"
    "enum Color { red };\n"
    "int i; char c; double d; long l; Int ii; Color col;\n"
    "int* p; int** pp; int& r = i; char* s; const char* cs;\n"
    "int f(char); char (*fp)(int); long g(int, int); int a[10]; int m2[2][3];\n"
    "T t; T* tp; S* sp; int S::*pm;\n";

// The type of the expression of the expression statement in probe(), after
// the declarations and the more declarations given.
TypeInfo TypeOf(const std::string& expression, const std::string& more = "")
{
    WalkedText<> unit(std::string(kDeclarations) + more + "void probe() { " + expression + "; }\n");
    EXPECT_FALSE(unit.SyntaxErrors()) << expression;
    unit.WalkAll();
    Walker& w = unit.walker;
    Ptree* statement = FindKind(unit.Defs().back(), 432);
    TypeInfo t;
    if (statement == nullptr) {
        ADD_FAILURE() << "no expression statement for " << expression;
        return t;
    }
    w.Typeof(PtreeUtil::First(statement), t);
    return t;
}

std::string Name(TypeInfo t)
{
    return FoldedSourceText(t.FullTypeName());
}

}

// Built-in results: the expression, the TypeInfoId and the built-in bits.
TEST(WalkerTypeof, ExpressionsOfBuiltInTypes)
{
    struct Case {
        const char* expression;
        TypeInfoId id;
        unsigned bits;
    } cases[] = {
        {"i", BuiltInType, IntType},
        {"ii", BuiltInType, IntType},
        {"*p", BuiltInType, IntType},
        {"**pp", BuiltInType, IntType},
        {"*&i", BuiltInType, IntType},
        {"r", ReferenceType, 0},
        {"a[1]", BuiltInType, IntType},
        {"p[2]", BuiltInType, IntType},
        {"m2[0][1]", BuiltInType, IntType},
        {"s[0]", BuiltInType, CharType},
        {"*cs", BuiltInType, CharType},
        {"f(c)", BuiltInType, IntType},
        {"fp(1)", BuiltInType, CharType},
        {"(*fp)(1)", BuiltInType, CharType},
        {"g(1, 2)", BuiltInType, LongType},
        {"i = 3", BuiltInType, IntType},
        {"d + i", BuiltInType, DoubleType},
        {"c ? d : i", BuiltInType, DoubleType},
        {"i, c", BuiltInType, CharType},
        {"(char) i", BuiltInType, CharType},
        {"(unsigned long) i", BuiltInType, UnsignedType | LongType},
        {"int(d)", BuiltInType, IntType},
        {"sizeof(i)", BuiltInType, IntType},
        {"sizeof i", BuiltInType, IntType},
        {"throw 1", BuiltInType, VoidType},
        {"delete p", BuiltInType, VoidType},
        {"i++", BuiltInType, IntType},
        {"(l)", BuiltInType, LongType},
        {"-l", BuiltInType, LongType},
        {"*new int", BuiltInType, IntType},
        {"*new (p) double(1.0)", BuiltInType, DoubleType},
        {"*::new long", BuiltInType, LongType},
        {"t.*pm", BuiltInType, IntType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        TypeInfo t = TypeOf(c.expression);
        EXPECT_EQ(c.id, t.WhatIs());
        EXPECT_EQ(c.bits, t.IsBuiltInType());
    }
}

TEST(WalkerTypeof, PointersAndReferencesAddLevels)
{
    struct Case {
        const char* expression;
        int levels;  // dereferences that lead to int
    } cases[] = {
        {"p", 1}, {"pp", 2}, {"&i", 1}, {"&p", 2}, {"&*p", 1}, {"new int", 1},
        {"new int*", 2}, {"p + 1", 1}, {"*pp", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        TypeInfo t = TypeOf(c.expression);
        EXPECT_EQ(PointerType, t.WhatIs());
        EXPECT_TRUE(t.IsPointerType());
        for (int k = 1; k < c.levels; ++k) {
            t.Dereference();
            EXPECT_EQ(PointerType, t.WhatIs()) << "after " << k << " dereferences";
        }
        t.Dereference();
        EXPECT_EQ(BuiltInType, t.WhatIs());
        EXPECT_EQ(static_cast<unsigned>(IntType), t.IsBuiltInType());
    }
}

// Types that are not built in, and expressions whose type is unknown.
TEST(WalkerTypeof, OtherTypes)
{
    EXPECT_EQ(FunctionType, TypeOf("f").WhatIs());
    EXPECT_EQ(PointerType, TypeOf("fp").WhatIs());
    EXPECT_EQ(FunctionType, TypeOf("*fp").WhatIs());
    EXPECT_EQ(ArrayType, TypeOf("m2[1]").WhatIs());
    EXPECT_EQ(PointerToMemberType, TypeOf("pm").WhatIs());
    EXPECT_EQ(UndefType, TypeOf("undeclared").WhatIs());
    EXPECT_EQ(UndefType, TypeOf("undeclared(1)").WhatIs());
    EXPECT_EQ(":: std :: type_info", Name(TypeOf("typeid(i)")));
    EXPECT_TRUE(TypeOf("cs").IsPointerType());
    TypeInfo pc = TypeOf("cs");
    pc.Dereference();
    EXPECT_TRUE(pc.IsConst());
    EXPECT_TRUE(TypeOf("col").IsEnum());
}

// A typedef of a class resolves to the class, also through pointers.
TEST(WalkerTypeof, TypedefsOfClassesResolve)
{
    EXPECT_EQ("S", Name(TypeOf("t")));
    EXPECT_EQ("S", Name(TypeOf("*tp")));
    EXPECT_EQ("S", Name(TypeOf("*sp")));
    EXPECT_EQ("S", Name(TypeOf("tp[0]")));
    EXPECT_EQ("S", Name(TypeOf("T(t)")));
}

TEST(WalkerTypeof, NullLeavesTheTypeAsItWas)
{
    WalkedText<> unit("int a;");
    Walker& w = unit.walker;
    TypeInfo t;
    t.SetInt();
    w.Typeof(nullptr, t);
    EXPECT_EQ(BuiltInType, t.WhatIs());
    EXPECT_EQ(static_cast<unsigned>(IntType), t.IsBuiltInType());
}

// Alias declarations name types as typedefs do: objects, pointers, members
// reached through the alias as a qualifier, and alias templates whose type
// does not depend on their parameters. An alias template whose type is made
// of its parameters, built-in types and type operators is worked out for
// each instance; one whose type names anything else is read where the alias
// is defined, its parameters bound and its defaults filled in.
TEST(WalkerTypeof, AliasDeclarationsNameTheirTypes)
{
    const std::string aliases =
        "struct K { int m; static long n; typedef char Ch; using Self = K; };\n"
        "template <class X> struct V { X v; };\n"
        "using A = S; using AP = A*; using KA = K; using U = unsigned long;\n"
        "template <class X> using Same = K; template <class X> using Ptr = X*;\n"
        "template <class X, typename Y = int> using Second = const Y&;\n"
        "template <class X> using Vec = V<X>; template <class X> using Fn = void (*)(X);\n"
        "A a1; AP ap; KA::Self ks; Same<int> same; Ptr<int> ptr; Ptr<S> ps; Ptr<Ptr<K> > ppk;\n"
        "Second<int, K> second; Vec<K> vec; Fn<S> fn; U u; Ptr<int, char> wrong; Second<S> defaulted;\n";
    EXPECT_EQ("S", Name(TypeOf("a1", aliases)));
    EXPECT_EQ("S", Name(TypeOf("*ap", aliases)));
    EXPECT_EQ(PointerType, TypeOf("ap", aliases).WhatIs());
    EXPECT_EQ("K", Name(TypeOf("ks", aliases)));
    EXPECT_EQ("K", Name(TypeOf("same", aliases)));
    EXPECT_EQ(static_cast<unsigned>(LongType), TypeOf("KA::n", aliases).IsBuiltInType());
    EXPECT_EQ(static_cast<unsigned>(UnsignedType | LongType), TypeOf("u", aliases).IsBuiltInType());
    EXPECT_EQ(PointerType, TypeOf("ptr", aliases).WhatIs());
    EXPECT_EQ(static_cast<unsigned>(IntType), TypeOf("*ptr", aliases).IsBuiltInType());
    EXPECT_EQ("S", Name(TypeOf("*ps", aliases)));
    EXPECT_EQ("K", Name(TypeOf("**ppk", aliases)));
    EXPECT_EQ(ReferenceType, TypeOf("second", aliases).WhatIs());
    EXPECT_EQ(PointerType, TypeOf("fn", aliases).WhatIs());
    EXPECT_EQ(FunctionType, TypeOf("*fn", aliases).WhatIs());
    // An instance with more arguments than parameters is not worked out: it
    // stays a template instance. Missing ones take their defaults.
    EXPECT_EQ(TemplateType, TypeOf("wrong", aliases).WhatIs());
    TypeInfo defaulted = TypeOf("defaulted", aliases);
    EXPECT_EQ(ReferenceType, defaulted.WhatIs());
    defaulted.Dereference();
    EXPECT_EQ(static_cast<unsigned>(IntType), defaulted.IsBuiltInType());
    EXPECT_EQ("V", Name(TypeOf("vec", aliases)));
    EXPECT_EQ("K", Name(TypeOf("vec.v", aliases)));
}

// A variable declared auto gets the type of its initializer where that is
// known: references are typed as the object they refer to, top-level const
// is dropped, a pointer stays a pointer. Unknown initializers (literals
// among them), arrays and functions (which decay) and auto* on a
// non-pointer leave it unknown.
TEST(WalkerTypeof, AutoVariablesTakeTheTypeOfTheirInitializer)
{
    const std::string autos =
        "struct W { int m; W* next; };\n"
        "W make(); W& ref(); const W* cptr(); auto late() -> W; W ws[2];\n"
        "auto w1 = make(); auto& w2 = ref(); const auto& w3 = w1; auto w4 = W();\n"
        "auto* w5 = &w1; auto w6 = cptr(); auto w7{make()}; auto w8(*w5); auto&& w9 = W();\n"
        "auto w10 = late(); auto w11 = w1.next; auto n1 = i; auto n2 = i + d; auto n3 = l;\n"
        "auto u1 = undeclared; auto u2 = ws; auto u3 = f; auto* u4 = w1; auto u5 = {1, 2}; auto u6 = 1;\n"
        "auto v1 = w1, *v2 = &w1; const int* cip(); const int ci = 1; auto n4 = cip(); auto n5 = ci;\n";
    for (const char* name : {"w1", "w2", "w3", "w4", "w7", "w8", "w9", "w10", "*w5", "*w6", "*w11"}) {
        SCOPED_TRACE(name);
        TypeInfo t = TypeOf(name, autos);
        EXPECT_EQ(ClassType, t.WhatIs());
        EXPECT_EQ("W", Name(t));
    }
    EXPECT_EQ(PointerType, TypeOf("w5", autos).WhatIs());
    EXPECT_EQ(PointerType, TypeOf("w6", autos).WhatIs());
    EXPECT_TRUE(TypeOf("*n4", autos).IsConst());
    EXPECT_FALSE(TypeOf("n5", autos).IsConst());
    EXPECT_EQ(static_cast<unsigned>(IntType), TypeOf("n5", autos).IsBuiltInType());
    EXPECT_EQ(static_cast<unsigned>(IntType), TypeOf("n1", autos).IsBuiltInType());
    EXPECT_EQ(static_cast<unsigned>(IntType), TypeOf("n2", autos).IsBuiltInType());
    EXPECT_EQ(static_cast<unsigned>(LongType), TypeOf("n3", autos).IsBuiltInType());
    EXPECT_EQ(static_cast<unsigned>(IntType), TypeOf("w1.m", autos).IsBuiltInType());
    for (const char* name : {"u1", "u2", "u3", "u5", "u6"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(UndefType, TypeOf(name, autos).WhatIs());
    }
    EXPECT_EQ("W", Name(TypeOf("v1", autos)));
    EXPECT_EQ("W", Name(TypeOf("*v2", autos)));
    // auto* keeps its declared pointer type, to something unknown.
    EXPECT_EQ(PointerType, TypeOf("u4", autos).WhatIs());
    EXPECT_EQ(UndefType, TypeOf("*u4", autos).WhatIs());
}

// noexcept ( expr ) is a bool, where sizeof is an int.
TEST(WalkerTypeof, NoexceptIsBool)
{
    EXPECT_EQ(static_cast<unsigned>(BooleanType), TypeOf("noexcept(f(c))").IsBuiltInType());
    EXPECT_EQ(static_cast<unsigned>(IntType), TypeOf("sizeof(f(c))").IsBuiltInType());
}
