/*
 * Checks the type helpers on hand-built trees: the argument name format, the removal of const and
 * volatile, and the search for class and enum specifiers. Qualifiers are keyword leaves and
 * specifiers are cells with a chosen kind number. Results are compared by pointer, so a helper
 * must return the very node it was given or found, and not a copy.
 */
#include <gtest/gtest.h>

#include "PtreeTestSupport.h"
#include "PtreeTypeUtil.h"
#include "parser/Token.h"

using namespace Kestrum;
using namespace TestKit;
using namespace Kestrum::PtreeTypeUtil;

TEST(PtreeTypeUtil, ArgumentNameFormat) { EXPECT_STREQ("_arg_%d_", TheArgumentName()); }

TEST(PtreeTypeUtil, StripsConstAndVolatile)
{
    char text[] = "const volatile";
    // Both leaves are slices of one buffer: 5 characters from the start, and 8 from offset 6.
    Ptree* cst = new LeafCONST(text, 5);
    Ptree* vol = new LeafVOLATILE(text + 6, 8);
    Ptree* plainConst = L("const");  // a leaf with the text but not the kind
    Ptree* spec = new KindNode(403, L("class"), nullptr);
    Ptree* intLeaf = L("int");
    struct Case {
        const char* name;
        Ptree* in;
        Ptree* out;
    };
    // The list has a name so that its row can expect the same cells back; a second Lst call would
    // make different ones.
    Ptree* unchanged = Lst(intLeaf, plainConst);
    const Case cases[] = {
        {"null", nullptr, nullptr},
        {"leaf", intLeaf, intLeaf},
        {"leading const", Lst(cst, spec), spec},
        {"leading volatile", Lst(vol, intLeaf), intLeaf},
        {"trailing const", Lst(spec, cst), spec},
        {"trailing volatile", Lst(intLeaf, vol), intLeaf},
        {"no qualifier", unchanged, unchanged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, StripCvFromIntegralType(c.in)) << c.name;
}

TEST(PtreeTypeUtil, FindsClassAndEnumSpecifiers)
{
    char text[] = "const";
    Ptree* cst = new LeafCONST(text, 5);
    Ptree* classSpec = new KindNode(403, L("class"), nullptr);
    Ptree* enumSpec = new KindNode(404, L("enum"), nullptr);
    Ptree* other = new KindNode(405, L("x"), nullptr);
    EXPECT_EQ(classSpec, GetClassOrEnumSpec(classSpec));
    EXPECT_EQ(enumSpec, GetClassOrEnumSpec(enumSpec));
    EXPECT_EQ(classSpec, GetClassOrEnumSpec(Lst(cst, classSpec)));
    EXPECT_EQ(enumSpec, GetClassOrEnumSpec(Lst(enumSpec, cst)));
    EXPECT_EQ(nullptr, GetClassOrEnumSpec(other));
    EXPECT_EQ(nullptr, GetClassOrEnumSpec(L("int")));
    EXPECT_EQ(nullptr, GetClassOrEnumSpec(nullptr));

    EXPECT_EQ(classSpec, GetClassTemplateSpec(Lst(nullptr, classSpec, L(";"))));
    EXPECT_EQ(classSpec, GetClassTemplateSpec(Lst(nullptr, Lst(cst, classSpec), L(";"))));
    EXPECT_EQ(nullptr, GetClassTemplateSpec(Lst(nullptr, enumSpec, L(";"))));
    // A further element between the specifier and the semicolon turns the answer to null, although
    // the class node stands in the same place as before.
    EXPECT_EQ(nullptr, GetClassTemplateSpec(Lst(nullptr, classSpec, Lst(L("x")), L(";"))));
    EXPECT_EQ(nullptr, GetClassTemplateSpec(nullptr));
}
