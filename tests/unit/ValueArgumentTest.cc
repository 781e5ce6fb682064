// Value template arguments: the marking of "*" in encoded types with the
// expressions of the source, and the working out of constant expressions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConstantExpression.h"
#include "Environment.h"
#include "ValueArgument.h"
#include "Walker.h"
#include "parser/PtreeUtil.h"
#include "WalkerTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The values of the value arguments marked in an encoded type, in order;
// "?" for one that is not known, "*" for one left unmarked.
std::vector<std::string> MarkedValues(const char* encoded, Environment* scope)
{
    std::vector<std::string> values;
    for (const char* p = encoded; *p != '\0'; ++p) {
        if (*p == '*') {
            values.push_back("*");
        } else if (p[0] == 'D' && p[1] == 'x') {
            long value;
            values.push_back(ValueArgument::ValueOf(p, scope, value) ? std::to_string(value) : "?");
            p += 2 + (static_cast<unsigned char>(p[2]) - 0x80);
        }
    }
    return values;
}

// The encoded type of the first declarator of a typedef, and the type as
// marked from the typedef's trees.
struct Marked {
    char* original;
    char* marked;
    Environment* scope;
};

Marked MarkTypedef(WalkedText<>& unit)
{
    unit.WalkAll();
    Ptree* def = unit.Defs().back();
    Ptree* declarator = PtreeUtil::Third(def)->Car();
    char* original = declarator->GetEncodedType();
    return Marked{original, ValueArgument::Mark(original, PtreeUtil::Second(def), declarator),
                  unit.walker.env};
}

}

// Each "*" is paired with the argument of the source in the order both
// name them, nested arguments after the one they are in; true and false
// stay names (the parser reads them as such).
TEST(ValueArgument, MarksEachValueWithItsExpression)
{
    WalkedText<> unit("template <class A, class B, class C> struct T3 { };\n"
                      "template <bool X, int Y> struct In { };\n"
                      "typedef const T3<In<true, (2 + 3)>, int, T3<int, In<false, 7>, long> >* P;\n");
    Marked m = MarkTypedef(unit);
    ASSERT_NE(m.original, m.marked);
    EXPECT_EQ((std::vector<std::string>{"5", "7"}), MarkedValues(m.marked, m.scope));
    EXPECT_EQ((std::vector<std::string>{"*", "*"}), MarkedValues(m.original, m.scope));
}

// Types whose arguments cannot be paired with the source keep their
// encoding: function types (parameters are encoded before the return type)
// and types with no value argument at all.
TEST(ValueArgument, LeavesTypesItCannotPairAlone)
{
    const char* const sources[] = {
        "template <int N> struct In { };\ntypedef In<1> (*F)(In<2>);\n",
        "template <class T> struct In { };\ntypedef In<int> Plain;\n",
        "template <int N> struct In { };\ntypedef In<sizeof(In<3>)> Sized;\n",
    };
    for (const char* source : sources) {
        WalkedText<> unit(source);
        Marked m = MarkTypedef(unit);
        if (m.original != m.marked) {
            EXPECT_EQ((std::vector<std::string>{"?"}), MarkedValues(m.marked, m.scope)) << source;
        }
    }
    WalkedText<> function(sources[0]);
    Marked f = MarkTypedef(function);
    EXPECT_EQ(f.original, f.marked);
}

// Constant expressions: the value, or "?" when it cannot be worked out.
TEST(ConstantExpression, WorksOutIntegerExpressions)
{
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"0x10 | 1", "17"},
        {"010 + 0b101", "13"},
        {"10u + 2ul", "12"},
        {"-3 / 2", "-1"},
        {"7 % 3 - 1", "0"},
        {"~0", "-1"},
        {"1 << 4 >> 2", "4"},
        {"5 > 3 ? 10 : 20", "10"},
        {"!0 && 2 >= 2", "1"},
        {"true || false", "1"},
        {"0 && 1 / 0", "0"},
        {"1 || sizeof(int)", "1"},
        {"1 / 0", "?"},
        {"1 % 0", "?"},
        {"1 << 70", "?"},
        {"sizeof(int)", "?"},
        {"!bool(0)", "1"},
        {"bool(7) + bool(-1)", "2"},
        {"int(-5)", "-5"},
        {"static_cast<bool>(3)", "1"},
        {"static_cast<unsigned>(4) * 2", "8"},
        {"unsigned(-1)", "?"},
        {"char(300)", "?"},
        {"short(70000)", "?"},
        {"double(1)", "?"},
        {"'a'", "?"},
        {"unknown_name + 1", "?"},
        {"Box<int>::size", "3"},
        {"Box<int>::size * Box<char>::size", "9"},
        {"Box<int>::twice", "6"},
        {"Box<int>::runtime", "?"},
    };
    std::string text = "template <class T> struct Box { static const int size = 3;"
                       " static const int twice = size * 2; int runtime; };\n";
    for (const auto& c : cases)
        text += std::string("long v_") + std::to_string(&c - cases) + " = " + c.expression + ";\n";
    WalkedText<> unit(text);
    ASSERT_FALSE(unit.SyntaxErrors()) << unit.Errors();
    unit.WalkAll();
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        Ptree* declarator = PtreeUtil::Third(unit.Def(i + 1))->Car();
        Ptree* init = PtreeUtil::Nth(declarator, 2);
        long value;
        std::string got = ConstantExpression::Evaluate(init, unit.walker.env, value)
                              ? std::to_string(value)
                              : "?";
        EXPECT_EQ(cases[i].value, got) << cases[i].expression;
    }
}
