// Tree shapes, kinds and encodings of the constructs of C++11 to C++17, and
// the parse errors that C++20 constructs give.
#include <gtest/gtest.h>

#include <string>

#include "ParserTestUtil.h"
#include "WalkerTestSupport.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeKinds.h"
#include "parser/token-names.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The first declarator of source (the outermost one, a member's inside a
// class) has the printed encoded type, which decodes with its name to the
// decoded text.
void ExpectEncoding(const char* source, const char* printed, const char* decoded)
{
    ParsedText parsed(source);
    ASSERT_NE(parsed.Def(), nullptr) << source << "\n" << parsed.Errors();
    EXPECT_EQ(parsed.Errors(), "") << source;
    // For a class this reaches the member's declarator, since the class's own declaration has none
    // before it.
    Ptree* decl = FindKind(parsed.Def(), ntDeclarator);
    ASSERT_NE(decl, nullptr) << source;
    // The codes are compared before decoding, so a wrong encoding is reported apart from a fault
    // in turning it back into a tree.
    EXPECT_EQ(EncodingText(decl->GetEncodedType()), printed) << source;
    unsigned char* cursor = reinterpret_cast<unsigned char*>(decl->GetEncodedType());
    // An encoded type does not contain the declared name, so the name is handed to the decoder,
    // which puts it where the declaration needs it, as in `void ( * fp ) ( )'. The cast relies on
    // FindKind having looked for ntDeclarator.
    Ptree* name = static_cast<PtreeDeclarator*>(decl)->Name();
    EXPECT_EQ(FoldedSourceText(Encoding::MakePtree(cursor, name)), decoded) << source;
    // Decoding moves the cursor along; ending on the terminator shows that no code was left
    // unread, which the decoded text alone could hide.
    EXPECT_EQ(*cursor, '\0') << source;
}

}  // namespace

