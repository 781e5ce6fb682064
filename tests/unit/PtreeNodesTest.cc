/*
 * Checks the typed tree nodes: their kind numbers, which walker method each calls for Translate
 * and Typeof, the encodings and comments they carry, and how braces print and write. A table of
 * makers builds the nodes from the same four leaves, and a recording walker notes the method
 * called and its arguments. Later tests cover constructors that share cells with their list
 * argument, the layout and newline count of blocks, and the deprecated constructors, which warn on
 * cerr.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "PtreeTestSupport.h"
#include "parser/Encoding.h"
#include "parser/ErrorLog.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "CerrCapture.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// Builds an encoding from plain characters. Callers keep the pointer in nodes and read it after
// the local Encoding is gone, so the result of Get must outlive it.
char* Enc(const char* text)
{
    Encoding e;
    e.Append(text, static_cast<int>(std::strlen(text)));
    return e.Get();
}

// One row of the dispatch table. The maker gets a first element and a tail, and must build a node
// that reads as that element followed by the tail. The kind is written as a number, so a shift in
// the enumeration shows up as a failure.
struct NodeCase {
    const char* name;
    std::function<Ptree*(Ptree*, Ptree*)> make;
    int kind;
    const char* translate;
    const char* type;
};

// Covers classes with a constructor taking a head and a tail. The class name is also turned into a
// string to label failures.
#define NODE(CLASS, KIND, TRANSLATE, TYPE) \
    { #CLASS, [](Ptree* p, Ptree* q) -> Ptree* { return new CLASS(p, q); }, KIND, TRANSLATE, TYPE }
// These nodes have no typing method of their own, so Typeof is expected to reach the walker's
// general TypeofPtree.
#define STATEMENT(CLASS, KIND, TRANSLATE) NODE(CLASS, KIND, TRANSLATE, "TypeofPtree")
// Adjacent string literals join, so the suffix "Comma" gives both "TranslateComma" and
// "TypeofComma".
#define EXPRESSION(CLASS, KIND, SUFFIX) NODE(CLASS, KIND, "Translate" SUFFIX, "Typeof" SUFFIX)

// Rows written out in full are for constructors with other parameters. PtreeName takes a whole
// list, hence Cell(p, q), and PtreeEnumSpec takes only its head here, so Nconc attaches the tail
// afterwards.
const NodeCase kNodes[] = {
    {"PtreeDeclarator", [](Ptree* p, Ptree* q) -> Ptree* { return new PtreeDeclarator(p, q, nullptr, nullptr, nullptr); },
     400, "TranslatePtree", "TypeofPtree"},
    {"PtreeName", [](Ptree* p, Ptree* q) -> Ptree* { return new PtreeName(Cell(p, q), nullptr); }, 401,
     "TranslateVariable", "TypeofVariable"},
    {"PtreeFstyleCastExpr", [](Ptree* p, Ptree* q) -> Ptree* { return new PtreeFstyleCastExpr(nullptr, p, q); },
     402, "TranslateFstyleCast", "TypeofFstyleCast"},
    {"PtreeClassSpec", [](Ptree* p, Ptree* q) -> Ptree* { return new PtreeClassSpec(p, q, nullptr); }, 403,
     "TranslateClassSpec", "TypeofPtree"},
    {"PtreeEnumSpec", [](Ptree* p, Ptree* q) -> Ptree* { return PtreeUtil::Nconc(new PtreeEnumSpec(p), q); }, 404,
     "TranslateEnumSpec", "TypeofPtree"},
    STATEMENT(PtreeDeclaration, 405, "TranslateDeclaration"),
    STATEMENT(PtreeTypedef, 406, "TranslateTypedef"),
    STATEMENT(PtreeTemplateDecl, 407, "TranslateTemplateDecl"),
    STATEMENT(PtreeMetaclassDecl, 408, "TranslateMetaclassDecl"),
    STATEMENT(PtreeLinkageSpec, 409, "TranslateLinkageSpec"),
    STATEMENT(PtreeAccessSpec, 410, "TranslateAccessSpec"),
    STATEMENT(PtreeUserAccessSpec, 411, "TranslateUserAccessSpec"),
    STATEMENT(PtreeUserdefKeyword, 412, "TranslatePtree"),
    STATEMENT(PtreeExternTemplate, 413, "TranslateExternTemplate"),
    STATEMENT(PtreeAccessDecl, 414, "TranslateAccessDecl"),
    STATEMENT(PtreeNamespaceSpec, 415, "TranslateNamespaceSpec"),
    {"PtreeUsing",
     [](Ptree* p, Ptree* q) -> Ptree* {
         // The constructor wants separate elements, so the tail b, c, d is taken apart and handed
         // over around the null encoding. The node still reads a b c d.
         return new PtreeUsing(p, PtreeUtil::First(q), PtreeUtil::Second(q), nullptr, PtreeUtil::Third(q));
     },
     416, "TranslateUsing", "TypeofPtree"},
    STATEMENT(PtreeTemplateInstantiation, 417, "TranslateTemplateInstantiation"),
    STATEMENT(PtreeNamespaceAlias, 418, "TranslateNamespaceAlias"),
    STATEMENT(PtreeBrace, 278, "TranslateBrace"),
    STATEMENT(PtreeBlock, 278, "TranslateBlock"),
    STATEMENT(PtreeClassBody, 278, "TranslateClassBody"),
    STATEMENT(PtreeIfStatement, 420, "TranslateIf"),
    STATEMENT(PtreeSwitchStatement, 421, "TranslateSwitch"),
    STATEMENT(PtreeWhileStatement, 422, "TranslateWhile"),
    STATEMENT(PtreeDoStatement, 423, "TranslateDo"),
    STATEMENT(PtreeForStatement, 424, "TranslateFor"),
    STATEMENT(PtreeBreakStatement, 425, "TranslateBreak"),
    STATEMENT(PtreeContinueStatement, 426, "TranslateContinue"),
    STATEMENT(PtreeReturnStatement, 427, "TranslateReturn"),
    STATEMENT(PtreeGotoStatement, 428, "TranslateGoto"),
    STATEMENT(PtreeCaseStatement, 429, "TranslateCase"),
    STATEMENT(PtreeDefaultStatement, 430, "TranslateDefault"),
    STATEMENT(PtreeLabelStatement, 431, "TranslateLabel"),
    STATEMENT(PtreeExprStatement, 432, "TranslateExprStatement"),
    STATEMENT(PtreeTryStatement, 433, "TranslateTry"),
    EXPRESSION(PtreeCommaExpr, 450, "Comma"),
    EXPRESSION(PtreeAssignExpr, 451, "Assign"),
    EXPRESSION(PtreeCondExpr, 452, "Cond"),
    EXPRESSION(PtreeInfixExpr, 453, "Infix"),
    EXPRESSION(PtreePmExpr, 454, "Pm"),
    EXPRESSION(PtreeCastExpr, 455, "Cast"),
    EXPRESSION(PtreeUnaryExpr, 456, "Unary"),
    EXPRESSION(PtreeSizeofExpr, 457, "Sizeof"),
    EXPRESSION(PtreeNewExpr, 458, "New"),
    EXPRESSION(PtreeDeleteExpr, 459, "Delete"),
    EXPRESSION(PtreeArrayExpr, 460, "Array"),
    EXPRESSION(PtreeFuncallExpr, 461, "Funcall"),
    EXPRESSION(PtreePostfixExpr, 462, "Postfix"),
    EXPRESSION(PtreeUserStatementExpr, 463, "UserStatement"),
    EXPRESSION(PtreeDotMemberExpr, 464, "DotMember"),
    EXPRESSION(PtreeArrowMemberExpr, 465, "ArrowMember"),
    EXPRESSION(PtreeParenExpr, 466, "Paren"),
    EXPRESSION(PtreeStaticUserStatementExpr, 467, "StaticUserStatement"),
    EXPRESSION(PtreeThrowExpr, 468, "Throw"),
    EXPRESSION(PtreeTypeidExpr, 469, "Typeid"),
    EXPRESSION(PtreeTypeofExpr, 470, "Typeof"),
};

#undef NODE
#undef STATEMENT
#undef EXPRESSION

}  // namespace

TEST(PtreeNodes, KindsAndDispatch)
{
    for (const NodeCase& c : kNodes) {
        Ptree* a = L("a");
        // The tail needs three elements, because the PtreeUsing row picks out the first, second
        // and third.
        Ptree* rest = Lst(L("b"), L("c"), L("d"));
        Ptree* node = c.make(a, rest);
        EXPECT_EQ(c.kind, node->What()) << c.name;
        EXPECT_TRUE(node->IsA(c.kind)) << c.name;
        EXPECT_FALSE(node->IsLeaf()) << c.name;
        EXPECT_EQ(a, node->Car()) << c.name;
        EXPECT_EQ("a b c d", SourceText(node)) << c.name;

        CallRecordingWalker w;
        // Comparing with w.result shows that Translate passes on the walker's answer unchanged.
        EXPECT_EQ(w.result, node->Translate(&w)) << c.name;
        EXPECT_EQ(c.translate, w.called) << c.name;
        EXPECT_EQ(node, w.node) << c.name;

        // Only the address matters: it is compared with the one the walker recorded, which shows
        // that Typeof hands on the caller's TypeInfo. The walker's own storage supplies that
        // address, so no TypeInfo has to be built.
        TypeInfo* t = reinterpret_cast<TypeInfo*>(&w);
        node->Typeof(&w, *t);
        EXPECT_EQ(c.type, w.called) << c.name;
        EXPECT_EQ(node, w.node) << c.name;
        EXPECT_EQ(t, w.typeArg) << c.name;
    }
}

// The constructs left as written answer the kind they were made with, and
// Translate gives the node itself without calling the walker: nothing in a
// constraint reaches a metaobject. Typeof asks the walker as for any tree.
TEST(PtreeAsWritten, KindsAndNoWalkerCall)
{
    for (int kind : {ntRequiresClause, ntConceptDef, ntUsingEnum, ntRequiresExpr}) {
        // The kind is a constructor argument here, so one class serves all the kinds in the loop.
        Ptree* node = new PtreeAsWritten(kind, L("a"), Lst(L("b"), L("c")));
        EXPECT_EQ(kind, node->What());
        EXPECT_EQ("a b c", SourceText(node));
        // The walker must be new for each kind, or the name recorded by Typeof in the previous
        // round would spoil the check for an empty name.
        CallRecordingWalker w;
        EXPECT_EQ(node, node->Translate(&w)) << kind;
        EXPECT_EQ("", w.called) << kind;
        TypeInfo* t = reinterpret_cast<TypeInfo*>(&w);
        node->Typeof(&w, *t);
        EXPECT_EQ("TypeofPtree", w.called) << kind;
    }
}

TEST(PtreeNodes, ClassBodyMetOnItsOwnHasNoBasesOrMetaobject)
{
    CallRecordingWalker w;
    Ptree* body = new PtreeClassBody(L("{"), nullptr, L("}"));
    body->Translate(&w);
    EXPECT_EQ("TranslateClassBody", w.called);
    // Translating the body directly, without a class around it, leaves nothing to supply these two
    // arguments, so the walker gets null for both.
    EXPECT_EQ(nullptr, w.bases);
    EXPECT_EQ(nullptr, w.metaobject);
}

TEST(PtreeNodes, KindDistinguishesANodeFromAPlainList)
{
    Ptree* x = L("x");
    Ptree* decl = new PtreeDeclarator(Lst(L("*"), x), nullptr, nullptr, x);
    Ptree* plain = Lst(L("*"), x);
    EXPECT_TRUE(decl->IsA(ntDeclarator));
    EXPECT_FALSE(plain->IsA(ntDeclarator));
    // Equal looks at the contents and ignores the kind, so code that needs a declarator must ask
    // IsA as well.
    EXPECT_TRUE(PtreeUtil::Equal(decl, plain));
    Ptree* block = new PtreeBlock(L("{"), nullptr, L("}"));
    // A block has no kind of its own: it answers UnknownToken, as punctuation leaves do, so What
    // cannot be used to recognize one.
    EXPECT_EQ(UnknownToken, block->What());
}

TEST(PtreeNodes, OnlyNodesWithEncodingsAnswerThem)
{
    char* type = Enc("i");
    char* name = Enc("n");
    auto* enumSpec = new PtreeEnumSpec(L("enum"));
    // The constructor used here takes no encoding, so the name stays null until the field is
    // assigned.
    EXPECT_EQ(nullptr, enumSpec->GetEncodedName());
    enumSpec->encoded_name = name;
    struct Case {
        const char* what;
        Ptree* node;
        char* type;
        char* name;
    };
    const Case cases[] = {
        {"declarator", new PtreeDeclarator(Lst(L("x")), type, name, L("x")), type, name},
        {"name", new PtreeName(Lst(L("x")), name), nullptr, name},
        {"cast", new PtreeFstyleCastExpr(type, L("T"), nullptr), type, nullptr},
        {"class", new PtreeClassSpec(L("class"), nullptr, nullptr, name), nullptr, name},
        {"class without name", new PtreeClassSpec(L("class"), nullptr, nullptr), nullptr, nullptr},
        {"enum", enumSpec, nullptr, name},
        {"using", new PtreeUsing(L("using"), nullptr, L("x"), name, L(";")), nullptr, name},
        {"declaration", new PtreeDeclaration(L("x")), nullptr, nullptr},
        {"expression", new PtreeInfixExpr(L("x")), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Both sides are char pointers, so this compares addresses: a node must answer the very
        // pointer it was given, not a copy with equal characters.
        EXPECT_EQ(c.type, c.node->GetEncodedType()) << c.what;
        EXPECT_EQ(c.name, c.node->GetEncodedName()) << c.what;
    }
}

TEST(PtreeNodes, OneArgumentConstructorsHaveANullTail)
{
    Ptree* a = L("a");
    // The casts give the elements one common type, without which the braced list has no type to
    // deduce.
    for (Ptree* node : {static_cast<Ptree*>(new PtreeDeclaration(a)), static_cast<Ptree*>(new PtreeReturnStatement(a)),
                        static_cast<Ptree*>(new PtreeCommaExpr(a)), static_cast<Ptree*>(new PtreeEnumSpec(a)),
                        static_cast<Ptree*>(new PtreeUserdefKeyword(a))}) {
        EXPECT_EQ(a, node->Car());
        EXPECT_EQ(nullptr, node->Cdr());
    }
}

TEST(PtreeDeclarator, Constructors)
{
    char* type = Enc("i");
    char* name = Enc("x");
    Ptree* x = L("x");
    Ptree* list = Lst(L("*"), x);
    Ptree* comments = Lst(L("// c"));
    struct Case {
        const char* what;
        PtreeDeclarator* decl;
        const char* printed;
        char* type;
        char* name;
        Ptree* declared;
        Ptree* comments;
    };
    auto* original = new PtreeDeclarator(list, type, name, x);
    // The comments must be set before the table is built, since its last row copies them from this
    // declarator at construction.
    original->SetComments(comments);
    // Constructors without a list leave a single cell with a null head, printed as [0]. The
    // copying form takes encodings, name and comments from the other declarator but its cells from
    // the arguments, so it prints [& x] where the original prints [* x].
    const Case cases[] = {
        {"list, two encodings, name", original, "[* x]", type, name, x, comments},
        {"two encodings, name", new PtreeDeclarator(type, name, x), "[0]", type, name, x, nullptr},
        {"head, tail, encodings", new PtreeDeclarator(x, Lst(L("3")), type, name, x), "[x 3]", type, name, x,
         nullptr},
        {"list and type", new PtreeDeclarator(list, type), "[* x]", type, nullptr, nullptr, nullptr},
        {"type only", new PtreeDeclarator(type), "[0]", type, nullptr, nullptr, nullptr},
        // A rebuilt declarator keeps the comments of the one it replaces.
        {"copy of another declarator", new PtreeDeclarator(original, L("&"), Lst(x)), "[& x]", type, name, x,
         comments},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.printed, Bracketed(c.decl)) << c.what;
        EXPECT_EQ(c.type, c.decl->GetEncodedType()) << c.what;
        EXPECT_EQ(c.name, c.decl->GetEncodedName()) << c.what;
        EXPECT_EQ(c.declared, c.decl->Name()) << c.what;
        EXPECT_EQ(c.comments, c.decl->GetComments()) << c.what;
    }
}

TEST(PtreeDeclarator, TakesOverTheFirstCellOfItsList)
{
    Ptree* star = L("*");
    Ptree* list = Lst(star, L("p"));
    auto* decl = new PtreeDeclarator(list, Enc("Pi"));
    EXPECT_NE(list, decl);
    EXPECT_EQ(star, decl->Car());
    // Only the first cell is new. The rest of the list is shared, so a change to a later cell is
    // seen through both the list and the declarator.
    EXPECT_EQ(list->Cdr(), decl->Cdr());
    // A different cell: changing the list's head later leaves the declarator alone.
    list->SetCar(L("&"));
    EXPECT_EQ(star, decl->Car());
    EXPECT_EQ("[* p]", Bracketed(decl));
    EXPECT_EQ("[& p]", Bracketed(list));
}

TEST(PtreeName, TakesOverTheFirstCellOfItsList)
{
    Ptree* list = Lst(L("A"), L("::"), L("b"));
    auto* name = new PtreeName(list, Enc("Q2A1b"));
    EXPECT_NE(list, name);
    EXPECT_EQ(list->Car(), name->Car());
    // As with a declarator, the node replaces the first cell and shares the remaining ones.
    EXPECT_EQ(list->Cdr(), name->Cdr());
}

TEST(PtreeUsing, ListShapeAndDirective)
{
    Ptree* kw = L("using");
    Ptree* ns = L("namespace");
    Ptree* name = L("std");
    Ptree* semi = L(";");
    auto* directive = new PtreeUsing(kw, ns, name, Enc("3std"), semi);
    auto* declaration = new PtreeUsing(kw, nullptr, name, Enc("3std"), semi);
    EXPECT_EQ("[using namespace std ;]", Bracketed(directive));
    // A missing namespace keyword still fills its place with null, printed as 0. The name is
    // therefore the third element in both forms.
    EXPECT_EQ("[using 0 std ;]", Bracketed(declaration));
    EXPECT_TRUE(directive->isNamespace());
    EXPECT_FALSE(declaration->isNamespace());
    EXPECT_EQ(name, PtreeUtil::Third(directive));
}

TEST(PtreeClassSpec, CommentsAndEncodedName)
{
    Ptree* comments = Lst(L("/* c */"));
    char* name = Enc("1A");
    auto* spec = new PtreeClassSpec(L("class"), Lst(L("A")), comments, name);
    EXPECT_EQ(comments, spec->GetComments());
    EXPECT_EQ(name, spec->GetEncodedName());
    // The comments and the encoding are kept beside the list, so neither appears when it is
    // printed.
    EXPECT_EQ("[class A]", Bracketed(spec));
}

