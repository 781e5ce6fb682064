/*
 * Checks how expressions are grouped into trees: each table row gives a source text, the bracketed
 * tree it must yield and the kind number of the outermost node. ParseExpression wraps the text as
 * the initializer of a local variable and cuts the initializer back out of the parsed statement,
 * and ExpectKinds receives it as the function to run over the rows. No row declares the names it
 * uses, so the tables also fix how ambiguous forms are settled by syntax alone. In the trees 0
 * marks an absent part, and a backslash marks a bracket that belongs to the source.
 */
#include <gtest/gtest.h>

#include <string>

#include "FreshProcess.h"
#include "ParserTestUtil.h"
#include "parser/token-names.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The initializer of `v' in `void f() { int v = <expression>; }'.
Ptree* ParseExpression(const std::string& expression, std::string& errors)
{
    Ptree* statement = ParseStatement("int v = " + expression + ";", errors);
    int n = 0;
    Ptree* decl = statement == nullptr ? nullptr : PtreeUtil::NthDeclarator(statement, n);
    // A declarator with an initializer has three elements, as in [v = [a + b]], so the third is
    // the expression. A failed parse or a declarator of another length gives nullptr, which
    // callers must check before using the result.
    return decl != nullptr && PtreeUtil::Length(decl) == 3 ? PtreeUtil::Third(decl) : nullptr;
}

}  // namespace

TEST(ParserExpressions, OperatorsAndAssociativity)
{
    // The kind is that of the root after grouping, not of the first operator read: `(a + b) * c'
    // has 453 like `a - b - c', because the product is outermost. Assignment and ?: nest to the
    // right, the other binary operators to the left.
    const KindCase cases[] = {
        {"a = b = c", "[a = [b = c]]", 451},
        {"a += b", "[a += b]", 451},
        {"a - b - c", "[[a - b] - c]", 453},
        {"a + b * c", "[a + [b * c]]", 453},
        {"a || b && c", "[a || [b && c]]", 453},
        {"a | b ^ c & d", "[a | [b ^ [c & d]]]", 453},
        {"a == b < c", "[a == [b < c]]", 453},
        {"a < b && c > d", "[[a < b] && [c > d]]", 453},
        {"a << 2 >= b", "[[a << 2] >= b]", 453},
        {"a % b / c", "[[a % b] / c]", 453},
        {"p->*m", "[p ->* m]", 454},
        {"o.*m * 2", "[[o .* m] * 2]", 453},
        {"a ? b : c ? d : e", "[a ? b : [c ? d : e]]", 452},
        {"a ? b, c : d", "[a ? [b , c] : d]", 452},
        {"-x", "[- x]", 456},
        {"!*p", "[! [* p]]", 456},
        {"~x", "[~ x]", 456},
        {"++i", "[++ i]", 456},
        {"&a[1]", "[& [a \\[ 1 \\]]]", 456},
        {"i--", "[i --]", 462},
        {"a[i][j]", "[[a \\[ i \\]] \\[ j \\]]", 460},
        {"f()", "[f ( 0 )]", 461},
        {"f(a, b = 1)", "[f ( [a , [b = 1]] )]", 461},
        {"o.m(1)", "[[o . m] ( [1] )]", 461},
        {"p->q->r", "[[p -> q] -> r]", 465},
        {"o.~T()", "[[o . [~ T]] ( 0 )]", 461},
        {"o.A::m", "[o . [A :: m]]", 464},
        {"(a)", "[( a )]", 466},
        {"(a + b) * c", "[[( [a + b] )] * c]", 453},
        {"this", "this", 324},
        {"'c'", "'c'", 278},
        {"\"s\" \"t\"", "\"s\" \"t\"", 278},
        {"1.5e3f", "1.5e3f", 278},
    };
    ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseExpression);
}

