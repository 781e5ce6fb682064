#include <gtest/gtest.h>

#include "ParserTestUtil.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"

using namespace Kestrum;
using namespace TestKit;

// Concept definitions and requires-expressions with every kind of
// requirement; the parameter list of a requires-expression is optional.
TEST(ParserCxx20, ConceptsAndRequiresExpressions)
{
    const ShapeCase cases[] = {
        {"template<class T> concept C = true;", "[template < [[class T]] > [concept C = true ;]]"},
        {"template<class T> concept D = requires (T a) { a + 1; typename T::x; { a.f() } noexcept -> C<int>; requires sizeof(T) > 1; };", "[template < [[class T]] > [concept D = [requires [( [[T [a]]] )] [{ [[[a + 1] ;] [typename [T :: x] ;] [{ [[a . f] ( 0 )] } noexcept -> [[C [< [[[int] [0]]] >]] [0]] ;] [requires [[sizeof ( [T [0]] )] > 1] ;]] }]] ;]]"},
        {"template<class T> concept E = requires { typename T::type; { T::v } -> std::same_as<int>; };", "[template < [[class T]] > [concept E = [requires 0 [{ [[typename [T :: type] ;] [{ [T :: v] } -> [[std :: [same_as [< [[[int] [0]]] >]]] [0]] ;]] }]] ;]]"},
        {"bool b = requires (int i) { i + 1; };", "[0 [bool] [[b = [requires [( [[[int] [i]]] )] [{ [[[i + 1] ;]] }]]]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// Requires-clauses after a template parameter list (first in the head of
// the declaration), after a function declarator (also on members, after a
// trailing return type and before = default) and on lambdas, with && and
// || of primaries whose template arguments end before the declaration.
TEST(ParserCxx20, RequiresClauses)
{
    const ShapeCase cases[] = {
        {"template<class T> requires C<T> void f(T);", "[template < [[class T]] > [[[requires [C [< [[T [0]]] >]]]] [void] [[f ( [[T [0]]] )]] ;]]"},
        {"template<class T> requires C<T> && (D<T> || E<T>) struct S { };", "[template < [[class T]] > [[[requires [[C [< [[T [0]]] >]] && [( [[D [< [[T [0]]] >]] || [E [< [[T [0]]] >]]] )]]]] [struct S 0 [{\n    0\n    }\n}]] ;]]"},
        {"template<class T> requires (sizeof(T) > 1) && true T g(T);", "[template < [[class T]] > [[[requires [[( [[sizeof ( [T [0]] )] > 1] )] && true]]] T [[g ( [[T [0]]] )]] ;]]"},
        {"template<class T> void f(T) requires C<T>;", "[template < [[class T]] > [0 [void] [[f ( [[T [0]]] ) [requires [C [< [[T [0]]] >]]]]] ;]]"},
        {"template<class T> struct S { void g() const requires C<T> { } S() requires D<T> = default; };", "[template < [[class T]] > [0 [struct S 0 [{\n    [[0 [void] [g ( 0 ) const [requires [C [< [[T [0]]] >]]]] [{\n        0\n        }\n    }]] [0 0 [[S ( 0 ) [requires [D [< [[T [0]]] >]]] = default]] ;]]\n    }\n}]] ;]]"},
        {"template<class T> auto h(T t) -> int requires C<T> { return 0; }", "[template < [[class T]] > [0 auto [h ( [[T [t]]] ) -> [[int] [0]] [requires [C [< [[T [0]]] >]]]] [{\n    [[return 0 ;]]\n    }\n}]]]"},
        {"auto l2 = []<class T> requires C<T> (T x) { return x; };", "[0 auto [[l2 = [[\\[ 0 \\] [< [[class T]] > [requires [C [< [[T [0]]] >]]]]] [( [[T [x]]] )] [{\n    [[return x ;]]\n    }\n}]]]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// Type-constraints on template parameters, constrained placeholders and
// abbreviated function templates.
TEST(ParserCxx20, ConstrainedParametersAndPlaceholders)
{
    const ShapeCase cases[] = {
        {"template<std::integral T> void h(T);", "[template < [[[std :: integral] [T]]] > [0 [void] [[h ( [[T [0]]] )]] ;]]"},
        {"template<C<int> T> void h(T);", "[template < [[[C [< [[[int] [0]]] >]] [T]]] > [0 [void] [[h ( [[T [0]]] )]] ;]]"},
        {"template<C... Ts> void h(Ts...);", "[template < [[C [... Ts]]] > [0 [void] [[h ( [[Ts [0]] ...] )]] ;]]"},
        {"void k() { C auto x = 1; }", "[0 [void] [k ( 0 )] [{\n    [[0 [C auto] [[x = 1]] ;]]\n    }\n}]]"},
        {"std::same_as<int> decltype(auto) f2();", "[0 [[std :: [same_as [< [[[int] [0]]] >]]] [decltype ( [auto [0]] )]] [[f2 ( 0 )]] ;]"},
        {"void f3(auto x);", "[0 [void] [[f3 ( [[auto [x]]] )]] ;]"},
        {"void g3(const C auto& x);", "[0 [void] [[g3 ( [[[const [C auto]] [& x]]] )]] ;]"},
        {"auto l = []<class T>(T x) { return x; };", "[0 auto [[l = [[\\[ 0 \\] [< [[class T]] > 0]] [( [[T [x]]] )] [{\n    [[return x ;]]\n    }\n}]]]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// A constrained placeholder has the encoding of the placeholder alone.
TEST(ParserCxx20, ConstrainedPlaceholdersEncodeAsAuto)
{
    const TypeEncodingCase cases[] = {
        {"C auto x = 1;", "Da"},
        {"const std::integral auto& y = x;", "RCDa"},
        {"C<int> auto* p = &x;", "PDa"},
    };
    ExpectTypeEncodings(cases, sizeof cases / sizeof cases[0]);
}

// consteval and constinit among the other specifiers, using enum in every
// scope, explicit(bool), constexpr virtual functions, function try blocks
// and class-type template parameters; the attributes of C++20 are dropped
// where they stand, as the others are.
TEST(ParserCxx20, SpecifiersAndOtherForms)
{
    const ShapeCase cases[] = {
        {"consteval int sq(int n) { return n * n; }", "[[consteval] [int] [sq ( [[[int] [n]]] )] [{\n    [[return [n * n] ;]]\n    }\n}]]"},
        {"constinit int c = 1;", "[[constinit] [int] [[c = 1]] ;]"},
        {"static constinit thread_local int c2 = 1;", "[[static constinit thread_local] [int] [[c2 = 1]] ;]"},
        {"int constinit c3 = 1;", "[0 [[int] constinit] [[c3 = 1]] ;]"},
        {"void bl() { using enum E; }", "[0 [void] [bl ( 0 )] [{\n    [[using enum E ;]]\n    }\n}]]"},
        {"struct U { using enum E; };", "[0 [struct U 0 [{\n    [[using enum E ;]]\n    }\n}]] ;]"},
        {"struct X { explicit(sizeof(T) > 1) X(T); };", "[0 [struct X 0 [{\n    [[[[explicit ( [[sizeof ( [T [0]] )] > 1] )]] 0 [[X ( [[T [0]]] )]] ;]]\n    }\n}]] ;]"},
        {"struct V { constexpr virtual int f() const { return 1; } };", "[0 [struct V 0 [{\n    [[[constexpr virtual] [int] [f ( 0 ) const] [{\n        [[return 1 ;]]\n        }\n    }]]]\n    }\n}]] ;]"},
        {"constexpr int ft(int x) try { return x; } catch (...) { return 0; }", "[[constexpr] [int] [ft ( [[[int] [x]]] )] [try [{\n    [[return x ;]]\n    }\n}] [catch ( ... ) [{\n    [[return 0 ;]]\n    }\n}]]]]"},
        {"template<Point P> struct PP {};", "[template < [[Point [P]]] > [0 [struct PP 0 [{\n    0\n    }\n}]] ;]]"},
        {"void lk(int x) { if (x) [[likely]] { f(); } else [[unlikely]] { g(); } }", "[0 [void] [lk ( [[[int] [x]]] )] [{\n    [[if ( x ) [{\n        [[[f ( 0 )] ;]]\n        }\n    }] else [{\n        [[[g ( 0 )] ;]]\n        }\n    }]]]\n    }\n}]]"},
        {"struct N { [[no_unique_address]] Empty e; };", "[0 [struct N 0 [{\n    [[0 Empty [[e]] ;]]\n    }\n}]] ;]"},
        {"using enum E;", "[using enum E ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// Reduced from the C++20 library headers of g++ 12: a fold over a variable
// template, requires-clauses on alias templates, with folds and with GNU's
// type traits, a constrained type parameter with a type default, and a
// conditional expression as the default of a value parameter.
TEST(ParserCxx20, FormsOfTheLibraryHeaders)
{
    const ShapeCase cases[] = {
        {"template<class... Ts> constexpr auto f() { constexpr unsigned c = (v<Ts> | ...); return c; }", "[template < [[class ... Ts]] > [[constexpr] auto [f ( 0 )] [{\n    [[[constexpr] [unsigned] [[c = [( [[v [< [[Ts [0]]] >]] | ...] )]]] ;] [return c ;]]\n    }\n}]]]"},
        {"template<class T> requires C<T> using R = T::type;", "[template < [[class T]] > [[[requires [C [< [[T [0]]] >]]] using] R = [[T :: type] [0]] ;]]"},
        {"template<class... Is> requires (R<Is> && ...) && I<F, Is...> using X = int;", "[template < [[class ... Is]] > [[[requires [[( [[R [< [[Is [0]]] >]] && ...] )] && [I [< [[F [0]] , [Is [...]]] >]]]] using] X = [[int] [0]] ;]]"},
        {"template<class T> T g(T) requires (sizeof(T) == 4) && __is_trivially_copyable(T);", "[template < [[class T]] > [0 T [[g ( [[T [0]]] ) [requires [[( [[sizeof ( [T [0]] )] == 4] )] && [__is_trivially_copyable ( [T] )]]]]] ;]]"},
        {"template<random_access_range R = const D> void h(R);", "[template < [[random_access_range [R] = [[const D] [0]]]] > [0 [void] [[h ( [[R [0]]] )]] ;]]"},
        {"template<class I, class S = I, K k = sized<S, I> ? K::sized : K::unsized> class sub;", "[template < [[class I] , [class S = [I [0]]] , [K [k] = [[sized [< [[S [0]] , [I [0]]] >]] ? [K :: sized] : [K :: unsized]]]] > [0 [class sub] ;]]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// A range-for with an init-statement holds PtreeInitCondition[init
// declaration] where the declaration stands; char8_t is a built-in type
// where it starts a type, and stays a name that C headers of earlier
// dialects declare as a typedef.
TEST(ParserCxx20, RangeForWithInitializerAndChar8)
{
    const ShapeCase cases[] = {
        {"char8_t c8 = u8'a';", "[0 [char8_t] [[c8 = u8'a']] ;]"},
        {"typedef unsigned char char8_t;", "[typedef [unsigned char] [[char8_t]] ;]"},
        {"void f(const char8_t* s);", "[0 [void] [[f ( [[[const [char8_t]] [* s]]] )]] ;]"},
        {"void rf() { for (auto v = get(); auto& e : v) use(e); }", "[0 [void] [rf ( 0 )] [{\n    [[for ( [[0 auto [[v = [get ( 0 )]]] ;] [0 auto [[& e]]]] : v ) [[use ( [e] )] ;]]]\n    }\n}]]"},
        {"void rg() { for (int n = 0; int x : a) n += x; }", "[0 [void] [rg ( 0 )] [{\n    [[for ( [[0 [int] [[n = 0]] ;] [0 [int] [[x]]]] : a ) [[n += x] ;]]]\n    }\n}]]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
    ParsedText parsed("void f() { for (V v = get(); auto& e : v) use(e); }");
    ASSERT_NE(parsed.Def(), nullptr);
    std::vector<Ptree*> statements = BodyStatements(parsed.Def());
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_TRUE(statements[0]->IsA(ntRangeForStatement));
    EXPECT_TRUE(PtreeUtil::Third(statements[0])->IsA(ntInitCondition));
}

// A constructor's function try block: the `try' stays in the declarator
// before the member initializers, and the body is PtreeTryStatement[nil
// block handler ...]; without initializers the body is a whole try
// statement, as for other functions.
TEST(ParserCxx20, ConstructorFunctionTryBlocks)
{
    const ShapeCase cases[] = {
        {"struct G { constexpr G() try : v(0) {} catch (...) {} int v; };", "[0 [struct G 0 [{\n    [[[constexpr] 0 [G ( 0 ) try [: [v ( [0] )]]] [0 [{\n        0\n        }\n    }] [catch ( ... ) [{\n        0\n        }\n    }]]]] [0 [int] [[v]] ;]]\n    }\n}]] ;]"},
        {"S::S(int a) try : x(a), y{a} { f(); } catch (const E& e) { g(); } catch (...) {}", "[0 0 [[S :: S] ( [[[int] [a]]] ) try [: [x ( [a] )] , [y [{\n    [a]\n    }\n}]]]] [0 [{\n    [[[f ( 0 )] ;]]\n    }\n}] [catch ( [[const E] [& e]] ) [{\n    [[[g ( 0 )] ;]]\n    }\n}]] [catch ( ... ) [{\n    0\n    }\n}]]]]"},
        {"struct H { H() try {} catch (...) {} };", "[0 [struct H 0 [{\n    [[0 0 [H ( 0 )] [try [{\n        0\n        }\n    }] [catch ( ... ) [{\n        0\n        }\n    }]]]]]\n    }\n}]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}
