#include <gtest/gtest.h>

#include <string>

#include "EncodingUtil.h"

using namespace Kestrum;

namespace {

// A length byte for n, so that encodings read like "T{6}vector{1}i".
std::string L(int n) { return std::string(1, static_cast<char>(0x80 + n)); }

unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(&s[0]); }

}  // namespace

TEST(EncodingUtil, GetTemplateArgumentsFindsTheArgumentBlock)
{
    struct Case {
        std::string component;  // the bytes after "T"
        std::string arguments;
    };
    const Case cases[] = {
        {L(6) + "vector" + L(1) + "i", "i"},
        {L(3) + "map" + L(2) + "ci", "ci"},
        {L(1) + "X" + L(0), ""},
        {L(1) + "A" + L(7) + "T" + L(1) + "B" + L(3) + "Pci", "T" + L(1) + "B" + L(3) + "Pci"},
        {L(1) + "N" + L(1) + "*", "*"},
    };
    for (const Case& c : cases) {
        std::string encoded = "T" + c.component + "Q";  // something follows the component
        int len = -1;
        unsigned char* args = EncodingUtil::GetTemplateArguments(Bytes(encoded) + 1, len);
        ASSERT_NE(nullptr, args) << c.arguments;
        EXPECT_EQ(c.arguments, std::string(reinterpret_cast<char*>(args), len));
        EXPECT_EQ('Q', args[len]) << c.arguments;
    }
}

TEST(EncodingUtil, GetTemplateArgumentsRejectsOtherBytes)
{
    std::string notAName = "i";
    std::string noArgumentBlock = L(1) + "X" + "i";
    for (std::string* s : {&notAName, &noArgumentBlock}) {
        int len = -1;
        EXPECT_EQ(nullptr, EncodingUtil::GetTemplateArguments(Bytes(*s), len)) << *s;
        EXPECT_EQ(0, len) << *s;
    }
}
