/*
 * Tests the source buffer and the rewriting done on it: reading characters, finding the file and
 * line of a position from markers such as # 10 "f.c", and writing the text out with changes.
 * Replace, Insert, Subst and MinimumSubst only record changes by their place in the buffer; Write
 * later copies the text, puts the new pieces in and adds markers around them. Tests therefore
 * record first and compare the written text at the end. Leaves that point into the buffer count as
 * source, and leaves made by Gen as new text. The last tests fill the buffer from a file, a pipe
 * and the standard input.
 */
#include "parser/Program.h"
#include "parser/ProgramFile.h"
#include "parser/ProgramFromStdin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "FileText.h"
#include "SmallStack.h"
#include "TextProgram.h"
#include "parser/ErrorLog.h"
#include "parser/Leaf.h"
#include "parser/NonLeaf.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// A list node reporting a given kind, standing for the special node classes.
class KindNode : public NonLeaf {
public:
    // Takes an existing head and tail, so a test can give a list another kind while its elements
    // stay the very same nodes.
    KindNode(int kind, Ptree* head, Ptree* tail) : NonLeaf(head, tail), kind_(kind) {}
    int What() { return kind_; }

private:
    int kind_;
};

// Nodes of these two kinds are replaced as a whole by MinimumSubst, where a plain list is compared
// element by element.
const int ExprStatementKind = 432;
const int TypedefKind = 406;

// Makes a leaf whose text lies outside the program's buffer and so has no source position. The
// callers pass string literals, which stay valid until the text is written.
Ptree* Gen(const char* text)
{
    return new Leaf(const_cast<char*>(text), static_cast<int>(std::strlen(text)));
}

// Builds a null-terminated list from back to front, because a cell needs its tail when it is made:
// for {a, b} the cell of b comes first, with a null tail, then that of a. No items give null,
// which is the empty list.
Ptree* List(std::initializer_list<Ptree*> items)
{
    Ptree* list = nullptr;
    for (auto it = items.end(); it != items.begin();) {
        --it;
        list = new NonLeaf(*it, list);
    }
    return list;
}

// Writes the program to a string. The file name appears in the markers that announce new text and
// in the closing one.
std::string Written(Program& program, const char* file_name = "o")
{
    std::ostringstream out;
    program.Write(out, file_name);
    return out.str();
}

// A newline at the very end adds no empty line, but an empty line in between is kept, so element i
// is line i + 1 of the text.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every marker that names the output file must give the number of the line
// that follows it.
void ExpectOutputMarkersTrue(const std::string& written, const std::string& file_name)
{
    std::vector<std::string> lines = Lines(written);
    std::string suffix = " \"" + file_name + "\"";
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // The length is tested first, because the subtraction in the last comparison would wrap
        // around for a line shorter than the suffix.
        bool names_output = l.size() > suffix.size() && l.compare(0, 2, "# ") == 0
                            && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (names_output) {
            EXPECT_EQ(std::to_string(i + 2), l.substr(2, l.size() - 2 - suffix.size()))
                << "marker on line " << i + 1 << " of\n" << written;
        }
    }
}

// The process number keeps test processes running side by side apart. Within one process the same
// stem gives the same path, so a later file overwrites an earlier one.
std::string TempPath(const char* stem)
{
    return testing::TempDir() + stem + std::to_string(getpid());
}

std::string WriteTempFile(const char* stem, const std::string& content)
{
    std::string path = TempPath(stem);
    WriteFile(path, content);
    return path;
}

// Lets the standard input read from a file with this content. ASSERT_NE returns only from this
// function, so a caller goes on even if the redirection failed.
void RedirectStdin(const std::string& content)
{
    std::string path = WriteTempFile("stdin", content);
    ASSERT_NE(nullptr, std::freopen(path.c_str(), "r", stdin));
    // freopen resets the C stream but not the state of std::cin, where an end of file met earlier
    // would make further reads fail.
    std::cin.clear();
}

}

