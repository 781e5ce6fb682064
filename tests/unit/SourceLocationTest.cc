/*
 * Checks that a source location tests false until it is given a file and line.
 */
#include "parser/SourceLocation.h"

#include <gtest/gtest.h>

using Kestrum::SourceLocation;

TEST(SourceLocation, EmptyByDefaultAndSetWhenGivenALine)
{
    SourceLocation none;
    EXPECT_FALSE(none);
    EXPECT_EQ("", none.GetFilename());

    SourceLocation at("a.cc", 12);
    EXPECT_TRUE(at);
    EXPECT_EQ("a.cc", at.GetFilename());
    EXPECT_EQ(12, at.GetLineNo());
    EXPECT_TRUE(SourceLocation("x", 0));
}
