/*
 * Checks how statements are parsed, how comments reach later declarators and how the parser
 * recovers from an error. The tables hand one statement at a time to ParseStatement, which wraps
 * it in a function body and returns it only if the body holds exactly that one; its bracketed
 * form, its numeric kind and the absence of errors are then compared. The other tests parse whole
 * units, since what they look for shows up in a later definition. Keywords recorded for user
 * statements affect the lexer beyond one parse, so that test runs in a process of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "FreshProcess.h"
#include "ParserTestUtil.h"
#include "parser/PtreeDeclarator.h"
#include "parser/token-names.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The 0 is the null statement list of an empty block. The line breaks and blanks belong to the
// printed form and must match exactly.
const char kEmptyBlock[] = "[{\n    0\n    }\n}]";

// Gives the printed form of a block around inner, which must already be in bracketed form. It fits
// only an outermost block: one inside another is printed four blanks further in, which this does
// not add, so calls cannot be nested.
std::string Block(const std::string& inner)
{
    return "[{\n    " + inner + "\n    }\n}]";
}

}  // namespace

// The kinds are written as plain numbers, so renumbering them in the parser makes these rows fail.
TEST(ParserStatements, EveryStatementForm)
{
    // KindCase holds bare char pointers, so the composed texts need named strings that live until
    // ExpectKinds has returned.
    const std::string tryCatch = std::string("[try ") + kEmptyBlock + " [catch ( ... ) " + kEmptyBlock
        + "] [catch ( [[const E] [& e]] ) " + kEmptyBlock + "]]";
    const std::string sw = "[switch ( c ) " + Block("[[case 1 : [break ;]] [default : [0 ;]]]") + "]";
    // An else belongs to the nearest if, so the outer if of if (a) if (b) has no else part. The
    // first part of a for header is a statement with its own semicolon, so for (;;) gives [0 ;]
    // and then only one more semicolon between the two empty expressions.
    const KindCase cases[] = {
        {";", "[0 ;]", 432},
        {"{ }", kEmptyBlock, 278},
        {"label: ;", "[label : [0 ;]]", 431},
        {"break;", "[break ;]", 425},
        {"continue;", "[continue ;]", 426},
        {"return;", "[return ;]", 427},
        {"return a, b;", "[return [a , b] ;]", 427},
        {"goto out;", "[goto out ;]", 428},
        {"if (x) y();", "[if ( x ) [[y ( 0 )] ;]]", 420},
        {"if (x) a(); else b();", "[if ( x ) [[a ( 0 )] ;] else [[b ( 0 )] ;]]", 420},
        {"if (a) if (b) c(); else d();", "[if ( a ) [if ( b ) [[c ( 0 )] ;] else [[d ( 0 )] ;]]]", 420},
        {"if (int x = f()) ;", "[if ( [0 [int] [[x = [f ( 0 )]]]] ) [0 ;]]", 420},
        {"if (const T* p = q) ;", "[if ( [0 [const T] [[* p = q]]] ) [0 ;]]", 420},
        {"switch (c) { case 1: break; default: ; }", sw.c_str(), 421},
        {"while (i) i--;", "[while ( i ) [[i --] ;]]", 422},
        {"do x++; while (x < 3);", "[do [[x ++] ;] while ( [x < 3] ) ;]", 423},
        {"for (int i = 0; i < n; ++i) ;",
         "[for ( [0 [int] [[i = 0]] ;] [i < n] ; [++ i] ) [0 ;]]", 424},
        {"for (;;) ;", "[for ( [0 ;] 0 ; 0 ) [0 ;]]", 424},
        {"for (i = 0; ; ) ;", "[for ( [[i = 0] ;] 0 ; 0 ) [0 ;]]", 424},
        {"try { } catch (...) { } catch (const E& e) { }", tryCatch.c_str(), 433},
        {"typedef int I;", "[typedef [int] [[I]] ;]", 406},
    };
    ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseStatement);
}

// Many of these statements could be read in two ways, and the kind shows which reading won: 405
// for a declaration, 432 for an expression statement.
TEST(ParserStatements, DeclarationsAreTriedBeforeExpressions)
{
    const std::string localClass = "[0 [class A 0 " + Block("[[0 [int] [[x]] ;]]") + "] [[a]] ;]";
    // x * y; declares a pointer y, while x + y; cannot be a declaration and falls back to an
    // expression. f(x); is taken as a call although the language would also allow a declaration of
    // x. T x(U); gives x an initializer, but int f(int); declares a function, since int cannot be
    // an argument value.
    const KindCase cases[] = {
        {"x * y;", "[0 x [[* y]] ;]", 405},
        {"x + y;", "[[x + y] ;]", 432},
        {"f(x);", "[[f ( [x] )] ;]", 432},
        {"a = b;", "[[a = b] ;]", 432},
        {"x.y();", "[[[x . y] ( 0 )] ;]", 432},
        {"T x(a, b);", "[0 T [[x [( [a , b] )]]] ;]", 405},
        {"T x(U);", "[0 T [[x [( [U] )]]] ;]", 405},
        {"int f(int);", "[0 [int] [[f ( [[[int] [0]]] )]] ;]", 405},
        {"T (*p)[3];", "[0 T [[[( [* p] )] \\[ 3 \\]]] ;]", 405},
        {"static int n = 0;", "[[static] [int] [[n = 0]] ;]", 405},
        {"const x = 1;", "[0 [const] [[x = 1]] ;]", 405},
        {"const int* p = 0, q;", "[0 [const [int]] [[* p = 0] , [q]] ;]", 405},
        {"std::vector<int> v(10);", "[0 [std :: [vector [< [[[int] [0]]] >]]] [[v [( [10] )]]] ;]", 405},
        {"class A { int x; } a;", localClass.c_str(), 405},
        {"struct S;", "[0 [struct S] ;]", 405},
        {"a < b;", "[[a < b] ;]", 432},
        {"::f();", "[[[:: f] ( 0 )] ;]", 432},
    };
    ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseStatement);
}

TEST(ParserStatements, CompoundStatementsDropCommentsBetweenStatements)
{
    ParsedText parsed("void f() {\n  // one\n  a();\n  /* two */ b();\n}\n// three\nint x;");
    ASSERT_EQ(parsed.Defs().size(), 2u);
    // x is the next declarator that takes up comments. Had the ones inside f been left on the
    // list, they would show here in front of the third.
    int n = 0;
    PtreeDeclarator* x = static_cast<PtreeDeclarator*>(PtreeUtil::NthDeclarator(parsed.Def(1), n));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(Bracketed(x->GetComments()), "[// three]");
}