// Directive returns one less than the number in the marker, since the newline that ends the marker
// then counts up to the line it announces: # 12 gives 11. A line that is no marker returns the
// second argument, here -5. The largest int is where a longer number stops, hence 2147483646 in
// the last row.
TEST(Program, ReadLineDirective)
{
    struct Case {
        std::string text;
        int result;
        std::string name; // empty: no name given
    } cases[] = {
        {"# 12 \"a.c\"", 11, "\"a.c\""},
        {"#12 \"a.c\"", 11, "\"a.c\""},
        {"#\t \f3  \"ab\" 1 3", 2, "\"ab\""},
        {"# 1", 0, ""},
        {"# 7\n\"abc\"", 6, ""},
        {"# 7 \"a\"", 6, ""},            // a one-character name is no name
        {"# 7 \"\"", 6, ""},
        {"# 7 \"ab", 6, ""},             // no closing quote
        {"# 7 \"ab\n\"", 6, ""},         // nor on the marker's line
        {"# 7x\"ab\"", 6, ""},           // no blank before the name
        {"# 0 \"z.c\"", -1, "\"z.c\""},
        {"#pragma once", -5, ""},
        {"#line 5 \"a.c\"", -5, ""},
        {"# x 5", -5, ""},
        {"#", -5, ""},
        {"# 99999999999", 2147483646, ""}, // saturates instead of wrapping
    };
    for (const Case& c : cases) {
        TextProgram p(c.text);
        // Values that no row would produce, to show that both outputs are left alone when the
        // marker gives no usable name.
        unsigned name = 12345;
        int name_length = -7;
        EXPECT_EQ(c.result, p.Directive(0, -5, name, name_length)) << c.text;
        if (c.name.empty()) {
            EXPECT_EQ(12345u, name) << c.text;
            EXPECT_EQ(-7, name_length) << c.text;
        } else {
            // A negative length would turn into a huge size in the string constructor below. The
            // name includes its quotes and is found by its offset in the text.
            ASSERT_GE(name_length, 0) << c.text;
            EXPECT_EQ(c.name, std::string(p.At(name), name_length)) << c.text;
        }
    }
}

TEST(Program, LineNumberFromMarkers)
{
    const std::string text =
        "x\n"                 // 0
        "# 10 \"f.c\"\n"      // 2
        "a\n"                 // 13
        "b\n"                 // 15
        "# 3\n"               // 17
        "c\n"                 // 21
        "y # 40 \"m.h\" 2\n"  // 23
        "d";                  // 38
    struct Case {
        unsigned offset;
        unsigned line;
        std::string name;
    } cases[] = {
        {0, 1, "unknown"},     // before any marker: counted from 1
        {1, 1, "unknown"},
        {13, 10, "\"f.c\""},
        {15, 11, "\"f.c\""},
        {16, 11, "\"f.c\""},
        {21, 3, "\"f.c\""},     // line from one marker, name from an earlier one
        {38, 5, "\"f.c\""},     // a # in the middle of a line is no marker
        {39, 5, "\"f.c\""},     // the terminating NUL
        {40, 0, "unknown"},     // beyond the text
    };
    TextProgram p(text);
    // The offsets in the table hold only for a text of this length, above all 39 for the
    // terminating NUL and 40 for the first place beyond it.
    ASSERT_EQ(39u, text.size());
    for (const Case& c : cases) {
        char* name = nullptr;
        int name_length = -1;
        EXPECT_EQ(c.line, p.LineNumber(p.Text() + c.offset, name, name_length)) << c.offset;
        EXPECT_EQ(c.name, std::string(name, name_length)) << c.offset;
    }
    char* name = nullptr;
    int name_length = -1;
    EXPECT_EQ(0u, p.LineNumber(nullptr, name, name_length));
    EXPECT_EQ("unknown", std::string(name, name_length));
}

TEST(Program, LineNumberWithMarkerAtOffsetZero)
{
    struct Case {
        std::string text;
        unsigned line;
        std::string name;
    } cases[] = {
        {"# 5 \"g.c\"\nq", 5, "\"g.c\""},
        {"# 5 \"g\"\nq", 5, "src"},
        {"#pragma once\nq", 2, "src"},
        {"# 5 \"g.c\"\n# 9\n\nq", 10, "\"g.c\""},
    };
    for (const Case& c : cases) {
        TextProgram p(c.text, "src");
        char* name = nullptr;
        int name_length = -1;
        // The last character of each text is the q.
        EXPECT_EQ(c.line, p.LineNumber(p.Text() + c.text.size() - 1, name, name_length)) << c.text;
        EXPECT_EQ(c.name, std::string(name, name_length)) << c.text;
    }
}

