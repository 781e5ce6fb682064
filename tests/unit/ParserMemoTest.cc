// What the parser remembers by text position: the tables keep every record
// through growth and rounds of clearing, readings are told apart by kind and
// state, and trees recalled from them sit where a fresh reading puts them.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "ParserTestUtil.h"
#include "parser/ParserMemo.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

ParserMemo::Group GroupOf(int tokens)
{
    ParserMemo::Group group = {tokens, ')', nullptr, tokens % 2 == 0, tokens % 3 == 0, false,
                               false, tokens % 5 == 0};
    return group;
}

ParserMemo::Result ResultAt(char* end)
{
    ParserMemo::Result result = {nullptr, end, 1, 0, 0, 0, 0};
    return result;
}

}  // namespace

// Random records, replacements and clearings against a plain map: the
// probing table grows past its small size and past the size at which a
// clearing gives its room back, and a cleared record is never found again.
TEST(ParserMemo, GroupsFollowAPlainMapThroughGrowthAndClearing)
{
    static char text[20000];
    ParserMemo memo;
    std::map<const char*, int> model;
    std::mt19937 random(7);
    for (int step = 0; step < 60000; ++step) {
        const char* pos = text + random() % sizeof text;
        const unsigned what = random() % 1000;
        if (what == 0) {
            memo.Clear(step % 2 == 0);
            model.clear();
        }
        else if (what < 500) {
            const int tokens = int(random() % 1000) + 1;
            EXPECT_EQ(tokens, memo.SetGroup(pos, GroupOf(tokens)).tokens);
            model[pos] = tokens;
        }
        else {
            const ParserMemo::Group* found = memo.FindGroup(pos);
            auto expected = model.find(pos);
            if (expected == model.end())
                ASSERT_EQ(nullptr, found) << "step " << step;
            else {
                ASSERT_NE(nullptr, found) << "step " << step;
                EXPECT_EQ(expected->second, found->tokens);
                EXPECT_EQ(GroupOf(expected->second).skips, found->skips);
            }
        }
    }
}

// A reading is known by its position, its kind and whether it was read in a
// template argument's value; the kinds are counted so that most questions
// need no lookup, and clearing forgets them all.
TEST(ParserMemo, ReadingsAreKeptApartByKindAndState)
{
    static char text[8];
    ParserMemo memo;
    EXPECT_FALSE(memo.Holds(ParserMemo::kCast));
    memo.SetReading(text, ParserMemo::kCast, false, ResultAt(text + 1));
    memo.SetReading(text, ParserMemo::kCast, true, ResultAt(text + 2));
    memo.SetReading(text, ParserMemo::kParenExpr, false, ResultAt(text + 3));
    EXPECT_TRUE(memo.Holds(ParserMemo::kCast));
    EXPECT_FALSE(memo.Holds(ParserMemo::kCallArguments));
    ASSERT_NE(nullptr, memo.FindReading(text, ParserMemo::kCast, false));
    EXPECT_EQ(text + 1, memo.FindReading(text, ParserMemo::kCast, false)->end);
    EXPECT_EQ(text + 2, memo.FindReading(text, ParserMemo::kCast, true)->end);
    EXPECT_EQ(text + 3, memo.FindReading(text, ParserMemo::kParenExpr, false)->end);
    EXPECT_EQ(nullptr, memo.FindReading(text + 1, ParserMemo::kCast, false));
    EXPECT_EQ(nullptr, memo.FindReading(text, ParserMemo::kCallArguments, false));

    ParserMemo::TemplateArgs& args = memo.SetTemplateArgs(text + 4, false);
    args.fits = true;
    EXPECT_EQ(&args, memo.FindTemplateArgs(text + 4, false));
    EXPECT_EQ(nullptr, memo.FindTemplateArgs(text + 4, true));

    memo.Clear();
    EXPECT_FALSE(memo.Holds(ParserMemo::kCast));
    EXPECT_EQ(nullptr, memo.FindReading(text, ParserMemo::kCast, false));
    EXPECT_EQ(nullptr, memo.FindTemplateArgs(text + 4, false));
}

// The errors noted and the failed template argument lists around them:
// an error counts as inside a list only for a reading that encloses it.
TEST(ParserMemo, ErrorsOfFailedListsBelongToTheReadingsAroundThem)
{
    ParserMemo memo;
    const unsigned outerStart = memo.Tick();
    const unsigned listStart = memo.Tick();
    memo.NoteError(SourceLocation(), "inside");
    const unsigned listEnd = memo.Tick();
    memo.NoteFailedList(listStart, listEnd, 0);
    memo.NoteError(SourceLocation(), "after");
    const unsigned outerEnd = memo.Tick();
    EXPECT_EQ(2u, memo.Errors());
    EXPECT_EQ("inside", memo.ErrorText(0));
    EXPECT_TRUE(memo.ErrorInFailedList(0, outerStart, outerEnd));
    EXPECT_FALSE(memo.ErrorInFailedList(1, outerStart, outerEnd));
    EXPECT_FALSE(memo.ErrorInFailedList(0, listEnd, outerEnd));
}

namespace {

// n nested levels of open ... core ... close, and the bracketed tree that a
// parser reading each level anew gives for them: level(inner) builds one
// level's tree around the tree inside it.
struct NestedTree {
    const char* name;
    const char* open;
    const char* core;
    const char* close;
    std::string coreTree;
    std::string (*level)(const std::string& inner);
};

std::string Nest(int n, const char* part)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += part;
    return text;
}

}  // namespace

// Nested readings that the parser tries more than one way at every level
// (cast or parenthesised expression, type or value, call arguments) are
// recalled rather than read again; the tree at every depth is still exactly
// the one built level by level.
TEST(ParserMemo, RecalledReadingsGiveTheTreesOfFreshOnes)
{
    const NestedTree shapes[] = {
        {"calls", "a((", "0", "))", "0",
         [](const std::string& inner) { return "[a ( [[( " + inner + " )]] )]"; }},
        {"casts", "((T)", "x", ")", "x",
         [](const std::string& inner) { return "[( [( [T [0]] ) " + inner + "] )]"; }},
        {"parentheses that read as casts up to an operator", "(a(", "0", ") + c)", "0",
         [](const std::string& inner) { return "[( [[a ( [" + inner + "] )] + c] )]"; }},
    };
    for (const NestedTree& shape : shapes) {
        for (int n : {1, 2, 6}) {
            const std::string source =
                "int x = " + Nest(n, shape.open) + shape.core + Nest(n, shape.close) + ";";
            std::string tree = shape.coreTree;
            for (int i = 0; i < n; ++i)
                tree = shape.level(tree);
            ParsedText parsed(source);
            EXPECT_EQ("", parsed.Errors()) << source;
            EXPECT_EQ("[0 [int] [[x = " + tree + "]] ;]", Bracketed(parsed.Def())) << source;
        }
    }
}