// The sources stand at file scope. A declaration prints as specifiers, type, declarators and `;',
// with 0 for an absent part, so a constructor such as `X() = default;' starts with two zeros. A
// function with a body has its declarator directly in the third place, while one ending in `;' has
// a list there: compare [f ( 0 ) [noexcept]] with [[g ( 0 ) = delete]].
TEST(ParserModern, Declarations)
{
    // Some shapes are easy to misjudge. A fold is one flat node, [ts + ... + 0], where ordinary
    // binary operators would nest. `S{1, 2}' holds a brace block, but `typename T::type{}' prints
    // its braces directly in the expression, as { 0 }. A template wraps the whole inner
    // declaration and gives the root its own kind, ntTemplateDecl, whatever it contains.
    // Qualifiers, noexcept, override and a trailing return type all belong to the declarator, not
    // to the specifiers.
    const KindCase cases[] = {
        {"constexpr int f() noexcept { return 1; }",
         "[[constexpr] [int] [f ( 0 ) [noexcept]] [{\n    [[return 1 ;]]\n    }\n}]]",
         ntDeclaration},
        {"static constexpr inline int n = 2;",
         "[[static constexpr inline] [int] [[n = 2]] ;]",
         ntDeclaration},
        {"inline constexpr bool b = noexcept(f());",
         "[[inline constexpr] [bool] [[b = [noexcept ( [f ( 0 )] )]]] ;]",
         ntDeclaration},
        {"int&& r = g();",
         "[0 [int] [[&& r = [g ( 0 )]]] ;]",
         ntDeclaration},
        {"void f(int&& a, const T& b) && noexcept(true);",
         "[0 [void] [[f ( [[[int] [&& a]] , [[const T] [& b]]] ) && [noexcept ( true )]]] ;]",
         ntDeclaration},
        {"X() = default;",
         "[0 0 [[X ( 0 ) = default]] ;]",
         ntDeclaration},
        {"X(const X&) = delete;",
         "[0 0 [[X ( [[[const X] [&]]] ) = delete]] ;]",
         ntDeclaration},
        {"void g() = delete;",
         "[0 [void] [[g ( 0 ) = delete]] ;]",
         ntDeclaration},
        {"auto f(int a) -> decltype(a + 1);",
         "[0 auto [[f ( [[[int] [a]]] ) -> [[decltype ( [a + 1] )] [0]]]] ;]",
         ntDeclaration},
        {"template<class T> X(T) -> X<T>;",
         "[template < [[class T]] > [0 0 [[X ( [[T [0]]] ) -> [[X [< [[T [0]]] >]] [0]]]] ;]]",
         ntTemplateDecl},
        {"using V = std::vector<int>;",
         "[using V = [[std :: [vector [< [[[int] [0]]] >]]] [0]] ;]",
         ntAliasDecl},
        {"template<class T> using P = T*;",
         "[template < [[class T]] > [using P = [T [*]] ;]]",
         ntTemplateDecl},
        {"static_assert(sizeof(int) == 4, \"int\");",
         "[static_assert ( [[[sizeof ( [[int] [0]] )] == 4] , \"int\"] ) ;]",
         ntStaticAssert},
        {"enum class E : unsigned char { a, b };",
         "[0 [enum class E [: [[unsigned char] [0]]] [{\n    [a , b]\n    }\n}]] ;]",
         ntDeclaration},
        {"enum F : int;",
         "[0 [enum F [: [[int] [0]]]] ;]",
         ntDeclaration},
        {"template<typename... Ts> void f(Ts&&... args);",
         "[template < [[typename ... Ts]] > [0 [void] [[f ( [[Ts [&& ... args]]] )]] ;]]",
         ntTemplateDecl},
        {"template<int... Ns, template<class> class... Ms> struct S;",
         "[template < [[[int] [... Ns]] , [template < [[class]] > ... [class Ms]]] > [0 [struct S] ;]]",
         ntTemplateDecl},
        {"int n = sizeof...(Ts);",
         "[0 [int] [[n = [sizeof ... ( Ts )]]] ;]",
         ntDeclaration},
        {"struct A final : B<Ts>... { void f() override; virtual void g() final; };",
         "[0 [struct A [: [[[B [< [[Ts [0]]] >]] ...]]] [{\n    [[0 [void] [[f ( 0 ) override]] ;] [[virtual] [void] [[g ( 0 ) final]] ;]]\n    }\n}]] ;]",
         ntDeclaration},
        {"namespace a::b::c { int x; }",
         "[namespace a::b::c [{\n    [[0 [int] [[x]] ;]]\n    }\n}]]",
         ntNamespaceSpec},
        {"int v{1};",
         "[0 [int] [[v [{\n    [1]\n    }\n}]]] ;]",
         ntDeclaration},
        {"S s = S{1, 2};",
         "[0 S [[s = [S [{\n    [1 , 2]\n    }\n}]]]] ;]",
         ntDeclaration},
        {"X<Y<int>> z;",
         "[0 [X [< [[[Y [< [[[int] [0]]] >]] [0]]] >]] [[z]] ;]",
         ntDeclaration},
        {"std::function<void(int)> fn;",
         "[0 [std :: [function [< [[[void] [( [[[int] [0]]] )]]] >]]] [[fn]] ;]",
         ntDeclaration},
        {"char16_t c = u'x';",
         "[0 [char16_t] [[c = u'x']] ;]",
         ntDeclaration},
        {"decltype(nullptr) p = nullptr;",
         "[0 [decltype ( nullptr )] [[p = nullptr]] ;]",
         ntDeclaration},
        {"struct C { int m = 1; int n{2}; C() : m{3}, n(4) {} explicit constexpr C(int) {} };",
         "[0 [struct C 0 [{\n    [[0 [int] [[m = 1]] ;] [0 [int] [[n [{\n        [2]\n        }\n    }]]] ;] [0 0 [C ( 0 ) [: [m [{\n        [3]\n        }\n    }]] , [n ( [4] )]]] [{\n        0\n        }\n    }]] [[explicit constexpr] 0 [C ( [[[int] [0]]] )] [{\n        0\n        }\n    }]]]\n    }\n}]] ;]",
         ntDeclaration},
        {"template<class... Ts> auto sum(Ts... ts) { return (ts + ...); }",
         "[template < [[class ... Ts]] > [0 auto [sum ( [[Ts [... ts]]] )] [{\n    [[return [( [ts + ...] )] ;]]\n    }\n}]]]",
         ntTemplateDecl},
        {"template<class... Ts> auto all(Ts... ts) { return (... && ts); }",
         "[template < [[class ... Ts]] > [0 auto [all ( [[Ts [... ts]]] )] [{\n    [[return [( [... && ts] )] ;]]\n    }\n}]]]",
         ntTemplateDecl},
        {"template<class... Ts> auto sum0(Ts... ts) { return (ts + ... + 0); }",
         "[template < [[class ... Ts]] > [0 auto [sum0 ( [[Ts [... ts]]] )] [{\n    [[return [( [ts + ... + 0] )] ;]]\n    }\n}]]]",
         ntTemplateDecl},
        {"typename T::type t = typename T::type{};",
         "[0 [typename [T :: type]] [[t = [[typename [T :: type]] { 0 }]]] ;]",
         ntDeclaration},
        {"int x = is_same_v<A, B> ? 1 : 2;",
         "[0 [int] [[x = [[is_same_v [< [[A [0]] , [B [0]]] >]] ? 1 : 2]]] ;]",
         ntDeclaration},
        {"X<N == 0 ? 1 : 2> x2;",
         "[0 [X [< [[[N == 0] ? 1 : 2]] >]] [[x2]] ;]",
         ntDeclaration},
        {"unsigned long long operator\"\"_km(unsigned long long);",
         "[0 [unsigned long long] [[[operator \"\"_km] ( [[[unsigned long long] [0]]] )]] ;]",
         ntDeclaration},
        {"thread_local int tl;",
         "[[thread_local] [int] [[tl]] ;]",
         ntDeclaration},
    };
    ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseDefinition);
}