TEST(Program, CharacterAccess)
{
    TextProgram p("ab");
    EXPECT_EQ('a', p.Get());
    EXPECT_EQ('b', p.Get());
    EXPECT_EQ('\0', p.Get());
    // At the end Get keeps returning NUL without moving on. The position stays 2, so the single
    // Unget below leads back to b.
    EXPECT_EQ('\0', p.Get());
    EXPECT_EQ(2u, p.GetCurPos());
    p.Unget();
    EXPECT_EQ('b', p.Get());
    p.Rewind(1);
    EXPECT_EQ('b', p.Get());
    p.Rewind();
    EXPECT_EQ('a', p.Ref(0));
    EXPECT_EQ(0u, p.GetCurPos());
    // Set changes the buffer itself without moving the position, so the next Get from offset 0
    // returns the new character.
    p.Set('z', 0);
    EXPECT_EQ('z', p.Get());
    EXPECT_STREQ("b", p.Read(1));
    EXPECT_EQ(2u, p.GetSize());
}

TEST(Program, WriteAppliesReplacementsWithLineMarkers)
{
    // Offsets into the text, with end just behind the last replaced character. Equal offsets make
    // an insertion.
    struct Edit {
        unsigned start;
        unsigned end;
        const char* text;
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<Edit> edits;
        std::string expected;
    } cases[] = {
        {"no replacements: the text and the closing marker",
         "a\nb\nc\n", {}, "a\nb\nc\n\n# 6 \"o\"\n"},
        {"no final newline",
         "a", {}, "a\n# 3 \"o\"\n"},
        {"a replaced token inside a marked file",
         "# 1 \"a.cc\"\nint x;\nint y;\n", {{15, 16, "z"}},
         "# 1 \"a.cc\"\nint \n# 4 \"o\"\nz\n# 1 \"a.cc\"\n;\nint y;\n\n# 10 \"o\"\n"},
        {"an insertion at offset 0 has no newline before its marker",
         "a;\n", {{0, 0, "X"}},
         "# 2 \"o\"\nX\n# 1 \"unknown\"\na;\n\n# 7 \"o\"\n"},
        {"two insertions at one position, in the order recorded",
         "a b\n", {{2, 2, "P"}, {2, 2, "Q"}},
         "a \n# 3 \"o\"\nP\nQ\n# 1 \"unknown\"\nb\n\n# 9 \"o\"\n"},
        {"a third record at that position starts a block of its own",
         "a b\n", {{2, 2, "P"}, {2, 2, "Q"}, {2, 2, "R"}},
         "a \n# 3 \"o\"\nP\nQ\n# 1 \"unknown\"\n\n# 8 \"o\"\nR\n# 1 \"unknown\"\nb\n\n# 13 \"o\"\n"},
        {"a replacement starting inside the previous one joins its block",
         "abcdef\n", {{1, 4, "X"}, {2, 5, "Y"}},
         "a\n# 3 \"o\"\nX\nY\n# 1 \"unknown\"\nf\n\n# 9 \"o\"\n"},
        {"a record recorded first but starting later is written later",
         "abcdef\n", {{4, 5, "Y"}, {1, 2, "X"}},
         "a\n# 3 \"o\"\nX\n# 1 \"unknown\"\ncd\n# 7 \"o\"\nY\n# 1 \"unknown\"\nf\n\n# 12 \"o\"\n"},
        {"markers inside a skipped range set the returning line and file",
         "a\n# 7 \"b.h\"\nc\nd\n", {{0, 14, "X"}},
         "# 2 \"o\"\nX\n# 8 \"b.h\"\nd\n\n# 7 \"o\"\n"},
        {"markers in the copied text are followed",
         "a\n# 7 \"b.h\"\nc\nd e\n", {{16, 17, "X"}},
         "a\n# 7 \"b.h\"\nc\nd \n# 6 \"o\"\nX\n# 8 \"b.h\"\n\n\n# 11 \"o\"\n"},
        {"newlines inside new text are counted",
         "a b\nc\n", {{2, 3, "p\nq"}},
         "a \n# 3 \"o\"\np\nq\n# 1 \"unknown\"\n\nc\n\n# 10 \"o\"\n"},
        {"a replacement at the end of the text",
         "ab", {{2, 2, "Z"}},
         "ab\n# 3 \"o\"\nZ\n# 1 \"unknown\"\n\n# 7 \"o\"\n"},
    };
    for (const Case& c : cases) {
        TextProgram p(c.text);
        // The edits are recorded in table order, which decides between records at the same
        // position; otherwise the earlier position is written first.
        for (const Edit& e : c.edits)
            p.Replace(p.Text() + e.start, p.Text() + e.end, Gen(e.text));
        std::string written = Written(p);
        EXPECT_EQ(c.expected, written) << c.what;
        // Counts the lines independently of the expected texts, so a wrong number in the table
        // would show up too.
        ExpectOutputMarkersTrue(written, "o");
    }
}