TEST(PtreeBrace, ThreeArgumentFormsMakeAThreeElementList)
{
    Ptree* ob = L("{");
    Ptree* body = Lst(L("s1"));
    Ptree* cb = L("}");
    for (Ptree* brace : {static_cast<Ptree*>(new PtreeBrace(ob, body, cb)), static_cast<Ptree*>(new PtreeBlock(ob, body, cb)),
                         static_cast<Ptree*>(new PtreeClassBody(ob, body, cb))}) {
        EXPECT_EQ(3, PtreeUtil::Length(brace));
        EXPECT_EQ(ob, PtreeUtil::First(brace));
        EXPECT_EQ(body, PtreeUtil::Second(brace));
        EXPECT_EQ(cb, PtreeUtil::Third(brace));
    }
    // The two-argument form takes the whole tail, closing brace included; Lst(body, cb) gives the
    // same three elements as the longer form.
    Ptree* two = new PtreeBlock(ob, Lst(body, cb));
    EXPECT_TRUE(PtreeUtil::Equal(two, new PtreeBlock(ob, body, cb)));
}

TEST(PtreeBrace, PrintsBodyIndented)
{
    Ptree* ob = L("{");
    Ptree* cb = L("}");
    struct Case {
        const char* what;
        Ptree* tree;
        const char* printed;
    };
    Ptree* inner = new PtreeBlock(ob, Lst(L("y")), cb);
    // Print puts each element of the tail on its own line and then adds a final brace itself. An
    // empty body with a closing leaf therefore prints 0, the leaf's brace, and a second brace.
    // With a null tail only 0 precedes the final brace, and an improper end is marked with @.
    const Case cases[] = {
        {"statements", new PtreeBlock(ob, Lst(Lst(L("x"), L(";")), nullptr), cb),
         "[{\n    [[x ;] 0]\n    }\n}]"},
        {"empty body", new PtreeBrace(ob, nullptr, cb), "[{\n    0\n    }\n}]"},
        {"no tail at all", new PtreeBrace(ob, nullptr), "[{\n    0\n}]"},
        {"improper tail", new PtreeBrace(ob, Cell(Lst(L("x")), L("z"))), "[{\n    [x]\n    @ z\n}]"},
        {"nested block indents further", new PtreeClassBody(ob, Lst(inner), cb),
         "[{\n    [[{\n        [y]\n        }\n    }]]\n    }\n}]"},
        {"inside a list", Lst(L("f"), new PtreeBlock(ob, nullptr, cb)), "[f [{\n    0\n    }\n}]]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.printed, Bracketed(c.tree)) << c.what;
}

TEST(PtreeBrace, PrintIsCutWhenTooDeep)
{
    // The last argument is the nesting depth. At 32 the notice replaces the whole tree, so not
    // even the opening brace is printed.
    std::ostringstream os;
    (new PtreeBlock(L("{"), nullptr, L("}")))->Print(os, 0, 32);
    EXPECT_EQ(" ** too many nestings ** ", os.str());
}

TEST(PtreeBrace, WriteCountsLines)
{
    Ptree* ob = L("{");
    Ptree* cb = L("}");
    struct Case {
        const char* what;
        Ptree* tree;
        // The indent counts levels of four spaces. It applies to the lines after the opening
        // brace: level 1 puts the closing brace at 4 spaces and the statements at 8.
        int indent;
        const char* text;
        int newlines;
    };
    Ptree* inner = new PtreeBlock(ob, Lst(Lst(L("y"), L(";"))), cb);
    // A newline goes before each statement and before the closing brace, so two statements give 2
    // + 1 = 3. Newlines inside a leaf count as well and are followed by the current indent: the
    // two-line comment gives 1 + 1 + 1 = 3. An inner block adds its own count to the outer one,
    // here 2 + 2 = 4.
    const Case cases[] = {
        {"empty body", new PtreeBlock(ob, nullptr, cb), 0, "{\n}", 1},
        {"empty body indented", new PtreeBlock(ob, nullptr, cb), 1, "{\n    }", 1},
        {"two statements", new PtreeBlock(ob, Lst(Lst(L("a"), L(";")), Lst(L("b"), L(";"))), cb), 0,
         "{\n    a ;\n    b ;\n}", 3},
        {"null statement keeps its line", new PtreeBlock(ob, Lst(nullptr), cb), 0, "{\n    \n}", 2},
        {"multi-line leaf", new PtreeBlock(ob, Lst(L("// a\n// b")), cb), 1,
         "{\n        // a\n        // b\n    }", 3},
        {"nested block", new PtreeBlock(ob, Lst(Lst(L("if"), inner)), cb), 0, "{\n    if {\n        y ;\n    }\n}",
         4},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        EXPECT_EQ(c.newlines, c.tree->Write(os, c.indent)) << c.what;
        EXPECT_EQ(c.text, os.str()) << c.what;
    }
}

TEST(PtreeBrace, WriteOfAnImproperBodyIsFatal)
{
    CerrCapture capture;
    std::ostringstream os;
    // The brace node is a proper three-element list; it is the body, a pair ending in the leaf b,
    // that is not. Construction accepts it, and the error comes only from Write.
    Ptree* brace = new PtreeBrace(L("{"), Cell(L("a"), L("b")), L("}"));
    EXPECT_THROW(brace->Write(os, 0), FatalErrorException);
    EXPECT_NE(std::string::npos, capture.Text().find("ksc: MOP error: in PtreeBrace::Write(), non list"));
}

TEST(PtreeNodes, DeprecatedEncodingConstructorsWarnOncePerName)
{
    Encoding type;
    type.Append("i", 1);
    Encoding name;
    name.Append("n", 1);
    Ptree* x = L("x");
    Ptree* list = Lst(L("*"), x);
    struct Case {
        // The node is built through a function so that construction, and with it the warning,
        // happens while cerr is captured, and so that it can be repeated.
        std::function<Ptree*()> make;
        const char* expectType;
        const char* expectName;
        const char* warning;
    };
    // Passing Encoding objects rather than char pointers is what selects the deprecated overloads.
    // The lambdas refer to the locals above, so they must run within this test.
    const Case cases[] = {
        {[&] { return new PtreeDeclarator(list, type, name, x); }, "i", "n",
         "PtreeDeclarator::PtreeDeclarator(Ptree*,Encoding&,Encoding&,Ptree*) is deprecated,\n"
         "kestrum-depreciation: use PtreeDeclarator(p1,e1.Get(),e2.Get(),p2)"},
        {[&] { return new PtreeDeclarator(type, name, x); }, "i", "n",
         "PtreeDeclarator::PtreeDeclarator(Encoding& encType, Encoding& encName, Ptree* declaredName) is "
         "deprecated,\nkestrum-depreciation: use PtreeDeclarator(encType.Get(),encName.Get(),declaredName)"},
        {[&] { return new PtreeDeclarator(x, nullptr, type, name, x); }, "i", "n",
         "PtreeDeclarator::PtreeDeclarator(Ptree* p, Ptree* q, Encoding& encType, Encoding& encName, "
         "Ptree* declaredName) is deprecated,\n"
         "kestrum-depreciation: use PtreeDeclarator(p,q,encType.Get(),encName.Get(),declaredName)"},
        {[&] { return new PtreeDeclarator(list, type); }, "i", nullptr,
         "PtreeDeclarator::PtreeDeclarator(Ptree* list, Encoding& encType) is deprecated,\n"
         "kestrum-depreciation: use PtreeDeclarator(list,encType.Get())"},
        {[&] { return new PtreeDeclarator(type); }, "i", nullptr,
         "PtreeDeclarator::PtreeDeclarator(Encoding& encType) is deprecated,\n"
         "kestrum-depreciation: use PtreeDeclarator(encType.Get())"},
        {[&] { return new PtreeName(list, name); }, nullptr, "n",
         "PtreeName::PtreeName(Ptree*,Encoding&) is deprecated,\n"
         "kestrum-depreciation: use PtreeName(ptree,encoding.Get())"},
        {[&] { return new PtreeFstyleCastExpr(type, x, nullptr); }, "i", nullptr,
         "PtreeFstyleCastExpr::PtreeFstyleCastExpr(Encoding& encType, Ptree* p, Ptree* q) is deprecated,\n"
         "kestrum-depreciation: use PtreeFstyleCastExpr(encType.Get(), p, q)"},
        {[&] { return new PtreeUsing(x, nullptr, x, name, x); }, nullptr, "n",
         "PtreeUsing::PtreeUsing(Ptree* p, Ptree* q, Ptree* r, Encoding& encName, Ptree* s) is deprecated,\n"
         "kestrum-depreciation: use PtreeUsing(p,q,r,encName.Get(),s)"},
    };
    // Maps null to a visible text, since a std::string cannot be made from a null pointer. It also
    // makes the checks compare characters, not addresses, which is needed because the nodes hold
    // copies.
    auto str = [](const char* s) { return s == nullptr ? std::string("<null>") : std::string(s); };
    for (const Case& c : cases) {
        CerrCapture capture;
        Ptree* first = c.make();
        Ptree* second = c.make();
        // Exact equality shows that two constructions warn only once. The record of past warnings
        // outlives a single call, so each row relies on its constructor not having warned earlier
        // in the process.
        EXPECT_EQ(std::string("kestrum-depreciation: ") + c.warning + "\n", capture.Text());
        for (Ptree* node : {first, second}) {
            EXPECT_EQ(str(c.expectType), str(node->GetEncodedType())) << c.warning;
            EXPECT_EQ(str(c.expectName), str(node->GetEncodedName())) << c.warning;
        }
        // Each node gets its own copy of the encoding.
        if (c.expectType != nullptr) {
            // Rows that expect no type are left out, because two null pointers are equal and would
            // fail this check.
            EXPECT_NE(first->GetEncodedType(), second->GetEncodedType());
        }
    }
}
