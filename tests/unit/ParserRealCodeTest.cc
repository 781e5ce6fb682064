/*
 * Checks the trees the parser builds for a set of C++ and GNU constructs. Each test is a table
 * that goes to a helper, which parses every row separately and compares its result with the
 * expected text: the bracketed tree, the encoded type of the first declarator, or the tree with
 * its node kind. In the bracketed text each list stands in square brackets, 0 marks an empty place
 * such as a missing name or an empty parameter list, and brackets from the source carry a
 * backslash. Rows are independent of each other, so one can be added without touching the rest.
 */
#include <gtest/gtest.h>

#include "ParserTestUtil.h"
#include "parser/PtreeKinds.h"

using namespace Kestrum;
using namespace TestKit;

// GNU forms met in real programs: label values, statement expressions and
// designated initializers.
TEST(ParserRealCode, GnuExpressionForms)
{
    // A designator is grouped apart from its value, and a chained one stays in a single list: .a.b
    // = 1 gives [[. a . b] = 1]. The lambda row opens with the same bracket as [0] = 1, so the
    // bracket alone cannot decide between the two. In the last row the attribute leaves no trace
    // in the tree, and y is still found after it.
    const ShapeCase cases[] = {
        {"void f(int i) { static void* t[] = { &&a, &&b }; goto *t[i]; }", "[0 [void] [f ( [[[int] [i]]] )] [{\n    [[[static] [void] [[* t \\[ 0 \\] = [{\n        [[&& a] , [&& b]]\n        }\n    }]]] ;] [goto [* [t \\[ i \\]]] ;]]\n    }\n}]]"},
        {"int g() { return ({ int y = f(); y + 1; }); }", "[0 [int] [g ( 0 )] [{\n    [[return [( [{\n        [[0 [int] [[y = [f ( 0 )]]] ;] [[y + 1] ;]]\n        }\n    }] )] ;]]\n    }\n}]]"},
        {"S s = { .x = 1, .y = { .z = 2 } };", "[0 S [[s = [{\n    [[[. x] = 1] , [[. y] = [{\n        [[[. z] = 2]]\n        }\n    }]]]\n    }\n}]]] ;]"},
        {"int a[3] = { [0] = 1, [1] = f(2) };", "[0 [int] [[a \\[ 3 \\] = [{\n    [[[\\[ 0 \\]] = 1] , [[\\[ 1 \\]] = [f ( [2] )]]]\n    }\n}]]] ;]"},
        {"T t = { .a.b = 1, .c[2] = 3 };", "[0 T [[t = [{\n    [[[. a . b] = 1] , [[. c \\[ 2 \\]] = 3]]\n    }\n}]]] ;]"},
        // A lambda in a brace list is no designator.
        {"F fs[] = { [x] { return x; }, [](int) {} };", "[0 F [[fs \\[ 0 \\] = [{\n    [[[\\[ [[x]] \\]] 0 [{\n        [[return x ;]]\n        }\n    }]] , [[\\[ 0 \\]] [( [[[int] [0]]] )] [{\n        0\n        }\n    }]]]\n    }\n}]]] ;]"},
        {"int \\U000065e5 = 1;", "[0 [int] [[\\U000065e5 = 1]] ;]"},
        {"int x __attribute((unused)), y;", "[0 [int] [[x] , [y]] ;]"},
    };
    // The count comes from the array itself, so a new row is picked up without further change. A
    // row that yields no definition ends the helper at once, and the rows after it go unchecked.
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// Specifiers after the type, or after a leading qualifier, are kept with the
// qualifiers in source order, as inline after a type always was; the type's
// encoding is that of its qualifiers alone.
TEST(ParserRealCode, SpecifiersInAnyOrder)
{
    // The first element of each declaration is 0 here, because the specifier comes after const or
    // after the type and is kept in the type's list: int static gives [[int] static]. The last row
    // puts the same forms in a function body, where a statement might also have been an
    // expression.
    const ShapeCase cases[] = {
        {"int static f(int);", "[0 [[int] static] [[f ( [[[int] [0]]] )]] ;]"},
        {"const static int x = 1;", "[0 [const static [int]] [[x = 1]] ;]"},
        {"int constexpr x = 1;", "[0 [[int] constexpr] [[x = 1]] ;]"},
        {"struct Q { void virtual f(); int mutable m; T const static c; };", "[0 [struct Q 0 [{\n    [[0 [[void] virtual] [[f ( 0 )]] ;] [0 [[int] mutable] [[m]] ;] [0 [T const static] [[c]] ;]]\n    }\n}]] ;]"},
        {"unsigned static y;", "[0 [[unsigned] static] [[y]] ;]"},
        {"void f() { int static n = 0; const static T t; }", "[0 [void] [f ( 0 )] [{\n    [[0 [[int] static] [[n = 0]] ;] [0 [const static T] [[t]] ;]]\n    }\n}]]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// Parses the variable declarations of the shape table again and looks at the encoded type of the
// declarator, which keeps less than the tree does.
TEST(ParserRealCode, EncodingsOfSpecifiersAfterTheType)
{
    // static adds nothing to the encoding, so const static int is Ci, just const and int.
    // constexpr adds nothing either: the row gives i and not Ci, although the language makes such
    // a variable const.
    const TypeEncodingCase cases[] = {
        {"const static int x = 1;", "Ci"},
        {"int constexpr x = 1;", "i"},
        {"T const static c;", "C1T"},
        {"unsigned static y;", "Ui"},
    };
    ExpectTypeEncodings(cases, sizeof cases / sizeof cases[0]);
}

// Declarations of real code: an unnamed class with bases, a pack expansion
// before the last parameter, explicit instantiations of functions and
// members.
TEST(ParserRealCode, DeclarationForms)
{
    // The place of the ellipsis depends on the parameter's name: after an unnamed T it follows the
    // whole parameter, as in [T [0]] ..., while in T... a it sits inside the declarator, as [...
    // a]. Instantiating a function or member keeps the word template in front of a full
    // declaration. Instantiating a class leaves only the class specifier in a list of one, with
    // neither template nor the semicolon.
    const ShapeCase cases[] = {
        {"class : public B {} x;", "[0 [class [0 [: [public B]]] [{\n    0\n    }\n}]] [[x]] ;]"},
        {"template<class... T> void f(T..., int);", "[template < [[class ... T]] > [0 [void] [[f ( [[T [0]] ... , [[int] [0]]] )]] ;]]"},
        {"template<class... T> void f(T... a, int);", "[template < [[class ... T]] > [0 [void] [[f ( [[T [... a]] , [[int] [0]]] )]] ;]]"},
        {"template int get<int>(int);", "[template [0 [int] [[[get [< [[[int] [0]]] >]] ( [[[int] [0]]] )]] ;]]"},
        {"template void V<int>::f();", "[template [0 [void] [[[[V [< [[[int] [0]]] >]] :: f] ( 0 )]] ;]]"},
        {"template auto L::get<int>() const -> int;", "[template [0 auto [[[L :: [get [< [[[int] [0]]] >]]] ( 0 ) const -> [[int] [0]]]] ;]]"},
        {"extern template int get<int>(int);", "[extern template [0 [int] [[[get [< [[[int] [0]]] >]] ( [[[int] [0]]] )]] ;]]"},
        {"template class V<int>;", "[[class [V [< [[[int] [0]]] >]]]]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// What each new form is to the walkers.
TEST(ParserRealCode, KindsOfTheNewForms)
{
    // Both sources begin with template, yet they get different kinds. The function form has the
    // kind ntExternTemplate even without the word extern.
    const KindCase cases[] = {
        {"template int get<int>(int);", "[template [0 [int] [[[get [< [[[int] [0]]] >]] ( [[[int] [0]]] )]] ;]]", ntExternTemplate},
        {"template class V<int>;", "[[class [V [< [[[int] [0]]] >]]]]", ntTemplateInstantiation},
    };
    // ParseDefinition gives null unless the text holds exactly one definition, so a source that
    // fell apart into two would fail here, whereas ExpectShapes looks only at the first.
    ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseDefinition);
}

// Template arguments with array types and subscripts, variable templates
// used as values, conditions that declare, and explicit arguments on an
// operator's name in an expression.
TEST(ParserRealCode, TemplateAndExpressionForms)
{
    // In g<a[1]> the argument comes out as a type with an array part, in the same form as int[3]
    // in C<int[3]>; only the keyword has brackets of its own. In v<int> > 0 the first > closes the
    // argument list and the second compares. A condition that declares gives a declaration without
    // a semicolon, and in if (T m{}) {} the first braces belong to m and the second are the body.
    const ShapeCase cases[] = {
        {"void f(int n) { U<char[]>(new char[n]); }", "[0 [void] [f ( [[[int] [n]]] )] [{\n    [[[[U [< [[[char] [\\[ 0 \\]]]] >]] ( [[new 0 [[char] [\\[ n \\]]]]] )] ;]]\n    }\n}]]"},
        {"int x = C<int[3]>::v;", "[0 [int] [[x = [[C [< [[[int] [\\[ 3 \\]]]] >]] :: v]]] ;]"},
        {"void h() { g<a[1]>(); E<a[0]>{}; }", "[0 [void] [h ( 0 )] [{\n    [[[[g [< [[a [\\[ 1 \\]]]] >]] ( 0 )] ;] [[[E [< [[a [\\[ 0 \\]]]] >]] [{\n        0\n        }\n    }]] ;]]\n    }\n}]]"},
        {"int f() { return v<int>.size() + v<int>[1]; }", "[0 [int] [f ( 0 )] [{\n    [[return [[[[v [< [[[int] [0]]] >]] . size] ( 0 )] + [[v [< [[[int] [0]]] >]] \\[ 1 \\]]] ;]]\n    }\n}]]"},
        {"bool f() { return (v<int> > 0) && v<int> + 1 && v<long> == 1; }", "[0 [bool] [f ( 0 )] [{\n    [[return [[[( [[v [< [[[int] [0]]] >]] > 0] )] && [[v [< [[[int] [0]]] >]] + 1]] && [[v [< [[[long] [0]]] >]] == 1]] ;]]\n    }\n}]]"},
        // Without a type keyword first, < and > stay comparisons.
        {"bool f() { return a < b > c; }", "[0 [bool] [f ( 0 )] [{\n    [[return [[a < b] > c] ;]]\n    }\n}]]"},
        {"void f() { if (S const& s = S(1)) {} if (T m{}) {} while (int x{1}) {} }", "[0 [void] [f ( 0 )] [{\n    [[if ( [0 [S const] [[& s = [S ( [1] )]]]] ) [{\n        0\n        }\n    }]] [if ( [0 T [[m [{\n        0\n        }\n    }]]]] ) [{\n        0\n        }\n    }]] [while ( [0 [int] [[x [{\n        [1]\n        }\n    }]]]] ) [{\n        0\n        }\n    }]]]\n    }\n}]]"},
        {"void h(F f) { f.operator()<bool>(1); operator()<int>(2); }", "[0 [void] [h ( [[F [f]]] )] [{\n    [[[[f . [operator [( )] [< [[[bool] [0]]] >]]] ( [1] )] ;] [[[operator [( )] [< [[[int] [0]]] >]] ( [2] )] ;]]\n    }\n}]]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// The first C++20 forms: the three-way comparison and the coroutine
// keywords.
TEST(ParserRealCode, CoroutinesAndThreeWayComparison)
{
    // The three coroutine keywords end up at different levels. co_await is a prefix inside an
    // expression, co_yield forms an expression that an ordinary expression statement wraps, and
    // co_return is a statement with its own semicolon. co_return takes the whole of 1 + 2 as its
    // operand, giving [co_return [1 + 2] ;].
    const ShapeCase cases[] = {
        {"bool f(P a, P b) { return (a <=> b) < 0; }", "[0 [bool] [f ( [[P [a]] , [P [b]]] )] [{\n    [[return [[( [a <=> b] )] < 0] ;]]\n    }\n}]]"},
        {"struct P { auto operator<=>(const P&) const = default; };", "[0 [struct P 0 [{\n    [[0 auto [[[operator <=>] ( [[[const P] [&]]] ) const = default]] ;]]\n    }\n}]] ;]"},
        {"task f() { int x = co_await g(); co_yield x + 1; co_return; }", "[0 task [f ( 0 )] [{\n    [[0 [int] [[x = [co_await [g ( 0 )]]]] ;] [[co_yield [x + 1]] ;] [co_return ;]]\n    }\n}]]"},
        {"task h() { co_return 1 + 2; }", "[0 task [h ( 0 )] [{\n    [[co_return [1 + 2] ;]]\n    }\n}]]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}