TEST(Program, WriteStopsAtANulInTheText)
{
    struct Case {
        const char* what;
        std::string text;
        unsigned start, end;  // a replacement by "X" when end > 0
        std::string expected;
    } cases[] = {
        {"no replacement", std::string("ab\0cd\n", 6), 0, 0, "ab\n# 3 \"o\"\n"},
        {"a replacement behind the NUL is written at the NUL", std::string("a\nb\0cd\n", 8), 5, 6,
         "a\nb\n# 4 \"o\"\nX\n# 2 \"unknown\"\n\n# 8 \"o\"\n"},
        {"a replaced range across the NUL skips only to the NUL", std::string("a\nbc\0d\ne\n", 10), 3, 8,
         "a\nb\n# 4 \"o\"\nX\n# 2 \"unknown\"\n\n# 8 \"o\"\n"},
    };
    for (const Case& c : cases) {
        TextProgram p(c.text);
        if (c.end > 0)
            p.Replace(p.Text() + c.start, p.Text() + c.end, Gen("X"));
        EXPECT_EQ(c.expected, Written(p)) << c.what;
    }
}

// A long text goes out unchanged, and the line markers it holds still decide
// the lines named by the markers around a late replacement.
TEST(Program, WriteCopiesLongTextsWhole)
{
    std::string text;
    // Every thousandth line is a marker, 20 in all, and the others are declarations, so the text
    // has exactly 20000 lines.
    for (int i = 0; i < 20000; ++i)
        text += (i % 1000 == 0 ? "# " + std::to_string(i) + " \"f.h\"\n" : "int v" + std::to_string(i) + ";\n");
    std::string tail = "int last;\n";
    TextProgram p(text + tail);
    // Skips "int " to reach the word last, whose four characters are replaced.
    unsigned at = static_cast<unsigned>(text.size()) + 4;
    p.Replace(p.Text() + at, p.Text() + at + 4, Gen("z"));
    std::string written = Written(p);
    // Ends the test on a difference, because the substr below needs a written text at least as
    // long as the copied one.
    ASSERT_EQ(0u, written.compare(0, text.size(), text));
    // The last marker, "# 19000", precedes 999 more lines.
    EXPECT_EQ("int \n# 20003 \"o\"\nz\n# 19999 \"f.h\"\n;\n\n# 20008 \"o\"\n",
              written.substr(text.size()));
    ExpectOutputMarkersTrue(written, "o");
}