// These sources are read inside a function body. Declarations there have the same shapes and kinds
// as at file scope, so `constexpr int k = 3;' is an ntDeclaration here too.
TEST(ParserModern, Statements)
{
    // An if or switch with an initializer keeps the usual parentheses, but holds a pair between
    // them: the declaration with its `;', then the condition. The declaration of a range-based for
    // has no `;' of its own. A structured binding puts its bracketed names where the declarator's
    // name would be. A lambda is a node of captures, parameters and body; `mutable' and the return
    // type stay with the parameters, and an empty capture list prints as 0 between the escaped
    // brackets.
    const KindCase cases[] = {
        {"auto x = 1;",
         "[0 auto [[x = 1]] ;]",
         ntDeclaration},
        {"auto& [a, b] = pair;",
         "[0 auto [[& [\\[ [a , b] \\]] = pair]] ;]",
         ntDeclaration},
        {"for (auto& e : v) total += e;",
         "[for ( [0 auto [[& e]]] : v ) [[total += e] ;]]",
         ntRangeForStatement},
        {"for (const std::pair<int, int>& p : m) { }",
         "[for ( [0 [const [std :: [pair [< [[[int] [0]] , [[int] [0]]] >]]]] [[& p]]] : m ) [{\n    0\n    }\n}]]",
         ntRangeForStatement},
        {"if constexpr (N > 0) f(); else g();",
         "[if constexpr ( [N > 0] ) [[f ( 0 )] ;] else [[g ( 0 )] ;]]",
         ntIfStatement},
        {"if (int x = f(); x > 0) return;",
         "[if ( [[0 [int] [[x = [f ( 0 )]]] ;] [x > 0]] ) [return ;]]",
         ntIfStatement},
        {"switch (auto c = get(); c) { default: break; }",
         "[switch ( [[0 auto [[c = [get ( 0 )]]] ;] c] ) [{\n    [[default : [break ;]]]\n    }\n}]]",
         ntSwitchStatement},
        {"auto l = [&, x](int a) mutable -> int { return a + x; };",
         "[0 auto [[l = [[\\[ [[&] , [x]] \\]] [( [[[int] [a]]] ) mutable -> [[int] [0]]] [{\n    [[return [a + x] ;]]\n    }\n}]]]] ;]",
         ntDeclaration},
        {"std::sort(v.begin(), v.end(), [](const T& a, const T& b) { return a < b; });",
         "[[[std :: sort] ( [[[v . begin] ( 0 )] , [[v . end] ( 0 )] , [[\\[ 0 \\]] [( [[[const T] [& a]] , [[const T] [& b]]] )] [{\n    [[return [a < b] ;]]\n    }\n}]]] )] ;]",
         ntExprStatement},
        {"f({1, 2}, {});",
         "[[f ( [[{\n    [1 , 2]\n    }\n}] , [{\n    0\n    }\n}]] )] ;]",
         ntExprStatement},
        {"constexpr int k = 3;",
         "[[constexpr] [int] [[k = 3]] ;]",
         ntDeclaration},
        {"static_assert(true);",
         "[static_assert ( [true] ) ;]",
         ntStaticAssert},
        {"using U = int;",
         "[using U = [[int] [0]] ;]",
         ntAliasDecl},
        {"p->~Node<T>();",
         "[[[p -> [~ Node [< [[T [0]]] >]]] ( 0 )] ;]",
         ntExprStatement},
    };
    ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseStatement);
}

