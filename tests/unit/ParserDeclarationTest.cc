/*
 * Feeds short declarations to the parser and compares what comes back with fixed text. A case goes
 * one of two ways: the whole tree is printed in bracketed form and matched by ExpectShapes, or
 * ParsedText holds the parse while the test picks out a declarator and checks its encoded type,
 * encoded name, comments or node kind. Inputs that must fail are checked through the parser's
 * error state instead. Cases share no state, since a ParsedText is built for one source string and
 * queried while it lives.
 */
#include <gtest/gtest.h>

#include "ParserTestUtil.h"
#include "parser/PtreeDeclarator.h"
#include "parser/token-names.h"

using namespace Kestrum;
using namespace TestKit;

// A simple declaration prints as four slots: specifiers, type, declarator list and `;', with 0 for
// an empty slot. So `int a, b = 1;' gives 0, [int], a list of two declarators with the comma kept
// as an element, and `;'. Without declarators the list is left out altogether, as in `struct S;'.
// An exception specification leaves no trace in the tree.
TEST(ParserDeclarations, TopLevelShapes)
{
    const ShapeCase cases[] = {
        {"int a, b = 1;", "[0 [int] [[a] , [b = 1]] ;]"},
        {";", "[0 ;]"},
        {"static inline int f();", "[[static inline] [int] [[f ( 0 )]] ;]"},
        {"inline static int f();", "[[inline static] [int] [[f ( 0 )]] ;]"},
        {"extern int x;", "[[extern] [int] [[x]] ;]"},
        {"const x = 3;", "[0 [const] [[x = 3]] ;]"},
        {"const *p;", "[0 [const] [[* p]] ;]"},
        {"const T x;", "[0 [const T] [[x]] ;]"},
        {"const int y;", "[0 [const [int]] [[y]] ;]"},
        {"int const volatile z;", "[0 [[int] const volatile] [[z]] ;]"},
        {"int : 3;", "[0 [int] [[: 3]] ;]"},
        {"unsigned flags : 4, mode : 2;", "[0 [unsigned] [[flags : 4] , [mode : 2]] ;]"},
        {"struct S;", "[0 [struct S] ;]"},
        {"struct S s;", "[0 [struct S] [[s]] ;]"},
        {"std::string s;", "[0 [std :: string] [[s]] ;]"},
        {"A a(1);", "[0 A [[a [( [1] )]]] ;]"},
        {"int f(int);", "[0 [int] [[f ( [[[int] [0]]] )]] ;]"},
        {"int f(int a = 1);", "[0 [int] [[f ( [[[int] [a] = 1]] )]] ;]"},
        {"void f(register int r);", "[0 [void] [[f ( [[register [int] [r]]] )]] ;]"},
        {"int (x);", "[0 [int] [[[( [x] )]]] ;]"},
        {"typedef unsigned long size_t;", "[typedef [unsigned long] [[size_t]] ;]"},
        {"typedef int (*F)(char), G;", "[typedef [int] [[[( [* F] )] ( [[[char] [0]]] )] , [G]] ;]"},
        {"int m[2][3] = { {1, 2, 3}, {4, 5, 6}, };",
         "[0 [int] [[m \\[ 2 \\] \\[ 3 \\] = [{\n    [[{\n        [1 , 2 , 3]\n        }\n    }] , "
         "[{\n        [4 , 5 , 6]\n        }\n    }] ,]\n    }\n}]]] ;]"},
        {"char s[] = \"abc\";", "[0 [char] [[s \\[ 0 \\] = \"abc\"]] ;]"},
        {"void f() throw(A, B);", "[0 [void] [[f ( 0 )]] ;]"},
    };
    // The count is taken from the array, so a new row needs no other change.
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// Before a body the declarator stands directly in the third slot: `int f() { }' has [f ( 0 )]
// where `int f();' has [[f ( 0 )]]. Code that walks the third slot must tell the two apart. Member
// initializers belong to the declarator, not to the body, and so does the `= 0' of a pure virtual
// function, which ends in `;' and therefore keeps the list.
TEST(ParserDeclarations, FunctionDefinitionsKeepTheirSingleDeclarator)
{
    const ShapeCase cases[] = {
        {"int f() { }", "[0 [int] [f ( 0 )] [{\n    0\n    }\n}]]"},
        {"X::X(int a) : b(a), c() { }",
         "[0 0 [[X :: X] ( [[[int] [a]]] ) [: [b ( [a] )] , [c ( 0 )]]] [{\n    0\n    }\n}]]"},
        {"X::~X() { }", "[0 0 [[X :: [~ X]] ( 0 )] [{\n    0\n    }\n}]]"},
        {"virtual ~X() = 0;", "[[virtual] 0 [[[~ X] ( 0 ) = 0]] ;]"},
        {"A::operator int() const { }",
         "[0 0 [[A :: [operator [int]]] ( 0 ) const] [{\n    0\n    }\n}]]"},
        {"X(const X& x);", "[0 0 [[X ( [[[const X] [& x]]] )]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

// A body can follow only a lone declarator, so the comma before b() makes this an error rather
// than a definition of b.
TEST(ParserDeclarations, TwoDeclaratorsBeforeABodyFail)
{
    ParsedText parsed("int a, b() { }\nint c;");
    EXPECT_TRUE(parsed.SyntaxErrors());
}

// The difference shows in the second slot: X stands there as the type of an object, while a
// constructor has 0 there and X as the name inside its declarator.
TEST(ParserDeclarations, ConstructorLookAheadSeparatesDeclarators)
{
    // X (*p)[3] and X (A::*pm)(int) declare objects of type X; X(int) is a
    // constructor.
    const ShapeCase cases[] = {
        {"X (*p)[3];", "[0 X [[[( [* p] )] \\[ 3 \\]]] ;]"},
        {"X (A::*pm)(int);", "[0 X [[[( [[A :: *] pm] )] ( [[[int] [0]]] )]] ;]"},
        {"X(int);", "[0 0 [[X ( [[[int] [0]]] )]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

TEST(ParserDeclarations, FriendAndMemberSpecifiersInClasses)
{
    const ShapeCase cases[] = {
        {"class C { friend class A; };",
         "[0 [class C 0 [{\n    [[[friend] [class A] ;]]\n    }\n}]] ;]"},
        {"class C { friend A; };", "[0 [class C 0 [{\n    [[[friend] A ;]]\n    }\n}]] ;]"},
        {"class C { static inline int f(); };",
         "[0 [class C 0 [{\n    [[[static inline] [int] [[f ( 0 )]] ;]]\n    }\n}]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);

    // A bare name without declarators is accepted after `friend' alone. Another specifier, whether
    // in place of `friend' or beside it, makes the member a syntax error.
    ParsedText virtualName("class C { virtual A; };");
    EXPECT_TRUE(virtualName.SyntaxErrors());
    ParsedText twoSpecifiers("class C { friend inline A; };");
    EXPECT_TRUE(twoSpecifiers.SyntaxErrors());
}

// Checks node kinds, which the bracketed form can't show. Keyword leaves answer What() with their
// own token from token-names.h, so a pass over the tree can test for STATIC or CONST without
// comparing text.
TEST(ParserDeclarations, DeclaratorKindsAndKeywordLeafClasses)
{
    ParsedText parsed("static const unsigned int x = 1, *y;");
    Ptree* def = parsed.Def();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->What(), 405);
    EXPECT_EQ(PtreeUtil::First(PtreeUtil::First(def))->What(), STATIC);
    Ptree* type = PtreeUtil::Second(def);
    EXPECT_EQ(PtreeUtil::First(type)->What(), CONST);
    EXPECT_EQ(PtreeUtil::First(PtreeUtil::Second(type))->What(), UNSIGNED);
    EXPECT_EQ(PtreeUtil::Second(PtreeUtil::Second(type))->What(), INT);
    Ptree* decls = PtreeUtil::Third(def);
    EXPECT_EQ(PtreeUtil::First(decls)->What(), 400);
    // The comma is the second element of the list, so the second declarator, *y, is the third.
    EXPECT_EQ(PtreeUtil::Third(decls)->What(), 400);
}

namespace {

struct EncodingCase {
    const char* source;
    const char* type;   // printed encodings of the first declarator
    // An identifier is written as its length and then its characters, so `cv' is 2cv.
    const char* name;
};

}  // namespace

// Type encodings read from the outside in: `int* a[3]' is APi, an array of pointers to int, and
// the bound is not kept. A function is F, its parameters, `_' and the result, so `int (*fp)(char)'
// is PFc_i; a constructor or destructor has `?' as its result. Qualified names start with Q and
// the number of parts: A::f is Q21A1f, and a leading `::' counts as a part of length 0. Value
// arguments of templates all become `*', so X<3> and X<(N+1)> encode alike.
TEST(ParserDeclarations, DeclaratorEncodings)
{
    const EncodingCase cases[] = {
        {"int i;", "i", "1i"},
        {"unsigned u;", "Ui", "1u"},
        {"unsigned long long n;", "Uj", "1n"},
        {"long long n;", "j", "1n"},
        {"long double d;", "r", "1d"},
        {"double long d;", "r", "1d"},
        {"signed char c;", "Sc", "1c"},
        {"signed int i;", "i", "1i"},
        {"short int s;", "s", "1s"},
        {"int long l;", "l", "1l"},
        {"bool b;", "b", "1b"},
        {"const x = 3;", "Ci", "1x"},
        {"volatile x = 3;", "Ci", "1x"},
        {"const volatile int cv;", "CVi", "2cv"},
        {"int* p;", "Pi", "1p"},
        {"const char* s;", "PCc", "1s"},
        {"char* const s;", "CPc", "1s"},
        {"int& r = i;", "Ri", "1r"},
        {"int* a[3];", "APi", "1a"},
        {"int f(char);", "Fc_i", "1f"},
        {"int (*fp)(char);", "PFc_i", "2fp"},
        {"void g();", "Fv_v", "1g"},
        {"void h(...);", "Fe_v", "1h"},
        {"void k(int, ...);", "Fie_v", "1k"},
        {"int A::f() const;", "CFv_i", "Q21A1f"},
        {"int X::*pm;", "M1Xi", "2pm"},
        {"int A::B::*pm;", "MQ21A1Bi", "2pm"},
        {"vector<int> v;", "T6vector1i", "1v"},
        {"X<3> x;", "T1X1*", "1x"},
        {"X<(N+1)> x;", "T1X1*", "1x"},
        {"::std::size_t n;", "Q303std6size_t", "1n"},
        {"A::A(int);", "Fi_?", "Q21A1A"},
        {"A::~A();", "Fv_?", "Q21A2~A"},
        {"operator int();", "Fv_?", "2@i"},
        {"bool operator==(const A&, const A&);", "FRC1ARC1A_b", "2=="},
        {"void* operator new[](size_t);", "F6size_t_Pv", "5new[]"},
        {"void operator delete[](void*);", "FPv_v", "8delete[]"},
        {"int operator()(int);", "Fi_i", "2()"},
        {"int operator[](int);", "Fi_i", "2[]"},
    };
    for (const EncodingCase& c : cases) {
        ParsedText parsed(c.source);
        // A failed ASSERT leaves the whole test, so later rows are not tried; the source and the
        // parser's errors are printed to show which row it was.
        ASSERT_NE(parsed.Def(), nullptr) << c.source << "\n" << parsed.Errors();
        int n = 0;
        Ptree* decl = PtreeUtil::NthDeclarator(parsed.Def(), n);
        ASSERT_NE(decl, nullptr) << c.source;
        EXPECT_EQ(EncodingText(decl->GetEncodedType()), c.type) << c.source;
        EXPECT_EQ(EncodingText(decl->GetEncodedName()), c.name) << c.source;
    }
}

// Each declarator must add to a fresh copy of the base type Cc. If the pointer of `*a' leaked into
// the next one, b would carry an extra P instead of being ACc.
TEST(ParserDeclarations, EveryDeclaratorStartsFromTheBaseType)
{
    ParsedText parsed("const char *a, b[2], &c = b[0];");
    const char* expected[] = {"PCc", "ACc", "RCc"};
    for (int i = 0; i < 3; ++i) {
        // The index is passed through a copy, which keeps i intact for expected[i] whatever the
        // call does with its argument.
        int n = i;
        Ptree* decl = PtreeUtil::NthDeclarator(parsed.Def(), n);
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(EncodingText(decl->GetEncodedType()), expected[i]);
    }
}

// Name() must find the full qualified name although it lies inside parentheses and behind a `*'.
// The type PAi, a pointer to an array of int, shows that the parentheses bind the `*' before the
// array.
TEST(ParserDeclarations, DeclaredNameIsKeptInTheDeclarator)
{
    ParsedText parsed("int (*A::table)[4];");
    int n = 0;
    PtreeDeclarator* decl = static_cast<PtreeDeclarator*>(
        PtreeUtil::NthDeclarator(parsed.Def(), n));
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(Bracketed(decl->Name()), "[A :: table]");
    EXPECT_EQ(EncodingText(decl->GetEncodedType()), "PAi");
}

TEST(ParserDeclarations, CommentsAttachToTheDeclaratorsOfTheNextDeclaration)
{
    ParsedText parsed("// first\nint a, b;\n/* second */ int c;\nint d;");
    ASSERT_EQ(parsed.Defs().size(), 3u);
    // Both a and b must carry the comment, not just the declarator nearest to it.
    for (int i = 0; i < 2; ++i) {
        int n = i;
        PtreeDeclarator* decl = static_cast<PtreeDeclarator*>(
            PtreeUtil::NthDeclarator(parsed.Def(0), n));
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(Bracketed(decl->GetComments()), "[// first]");
    }
    int n = 0;
    PtreeDeclarator* c = static_cast<PtreeDeclarator*>(PtreeUtil::NthDeclarator(parsed.Def(1), n));
    EXPECT_EQ(Bracketed(c->GetComments()), "[/* second */]");
    n = 0;
    PtreeDeclarator* d = static_cast<PtreeDeclarator*>(PtreeUtil::NthDeclarator(parsed.Def(2), n));
    // Comments are used up by the declaration they precede: c has only its own, and d, with none
    // before it, has null rather than an empty list.
    EXPECT_EQ(d->GetComments(), nullptr);
}

// A typedef name before a parenthesised declarator looks like a constructor
// (Fn (f)(...)); the constructor reading fails and the declaration is read
// again with the name as its type, as C headers write their functions.
TEST(ParserDeclarations, TypedefNameBeforeAParenthesisedDeclaratorIsTheType)
{
    const ShapeCase cases[] = {
        {"extern Fn (getfn) (S *s, Fn f);",
         "[[extern] Fn [[[( [getfn] )] ( [[S [* s]] , [Fn [f]]] )]] ;]"},
        {"extern S *(newS) (void *ud);", "[[extern] S [[* [( [newS] )] ( [[[void] [* ud]]] )]] ;]"},
        {"T (f) (int) { }", "[0 T [[( [f] )] ( [[[int] [0]]] )] [{\n    0\n    }\n}]]"},
        // Constructors are read as before.
        {"X(int);", "[0 0 [[X ( [[[int] [0]]] )]] ;]"},
        {"X(int) { }", "[0 0 [X ( [[[int] [0]]] )] [{\n    0\n    }\n}]]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);

    // The parentheses around the name stay in the tree but leave no mark in the encodings: getfn
    // is simply 5getfn, and its type ends in _2Fn because Fn was taken as the result type.
    const EncodingCase encodings[] = {
        {"Fn (getfn) (S *s, Fn f);", "FP1S2Fn_2Fn", "5getfn"},
        {"S *(newS) (void *ud);", "FPv_P1S", "4newS"},
    };
    for (const EncodingCase& c : encodings) {
        ParsedText parsed(c.source);
        ASSERT_NE(parsed.Def(), nullptr) << c.source << "\n" << parsed.Errors();
        int n = 0;
        Ptree* decl = PtreeUtil::NthDeclarator(parsed.Def(), n);
        ASSERT_NE(decl, nullptr) << c.source;
        EXPECT_TRUE(decl->IsA(ntDeclarator)) << c.source;
        EXPECT_EQ(EncodingText(decl->GetEncodedType()), c.type) << c.source;
        EXPECT_EQ(EncodingText(decl->GetEncodedName()), c.name) << c.source;
    }

    // When neither reading works, the error is where the constructor
    // reading stopped.
    ParsedText bad("X(int a b);\nint ok;");
    EXPECT_EQ(bad.Errors(), "unit.cc:1: parse error before `)'\n");
    // The bad declaration yields no definition, and parsing goes on after it, so one of the two
    // remains.
    ASSERT_EQ(bad.Defs().size(), 1u);
}

// Forms of the C++98 library headers: `template' before a member template
// in an expression, GNU's __real__ and __imag__, and an exception
// specification naming built-in types.
TEST(ParserDeclarations, LibraryHeaderForms)
{
    // The `template' before a member name is dropped from the tree, so `this->template f<N>()' has
    // the shape of a plain member call with template arguments. __real__ and __imag__ bind as
    // unary operators, tighter than the `+' between them.
    const ShapeCase cases[] = {
        {"void B::g() { this->template f<N>(); x.template f<1>(); A::template h<2>(); }",
         "[0 [void] [[B :: g] ( 0 )] [{\n"
         "    [[[[this -> [f [< [[N [0]]] >]]] ( 0 )] ;] [[[x . [f [< [1] >]]] ( 0 )] ;] "
         "[[[A :: [h [< [2] >]]] ( 0 )] ;]]\n"
         "    }\n}]]"},
        {"double re(__complex__ double z) { return __real__ z + __imag__ z; }",
         "[0 [double] [re ( [[[__complex__ double] [z]]] )] [{\n"
         "    [[return [[__real__ z] + [__imag__ z]] ;]]\n    }\n}]]"},
        {"void h() throw(int, const char*, std::exception);", "[0 [void] [[h ( 0 )]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}