TEST(Program, ReplaceIgnoresPositionsOutsideTheText)
{
    TextProgram p("abc\n");
    char elsewhere[] = "xyz";
    // Five calls that must record nothing: a null start, a null end, a range in another buffer, an
    // end before its start, and an end beyond the four characters of the text.
    p.Replace(nullptr, p.Text() + 1, Gen("A"));
    p.Replace(p.Text(), nullptr, Gen("B"));
    p.Replace(elsewhere, elsewhere + 1, Gen("C"));
    p.Replace(p.Text() + 3, p.Text() + 1, Gen("D"));
    p.Replace(p.Text() + 1, p.Text() + 9, Gen("E"));
    // The node to insert around has no source position, so there is no place for F or G. In the
    // call after it the node is in the source, but there is nothing to insert.
    p.Insert(Gen("generated"), Gen("F"), Gen("G"));
    p.Insert(new Leaf(p.Text() + 1, 1), nullptr, nullptr);
    EXPECT_EQ("abc\n\n# 4 \"o\"\n", Written(p));
}

TEST(Program, InsertAndSubstUseTheOuterLeaves)
{
    TextProgram p("int x = 1;\n");
    // The tree [int [[x = 1]] ;] with leaves at the offsets of their words: x at 4, = at 6, 1 at 8
    // and the semicolon at 9.
    Ptree* decl = List({new Leaf(p.At(0), 3), List({List({new Leaf(p.At(4), 1), new Leaf(p.At(6), 1),
                                                          new Leaf(p.At(8), 1)})}),
                        new Leaf(p.At(9), 1)});
    // The first text goes before the leftmost leaf, at offset 0, and the second behind the
    // rightmost, at offset 10, however deep the list is nested.
    p.Insert(decl, Gen("/*b*/"), Gen("/*a*/"));
    p.Subst(Gen("2"), decl->Cadr()->Car()->Cddr()->Car());
    EXPECT_EQ("# 2 \"o\"\n/*b*/\n# 1 \"unknown\"\nint x = \n# 6 \"o\"\n2\n# 1 \"unknown\"\n;\n"
              "# 10 \"o\"\n/*a*/\n# 1 \"unknown\"\n\n\n# 15 \"o\"\n",
              Written(p));
}

namespace {

// The declaration "int x = 1;" as the parser would give it:
// [int [[x = 1]] ;] with leaves pointing into the buffer.
struct Declaration {
    // Must stay the first member: members are initialized in the order of their declaration, and
    // the leaves below take their addresses from this buffer.
    TextProgram program{"int x = 1;\n"};
    Ptree* type = new Leaf(program.At(0), 3);
    Ptree* name = new Leaf(program.At(4), 1);
    Ptree* assign = new Leaf(program.At(6), 1);
    Ptree* init = new Leaf(program.At(8), 1);
    Ptree* semicolon = new Leaf(program.At(9), 1);
    Ptree* declarator = List({name, assign, init});
    Ptree* declarators = List({declarator});
    Ptree* tree = new NonLeaf(type, new NonLeaf(declarators, new NonLeaf(semicolon, nullptr)));

    // A copy of the tree with the initializer replaced, sharing the rest.
    Ptree* WithInit(Ptree* value)
    {
        // The cells on the way to the initializer are new, but they hold the original leaves, and
        // the end of the list is the original cell. A comparison finds the initializer as the only
        // difference.
        return new NonLeaf(type, new NonLeaf(List({List({name, assign, value})}), tree->Cddr()));
    }
};

}  // namespace

