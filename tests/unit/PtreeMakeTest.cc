/*
 * Checks how Ptree::Make turns a format and its arguments into a tree. Text, numbers and leaves
 * run together into a single leaf, while a list argument breaks the text and goes in as an element
 * of its own. The result is therefore null, one leaf or a list, depending on the arguments. Bad
 * directives and untranslated qMake calls end in a fatal error.
 */
#include <gtest/gtest.h>

#include <string>

#include "PtreeTestSupport.h"
#include "parser/ErrorLog.h"
#include "parser/PtreeUtil.h"
#include "CerrCapture.h"

using namespace Kestrum;
using namespace TestKit;

TEST(PtreeMake, TextDirectivesGiveOneLeaf)
{
    struct Case {
        const char* name;
        Ptree* made;
        const char* printed;
    };
    const Case cases[] = {
        {"plain text", Ptree::Make("int x;"), "`int x;`"},
        {"string", Ptree::Make("int %s;", "x"), "`int x;`"},
        {"negative number", Ptree::Make("%d", -45), "`-45`"},
        {"zero and positive numbers", Ptree::Make("a%db%d", 0, 123), "`a0b123`"},
        {"character and percent", Ptree::Make("%c%%%c", 'a', 'b'), "`a%b`"},
        {"null string adds nothing", Ptree::Make("a%sb", static_cast<const char*>(nullptr)), "`ab`"},
        {"null tree adds nothing", Ptree::Make("a%pb", static_cast<Ptree*>(nullptr)), "`ab`"},
        {"leaf text merges", Ptree::Make("(%p)", L("y")), "`(y)`"},
        {"generated name format", Ptree::Make("_arg_%d_", 2), "`_arg_2_`"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.made) << c.name;
        EXPECT_TRUE(c.made->IsLeaf()) << c.name;
        EXPECT_EQ(c.printed, Bracketed(c.made)) << c.name;
    }
}

TEST(PtreeMake, EmptyResults)
{
    // When no text and no list come out, the result is null rather than an empty leaf, so callers
    // must expect null.
    EXPECT_EQ(nullptr, Ptree::Make(""));
    EXPECT_EQ(nullptr, Ptree::Make("%s", ""));
    EXPECT_EQ(nullptr, Ptree::Make("%p", static_cast<Ptree*>(nullptr)));
}

TEST(PtreeMake, LeafArgumentBecomesANewLeaf)
{
    Ptree* leaf = L("name");
    Ptree* made = Ptree::Make("%p", leaf);
    // The leaf's text is copied into a new leaf, so Eq holds although the pointers differ.
    EXPECT_NE(leaf, made);
    EXPECT_TRUE(PtreeUtil::Eq(made, leaf));
}

TEST(PtreeMake, ListArgumentsKeepTheirIdentity)
{
    Ptree* e = Lst(L("a"), L("+"), L("b"));
    Ptree* f = Lst(L("f"));
    Ptree* made = Ptree::Make("return %p;", e);
    // The text before and after the list becomes a leaf each, with the list itself between them.
    EXPECT_EQ("[`return ` [a + b] `;`]", Bracketed(made));
    EXPECT_EQ(e, PtreeUtil::Second(made));

    Ptree* two = Ptree::Make("%p%p", e, f);
    EXPECT_EQ(2, PtreeUtil::Length(two));
    EXPECT_EQ(e, PtreeUtil::First(two));
    EXPECT_EQ(f, PtreeUtil::Second(two));

    // The leaf y merges with the text around it into `x y z `, so only f starts a new element.
    EXPECT_EQ("[`x y z ` [f]]", Bracketed(Ptree::Make("x %p z %p", L("y"), f)));
    EXPECT_EQ("[[f] `;`]", Bracketed(Ptree::Make("%p;", f)));
    // A lone list is still wrapped in an outer list; Make does not answer f itself.
    EXPECT_EQ("[[f]]", Bracketed(Ptree::Make("%p", f)));
    // The list argument itself is not changed.
    EXPECT_EQ("[f]", Bracketed(f));
}

TEST(PtreeMake, TextLongerThanTheBufferIsKeptWhole)
{
    // The repeated text has 10000 characters, so the leaf must hold all of it plus the characters
    // joined on either side.
    const std::string big(10000, 'x');
    Ptree* made = Ptree::Make("{%s%d}", big.c_str(), 7);
    ASSERT_TRUE(made->IsLeaf());
    EXPECT_EQ("{" + big + "7}", SourceText(made));

    Ptree* list = Lst(L("m"));
    Ptree* around = Ptree::Make("%s%p%s", big.c_str(), list, big.c_str());
    // Long text on both sides of a list gives three elements: leaf, list, leaf.
    EXPECT_EQ(3, PtreeUtil::Length(around));
    EXPECT_EQ(big.size(), static_cast<size_t>(PtreeUtil::First(around)->GetLength()));
    EXPECT_EQ(big.size(), static_cast<size_t>(PtreeUtil::Third(around)->GetLength()));
}

TEST(PtreeMake, UnknownDirectiveIsFatal)
{
    // The second format ends right after its percent sign, which counts as an invalid directive
    // too.
    for (const char* format : {"%q", "abc%"}) {
        // A capture for each format keeps the first message from satisfying the second check.
        CerrCapture capture;
        EXPECT_THROW(Ptree::Make(format), FatalErrorException) << format;
        EXPECT_NE(std::string::npos, capture.Text().find("ksc: MOP error: in Ptree::Make(), invalid format"))
            << format;
    }
}

TEST(PtreeMake, QuotedTreesNeedTheTranslator)
{
    CerrCapture capture;
    EXPECT_THROW(Ptree::qMake("`x`"), FatalErrorException);
    EXPECT_NE(std::string::npos,
              capture.Text().find("ksc: MOP error: in PtreeUtil::qMake(), the metaclass must be compiled by Kestrum."));
}