TEST(ParserExpressions, CastsAgainstParenthesizedExpressions)
{
    // Without declarations, a name in parentheses could be a type or a value. `(x) + y', `(x) * 2'
    // and `(x) - 1' become casts because the rest reads as a unary expression, while `(x) / 2'
    // stays a division since no unary / exists. A bare `(x)' has no operand after it and remains a
    // parenthesized expression.
    const KindCase cases[] = {
        {"(int)x", "[( [[int] [0]] ) x]", 455},
        {"(T)x", "[( [T [0]] ) x]", 455},
        {"(T)(x)", "[( [T [0]] ) [( x )]]", 455},
        {"(const char*)p", "[( [[const [char]] [*]] ) p]", 455},
        {"(T (*)(int))f", "[( [T [[( [*] )] ( [[[int] [0]]] )]] ) f]", 455},
        {"(x) + y", "[( [x [0]] ) [+ y]]", 455},
        {"(x) * 2", "[( [x [0]] ) [* 2]]", 455},
        {"(x) - 1", "[( [x [0]] ) [- 1]]", 455},
        {"(x) / 2", "[[( x )] / 2]", 453},
        {"(1)", "[( 1 )]", 466},
        {"(a + b)", "[( [a + b] )]", 466},
        {"(x)", "[( x )]", 466},
        {"(A::B)c", "[( [[A :: B] [0]] ) c]", 455},
    };
    ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseExpression);
}

TEST(ParserExpressions, SizeofTypeidThrowAndFunctionalCasts)
{
    // `int(3)' has a kind of its own because int is a type word; `T(3)' has the shape and kind of
    // a call, as nothing says that T is a type. In `sizeof(a) * 2' the sizeof takes just `(a)', so
    // the root is the product.
    const KindCase cases[] = {
        {"sizeof(T)", "[sizeof ( [T [0]] )]", 457},
        {"sizeof(int*)", "[sizeof ( [[int] [*]] )]", 457},
        {"sizeof x", "[sizeof x]", 457},
        {"sizeof(x.y)", "[sizeof [( [x . y] )]]", 457},
        {"sizeof(a) * 2", "[[sizeof ( [a [0]] )] * 2]", 453},
        {"__alignof__(T)", "[__alignof__ ( [T [0]] )]", 457},
        {"typeid(T)", "[typeid ( [T [0]] )]", 469},
        {"typeid(a + b)", "[typeid [( [a + b] )]]", 469},
        {"int(3)", "[[int] ( [3] )]", 402},
        {"unsigned(x)", "[[unsigned] ( [x] )]", 402},
        {"T(3)", "[T ( [3] )]", 461},
        {"x ? throw 1 : 2", "[x ? [throw 1] : 2]", 452},
    };
    ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseExpression);

    std::string errors;
    Ptree* cast = ParseExpression("long(3)", errors);
    ASSERT_NE(cast, nullptr);
    // The functional cast node carries the encoding of its type, here l for long.
    EXPECT_EQ(EncodingText(cast->GetEncodedType()), "l");
}

TEST(ParserExpressions, ThrowStatement)
{
    ParsedText parsed("void f() { throw; throw E(); }");
    std::vector<Ptree*> body = BodyStatements(parsed.Def());
    ASSERT_EQ(body.size(), 2u);
    // A throw without an operand keeps a 0 in the operand's place.
    EXPECT_EQ(Bracketed(body[0]), "[[throw 0] ;]");
    EXPECT_EQ(PtreeUtil::First(body[0])->What(), 468);
    EXPECT_EQ(Bracketed(body[1]), "[[throw [E ( 0 )]] ;]");
}