TEST(Program, MinimumSubst)
{
    struct Case {
        const char* what;
        // A plain function pointer, which a lambda without captures converts to only if its return
        // type is exactly Ptree*; hence the casts in the rows that return a NonLeaf or KindNode.
        Ptree* (*rebuild)(Declaration& d);
        std::string expected;
    } cases[] = {
        {"the original node itself records nothing",
         [](Declaration& d) { return d.tree; },
         "int x = 1;\n\n# 4 \"o\"\n"},
        {"one changed leaf deep inside is replaced alone",
         [](Declaration& d) { return d.WithInit(Gen("2")); },
         "int x = \n# 3 \"o\"\n2\n# 1 \"unknown\"\n;\n\n# 8 \"o\"\n"},
        {"an expression statement is replaced as a whole",
         [](Declaration& d) {
             Ptree* copy = d.WithInit(Gen("2"));
             // With the kind of an expression statement, the one changed leaf no longer goes out
             // alone. The whole statement is written anew, led by a marker for the source line it
             // comes from.
             return static_cast<Ptree*>(new KindNode(ExprStatementKind, copy->Car(), copy->Cdr()));
         },
         "# 2 \"o\"\n# 1 \"unknown\"\nint x = 2;\n# 1 \"unknown\"\n\n\n# 8 \"o\"\n"},
        {"a typedef is replaced as a whole, even when unchanged inside",
         [](Declaration& d) {
             // All elements are the original nodes, so a comparison would find no difference; the
             // kind alone causes the replacement.
             return static_cast<Ptree*>(new KindNode(TypedefKind, d.tree->Car(), d.tree->Cdr()));
         },
         "# 2 \"o\"\n# 1 \"unknown\"\nint x = 1;\n# 1 \"unknown\"\n\n\n# 8 \"o\"\n"},
        {"a new first element is one insertion before the list",
         [](Declaration& d) { return static_cast<Ptree*>(new NonLeaf(Gen("static"), d.tree)); },
         "# 2 \"o\"\nstatic\n# 1 \"unknown\"\nint x = 1;\n\n# 7 \"o\"\n"},
        {"an element put in front of the first element is inserted before it",
         [](Declaration& d) {
             // Here the cell that holds the type is new as well, so the old list has to be
             // recognized by its first element. In the row above, the original list itself was the
             // tail.
             return static_cast<Ptree*>(new NonLeaf(Gen("const"), new NonLeaf(d.type, d.tree->Cdr())));
         },
         "# 2 \"o\"\nconst\n# 1 \"unknown\"\nint x = 1;\n\n# 7 \"o\"\n"},
        {"and the rest after it is compared as well",
         [](Declaration& d) {
             // Leads to two separate records: const in front of offset 0, and 2 in place of the
             // initializer.
             Ptree* copy = d.WithInit(Gen("2"));
             return static_cast<Ptree*>(new NonLeaf(Gen("const"), new NonLeaf(d.type, copy->Cdr())));
         },
         "# 2 \"o\"\nconst\n# 1 \"unknown\"\nint x = \n# 6 \"o\"\n2\n# 1 \"unknown\"\n;\n\n# 11 \"o\"\n"},
        {"a new last element is inserted after the old last one",
         [](Declaration& d) {
             // All cells are new, but the first three elements are the original ones. What is left
             // when the old list ends goes in behind the semicolon.
             return List({d.type, d.declarators, d.semicolon, Gen("int y;")});
         },
         "int x = 1;\n# 3 \"o\"\nint y;\n# 1 \"unknown\"\n\n\n# 8 \"o\"\n"},
        {"a changed tail is substituted",
         [](Declaration& d) {
             // Nothing in the new tail is shared with the old one, so the source from x to the
             // semicolon is replaced in one piece and only int is kept.
             return static_cast<Ptree*>(new NonLeaf(d.type, List({Gen("y"), Gen(";")})));
         },
         "int \n# 3 \"o\"\ny ;\n# 1 \"unknown\"\n\n\n# 8 \"o\"\n"},
        {"a different leaf replaces the whole tree",
         [](Declaration&) { return Gen("int z;"); },
         "# 2 \"o\"\nint z;\n# 1 \"unknown\"\n\n\n# 7 \"o\"\n"},
    };
    for (const Case& c : cases) {
        // Each row needs its own program, since records gather in it and would show up in the
        // output of later rows.
        Declaration d;
        d.program.MinimumSubst(c.rebuild(d), d.tree);
        std::string written = Written(d.program);
        EXPECT_EQ(c.expected, written) << c.what;
        ExpectOutputMarkersTrue(written, "o");
    }
}

TEST(Program, MinimumSubstInsertsWhereTheOldHeadIsNull)
{
    // [nil x ;] rebuilt as [y x ;]: y goes in before x.
    TextProgram p("x;\n");
    Ptree* x = new Leaf(p.At(0), 1);
    Ptree* semicolon = new Leaf(p.At(1), 1);
    Ptree* rest = List({x, semicolon});
    Ptree* old = new NonLeaf(nullptr, rest);
    // The old first element is null and covers no source text that could be replaced. The shared
    // rest starts with x at offset 0, which gives y its place.
    p.MinimumSubst(new NonLeaf(Gen("y"), rest), old);
    EXPECT_EQ("# 2 \"o\"\ny\n# 1 \"unknown\"\nx;\n\n# 7 \"o\"\n", Written(p));
}