// Module declarations that no earlier dialect reads as declarations are
// reported as unsupported at their line and skipped up to their `;'.
TEST(ParserModern, ModulesAreReportedAsUnsupported)
{
    const char* sources[] = {
        "export module m;",
        "module;",
        "export import x;",
        "export module m:part;",
    };
    for (const char* source : sources) {
        // The declaration sits on the second line between two plain ones, so both the reported
        // line and the point where parsing resumes can be checked.
        ParsedText parsed(std::string("int before;\n") + source + "\nint after;");
        EXPECT_TRUE(parsed.SyntaxErrors()) << source;
        EXPECT_NE(parsed.Errors().find(":2: modules are not supported"), std::string::npos)
            << source << "\n" << parsed.Errors();
        // The specific message must replace the general one, not come in addition to it.
        EXPECT_EQ(parsed.Errors().find("parse error"), std::string::npos) << source;
        // Calling back() on an empty vector is undefined, so this has to stop the test first.
        ASSERT_FALSE(parsed.Defs().empty()) << source;
        // That `after' is the last definition, and whole, shows that skipping ended at the module
        // declaration's own `;' and did not swallow the next line.
        EXPECT_EQ(Bracketed(parsed.Defs().back()), "[0 [int] [[after]] ;]") << source;
    }
}

// The types that C++11 added have codes of their own; each encoding prints
// and decodes back to a declaration of the same type.
TEST(ParserModern, NewerTypesEncodeAndDecode)
{
    struct Case {
        const char* source;
        const char* printed;   // the declarator's encoded type
        const char* decoded;   // that type decoded with the declarator's name
    };
    // The codes read from the outside in: RCDa is a reference (R) to const (C) auto (Da), and O
    // marks an rvalue reference. A function is F, its parameters, `_' and the return type, so
    // FDpO2Ts_v takes a pack (Dp) of Ts&& and returns void. An auto variable stays Da; its type is
    // not deduced from the initializer. Dt is followed by the length and text of the operand, 5
    // for `a + b', whereas decltype(nullptr) has the code Dn. Parameter names are not encoded, so
    // `args' is missing from the decoded text.
    const Case cases[] = {
        {"int&& r = f();", "Oi", "int && r"},
        {"auto x = 1;", "Da", "auto x"},
        {"const auto& y = x;", "RCDa", "const auto & y"},
        {"char16_t a;", "Ds", "char16_t a"},
        {"char32_t b;", "Di", "char32_t b"},
        {"char8_t u;", "Du", "char8_t u"},
        {"decltype(nullptr) n;", "Dn", "decltype(nullptr) n"},
        {"decltype(a + b) d;", "Dt5a + b", "decltype ( a + b ) d"},
        {"void f(Ts&&... args);", "FDpO2Ts_v", "void f ( Ts && ... )"},
        {"void g(const T&&);", "FOC1T_v", "void g ( const T && )"},
    };
    for (const Case& c : cases) {
        ParsedText parsed(c.source);
        ASSERT_NE(parsed.Def(), nullptr) << c.source << "\n" << parsed.Errors();
        int n = 0;
        Ptree* decl = PtreeUtil::NthDeclarator(parsed.Def(), n);
        ASSERT_NE(decl, nullptr) << c.source;
        char* type = decl->GetEncodedType();
        EXPECT_EQ(EncodingText(type), c.printed) << c.source;
        // Comes after the comparison so that a missing encoding is first reported with its source,
        // and before the decoder would read through the pointer.
        ASSERT_NE(type, nullptr) << c.source;
        unsigned char* cursor = reinterpret_cast<unsigned char*>(type);
        Ptree* tree = Encoding::MakePtree(cursor, static_cast<PtreeDeclarator*>(decl)->Name());
        EXPECT_EQ(FoldedSourceText(tree), c.decoded) << c.source;
        EXPECT_EQ(*cursor, '\0') << c.source;
    }
}