TEST(ParserExpressions, NewAndDelete)
{
    // The keyword is recorded for the whole lexer, not for one parse, so the test runs in a
    // process of its own; elsewhere `persistent' must stay an ordinary name.
    InFreshProcess([&] {
        ASSERT_TRUE(Lex::RecordKeyword("persistent", UserKeyword));
        const KindCase cases[] = {
            {"new T", "[new 0 [T [0]]]", 458},
            {"new T[n]", "[new 0 [T [\\[ n \\]]]]", 458},
            {"new T*[n][2]", "[new 0 [T [* \\[ n \\] \\[ 2 \\]]]]", 458},
            {"new (p) T", "[new [( [p] )] [T [0]]]", 458},
            {"new (p, 1) T(2)", "[new [( [p , 1] )] [T [0]] [( [2] )]]", 458},
            {"new (T)", "[new 0 [( [T [0]] )]]", 458},
            {"new (T)(1)", "[new 0 [( [T [0]] )] [( [1] )]]", 458},
            {"new T(1, 2)", "[new 0 [T [0]] [( [1 , 2] )]]", 458},
            {"new T()", "[new 0 [T [0]] [( 0 )]]", 458},
            {"new const int", "[new 0 [[const [int]] [0]]]", 458},
            {"::new T", "[:: new 0 [T [0]]]", 458},
            {"persistent new T", "[[persistent] new 0 [T [0]]]", 458},
            {"persistent(1) new T", "[[persistent ( [1] )] new 0 [T [0]]]", 458},
            {"delete p", "[delete p]", 459},
            {"delete [] p", "[delete \\[ \\] p]", 459},
            {"::delete p", "[:: delete p]", 459},
        };
        ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseExpression);

        // The declarator of the allocated type carries its encoding.
        std::string errors;
        Ptree* exp = ParseExpression("new char*[4]", errors);
        ASSERT_NE(exp, nullptr);
        // The plain form prints as [new 0 [type declarator]], so the third element holds the type
        // and its second the declarator. A leading `::' or user keyword would shift these places.
        Ptree* decl = PtreeUtil::Second(PtreeUtil::Third(exp));
        EXPECT_EQ(decl->What(), 400);
        // Reads from the outside in: A for array, P for pointer, c for char. The bound 4 is not
        // part of it.
        EXPECT_EQ(EncodingText(decl->GetEncodedType()), "APc");

        const char* failing[] = {"new T(1", "persistent delete p", "new (p) T(1, 2"};
        for (const char* source : failing) {
            ParsedText parsed(std::string("void f() { int v = ") + source + "; }");
            EXPECT_TRUE(parsed.SyntaxErrors()) << source;
        }
    });
}

TEST(ParserExpressions, NamesAndTemplateArguments)
{
    // What follows the closing `>' helps to decide whether `<' opens an argument list: `a < b >
    // (c)' is a call of a template, while `a < b && c > d' is two comparisons joined by &&. In
    // `f<g<int>>(x)' the `>>' closes two lists.
    const KindCase cases[] = {
        {"A::b", "[A :: b]", 401},
        {"::g", "[:: g]", 401},
        {"f<int>(x)", "[[f [< [[[int] [0]]] >]] ( [x] )]", 461},
        {"A<B>::c", "[[A [< [[B [0]]] >]] :: c]", 401},
        {"a < b > (c)", "[[a [< [[b [0]]] >]] ( [c] )]", 461},
        {"a < b && c > d", "[[a < b] && [c > d]]", 453},
        {"a<b>::c < d", "[[[a [< [[b [0]]] >]] :: c] < d]", 453},
        {"f<g<int>>(x)", "[[f [< [[[g [< [[[int] [0]]] >]] [0]]] >]] ( [x] )]", 461},
        {"X<(a > b)>::v", "[[X [< [[( [a > b] )]] >]] :: v]", 401},
        {"X<3>::v", "[[X [< [3] >]] :: v]", 401},
        {"A::operator+", "[A :: [operator +]]", 401},
        {"operator new[]", "[operator [new \\[ \\]]]", 401},
        {"operator()", "[operator [( )]]", 401},
        {"&A::f", "[& [A :: f]]", 456},
    };
    ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseExpression);

    std::string errors;
    Ptree* name = ParseExpression("A<int>::x", errors);
    ASSERT_NE(name, nullptr);
    // Q2 announces two qualified parts: T1A1i is the template A with one byte of arguments, i for
    // int, and 1x is the name x with its length.
    EXPECT_EQ(EncodingText(name->GetEncodedName()), "Q2T1A1i1x");
    Ptree* simple = ParseExpression("x", errors);
    ASSERT_NE(simple, nullptr);
    EXPECT_TRUE(simple->IsLeaf());
    EXPECT_EQ(simple->What(), 278);
}

TEST(ParserExpressions, TemplateArgumentsEndAtGreaterThan)
{
    // In a template argument `>' ends the list; in parentheses it compares.
    ParsedText plain("X<a > b> x;");
    EXPECT_TRUE(plain.SyntaxErrors());
    ParsedText parenthesized("X<(a > b)> x;");
    EXPECT_FALSE(parenthesized.SyntaxErrors());
    EXPECT_EQ(Bracketed(PtreeUtil::Second(parenthesized.Def())), "[X [< [[( [a > b] )]] >]]");
}