// The comparison of a rebuilt list with its original walks along the list in
// a loop: a change in the last of 200,000 elements of a list (run on a small
// stack) records one replacement, exactly as for a short list.
TEST(Program, MinimumSubstOfALongList)
{
    const int n = 200000;
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "a,";
    TextProgram p(text + "\n");
    std::vector<Ptree*> leaves;
    // One leaf for each character, commas included, which makes 400,000 list elements.
    for (int i = 0; i < 2 * n; ++i)
        leaves.push_back(new Leaf(p.At(i), 1));
    Ptree* old = nullptr;
    Ptree* rebuilt = nullptr;
    for (int i = 2 * n - 1; i >= 0; --i) {
        old = new NonLeaf(leaves[i], old);
        // Index 2n - 2 is the last a. There rebuilt gets the new leaf and takes over the old cell
        // of the final comma, which is why old must be extended first. In front of it every cell
        // of rebuilt is new though its leaf is shared, so the comparison has to walk through the
        // whole list to find the change.
        rebuilt = new NonLeaf(i == 2 * n - 2 ? Gen("b") : leaves[i], i == 2 * n - 2 ? old->Cdr() : rebuilt);
    }
    ASSERT_TRUE(RunWithSmallStack([&] { p.MinimumSubst(rebuilt, old); }));
    // The source up to the last element, then that element replaced.
    std::string written = Written(p);
    const std::string prefix = text.substr(0, 2 * n - 2);
    // Guards the substr below, which needs a text longer than the unchanged part.
    ASSERT_GT(written.size(), prefix.size());
    EXPECT_TRUE(written.compare(0, prefix.size(), prefix) == 0);
    EXPECT_EQ("\n# 3 \"o\"\nb\n# 1 \"unknown\"\n,\n\n# 8 \"o\"\n", written.substr(prefix.size()));
}

TEST(ProgramFile, ReadsTheWholeFile)
{
    struct Case {
        std::string content;
        std::string text; // as far as the first NUL
    } cases[] = {
        {"int a;\nint b;\n", "int a;\nint b;\n"},
        {"", ""},
        {"no newline", "no newline"},
        {std::string("ab\0cd", 5), "ab"},
    };
    for (const Case& c : cases) {
        std::string path = WriteTempFile("programfile", c.content);
        std::ifstream in(path);
        ProgramFile p(in, "unknown");
        // The size counts every byte of the file, 5 for the row with a NUL inside, while the
        // checks on the text stop at that NUL and see only ab.
        EXPECT_EQ(c.content.size(), p.GetSize());
        EXPECT_STREQ(c.text.c_str(), p.Read(0));
        // A NUL follows the content even if the file is empty, so Read(0) gives a terminated
        // string.
        EXPECT_EQ('\0', p.Ref(p.GetSize()));
        std::string got;
        for (char ch = p.Get(); ch != '\0'; ch = p.Get())
            got += ch;
        EXPECT_EQ(c.text, got);
        char* name = nullptr;
        int name_length = 0;
        EXPECT_EQ(1u, p.LineNumber(const_cast<char*>(p.Read(0)), name, name_length));
        EXPECT_EQ("unknown", std::string(name, name_length));
        std::remove(path.c_str());
    }
}

TEST(ProgramFile, ReadsAStreamThatCannotSeek)
{
    int fds[2];
    // A pipe has no size to ask for and cannot be rewound, so the content has to be read through
    // to its end.
    ASSERT_EQ(0, pipe(fds));
    const std::string content = "# 3 \"p.c\"\nint a;\n";
    // Nothing reads from the pipe yet, so the content must fit into its buffer; these 17
    // characters do.
    ASSERT_EQ(static_cast<ssize_t>(content.size()), write(fds[1], content.data(), content.size()));
    // The reader meets the end of the input only when no writer is left. With this end open, the
    // constructor would wait for more.
    close(fds[1]);
    // Opens the pipe a second time by its descriptor's path, so fds[0] must stay open until then
    // and can be closed afterwards.
    std::ifstream in("/proc/self/fd/" + std::to_string(fds[0]));
    ASSERT_TRUE(in.is_open());
    ProgramFile p(in, "unknown");
    close(fds[0]);
    EXPECT_EQ(content.size(), p.GetSize());
    EXPECT_EQ(content, std::string(p.Read(0)));
}

