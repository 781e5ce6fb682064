/*
 * Parses short C++ snippets and checks the resulting syntax trees. The shape tables pair a source
 * with its tree written as bracketed text, where 0 marks an absent or empty part, and ExpectShapes
 * compares them. The other checks build a ParsedText, step from a definition to the node of
 * interest with PtreeUtil, and test its What() value or encoded name. The metaclass tests also
 * hand ParsedText a RecordingLoader to see which names the parser asks for. Tests that register
 * keywords, switch the extensions off or look at generated names run inside InFreshProcess.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshProcess.h"
#include "ParserTestUtil.h"
#include "parser/MetaclassLoader.h"
#include "parser/token-names.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The tree text of a body without members: 0 stands where the member list would be. The newlines
// and the four-space indent are part of the compared text, so this form fits only a body at the
// outermost nesting level.
const char kEmptyBody[] = "[{\n    0\n    }\n}]";

// Puts the empty body between the two halves of an expected tree. The tables take c_str() of the
// result, so callers keep the string in a named local that lives until ExpectShapes has run.
std::string WithBody(const std::string& before, const std::string& after)
{
    return before + kEmptyBody + after;
}

// Records the names that metaclass declarations ask for.
class RecordingLoader : public MetaclassLoader {
public:
    // Only notes the name and loads nothing, so the metaclasses named in the tests need not exist.
    void LoadMetaclass(const char* name) const { names.push_back(name); }
    // Mutable because LoadMetaclass is const yet has to append; names stay in the order of the
    // calls.
    mutable std::vector<std::string> names;
};

}  // namespace

TEST(ParserClasses, ClassSpecifierShapes)
{
    // An unnamed class has three parts, with the single element [0 0] in place of the separate
    // name and base list. A named class without bases has four, as in [class A 0 body].
    const std::string anonymous = WithBody("[0 [struct [0 0] ", "] [[s]] ;]");
    // The base list is one element that starts with the colon. Each base is a list of its own with
    // its specifiers, and the commas between bases are kept.
    const std::string bases = WithBody("[0 [class A [: [virtual public B] , [C]] ", "] ;]");
    const std::string templateBase = WithBody("[0 [struct D [: [private [B [< [[[int] [0]]] >]]]] ", "] ;]");
    const std::string qualified = WithBody("[0 [class [N :: A] 0 ", "] ;]");
    const ShapeCase cases[] = {
        {"struct { int x; } s;",
         "[0 [struct [0 0] [{\n    [[0 [int] [[x]] ;]]\n    }\n}]] [[s]] ;]"},
        {"struct { } s;", anonymous.c_str()},
        {"class A : virtual public B, C { };", bases.c_str()},
        {"struct D : private B<int> { };", templateBase.c_str()},
        {"class N::A { };", qualified.c_str()},
        {"class A;", "[0 [class A] ;]"},
        {"union U { int i; float f; } u;",
         "[0 [union U 0 [{\n    [[0 [int] [[i]] ;] [0 [float] [[f]] ;]]\n    }\n}]] [[u]] ;]"},
        {"class A { public: int x; protected: private: };",
         "[0 [class A 0 [{\n    [[public :] [0 [int] [[x]] ;] [protected :] [private :]]\n    }\n}]] ;]"},
        {"class A { class B { int y; }; B b; };",
         "[0 [class A 0 [{\n    [[0 [class B 0 [{\n        [[0 [int] [[y]] ;]]\n        }\n    }]] ;] "
         "[0 B [[b]] ;]]\n    }\n}]] ;]"},
        {"class A { B::f; };", "[0 [class A 0 [{\n    [[[B :: f] ;]]\n    }\n}]] ;]"},
        {"class A { typedef int I; using B::g; template<class T> void h(T); ; };",
         "[0 [class A 0 [{\n    [[typedef [int] [[I]] ;] [using 0 [B :: g] ;] "
         "[template < [[class T]] > [0 [void] [[h ( [[T [0]]] )]] ;]] [0 ;]]\n    }\n}]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

TEST(ParserClasses, NodeClassesOfClassParts)
{
    ParsedText parsed("class A : B { public: A(); };");
    // The definition reads [0 [class A bases body] ;], so its second element is the class
    // specifier. The null check comes first because the following lines dereference it.
    Ptree* spec = PtreeUtil::Second(parsed.Def());
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->What(), 403);
    EXPECT_EQ(PtreeUtil::Length(spec), 4);
    EXPECT_EQ(EncodingText(spec->GetEncodedName()), "1A");
    Ptree* body = PtreeUtil::Nth(spec, 3);
    // The body is [{ members }], so its second element is the member list, and the first member
    // here is the access specifier.
    Ptree* access = PtreeUtil::First(PtreeUtil::Second(body));
    EXPECT_EQ(access->What(), 410);
    EXPECT_EQ(PtreeUtil::First(access)->What(), PUBLIC);
}

TEST(ParserClasses, UnnamedClassesGetGeneratedNames)
{
    InFreshProcess([&] {
        ParsedText parsed("struct { } a; enum { x } b;");
        Ptree* cls = PtreeUtil::Second(parsed.Def(0));
        Ptree* en = PtreeUtil::Second(parsed.Def(1));
        std::string c = EncodingText(cls->GetEncodedName());
        std::string e = EncodingText(en->GetEncodedName());
        // Six characters are the digit 5 and a five-character name that begins with a backquote.
        // The inequality below shows that the class and the enumeration do not share one generated
        // name.
        EXPECT_EQ(c.size(), 6u);
        EXPECT_EQ(c.substr(0, 2), "5`");
        EXPECT_EQ(e.substr(0, 2), "5`");
        EXPECT_NE(c, e);
    });
}

TEST(ParserClasses, EnumerationShapes)
{
    // An enumeration has no base slot, so the body directly follows the name, and a missing name
    // is a plain 0. A trailing comma stays in the list, as in [a , [b = 2] , c ,].
    const ShapeCase cases[] = {
        {"enum E { a, b = 2, c, };",
         "[0 [enum E [{\n    [a , [b = 2] , c ,]\n    }\n}]] ;]"},
        {"enum E e;", "[0 [enum E] [[e]] ;]"},
        {"enum { } x;", "[0 [enum 0 [{\n    0\n    }\n}]] [[x]] ;]"},
        {"enum E { a = 1 << 2 };", "[0 [enum E [{\n    [[a = [1 << 2]]]\n    }\n}]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);

    ParsedText parsed("enum Color { red };");
    Ptree* spec = PtreeUtil::Second(parsed.Def());
    EXPECT_EQ(spec->What(), 404);
    EXPECT_EQ(EncodingText(spec->GetEncodedName()), "5Color");
}

TEST(ParserClasses, TemplateShapes)
{
    // A function definition ends with its body, hence no semicolon in the second half. The source
    // has two template headers, but the expected tree holds only the one with class T.
    const std::string memberTemplate = WithBody(
        "[template < [[class T]] > [0 [void] [[[A [< [[T [0]]] >]] :: f] ( [[U [u]]] )] ", "]]");
    const std::string specialization =
        WithBody("[template < 0 > [0 [class [X [< [[[int] [0]]] >]] 0 ", "] ;]]");
    // Two cases turn on the closing bracket: in (1 > 2) the parentheses keep > a comparison, and
    // in vector<vector<int>> the >> closes two argument lists.
    const ShapeCase cases[] = {
        {"template<class T, int N = 3> class X;",
         "[template < [[class T] , [[int] [N] = 3]] > [0 [class X] ;]]"},
        {"template<class T = int, class> void f();",
         "[template < [[class T = [[int] [0]]] , [class]] > [0 [void] [[f ( 0 )]] ;]]"},
        {"template<typename = void> struct S;",
         "[template < [[typename 0 = [[void] [0]]]] > [0 [struct S] ;]]"},
        {"template<template<class> class C = D> class Y;",
         "[template < [[template < [[class]] > [class C] = [D [0]]]] > [0 [class Y] ;]]"},
        {"template<bool B = (1 > 2)> struct Z;",
         "[template < [[[bool] [B] = [( [1 > 2] )]]] > [0 [struct Z] ;]]"},
        {"template<> class X<int> { };", specialization.c_str()},
        {"template class X<int>;", "[[class [X [< [[[int] [0]]] >]]]]"},
        {"template<class T> template<class U> void A<T>::f(U u) { }",
         memberTemplate.c_str()},
        {"extern template class X<int>;", "[extern template [0 [class [X [< [[[int] [0]]] >]]] ;]]"},
        {"vector<vector<int>> v;", "[0 [vector [< [[[vector [< [[[int] [0]]] >]] [0]]] >]] [[v]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);
}

TEST(ParserClasses, TemplateKindsAndNodes)
{
    ParsedText decl("template<class T> class X { };");
    EXPECT_EQ(decl.Def()->What(), 407);
    // Elements 0 to 3 are template, <, the parameters and >, so index 4 is the declaration inside.
    EXPECT_EQ(PtreeUtil::Nth(decl.Def(), 4)->What(), 405);

    ParsedText inst("template class X<int>;");
    EXPECT_EQ(inst.Def()->What(), 417);

    ParsedText ext("extern template class X<int>;");
    EXPECT_EQ(ext.Def()->What(), 413);

    // An explicit instantiation of anything but a class has the node of an
    // explicit instantiation declaration.
    ParsedText function("template void f<int>(int);");
    EXPECT_FALSE(function.SyntaxErrors());
    EXPECT_EQ(function.Def()->What(), 413);
}

TEST(ParserClasses, NamespacesLinkageAndUsing)
{
    const ShapeCase cases[] = {
        {"namespace N = ::A::B;", "[namespace N = [:: A :: B] ;]"},
        {"namespace N = A::B;", "[namespace N = [A :: B] ;]"},
        {"namespace N = A;", "[namespace N = A ;]"},
        {"namespace N { int x; }", "[namespace N [{\n    [[0 [int] [[x]] ;]]\n    }\n}]]"},
        {"namespace { }", "[namespace 0 [{\n    0\n    }\n}]]"},
        {"inline namespace V2 { }", "[inline namespace V2 [{\n    0\n    }\n}]]"},
        {"using namespace std;", "[using namespace std ;]"},
        {"using std::cout;", "[using 0 [std :: cout] ;]"},
        {"extern \"C\" { int f(); }", "[extern \"C\" [{\n    [[0 [int] [[f ( 0 )]] ;]]\n    }\n}]]"},
        {"extern \"C\" int g();", "[extern \"C\" [0 [int] [[g ( 0 )]] ;]]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);

    ParsedText kinds("namespace N { } namespace M = N; using namespace N; using N::x; extern \"C\" { }");
    // Matched by position with the five definitions above; the using directive and the using
    // declaration share 416. The size is asserted first so that the loop does not index past the
    // definitions.
    const int expected[] = {415, 418, 416, 416, 409};
    ASSERT_EQ(kinds.Defs().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(kinds.Def(i)->What(), expected[i]) << i;
    EXPECT_EQ(PtreeUtil::First(kinds.Def(0))->What(), NAMESPACE);
    EXPECT_EQ(EncodingText(kinds.Def(2)->GetEncodedName()), "1N");
    // A simple name is encoded as its length and its text, as in 1N. The qualified N::x becomes Q2
    // followed by its two parts, 1N and 1x.
    EXPECT_EQ(EncodingText(kinds.Def(3)->GetEncodedName()), "Q21N1x");
}

TEST(ParserClasses, MetaclassDeclarationsInAllForms)
{
    // The metaclass comes first in the tree whichever way it was written, so "Mc A" and "A : Mc"
    // give the same shape. Without a class name its place holds 0, and empty parentheses give ( 0
    // ) rather than no argument part.
    const ShapeCase cases[] = {
        {"metaclass Mc A;", "[metaclass Mc A ;]"},
        {"metaclass A : Mc;", "[metaclass Mc A ;]"},
        {"metaclass Mc;", "[metaclass Mc 0 ;]"},
        {"metaclass Mc A(1, (2, 3));", "[metaclass Mc A ( [1 , ( 2 , 3 )] ) ;]"},
        {"metaclass Mc A();", "[metaclass Mc A ( 0 ) ;]"},
        {"class B { metaclass Mc A; };", "[0 [class B 0 [{\n    [[metaclass Mc A ;]]\n    }\n}]] ;]"},
    };
    ExpectShapes(cases, sizeof cases / sizeof cases[0]);

    ParsedText parsed("metaclass Mc A;");
    EXPECT_EQ(parsed.Def()->What(), 408);
}

TEST(ParserClasses, MetaclassDeclarationsAskTheLoader)
{
    const char* source = "metaclass Mc A; metaclass B : Nd; metaclass Pe; metaclass Qf C(x);";
    RecordingLoader loader;
    ParsedText parsed(source, true, &loader);
    // One request per declaration, in source order. For "B : Nd" the name after the colon is
    // requested, not the class.
    EXPECT_EQ(loader.names, (std::vector<std::string>{"Mc", "Nd", "Pe", "Qf"}));
    EXPECT_FALSE(parsed.SyntaxErrors());
}

TEST(ParserClasses, MalformedMetaclassDeclarationsLoadNothing)
{
    // Several of these name a metaclass before the error, such as the first, which lacks only its
    // semicolon. They pass only if the loader is called after the whole declaration has been
    // accepted.
    const char* sources[] = {"metaclass Mc A", "metaclass Mc A(1;", "metaclass 1;",
                             "metaclass A : ;", "metaclass A , B;"};
    for (const char* source : sources) {
        RecordingLoader loader;
        ParsedText parsed(source, true, &loader);
        EXPECT_TRUE(parsed.SyntaxErrors()) << source;
        EXPECT_TRUE(loader.names.empty()) << source;
    }
}

TEST(ParserClasses, MetaclassIsAnIdentifierWithTheExtensionsOff)
{
    InFreshProcess([&] {
        ParsedText parsed("metaclass Mc A;\nint x;", false);
        EXPECT_TRUE(parsed.SyntaxErrors());
        // Here metaclass reads as a type name and Mc as the declared name, which leaves A
        // unexpected. The message names the int of the second line but carries line number 1.
        EXPECT_EQ(parsed.Errors(), "unit.cc:1: parse error before `int'\n");
    });
}

TEST(ParserClasses, UserModifiersAndAccessSpecifiers)
{
    InFreshProcess([&] {
        // Keywords are registered through Lex itself rather than a particular parser, so this must
        // precede every parse below, and the separate process keeps these words ordinary
        // identifiers for other tests.
        ASSERT_TRUE(Lex::RecordKeyword("persistent", UserKeyword));
        ASSERT_TRUE(Lex::RecordKeyword("sync", UserKeyword5));
        ASSERT_TRUE(Lex::RecordKeyword("distributed", UserKeyword4));
        const std::string modified = WithBody("[0 [[persistent] class A 0 ", "] ;]");
        const std::string withArgs = WithBody("[0 [[persistent ( [1 , x] )] class A 0 ", "] ;]");
        // The three keyword kinds appear in different places: persistent before a class or a
        // parameter type, sync before a member function, and distributed as an access specifier.
        // Each may take arguments, which join the keyword in its own list.
        const ShapeCase cases[] = {
            {"persistent class A { };", modified.c_str()},
            {"persistent(1, x) class A { };", withArgs.c_str()},
            {"class A { sync void f(); sync(2) int g(); };",
             "[0 [class A 0 [{\n    [[[[sync]] [void] [[f ( 0 )]] ;] [[[sync ( [2] )]] [int] [[g ( 0 )]] ;]]"
             "\n    }\n}]] ;]"},
            {"class A { distributed: int x; distributed(1): };",
             "[0 [class A 0 [{\n    [[distributed :] [0 [int] [[x]] ;] [distributed ( [1] ) :]]\n    }\n}]] ;]"},
            {"void f(persistent int x);", "[0 [void] [[f ( [[[persistent] [int] [x]]] )]] ;]"},
        };
        ExpectShapes(cases, sizeof cases / sizeof cases[0]);

        ParsedText parsed("persistent class A { distributed: };");
        Ptree* spec = PtreeUtil::Second(parsed.Def());
        EXPECT_EQ(spec->What(), 403);
        EXPECT_EQ(PtreeUtil::First(spec)->What(), 412);
        // The modifier is an extra element in front, and the rest of the list is still a complete
        // class specifier of four parts. The body therefore sits at index 4 of spec instead of 3.
        EXPECT_EQ(spec->Cdr()->What(), 403);
        EXPECT_EQ(PtreeUtil::Length(spec->Cdr()), 4);
        Ptree* body = PtreeUtil::Nth(spec, 4);
        // An access specifier made from a user keyword has its own node value, 411, where public:
        // gives 410.
        EXPECT_EQ(PtreeUtil::First(PtreeUtil::Second(body))->What(), 411);
    });
}