// A comment that a trial reading scanned before it was abandoned stays on
// the lexer's list, which later comments extend: the reading is not taken
// back from under it.
TEST(ParserStatements, CommentsReadByAnAbandonedReadingSurvive)
{
    // (a) and (y) could each open a cast until the comparison operator after them is seen, so the
    // comments are scanned during a reading that is then given up.
    ParsedText parsed("int v = (a /* c */) == b;\n"
                      "void f() { x /* d */ = (y) != 1; }\n// three\nint x;");
    ASSERT_EQ(parsed.Defs().size(), 3u);
    // The tree must be that of the second reading, a comparison with a parenthesized a on its
    // left.
    EXPECT_EQ(Bracketed(parsed.Def(0)), "[0 [int] [[v = [[( a )] == b]]] ;]");
    int n = 0;
    PtreeDeclarator* x = static_cast<PtreeDeclarator*>(PtreeUtil::NthDeclarator(parsed.Def(2), n));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(Bracketed(x->GetComments()), "[// three]");
}

TEST(ParserStatements, UserStatements)
{
    // RecordKeyword is called without a Lex object, so its words outlast a single parse. In a
    // separate process they cannot turn names in the sources of other tests into keywords.
    InFreshProcess([&] {
        // The keyword's class decides what is read between the parentheses: UserKeyword takes
        // expressions, UserKeyword2 a parameter list, and UserKeyword3 a header like that of a for
        // loop.
        ASSERT_TRUE(Lex::RecordKeyword("forall", UserKeyword));
        ASSERT_TRUE(Lex::RecordKeyword("each", UserKeyword2));
        ASSERT_TRUE(Lex::RecordKeyword("loop", UserKeyword3));
        const std::string whileStyle = std::string("[x . forall ( [i] ) ") + kEmptyBlock + "]";
        const std::string onClass = std::string("[X :: forall ( [i , j] ) ") + kEmptyBlock + "]";
        const std::string closure = std::string("[p -> each ( [[[int] [i]] , [[char] [c]]] ) ") + kEmptyBlock + "]";
        const std::string forStyle =
            std::string("[x . loop ( [0 [int] [[i = 0]] ;] [i < 3] ; [i ++] ) ") + kEmptyBlock + "]";
        const std::string emptyFor = std::string("[x . loop ( [0 ;] 0 ; 0 ) ") + kEmptyBlock + "]";
        // The kind of the statement depends on what stands before the keyword: 463 after an object
        // with . or ->, and 467 after a class with ::.
        const KindCase cases[] = {
            {"x.forall(i) { }", whileStyle.c_str(), 463},
            {"X::forall(i, j) { }", onClass.c_str(), 467},
            {"p->each(int i, char c) { }", closure.c_str(), 463},
            {"x.loop(int i = 0; i < 3; i++) { }", forStyle.c_str(), 463},
            {"x.loop(;;) { }", emptyFor.c_str(), 463},
        };
        ExpectKinds(cases, sizeof cases / sizeof cases[0], ParseStatement);

        std::string errors;
        // All three keyword classes share the kind 463 after an object, so the statement alone
        // does not tell them apart. The keyword, its third element, does, because it keeps the
        // class it was recorded with.
        Ptree* st = ParseStatement("p->each(int i) { }", errors);
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(PtreeUtil::Third(st)->What(), UserKeyword2);

        // The body of a user statement must be a block.
        ParsedText noBlock("void f() { x.forall(i) y(); }");
        EXPECT_TRUE(noBlock.SyntaxErrors());
    });
}

TEST(ParserStatements, ErrorInANestedBlockLeavesAPlainList)
{
    // The error costs only the inner block: y() is still the second statement of f, and z is still
    // the second definition.
    ParsedText parsed("void f() {\n  { x x x; }\n  y();\n}\nint z;");
    ASSERT_EQ(parsed.Defs().size(), 2u);
    std::vector<Ptree*> body = BodyStatements(parsed.Def(0));
    ASSERT_EQ(body.size(), 2u);
    // A proper empty block prints over several lines; the single line shows that this is a plain
    // list, with nothing kept of the faulty statement. Its kind is still that of a block.
    EXPECT_EQ(Bracketed(body[0]), "[{ 0 }]");
    EXPECT_EQ(body[0]->What(), 278);
    EXPECT_EQ(Bracketed(body[1]), "[[y ( 0 )] ;]");
    EXPECT_EQ(parsed.Errors(), "unit.cc:2: parse error before `;'\n");
}