TEST(ProgramFile, AStreamThatCannotBeReadIsFatal)
{
    // No file was ever opened on this stream, so there is nothing to read. The name in the message
    // comes from the constructor's second argument.
    std::ifstream closed;
    testing::internal::CaptureStderr();
    EXPECT_THROW(ProgramFile(closed, "x.ksc"), FatalErrorException);
    EXPECT_EQ("ksc: cannot read the source file: x.ksc\n\n", testing::internal::GetCapturedStderr());
}

TEST(ProgramFromStdin, ReadsLazilyAndKeepsReturningNulAtTheEnd)
{
    RedirectStdin("a\nb");
    ProgramFromStdin p;
    // Nothing is read before the first Get, and the size grows with the characters taken in so
    // far.
    EXPECT_EQ(0u, p.GetSize());
    EXPECT_EQ('a', p.Get());
    EXPECT_EQ(1u, p.GetSize());
    EXPECT_EQ('\n', p.Get());
    EXPECT_EQ('b', p.Get());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ('\0', p.Get());
    // Three characters and the NUL, which is stored once although Get returned it four times.
    EXPECT_EQ(4u, p.GetSize()); // the end was read once

    // Going back reads nothing more.
    p.Rewind(0);
    EXPECT_EQ('a', p.Get());
    // The characters now come from the buffer, so the size stays the same.
    EXPECT_EQ(4u, p.GetSize());

    char* name = nullptr;
    int name_length = 0;
    EXPECT_EQ(2u, p.LineNumber(const_cast<char*>(p.Read(2)), name, name_length));
    EXPECT_EQ("stdin", std::string(name, name_length));

    p.Replace(const_cast<char*>(p.Read(2)), const_cast<char*>(p.Read(3)), Gen("c"));
    EXPECT_EQ("a\n# 3 \"stdout\"\nc\n# 2 \"stdin\"\n\n# 7 \"stdout\"\n", Written(p, "stdout"));
}

TEST(ProgramFromStdin, AFullBufferEndsTheProcess)
{
    const int capacity = ProgramFromStdin::BufferSize;
    EXPECT_EQ(0x100000, capacity);
    // The buffer has room for capacity characters, the NUL included, and a Get that finds it full
    // ends the process. In the third row the text and the NUL fill it, so the next call fails even
    // though the end was already reached. In the last row one place stays free, and Get can return
    // NUL again and again.
    struct Case {
        int length;    // characters on the standard input
        int gets;      // calls that must return normally
        int exit_code; // of the next call, or 0 if it returns too
    } cases[] = {
        {capacity, capacity, 1},          // the buffer is full of text
        {capacity + 10, capacity, 1},
        {capacity - 1, capacity, 1},      // text and the NUL fill it exactly
        {capacity - 2, capacity + 5, 0},  // there is room for the NUL
    };
    for (const Case& c : cases) {
        // Each row runs in a child process, because a full buffer ends it. Exit code 3 stands for
        // a wrong character and cannot be confused with 1 for the full buffer or 0 for a normal
        // end; the last Get decides between those two.
        EXPECT_EXIT(
            {
                RedirectStdin(std::string(c.length, 'x'));
                ProgramFromStdin p;
                for (int i = 0; i < c.gets; ++i)
                    if (p.Get() != (i < c.length ? 'x' : '\0'))
                        std::exit(3);
                p.Get();
                std::exit(0);
            },
            testing::ExitedWithCode(c.exit_code),
            c.exit_code == 1 ? "^ProgramFromStdin: sorry, out of memory\n$" : "")
            << c.length;
    }
}
