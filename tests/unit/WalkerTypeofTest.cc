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

// The type of the expression of the expression statement in probe().
TypeInfo TypeOf(const std::string& expression)
{
    WalkedText<> unit(std::string(kDeclarations) + "void probe() { " + expression + "; }\n");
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
