/*
 * Checks GetTemplateArguments on hand-built encodings. Given a cursor at the template's name, it
 * must return the start of the argument block and set its length, or return null with length 0
 * when the bytes are not a name followed by a block.
 */
#include <gtest/gtest.h>

#include <string>

#include "EncodingUtil.h"
#include "EncodingBytes.h"

using namespace TestKit;
using namespace Kestrum;

TEST(EncodingUtil, GetTemplateArgumentsFindsTheArgumentBlock)
{
    struct Case {
        std::string component;  // the bytes after "T"
        std::string arguments;
    };
    const Case cases[] = {
        {Len(6) + "vector" + Len(1) + "i", "i"},
        {Len(3) + "map" + Len(2) + "ci", "ci"},
        {Len(1) + "X" + Len(0), ""},
        {Len(1) + "A" + Len(7) + "T" + Len(1) + "B" + Len(3) + "Pci", "T" + Len(1) + "B" + Len(3) + "Pci"},
        {Len(1) + "N" + Len(1) + "*", "*"},
    };
    for (const Case& c : cases) {
        std::string encoded = "T" + c.component + "Q";  // something follows the component
        int len = -1;
        // Adding 1 skips the leading T. For vector with the argument i, args points at the i and
        // len is 1, so args[len] is the appended Q.
        unsigned char* args = EncodingUtil::GetTemplateArguments(Cursor(encoded) + 1, len);
        ASSERT_NE(nullptr, args) << c.arguments;
        EXPECT_EQ(c.arguments, std::string(reinterpret_cast<char*>(args), len));
        EXPECT_EQ('Q', args[len]) << c.arguments;
    }
}

TEST(EncodingUtil, GetTemplateArgumentsRejectsOtherBytes)
{
    std::string notAName = "i";
    std::string noArgumentBlock = Len(1) + "X" + "i";
    for (std::string* s : {&notAName, &noArgumentBlock}) {
        int len = -1;
        EXPECT_EQ(nullptr, EncodingUtil::GetTemplateArguments(Cursor(*s), len)) << *s;
        EXPECT_EQ(0, len) << *s;
    }
}
