/*
 * Checks the shared leaves for common keywords and punctuation, and the conversion of an int to
 * decimal text. The leaves are compared by text and kind through one table. IntegerToString
 * answers a pointer into a buffer that its next call overwrites, so callers must copy the text
 * before converting again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "PtreeTestSupport.h"
#include "parser/PtreeConstants.h"
#include "parser/auxil.h"
#include "parser/token-names.h"

using namespace Kestrum;
using namespace TestKit;

TEST(PtreeConstants, SharedLeavesHaveTheirTextsAndKinds)
{
    namespace C = PtreeConstants;
    struct Case {
        Ptree* leaf;
        const char* text;
        int kind;
    };
    // Kinds are not unique: wchar_t shares CHAR with char, and the operator names and punctuation
    // all answer UnknownToken, so only the text tells those apart.
    const Case cases[] = {
        {C::bool_t, "bool", BOOLEAN},
        {C::char_t, "char", CHAR},
        {C::wchar_t_t, "wchar_t", CHAR},
        {C::int_t, "int", INT},
        {C::short_t, "short", SHORT},
        {C::long_t, "long", LONG},
        {C::float_t, "float", FLOAT},
        {C::double_t, "double", DOUBLE},
        {C::void_t, "void", VOID},
        {C::signed_t, "signed", SIGNED},
        {C::unsigned_t, "unsigned", UNSIGNED},
        {C::const_t, "const", CONST},
        {C::volatile_t, "volatile", VOLATILE},
        {C::operator_name, "operator", UnknownToken},
        {C::new_operator, "new", UnknownToken},
        {C::anew_operator, "new[]", UnknownToken},
        {C::delete_operator, "delete", UnknownToken},
        {C::adelete_operator, "delete[]", UnknownToken},
        {C::star, "*", UnknownToken},
        {C::ampersand, "&", UnknownToken},
        {C::comma, ",", UnknownToken},
        {C::dots, "...", UnknownToken},
        {C::scope, "::", UnknownToken},
        {C::tilder, "~", UnknownToken},
        {C::left_paren, "(", UnknownToken},
        {C::right_paren, ")", UnknownToken},
        {C::left_bracket, "[", UnknownToken},
        {C::right_bracket, "]", UnknownToken},
        {C::left_angle, "<", UnknownToken},
        {C::right_angle, ">", UnknownToken},
    };
    for (const Case& c : cases) {
        // ASSERT stops the test here, because the next checks dereference the leaf.
        ASSERT_NE(nullptr, c.leaf) << c.text;
        EXPECT_TRUE(c.leaf->IsLeaf()) << c.text;
        EXPECT_EQ(c.text, SourceText(c.leaf));
        EXPECT_EQ(c.kind, c.leaf->What()) << c.text;
    }
    // The kind of operator_name is UnknownToken, as for star, so only its dynamic type shows that
    // it is a reserved word.
    EXPECT_NE(nullptr, dynamic_cast<LeafReserved*>(C::operator_name));
    EXPECT_EQ(nullptr, dynamic_cast<LeafReserved*>(C::star));
}

TEST(IntegerToString, DecimalText)
{
    struct Case {
        int value;
        const char* text;
    };
    // INT_MIN has no positive counterpart in int, so a conversion that simply negates its argument
    // would overflow there.
    const Case cases[] = {
        {0, "0"}, {7, "7"}, {-45, "-45"}, {1000, "1000"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        // No text has length -1, so a call that fails to set the length is noticed.
        int length = -1;
        const std::string text = IntegerToString(c.value, length);
        EXPECT_EQ(c.text, text);
        EXPECT_EQ(static_cast<int>(text.size()), length) << c.text;
    }
}

TEST(IntegerToString, NextCallReusesTheBuffer)
{
    int length;
    char* first = IntegerToString(12, length);
    // The string takes its own copy now; `first` will show other characters after the next call.
    std::string kept = first;
    IntegerToString(-99999, length);
    EXPECT_EQ("12", kept);
    EXPECT_STRNE("12", first);
}
