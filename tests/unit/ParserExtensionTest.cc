#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ParserTestUtil.h"
#include "parser/Encoding.h"
#include "parser/PtreeBrace.h"
#include "parser/PtreeDeclarator.h"

using namespace Kestrum;
using namespace TestKit;

// Forms of GNU C++ and of the standard library headers beyond classic C++.
TEST(ParserExtensions, GnuAndLibraryForms)
{
    const ShapeCase cases[] = {
        // A template argument that starts like a type but goes on as an
        // expression is read as an expression.
        {"X<N+1> x;", "[0 [X [< [[N + 1]] >]] [[x]] ;]"},
        {"A<B::v && C::w> a;", "[0 [A [< [[[B :: v] && [C :: w]]] >]] [[a]] ;]"},
        // A value parameter's default may compare.
        {"template<class T, bool = sizeof(T) == 1> struct S;",
         "[template < [[class T] , [[bool] [0] = [[sizeof ( [T [0]] )] == 1]]] > [0 [struct S] ;]]"},
        // using in a block.
        {"void f() { using namespace std; using std::cout; }",
         "[0 [void] [f ( 0 )] [{\n    [[using namespace std ;] [using 0 [std :: cout] ;]]\n    }\n}]]"},
        // __attribute ((...)) is dropped like __attribute__ ((...)).
        {"__attribute ((__abi_tag__ (\"cxx11\"))) string name() const;",
         "[0 string [[name ( 0 ) const]] ;]"},
        {"class __attribute ((__abi_tag__ (\"cxx11\"))) failure : public error { };",
         "[0 [class failure [: [public error]] [{\n    0\n    }\n}]] ;]"},
        // An assembler name after a declarator.
        {"extern int f (int) throw () __asm (\"f2\");",
         "[[extern] [int] [[f ( [[[int] [0]]] ) __asm ( \"f2\" )]] ;]"},
        // Builtin type words.
        {"typedef _Complex float cf;", "[typedef [_Complex float] [[cf]] ;]"},
        {"unsigned __int128 u;", "[0 [unsigned __int128] [[u]] ;]"},
        // inline after the type.
        {"T inline f();", "[0 [T inline] [[f ( 0 )]] ;]"},
        // typeof and GNU's decltype with expressions.
        {"__decltype(x) y;", "[0 [__decltype ( [x] )] [[y]] ;]"},
        {"__typeof__(x + 1) z;", "[0 [__typeof__ ( [x + 1] )] [[z]] ;]"},
        {"__typeof__(int*) p;", "[0 [__typeof__ ( [[int] [*]] )] [[p]] ;]"},
        // A brace list as the value of return.
        {"T f() { return { x }; }",
         "[0 T [f ( 0 )] [{\n    [[return [{\n        [x]\n        }\n    }] ;]]\n    }\n}]]"},
        // Builtin traits take types as arguments.
        {"const bool b = __is_assignable(T&, U) && __is_trivial(T);",
         "[0 [const [bool]] [[b = [[__is_assignable ( [[T [&]] , U] )] && [__is_trivial ( [T] )]]]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

TEST(ParserExtensions, EncodingsOfExtendedForms)
{
    const TypeEncodingCase cases[] = {
        {"X<N+1> x;", "T1X1*"},
        {"unsigned __int128 u;", "U8__int128"},
        {"_Complex double c;", "d"},
        {"const T inline x;", "C1T"},
    };
    ExpectTypeEncodings(cases, sizeof cases / sizeof cases[0]);
}

TEST(ParserExtensions, InlineNamespaceKeepsTheShapeOfANamespace)
{
    ParsedText parsed("inline namespace V2 { int x; }");
    Ptree* spec = parsed.Def();
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->What(), 415);
    EXPECT_EQ(PtreeUtil::Length(spec), 3);
    EXPECT_EQ(PtreeUtil::First(spec)->What(), NAMESPACE);
    EXPECT_EQ(Bracketed(PtreeUtil::Second(spec)), "V2");
    // The keyword leaf spans both words, so the tree prints back as written.
    EXPECT_EQ(std::string(PtreeUtil::First(spec)->ToString()), "inline namespace");
}

// Template arguments longer than one length byte can count (the library's
// hash tables have such lists) are encoded with a longer length, as long as
// the whole encoding fits, and decode back to the arguments written.
TEST(ParserExtensions, LongTemplateArgumentListsAreEncoded)
{
    std::string args;
    for (int i = 0; i < 6; ++i)
        args += std::string(i ? " , " : "") + "detail :: policy_number_" + std::to_string(i);
    ParsedText unit("class R : public table < " + args + " > { };");
    ASSERT_EQ(unit.Defs().size(), 1u) << unit.Errors();
    Ptree* bases = PtreeUtil::Third(PtreeUtil::Second(unit.Def()));
    Ptree* base = PtreeUtil::Second(PtreeUtil::Second(bases));
    char* encoded = base->GetEncodedName();
    ASSERT_NE(encoded, nullptr);
    EXPECT_GT(std::strlen(encoded), static_cast<std::size_t>(Encoding::MaxBlockLength));
    unsigned char* cursor = reinterpret_cast<unsigned char*>(encoded);
    EXPECT_EQ(FoldedSourceText(Encoding::MakePtree(cursor, nullptr)), "table < " + args + " >");
    EXPECT_EQ(*cursor, '\0');
}

// Encodings have a fixed capacity; names and types of the library that would
// exceed it are parsed without ending the run, and have no encoding rather
// than a wrong one (a template named without its arguments, a function
// taking "any further arguments").
TEST(ParserExtensions, OverlongEncodingsAreUnknown)
{
    std::string args;
    for (int i = 0; i < 12; ++i)
        args += std::string(i ? ", " : "") + "typename traits<Iterator" + std::to_string(i) + ">::type";
    ParsedText longTemplate("class R : public iterator<" + args + "> { };\nR r;");
    ASSERT_EQ(longTemplate.Defs().size(), 2u) << longTemplate.Errors();
    EXPECT_EQ(longTemplate.Errors(), "");
    Ptree* bases = PtreeUtil::Third(PtreeUtil::Second(longTemplate.Def()));
    Ptree* base = PtreeUtil::Second(PtreeUtil::Second(bases));
    EXPECT_EQ(EncodingText(base->GetEncodedName()), "null");

    std::string params;
    for (int i = 0; i < 12; ++i)
        params += std::string(i ? ", " : "") + "const std::basic_string<char_type" + std::to_string(i) + ">& a" + std::to_string(i);
    ParsedText longFunction("int f(" + params + ");");
    ASSERT_EQ(longFunction.Defs().size(), 1u) << longFunction.Errors();
    int n = 0;
    Ptree* decl = PtreeUtil::NthDeclarator(longFunction.Def(), n);
    EXPECT_EQ(EncodingText(decl->GetEncodedType()), "null");
    // The name itself is short and keeps its encoding.
    EXPECT_EQ(EncodingText(decl->GetEncodedName()), "1f");

    // A function whose type is unknown still has its body after it: the
    // `{' is not taken for a brace initializer.
    ParsedText longDefinition("int f(" + params + ")\n{\n    int x = 0;\n    return x;\n}\n");
    ASSERT_EQ(longDefinition.Defs().size(), 1u) << longDefinition.Errors();
    EXPECT_EQ(longDefinition.Errors(), "");
    EXPECT_EQ(longDefinition.Def()->What(), ntDeclaration);
    EXPECT_NE(dynamic_cast<PtreeBlock*>(PtreeUtil::Nth(longDefinition.Def(), 3)), nullptr);
}
