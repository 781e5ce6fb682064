/*
 * Checks the tree nodes themselves: their bracketed debug print, the plain source text they give
 * back, their kinds, who owns a leaf's text, cell access and the dispatch to walker operations.
 * Most tests build small trees with the helpers of PtreeTestSupport.h, and many run a table of
 * rows whose name is streamed into the failure message. Diagnostics go to standard error, so a
 * test that expects one opens a CerrCapture before the call and reads its text afterwards. A fatal
 * diagnostic also surfaces as a FatalErrorException.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "PtreeTestSupport.h"
#include "parser/Encoding.h"
#include "parser/ErrorLog.h"
#include "parser/PtreeDeclarator.h"
#include "parser/Token.h"
#include "CerrCapture.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The operations below accept a null this; calling them through a null
// pointer is what the tests check, so the sanitizer's null-call check is
// switched off for these helpers, and the pointer goes through a volatile
// copy so that the compiler does not see the constant null.
__attribute__((no_sanitize("undefined"))) std::string DisplayOf(Ptree* volatile p)
{
    std::ostringstream os;
    p->Display(os);
    return os.str();
}

__attribute__((no_sanitize("undefined"))) int WriteOf(Ptree* volatile p, std::string& out)
{
    // Write is called without an indent, so the node supplies its own starting value. The text in
    // out is replaced and not appended to, which lets one string serve several calls.
    std::ostringstream os;
    int n = p->Write(os);
    out = os.str();
    return n;
}

__attribute__((no_sanitize("undefined"))) char* ToStringOf(Ptree* volatile p) { return p->ToString(); }

__attribute__((no_sanitize("undefined"))) bool IsAOf(Ptree* volatile p, int kind) { return p->IsA(kind); }

// A list nested n levels deep around the leaf x: [[[...x...]]].
Ptree* Nested(int n)
{
    Ptree* p = L("x");
    // Each turn wraps the tree so far in a list of one element, so Nested(0) is the bare leaf and
    // Nested(2) prints as [[x]].
    for (int i = 0; i < n; ++i)
        p = Lst(p);
    return p;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search goes on one character after the start of the last hit, not after its end, so
    // overlapping hits count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(PtreePrint, BracketedForms)
{
    struct Case {
        const char* name;
        Ptree* tree;
        const char* printed;
    };
    // The print uses brackets for lists, 0 for null and @ before an improper tail. A leaf that is
    // exactly @ or starts with a bracket gets a backslash, while @a stays bare. A duplicated leaf
    // stands in backquotes with each bracket escaped, except that a lone @ prints as \@ without
    // quotes.
    const Case cases[] = {
        {"plain list", Lst(L("int"), L("x"), L(";")), "[int x ;]"},
        {"null element and improper tail", Cell(L("a"), Cell(nullptr, L("b"))), "[a 0 @ b]"},
        {"only element null", Lst(nullptr), "[0]"},
        {"nested lists", Lst(Lst(L("a"), L("b")), Lst(nullptr)), "[[a b] [0]]"},
        {"empty leaf prints nothing", Lst(L(""), L("b")), "[ b]"},
        {"at sign leaf", L("@"), "\\@"},
        {"at sign duplicated leaf", Dup("@"), "\\@"},
        {"leaf escapes only its first bracket", L("[x]"), "\\[x]"},
        {"leaf starting with closing bracket", L("]x["), "\\]x["},
        {"at sign inside longer leaf", L("@a"), "@a"},
        {"duplicated leaf quotes and escapes every bracket", Dup("[x]"), "`\\[x\\]`"},
        {"duplicated leaf with brackets inside", Dup("a[1]"), "`a\\[1\\]`"},
        {"empty duplicated leaf", Dup(""), "``"},
        {"duplicated leaf inside a list", Lst(Dup("return "), L("x")), "[`return ` x]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.printed, Bracketed(c.tree)) << c.name;
}

TEST(PtreePrint, DepthIsCutAtThirtyTwoLevels)
{
    // 32 brackets are printed, then the marker in place of the deeper lists.
    const std::string text = Bracketed(Nested(40));
    // The lists that were opened are still closed after the marker, so the brackets balance even
    // in a cut print.
    EXPECT_EQ(std::string(32, '[') + " ** too many nestings ** " + std::string(32, ']'), text);

    // A list of exactly 32 levels is printed in full.
    EXPECT_EQ(std::string(32, '[') + "x" + std::string(32, ']'), Bracketed(Nested(32)));

    // Every cut subtree gets its own marker.
    Ptree* deep = Nested(31);
    // The two outer lists are levels 1 and 2, so the 31 levels of deep reach level 33, one past
    // the limit. Both elements are the same node, which shows that the marker belongs to the place
    // in the print and not to the node.
    const std::string two = Bracketed(Lst(Lst(deep, deep)));
    EXPECT_EQ(2, Count(two, "** too many nestings **"));
}

TEST(PtreeDisplay, NullAndTrees)
{
    // A null tree shows as 0, just as a null element does inside a list, and the newline follows
    // here too.
    EXPECT_EQ("0\n", DisplayOf(nullptr));
    EXPECT_EQ("a\n", DisplayOf(L("a")));
    EXPECT_EQ("[a `b`]\n", DisplayOf(Lst(L("a"), Dup("b"))));
}

TEST(PtreeDisplay, WithoutStreamWritesToStandardError)
{
    CerrCapture capture;
    Lst(L("a"), L("b"))->Display();
    EXPECT_EQ("[a b]\n", capture.Text());
}

TEST(PtreeDisplay, Display2WarnsOnceAndDisplays)
{
    // One capture spans both calls and must hold the notice exactly once, although the nodes and
    // streams differ. An earlier Display2 call in the same process would already have used the
    // notice up.
    CerrCapture capture;
    std::ostringstream first, second;
    L("a")->Display2(first);
    L("b")->Display2(second);
    EXPECT_EQ("a\n", first.str());
    EXPECT_EQ("b\n", second.str());
    EXPECT_EQ("kestrum-depreciation: Ptree::Display2(ostream& os) is deprecated,\n"
              "kestrum-depreciation: use p->Display(os)\n",
              capture.Text());
}

TEST(PtreePrintOn, PlainSourceForm)
{
    struct Case {
        const char* name;
        Ptree* tree;
        const char* text;
    };
    const Case cases[] = {
        {"leaf text unchanged", L("[x]"), "[x]"},
        {"elements separated by one space", Lst(L("int"), L("x"), L(";")), "int x ;"},
        {"null element keeps both spaces", Lst(L("a"), nullptr, L("b")), "a  b"},
        {"only element null writes nothing", Lst(nullptr), ""},
        {"nested lists flattened", Lst(Lst(L("f"), L("(")), Dup(")")), "f ( )"},
        {"multi-line leaf unchanged", L("a\nb"), "a\nb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, SourceText(c.tree)) << c.name;
        // ToString returns a char*, so the characters are compared with EXPECT_STREQ; EXPECT_EQ
        // would compare two addresses.
        EXPECT_STREQ(c.text, ToStringOf(c.tree)) << c.name;
    }
}

// Null gives a null pointer and not an empty string, so a caller has to test the result before
// reading it as text.
TEST(PtreePrintOn, ToStringOfNullIsNull) { EXPECT_EQ(nullptr, ToStringOf(nullptr)); }

TEST(PtreePrintOn, ImproperListIsFatal)
{
    CerrCapture capture;
    std::ostringstream os;
    // A leaf in tail position ends PrintOn with an exception, whereas Write on the same shape only
    // warns and returns.
    EXPECT_THROW(Cell(L("a"), L("b"))->PrintOn(os), FatalErrorException);
    EXPECT_NE(std::string::npos, capture.Text().find("ksc: MOP error: in NonLeaf::PrintOn(), not list"));
}

TEST(PtreeWrite, IndentsContinuationLinesAndCountsNewlines)
{
    struct Case {
        const char* name;
        Ptree* tree;
        int indent;
        const char* text;
        int newlines;
    };
    // After each newline Write puts four spaces per indent level, so indent 2 gives eight; the
    // first line gets none. A leaf ending in a newline is still followed by the indent of the next
    // line. The result is the number of newlines: 1 + 0 + 2 = 3 for the list.
    const Case cases[] = {
        {"leaf without newline", L("abc"), 3, "abc", 0},
        {"leaf with newline at indent 2", L("a\nb"), 2, "a\n        b", 1},
        {"leaf ending in newline", L("// c\n"), 1, "// c\n    ", 1},
        {"list sums its elements", Lst(L("a\nb"), nullptr, L("c\n\nd")), 0, "a\nb  c\n\nd", 3},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        EXPECT_EQ(c.newlines, c.tree->Write(os, c.indent)) << c.name;
        EXPECT_EQ(c.text, os.str()) << c.name;
    }
}

TEST(PtreeWrite, WithoutIndentStartsAtZeroAndAcceptsNull)
{
    std::string out;
    EXPECT_EQ(0, WriteOf(nullptr, out));
    EXPECT_EQ("", out);
    // Any starting indent other than zero would put spaces between the newline and y, so the exact
    // text below fixes the default.
    EXPECT_EQ(1, WriteOf(Lst(L("x\ny")), out));
    EXPECT_EQ("x\ny", out);
}

TEST(PtreeWrite, ImproperListWarnsAndReturnsPartialCount)
{
    CerrCapture capture;
    std::ostringstream os;
    // The head is written and counted before the leaf tail is noticed, so the a and its newline
    // are out already; the tail adds neither text nor count.
    EXPECT_EQ(1, Cell(L("a\n"), L("b\n"))->Write(os, 0));
    EXPECT_EQ("a\n", os.str());
    EXPECT_NE(std::string::npos, capture.Text().find("ksc: MOP warning: in NonLeaf::Write(), not list"));
}

TEST(PtreeKinds, LeavesAndTheirKinds)
{
    char text[] = "this";
    // One token of kind THIS feeds all the token-built leaves, yet each row expects the kind of
    // its class, so the answer cannot come from the token.
    Token tk = {text, 4, THIS};
    struct Case {
        const char* name;
        Ptree* node;
        int kind;
        bool leaf;
    };
    const Case cases[] = {
        {"Leaf", L("x"), UnknownToken, true},
        {"DupLeaf", Dup("x"), UnknownToken, true},
        {"LeafName", new LeafName(tk), UnknownToken, true},
        {"LeafReserved", new LeafReserved(tk), UnknownToken, true},
        {"LeafThis", new LeafThis(tk), THIS, true},
        {"NonLeaf", Lst(L("x")), UnknownToken, false},
        {"LeafAUTO", new LeafAUTO(tk), AUTO, true},
        {"LeafBOOLEAN", new LeafBOOLEAN(tk), BOOLEAN, true},
        {"LeafCHAR", new LeafCHAR(tk), CHAR, true},
        {"LeafWCHAR", new LeafWCHAR(tk), WCHAR, true},
        {"LeafCONST", new LeafCONST(tk), CONST, true},
        {"LeafDOUBLE", new LeafDOUBLE(tk), DOUBLE, true},
        {"LeafEXTERN", new LeafEXTERN(tk), EXTERN, true},
        {"LeafFLOAT", new LeafFLOAT(tk), FLOAT, true},
        {"LeafFRIEND", new LeafFRIEND(tk), FRIEND, true},
        {"LeafINLINE", new LeafINLINE(tk), INLINE, true},
        {"LeafINT", new LeafINT(tk), INT, true},
        {"LeafLONG", new LeafLONG(tk), LONG, true},
        {"LeafMUTABLE", new LeafMUTABLE(tk), MUTABLE, true},
        {"LeafNAMESPACE", new LeafNAMESPACE(tk), NAMESPACE, true},
        {"LeafPRIVATE", new LeafPRIVATE(tk), PRIVATE, true},
        {"LeafPROTECTED", new LeafPROTECTED(tk), PROTECTED, true},
        {"LeafPUBLIC", new LeafPUBLIC(tk), PUBLIC, true},
        {"LeafREGISTER", new LeafREGISTER(tk), REGISTER, true},
        {"LeafSHORT", new LeafSHORT(tk), SHORT, true},
        {"LeafSIGNED", new LeafSIGNED(tk), SIGNED, true},
        {"LeafSTATIC", new LeafSTATIC(tk), STATIC, true},
        {"LeafUNSIGNED", new LeafUNSIGNED(tk), UNSIGNED, true},
        {"LeafUSING", new LeafUSING(tk), USING, true},
        {"LeafVIRTUAL", new LeafVIRTUAL(tk), VIRTUAL, true},
        {"LeafVOID", new LeafVOID(tk), VOID, true},
        {"LeafVOLATILE", new LeafVOLATILE(tk), VOLATILE, true},
        {"LeafUserKeyword2", new LeafUserKeyword2(tk), UserKeyword2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, c.node->What()) << c.name;
        EXPECT_TRUE(c.node->IsA(c.kind)) << c.name;
        // The next number up serves as a kind the node does not have, which catches an IsA that
        // says yes to everything.
        EXPECT_FALSE(c.node->IsA(c.kind + 1)) << c.name;
        EXPECT_EQ(c.leaf, c.node->IsLeaf()) << c.name;
        // These leaves and cells carry no encoding and answer null, so code that reads one must
        // check first.
        EXPECT_EQ(nullptr, c.node->GetEncodedType()) << c.name;
        EXPECT_EQ(nullptr, c.node->GetEncodedName()) << c.name;
    }
    // Null has no kind at all: even UnknownToken, which plain leaves and lists answer, is denied.
    EXPECT_FALSE(IsAOf(nullptr, UnknownToken));
}

TEST(PtreeKinds, KeywordLeafFromTextKeepsTheText)
{
    char text[] = "unsigned int";
    LeafUNSIGNED leaf(text, 8);
    // Equal pointers show that the leaf borrows the buffer, which therefore has to outlive it. The
    // length of 8 cuts "unsigned int" after its first word.
    EXPECT_EQ(text, leaf.GetPosition());
    EXPECT_EQ(8, leaf.GetLength());
    EXPECT_EQ("unsigned", SourceText(&leaf));
}

TEST(PtreeLeaves, TokenGivesPositionAndLength)
{
    char text[] = "abcdef";
    // Offset 2 and length 3 pick cde out of abcdef. No terminator follows the slice, so only the
    // length ends it.
    Token tk = {text + 2, 3, Identifier};
    LeafName name(tk);
    EXPECT_EQ(text + 2, name.GetPosition());
    EXPECT_EQ(3, name.GetLength());
    EXPECT_EQ("cde", SourceText(&name));
}

TEST(PtreeLeaves, DupLeafOwnsItsCopy)
{
    char one[] = "ab";
    char two[] = "cde";
    DupLeaf single(one, 2);
    DupLeaf joined(one, 2, two, 3);
    // The sources are overwritten after both leaves exist, so an X or Y in the text below would
    // mean that a leaf still points into them. The joined leaf holds 2 + 3 = 5 characters.
    one[0] = 'X';
    two[0] = 'Y';
    EXPECT_NE(one, single.GetPosition());
    EXPECT_EQ("ab", SourceText(&single));
    EXPECT_EQ(5, joined.GetLength());
    EXPECT_EQ("abcde", SourceText(&joined));
}

TEST(PtreeCells, AccessorsAndInPlaceUpdate)
{
    Ptree* a = L("a");
    Ptree* b = L("b");
    Ptree* c = L("c");
    Ptree* list = Lst(a, b, c);
    EXPECT_EQ(a, list->Car());
    EXPECT_EQ(b, list->Cadr());
    EXPECT_EQ(c, list->Cddr()->Car());
    EXPECT_EQ(nullptr, list->Cddr()->Cdr());
    // Both updates happen in the existing cells, so the same list pointer prints the new form: c
    // replaces a, and the cut after the second cell drops the third.
    list->SetCar(c);
    list->Cdr()->SetCdr(nullptr);
    EXPECT_EQ("[c b]", Bracketed(list));
}

TEST(PtreeDispatch, LeavesReachTheirWalkerOperations)
{
    char text[] = "this";
    Token tk = {text, 4, THIS};
    struct Case {
        Ptree* node;
        const char* translate;
        const char* type;
    };
    // Of these nodes only the name leaf and the this leaf reach operations of their own; the
    // keyword leaf and the list fall back to the general pair.
    const Case cases[] = {
        {L("x"), "TranslatePtree", "TypeofPtree"},
        {Dup("x"), "TranslatePtree", "TypeofPtree"},
        {Lst(L("x")), "TranslatePtree", "TypeofPtree"},
        {new LeafName(tk), "TranslateVariable", "TypeofVariable"},
        {new LeafThis(tk), "TranslateThis", "TypeofThis"},
        {new LeafINT(tk), "TranslatePtree", "TypeofPtree"},
    };
    for (const Case& c : cases) {
        // A new walker for each row keeps a name recorded by the row before from satisfying the
        // checks.
        CallRecordingWalker w;
        EXPECT_EQ(w.result, c.node->Translate(&w));
        EXPECT_EQ(c.translate, w.called);
        EXPECT_EQ(c.node, w.node);
        // The walker's own address stands in for a TypeInfo. The recorder stores only that address
        // and reads nothing through it, and it is easy to recognise in the last check.
        TypeInfo* t = reinterpret_cast<TypeInfo*>(&w);
        c.node->Typeof(&w, *t);
        EXPECT_EQ(c.type, w.called);
        EXPECT_EQ(c.node, w.node);
        EXPECT_EQ(t, w.typeArg);
    }
}

TEST(PtreePrint, WithEncodingsShowsTypeAndName)
{
    Encoding type;
    type.Append('i');
    Encoding name;
    name.AppendWithLen("xy", 2);
    auto* both = new PtreeDeclarator(Lst(L("xy")), type.Get(), name.Get(), L("xy"));
    auto* typeOnly = new PtreeDeclarator(Lst(L("*"), L("p")), type.Get());
    struct Case {
        // Lst returns a Ptree*, so the last row casts down; this holds because a list with at
        // least one element is a NonLeaf made by Cell.
        NonLeaf* node;
        const char* printed;
    };
    // The type encoding follows # and the name encoding follows @, both ahead of the bracketed
    // tree; a missing encoding leaves out its mark as well. AppendWithLen("xy", 2) shows as 2xy,
    // length first.
    const Case cases[] = {
        {both, "#i@2xy[xy]"},
        {typeOnly, "#i[* p]"},
        {static_cast<NonLeaf*>(Lst(L("a"))), "[a]"},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        c.node->PrintWithEncodeds(os, 0, 0);
        EXPECT_EQ(c.printed, os.str());
    }
}
