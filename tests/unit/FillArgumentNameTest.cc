/*
 * Checks how FillArgumentName gives an unnamed function parameter a name made from a number, so
 * that 3 yields _arg_3_. The tests build a parameter by hand as a list of type, declarator and
 * optional rest, then pass it on with its declarator and the number. Changed parameters are
 * compared by their folded source text, unchanged ones by pointer. A declarator carries its
 * elements and an encoded type, and both matter, since the result can draw on either.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PtreeTypeUtil.h"
#include "parser/Leaf.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeUtil.h"
#include "EncodingBytes.h"
#include "PtreeTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The copy outlives the temporary string that Enc returns; the tests never free it.
char* Encoded(const char* printed) { return strdup(Enc(printed).c_str()); }

// A parameter declarator without a name: its elements and encoded type.
PtreeDeclarator* Unnamed(Ptree* elements, const char* type)
{
    if (elements == nullptr)
        return new PtreeDeclarator(Encoded(type));
    return new PtreeDeclarator(elements, Encoded(type));
}

Ptree* Const() { return new LeafCONST(const_cast<char*>("const"), 5); }

// ["(" inner ")"], a parenthesized inner declarator.
Ptree* Parens(Ptree* inner) { return Lst(L("("), inner, L(")")); }

}  // namespace

TEST(FillArgumentName, NamesUnnamedParametersWhereTheNameBelongs)
{
    struct Case {
        const char* what;
        Ptree* type;
        PtreeDeclarator* declarator;
        Ptree* rest;  // what follows the declarator in the parameter
        const char* source;
    };
    // This inner parameter is unnamed too. The expected "( char )" shows that only the outer
    // declarator gets a name.
    Ptree* charParam = Lst(Lst(L("char")), Unnamed(nullptr, "c"));
    // The name goes after * or &, inside any parentheses and before array bounds. AAi and RAi hold
    // no bounds, so the 3, 4 and 5 in the expected text can only come from the declarator's
    // elements.
    const Case cases[] = {
        {"plain type", Lst(L("int")), Unnamed(nullptr, "i"), nullptr, "int _arg_3_"},
        {"pointer", Lst(Const(), L("char")), Unnamed(Lst(L("*")), "PCc"), nullptr, "const char * _arg_3_"},
        {"const pointer", Lst(L("char")), Unnamed(Lst(L("*"), Const()), "CPc"), nullptr,
         "char * const _arg_3_"},
        {"reference", Lst(L("T")), Unnamed(Lst(L("&")), "R{1}T"), nullptr, "T & _arg_3_"},
        {"pointer to function", Lst(L("int")),
         Unnamed(Lst(Parens(Lst(L("*"))), L("("), Lst(charParam), L(")")), "PFc_i"), nullptr,
         "int ( * _arg_3_ ) ( char )"},
        {"reference to an array keeps the bound", Lst(L("int")),
         Unnamed(Lst(Parens(Lst(L("&"))), L("["), L("5"), L("]")), "RAi"), nullptr, "int ( & _arg_3_ ) [ 5 ]"},
        {"array bounds are kept", Lst(L("int")),
         Unnamed(Lst(L("["), L("3"), L("]"), L("["), L("4"), L("]")), "AAi"), nullptr,
         "int _arg_3_ [ 3 ] [ 4 ]"},
        {"default argument is kept", Lst(L("int")), Unnamed(nullptr, "i"), Lst(L("="), L("7")),
         "int _arg_3_ = 7"},
        {"member pointer", Lst(L("int")),
         Unnamed(Lst(Lst(L("A"), L("::"), L("B"), L("::"), L("*"))), "MQ{2}{1}A{1}Bi"), nullptr,
         "int A :: B :: * _arg_3_"},
        {"non-type template argument", Lst(L("X"), Lst(L("<"), Lst(L("3")), L(">"))),
         Unnamed(nullptr, "T{1}X{1}*"), nullptr, "X < 3 > _arg_3_"},
    };
    for (const Case& c : cases) {
        // A null rest ends the list after the declarator; otherwise "= 7" follows as further
        // elements.
        Ptree* arg = PtreeUtil::Cons(c.type, PtreeUtil::Cons(c.declarator, c.rest));
        std::string before = Bracketed(arg);
        Ptree* filled = PtreeTypeUtil::FillArgumentName(arg, c.declarator, 3);
        EXPECT_EQ(c.source, FoldedSourceText(filled)) << c.what;
        EXPECT_EQ(before, Bracketed(arg)) << c.what << ": the parameter itself is not changed";
        // Pointer equality: the result shares the type subtree with the parameter instead of
        // copying it.
        EXPECT_EQ(c.type, filled->Car()) << c.what;
    }
}

TEST(FillArgumentName, GivesTheDeclaratorTheNameAndItsEncoding)
{
    PtreeDeclarator* d = Unnamed(Lst(L("*")), "Pi");
    Ptree* arg = Lst(Lst(L("int")), d);
    Ptree* filled = PtreeTypeUtil::FillArgumentName(arg, d, 12);
    Ptree* declarator = PtreeUtil::Second(filled);
    // Must stop the test on failure, because the static_cast below checks nothing.
    ASSERT_TRUE(declarator->IsA(400));
    PtreeDeclarator* named = static_cast<PtreeDeclarator*>(declarator);
    EXPECT_EQ("_arg_12_", FoldedSourceText(named->Name()));
    // The number in braces is the length of the name: _arg_12_ has 8 characters.
    EXPECT_EQ(Enc("{8}_arg_12_"), named->GetEncodedName());
    EXPECT_EQ(d->GetEncodedType(), named->GetEncodedType());
    EXPECT_EQ("[* `_arg_12_`]", Bracketed(declarator));
}

TEST(FillArgumentName, LeavesOtherParametersAlone)
{
    PtreeDeclarator* named = new PtreeDeclarator(Lst(L("x")), Encoded("i"), Encoded("{1}x"), L("x"));
    Ptree* namedArg = Lst(Lst(L("int")), named);
    EXPECT_EQ(namedArg, PtreeTypeUtil::FillArgumentName(namedArg, named, 0));

    // An ellipsis is a single leaf, so it serves as both parameter and declarator.
    Ptree* dots = L("...");
    EXPECT_EQ(dots, PtreeTypeUtil::FillArgumentName(dots, dots, 0));

    // Reads like a pointer declarator but is a plain list, so the parameter comes back as it is.
    Ptree* plainList = Lst(L("*"));
    Ptree* notDeclarator = Lst(Lst(L("int")), plainList);
    EXPECT_EQ(notDeclarator, PtreeTypeUtil::FillArgumentName(notDeclarator, plainList, 0));
}

TEST(FillArgumentName, DropsLeadingModifiersOfAChangedParameter)
{
    PtreeDeclarator* d = Unnamed(nullptr, "i");
    Ptree* arg = Lst(new LeafREGISTER(const_cast<char*>("register"), 8), Lst(L("int")), d);
    EXPECT_EQ("int _arg_0_", FoldedSourceText(PtreeTypeUtil::FillArgumentName(arg, d, 0)));
}

TEST(FillArgumentName, RebuildsFromTheEncodedTypeWhenTheDeclaratorIsNotInTheParameter)
{
    PtreeDeclarator* d = Unnamed(Lst(L("*")), "PCc");
    // Holds a different declarator than d. The const in the expected text appears only in d's
    // encoding PCc, not in this tree.
    Ptree* arg = Lst(Lst(L("char")), Unnamed(nullptr, "c"));
    EXPECT_EQ("const char * _arg_5_", FoldedSourceText(PtreeTypeUtil::FillArgumentName(arg, d, 5)));
}