// A trailing return type is the function's return type: auto f() -> T has
// the encoding of T f(), also for member functions, and decodes to it.
TEST(ParserModern, TrailingReturnTypesEncodeAsLeadingOnes)
{
    struct Case {
        const char* trailing;
        const char* leading;
        const char* printed;
        const char* decoded;
    };
    // The decoded text is in the leading form for both spellings. For h, Fi_PFc_i is a function of
    // int that returns a pointer to a function of char returning int, and decoding wraps the outer
    // declarator around `h ( int )'. In the member function the C for const stands before F, so it
    // qualifies the function and not the returned A*. In `decltype(a)' the operand is kept as text
    // with its length, 1a, and is not resolved to the parameter's type int.
    const Case cases[] = {
        {"auto f() -> int;", "int f();", "Fv_i", "int f ( )"},
        {"auto g(char c) -> const S&;", "const S& g(char c);", "Fc_RC1S", "const S & g ( char )"},
        {"auto h(int) -> int (*)(char);", "int (*h(int))(char);", "Fi_PFc_i", "int ( * h ( int ) ) ( char )"},
        {"auto k() noexcept -> long;", "long k() noexcept;", "Fv_l", "long k ( )"},
        {"struct A { auto m() const -> A*; };", "struct A { A* m() const; };", "CFv_P1A",
         "A * m ( ) const"},
        {"auto d(int a) -> decltype(a);", "decltype(a) d(int a);", "Fi_Dt1a", "decltype ( a ) d ( int )"},
    };
    // Both spellings are held to the same constants, so their equality follows, and a failure
    // names the spelling that differs.
    for (const Case& c : cases) {
        ExpectEncoding(c.trailing, c.printed, c.decoded);
        ExpectEncoding(c.leading, c.printed, c.decoded);
    }
}

// The ref-qualifier of a member function is encoded after its cv codes, so
// that overloads differing only in it are different members; noexcept is
// not encoded, as no overload differs only in it.
TEST(ParserModern, RefQualifiersAreEncoded)
{
    struct Case {
        const char* source;
        const char* printed;
        const char* decoded;
    };
    // G stands for & and H for &&, placed after C and V and directly before the F they qualify:
    // CVHFc_i is const volatile && on a function of char returning int. The class named H is not
    // confused with the code, because names carry their length: HFv_R1H ends in a reference to the
    // one-letter name H. In a member pointer the qualifier follows the class, as in M1HGFv_v.
    const Case cases[] = {
        {"struct H { void f() &; };", "GFv_v", "void f ( ) &"},
        {"struct H { void f() &&; };", "HFv_v", "void f ( ) &&"},
        {"struct H { void g() const &; };", "CGFv_v", "void g ( ) const &"},
        {"struct H { int h(char) const volatile && noexcept; };", "CVHFc_i",
         "int h ( char ) const volatile &&"},
        {"struct H { auto t() && -> H&; };", "HFv_R1H", "H & t ( ) &&"},
        {"void (H::*pm)() &;", "M1HGFv_v", "void ( H :: * pm ) ( ) &"},
        {"void (*fp)() noexcept;", "PFv_v", "void ( * fp ) ( )"},
    };
    // A fatal assertion in ExpectEncoding leaves only that helper, so the remaining cases still
    // run after one fails.
    for (const Case& c : cases)
        ExpectEncoding(c.source, c.printed, c.decoded);
}
