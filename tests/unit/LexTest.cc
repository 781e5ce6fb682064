/*
 * Runs the lexer over short texts and compares the tokens, as pairs of code and spelling, with
 * lists written out by hand. ExpectScans passes each text through Scan, which wraps it in a
 * TextProgram, drains a Lex with GetToken and copies the spellings out of the buffer. Tests of
 * look-ahead, Save and Restore, positions and Reify drive a Lex or a Leaf directly. The comment
 * list, the registered keywords and the extension switch are shared by all lexers of a process, so
 * the tests on them first empty the list or run in a fresh process.
 */
#include "parser/Lex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FreshProcess.h"
#include "TextProgram.h"
#include "parser/Leaf.h"
#include "parser/NonLeaf.h"
#include "parser/Ptree.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// Holds a copy of the spelling, because a Token merely points into the program's buffer and the
// expected lists are compared after that program may be gone.
struct Tok {
    int kind;
    std::string text;

    // Compares the spelling as well as the code, so a token of the right kind that ends one
    // character early or late still fails.
    bool operator==(const Tok& o) const { return kind == o.kind && text == o.text; }
};

// GoogleTest finds this through argument-dependent lookup when it prints a failed comparison, so
// it has to stay in the same namespace as Tok.
std::ostream& operator<<(std::ostream& os, const Tok& t)
{
    return os << "{" << t.kind << ", \"" << t.text << "\"}";
}

using Toks = std::vector<Tok>;

Tok Id(const char* text)
{
    return {Identifier, text};
}

Tok Num(const char* text)
{
    return {NumberConst, text};
}

// A single-character token has the character itself as its code. The step through unsigned char
// keeps that code from going negative where char is signed: 0xe9 would become 233, not -23.
Tok Ch(char c)
{
    return {static_cast<int>(static_cast<unsigned char>(c)), std::string(1, c)};
}

Tok Unknown(const std::string& text)
{
    return {UnknownToken, text};
}

// Every token of the program's text up to the end, which must then repeat.
Toks Scan(TextProgram& program, bool wchars = false)
{
    // The copy gives the expected end of the buffer for the bounds checks below and the text for
    // failure messages.
    std::string text = program.Text();
    // The last argument turns on the language extensions, so metaclass scans as a keyword here.
    Lex lex(&program, wchars, true);
    Toks toks;
    Token t;
    // GetToken returns the code it stores in the token, and 0 at the end of the text.
    while (lex.GetToken(t) != 0) {
        // A token has to lie wholly inside the buffer. Its end may equal the end of the text,
        // which is where the last token of an input without trailing blanks stops.
        EXPECT_GE(t.ptr, program.Text()) << text;
        EXPECT_LE(t.ptr + t.len, program.Text() + text.size()) << text;
        toks.push_back({t.kind, std::string(t.ptr, t.len)});
        // Tokens are at least one character long, so a text of n characters cannot hold more than
        // n of them. For a text of 3 the loop gives up once it has stored 5, which turns a lexer
        // that never reaches the end into a failure instead of a hang.
        if (toks.size() > text.size() + 1) {
            ADD_FAILURE() << "no end of input in " << text;
            break;
        }
    }
    // Reading on after the end has to be harmless: GetToken keeps returning 0, and so does a
    // look-ahead several tokens past it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, lex.GetToken(t)) << text;
    EXPECT_EQ(0, lex.LookAhead(5)) << text;
    return toks;
}

Toks Scan(const std::string& text, bool wchars = false)
{
    // The program lives just for this call. The returned tokens are copies and survive it, but
    // comment leaves collected on the way would point into a buffer that is gone, so the comment
    // test keeps its own program and calls the other overload.
    TextProgram program(text);
    return Scan(program, wchars);
}

struct ScanCase {
    std::string text;
    Toks expected;
};

void ExpectScans(const std::vector<ScanCase>& cases, bool wchars = false)
{
    for (const ScanCase& c : cases)
        EXPECT_EQ(c.expected, Scan(c.text, wchars)) << "text: " << c.text;
}

// Walks the list through Cdr down to the null end; an empty list is a null pointer and gives no
// texts. The spelling is taken by position and length because a leaf refers to a stretch of the
// program's buffer and has no terminator of its own.
std::vector<std::string> CommentTexts(Ptree* list)
{
    std::vector<std::string> texts;
    for (Ptree* p = list; p != nullptr; p = p->Cdr()) {
        Ptree* leaf = p->Car();
        EXPECT_TRUE(leaf->IsLeaf());
        texts.push_back(std::string(leaf->GetPosition(), leaf->GetLength()));
    }
    return texts;
}

}

TEST(Lex, Operators)
{
    // The longest operator wins, and a failed longer match must fall back without losing
    // characters: "...." is an ellipsis and a dot, while "x..y" has two single dots because two
    // dots form no operator. The texts ending in "-", ">>" and ".." make the same decision with
    // the end of the buffer right behind.
    ExpectScans({
        {"a>>=b", {Id("a"), {OpCompoundAssign, ">>="}, Id("b")}},
        {"a<<=b", {Id("a"), {OpCompoundAssign, "<<="}, Id("b")}},
        {"a->*b", {Id("a"), {OpMemberPointer, "->*"}, Id("b")}},
        {"a.*b", {Id("a"), {OpMemberPointer, ".*"}, Id("b")}},
        // The three-way comparison is one relational operator; >= after <
        // stays two tokens.
        {"a<=>b<=c< =>", {Id("a"), {OpRelational, "<=>"}, Id("b"), {OpRelational, "<="}, Id("c"),
                          Ch('<'), Ch('='), Ch('>')}},
        {"p->q", {Id("p"), {OpArrow, "->"}, Id("q")}},
        {"x..y", {Id("x"), Ch('.'), Ch('.'), Id("y")}},
        {"f(...)", {Id("f"), Ch('('), {OpEllipsis, "..."}, Ch(')')}},
        {"....", {{OpEllipsis, "..."}, Ch('.')}},
        {"a+=b-=c*=d/=e%=f&=g^=h|=i",
         {Id("a"), {OpCompoundAssign, "+="}, Id("b"), {OpCompoundAssign, "-="}, Id("c"),
          {OpCompoundAssign, "*="}, Id("d"), {OpCompoundAssign, "/="}, Id("e"),
          {OpCompoundAssign, "%="}, Id("f"), {OpCompoundAssign, "&="}, Id("g"),
          {OpCompoundAssign, "^="}, Id("h"), {OpCompoundAssign, "|="}, Id("i")}},
        {"a==b!=c", {Id("a"), {OpEquality, "=="}, Id("b"), {OpEquality, "!="}, Id("c")}},
        {"a<=b>=c<d>e",
         {Id("a"), {OpRelational, "<="}, Id("b"), {OpRelational, ">="}, Id("c"), Ch('<'),
          Id("d"), Ch('>'), Id("e")}},
        {"a<<b>>c", {Id("a"), {OpShift, "<<"}, Id("b"), {OpShift, ">>"}, Id("c")}},
        {"a&&b||!c", {Id("a"), {OpLogicalAnd, "&&"}, Id("b"), {OpLogicalOr, "||"}, Ch('!'), Id("c")}},
        {"++a--", {{OpIncDec, "++"}, Id("a"), {OpIncDec, "--"}}},
        {"::a::b", {{OpScope, "::"}, Id("a"), {OpScope, "::"}, Id("b")}},
        {"a=b", {Id("a"), Ch('='), Id("b")}},
        {"?=", {Ch('?'), Ch('=')}},
        {"{}[]();,?:~&|^%", {Ch('{'), Ch('}'), Ch('['), Ch(']'), Ch('('), Ch(')'), Ch(';'), Ch(','),
                             Ch('?'), Ch(':'), Ch('~'), Ch('&'), Ch('|'), Ch('^'), Ch('%')}},
        {"-", {Ch('-')}},
        {"->", {{OpArrow, "->"}}},
        {"a>>", {Id("a"), {OpShift, ">>"}}},
        {"..", {Ch('.'), Ch('.')}},
    });
}

TEST(Lex, UnknownCharacters)
{
    ExpectScans({
        {"a # b", {Id("a"), Unknown("#"), Id("b")}},
        {"@`", {Unknown("@"), Unknown("`")}},
        {"\xc3\xa9t\xe9", {Unknown("\xc3"), Unknown("\xa9"), Id("t"), Unknown("\xe9")}},
        {"\x7f", {Unknown("\x7f")}},
        // A stray backslash is a token of its own; before a newline it
        // joins the lines.
        {"\\x", {Unknown("\\"), Id("x")}},
        // Universal character names are parts of identifiers; a backslash
        // with too few hexadecimal digits after it is not one.
        {"\\U000065e5 = a\\u00e9b;", {Id("\\U000065e5"), Ch('='), Id("a\\u00e9b"), Ch(';')}},
        {"\\u12x a\\U1234567", {Unknown("\\"), Id("u12x"), Id("a"), Unknown("\\"), Id("U1234567")}},
        {"a\\\nb \\\r\nc", {Id("a"), Id("b"), Id("c")}},
    });
}

TEST(Lex, Numbers)
{
    // A number takes in an exponent only when digits follow, and otherwise gives its letter back:
    // "1e+" is 1, e and +. A second point starts a new number, so 1.2.3 is 1.2 and .3. The scan
    // does not judge validity: 08 and a bare 0x are each one number token.
    ExpectScans({
        {"123 08 123u 123UL 10lu", {Num("123"), Num("08"), Num("123u"), Num("123UL"), Num("10lu")}},
        {"0x1fUL 0X1F 0x", {Num("0x1fUL"), Num("0X1F"), Num("0x")}},
        {"0xfg", {Num("0xf"), Id("g")}},
        {".5f", {Num(".5f")}},
        {"1.5 3.14f 2.0L 1. 1.e5", {Num("1.5"), Num("3.14f"), Num("2.0L"), Num("1."), Num("1.e5")}},
        {"1e10 1E+10F 1.5e-3L 2e5lf", {Num("1e10"), Num("1E+10F"), Num("1.5e-3L"), Num("2e5lf")}},
        {"1e", {Num("1"), Id("e")}},
        {"1e+", {Num("1"), Id("e"), Ch('+')}},
        {"1.5E-x", {Num("1.5"), Id("E"), Ch('-'), Id("x")}},
        {"1.2.3", {Num("1.2"), Num(".3")}},
        {"1..2", {Num("1."), Num(".2")}},
        {"12ab", {Num("12"), Id("ab")}},
        {"a[0x10]=.5;", {Id("a"), Ch('['), Num("0x10"), Ch(']'), Ch('='), Num(".5"), Ch(';')}},
    });
}

// Literals of C++11 to C++17: digit separators, binary and hexadecimal
// floating constants, user-defined literal suffixes (those that start with
// an underscore or are the standard library's; other letters stay a token of
// their own, as 12ab does), encoding prefixes and raw strings.
TEST(Lex, NewerLiterals)
{
    // A quote continues a number only when a digit follows it. In 1' 'a' a space follows, so the
    // number ends at 1, the quotes around the space make a character constant, and a and the last
    // quote are left over. A suffix must touch its literal: "a" s is a string and an identifier. A
    // raw string ends at its own delimiter, so the )" inside R"x(a)"b)x" does not close it.
    ExpectScans({
        {"1'000'000 0x7fff'ffff 0b1010 0B1'0u 1'5.2'5e1'0", {Num("1'000'000"), Num("0x7fff'ffff"),
                                                          Num("0b1010"), Num("0B1'0u"),
                                                          Num("1'5.2'5e1'0")}},
        {"1' 'a'", {Num("1"), {CharConst, "' '"}, Id("a"), Unknown("'")}},
        {"0x1.8p-3 0x1p4f", {Num("0x1.8p-3"), Num("0x1p4f")}},
        {"12_km 1.5_m 10ms 2s 3.0if 12ab", {Num("12_km"), Num("1.5_m"), Num("10ms"), Num("2s"),
                                            Num("3.0if"), Num("12"), Id("ab")}},
        {"\"abc\"s \"x\"_id \"a\" s 'c'_ch", {{StrConst, "\"abc\"s"}, {StrConst, "\"x\"_id"},
                                           {StrConst, "\"a\""}, Id("s"), {CharConst, "'c'_ch"}}},
        // Adjacent string literals are one token (CharacterAndStringLiterals):
        // these are kept apart by commas.
        {"u8\"a\", u\"b\", U\"c\" u'd' U'e' u8'f'", {{WideStrConst, "u8\"a\""}, Ch(','),
                                                  {WideStrConst, "u\"b\""}, Ch(','),
                                                  {WideStrConst, "U\"c\""},
                                                  {WideCharConst, "u'd'"}, {WideCharConst, "U'e'"},
                                                  {WideCharConst, "u8'f'"}}},
        {"u8 u8x U R", {Id("u8"), Id("u8x"), Id("U"), Id("R")}},
        {"R\"(a\"b\\)\", R\"x(a)\"b)x\"", {{StrConst, "R\"(a\"b\\)\""}, Ch(','),
                                            {StrConst, "R\"x(a)\"b)x\""}}},
        {"R\"(line\n# not a directive\n)\";", {{StrConst, "R\"(line\n# not a directive\n)\""}, Ch(';')}},
        {"LR\"(w)\", u8R\"(v)\"_s", {{WideStrConst, "LR\"(w)\""}, Ch(','),
                                    {WideStrConst, "u8R\"(v)\"_s"}}},
        // A raw string that does not end, or a malformed delimiter, is no
        // literal: R is then an identifier.
        {"R\"(abc", {Id("R"), Unknown("\""), Ch('('), Id("abc")}},
        {"R\"a b(x)a b\"", {Id("R"), {StrConst, "\"a b(x)a b\""}}},
    });
}

// The keywords of C++11 and later have codes of their own; alignas is read
// like an attribute and alignof like sizeof; override and final stay
// identifiers; [[...]] attribute lists vanish with everything inside.
TEST(Lex, NewerKeywordsAndAttributes)
{
    // An attribute list needs its two opening brackets side by side, so [ [x] ] stays as brackets,
    // and the ]] of a[b[1]] closes two subscripts. Strings inside the list are stepped over as a
    // whole: the ]] within deprecated("]]") does not end it. A list that is never closed takes the
    // rest of the text with it.
    ExpectScans({
        {"nullptr constexpr decltype noexcept static_assert thread_local char16_t char32_t",
         {{NULLPTR, "nullptr"}, {CONSTEXPR, "constexpr"}, {DECLTYPE, "decltype"},
          {NOEXCEPT, "noexcept"}, {STATIC_ASSERT, "static_assert"}, {THREAD_LOCAL, "thread_local"},
          {CHAR16, "char16_t"}, {CHAR32, "char32_t"}}},
        {"alignas(16) int x; alignof(int)", {{INT, "int"}, Id("x"), Ch(';'), {SIZEOF, "alignof"},
                                             Ch('('), {INT, "int"}, Ch(')')}},
        {"override final nullptr_t constexpr_x", {Id("override"), Id("final"), Id("nullptr_t"),
                                                  Id("constexpr_x")}},
        {"[[nodiscard]] int [[gnu::aligned(8), deprecated(\"]]\")]] y;",
         {{INT, "int"}, Id("y"), Ch(';')}},
        {"a[b[1]] [ [x] ]", {Id("a"), Ch('['), Id("b"), Ch('['), Num("1"), Ch(']'), Ch(']'),
                            Ch('['), Ch('['), Id("x"), Ch(']'), Ch(']')}},
        {"[[unterminated", {}},
    });
}

TEST(Lex, CharacterAndStringLiterals)
{
    // A joined literal spans the buffer from the first piece to the last, with the blanks,
    // newlines and line markers between them. The lexer therefore looks past a literal for another
    // piece and must back out when there is none: "a" followed by a newline keeps its own three
    // characters, and the file name in a line marker does not count as a piece.
    ExpectScans({
        {"'a' '\\'' '\\n' '\"'", {{CharConst, "'a'"}, {CharConst, "'\\''"}, {CharConst, "'\\n'"},
                                  {CharConst, "'\"'"}}},
        {"\"a\\\"b\"; \"\"", {{StrConst, "\"a\\\"b\""}, Ch(';'), {StrConst, "\"\""}}},
        {"\"a\" \"b\"", {{StrConst, "\"a\" \"b\""}}},
        {"\"a\"\n\t \"b\"\n\"c\";", {{StrConst, "\"a\"\n\t \"b\"\n\"c\""}, Ch(';')}},
        {"\"a\" x", {{StrConst, "\"a\""}, Id("x")}},
        {"\"a\"\n", {{StrConst, "\"a\""}}},
        {"\"a\\\nb\"", {{StrConst, "\"a\\\nb\""}}},
        {"L'a'", {{WideCharConst, "L'a'"}}},
        {"L\"ab\" \"c\"", {{WideStrConst, "L\"ab\" \"c\""}}},
        // Prefixed and raw pieces join the literal too; it is wide when any
        // piece is.
        {"L\"ab\" L\"c\"", {{WideStrConst, "L\"ab\" L\"c\""}}},
        {"u\"a\" u\"b\";", {{WideStrConst, "u\"a\" u\"b\""}, Ch(';')}},
        {"\"a\" u8\"b\"", {{WideStrConst, "\"a\" u8\"b\""}}},
        {"R\"(x)\" \"y\"", {{StrConst, "R\"(x)\" \"y\""}}},
        {"\"y\" R\"(x\")\" u", {{StrConst, "\"y\" R\"(x\")\""}, Id("u")}},
        {"\"a\" Rx \"b\" L'c'", {{StrConst, "\"a\""}, Id("Rx"), {StrConst, "\"b\""},
                                   {WideCharConst, "L'c'"}}},
        // Line markers between pieces are inside the literal; a # that does
        // not start a line ends it.
        {"\"a\"\n# 1 \"x.cc\"\n  \"b\";", {{StrConst, "\"a\"\n# 1 \"x.cc\"\n  \"b\""}, Ch(';')}},
        {"\"a\" # 1", {{StrConst, "\"a\""}, Unknown("#"), Num("1")}},
        {"\"a\"\n# 1 \"x.cc\"\nb", {{StrConst, "\"a\""}, Id("b")}},
        {"L 'a'", {Id("L"), {CharConst, "'a'"}}},
        {"Lx L", {Id("Lx"), Id("L")}},
        // Unterminated literals leave their quote as an unknown token.
        {"L'a", {Id("L"), Unknown("'"), Id("a")}},
        {"\"abc", {Unknown("\""), Id("abc")}},
        {"\"ab\ncd\"", {Unknown("\""), Id("ab"), Id("cd"), Unknown("\"")}},
        {"'", {Unknown("'")}},
        {"\"a\\", {Unknown("\""), Id("a"), Unknown("\\")}},
        // A continuation that does not end stays out of the literal.
        {"\"a\" \"b", {{StrConst, "\"a\""}, Unknown("\""), Id("b")}},
    });
}

TEST(Lex, AttributesAsmAndExtensionsVanish)
{
    // Parentheses are matched by depth, so ((a(b(c)), d)) goes as one unit, and the semicolon
    // after an asm statement remains. The word __extension__ vanishes before a declaration, but
    // before a parenthesis, even one on the next line, it stays as an identifier and swallows the
    // parenthesised part. An attribute with no parenthesis, or with one that never closes,
    // consumes the rest of the text.
    ExpectScans({
        {"int x __attribute((unused)), y;", {{INT, "int"}, Id("x"), Ch(','), Id("y"), Ch(';')}},
        {"int x __attribute__((packed));", {{INT, "int"}, Id("x"), Ch(';')}},
        {"int __attribute__((a(b(c)), d)) y", {{INT, "int"}, Id("y")}},
        {"asm(\"nop\");", {Ch(';')}},
        {"__asm__ volatile (\"mov %0\" : \"=r\"(x) : : \"memory\"); f();",
         {Ch(';'), Id("f"), Ch('('), Ch(')'), Ch(';')}},
        {"extern int f(int) __asm__ (\"\" \"g\");",
         {{EXTERN, "extern"}, {INT, "int"}, Id("f"), Ch('('), {INT, "int"}, Ch(')'), Ch(';')}},
        {"__extension__ long long x;", {{LONG, "long"}, {LONG, "long"}, Id("x"), Ch(';')}},
        {"y = __extension__ ({ int a = (1); a; });",
         {Id("y"), Ch('='), Id("__extension__"), Ch(';')}},
        {"__extension__\n  (a)", {Id("__extension__")}},
        {"__attribute__", {}},
        {"__attribute__ ((x)", {}},
        {"int __restrict__ p __unused__; __noreturn__ noreturn void __vector",
         {{INT, "int"}, Id("p"), Ch(';'), {VOID, "void"}}},
    });
}

TEST(Lex, PreprocessorLinesAreSkippedOnlyAtALineStart)
{
    ExpectScans({
        {"# 1 \"f.c\"\nint", {{INT, "int"}}},
        {"a\n#define X 1\nb", {Id("a"), Id("b")}},
        {"a\n  \t# pragma x\nb", {Id("a"), Id("b")}},
        {"a # 1\nb", {Id("a"), Unknown("#"), Num("1"), Id("b")}},
        {"/* c */ # 3\nx", {Id("x")}},
        {"#", {}},
        {"x;\n#", {Id("x"), Ch(';')}},
    });
}

TEST(Lex, CommentsAreCollectedAsLeaves)
{
    struct Case {
        std::string text;
        Toks tokens;
        std::vector<std::string> comments;
    } cases[] = {
        {"a /* c1 */ b // c2\nc", {Id("a"), Id("b"), Id("c")}, {"/* c1 */", "// c2"}},
        {"/*/ x */y", {Id("y")}, {"/*/ x */"}},
        {"/**/z/***/", {Id("z")}, {"/**/", "/***/"}},
        {"a /* open", {Id("a")}, {"/* open"}},
        {"a //tail", {Id("a")}, {"//tail"}},
        {"/* a\n b */", {}, {"/* a\n b */"}},
        {"a / b", {Id("a"), Ch('/'), Id("b")}, {}},
    };
    // The list is shared by all lexers: any of them hands it out.
    TextProgram none("");
    // This lexer scans nothing and serves only to reach the shared list, while Scan makes another
    // one for the text of the case.
    Lex lex(&none, false, true);
    for (const Case& c : cases) {
        lex.GetComments(); // drop what earlier texts left
        TextProgram program(c.text); // the leaves point into it
        EXPECT_EQ(c.tokens, Scan(program)) << c.text;
        // GetComments2 leaves the list in place, so the next call sees the same comments.
        // GetComments hands it out and empties it, which is why a further call returns null;
        // swapping the first two calls would make the test fail.
        EXPECT_EQ(c.comments, CommentTexts(lex.GetComments2())) << c.text;
        EXPECT_EQ(c.comments, CommentTexts(lex.GetComments())) << c.text;
        EXPECT_EQ(nullptr, lex.GetComments()) << c.text;
    }
}

TEST(Lex, CommentLeavesPointIntoTheBuffer)
{
    TextProgram program("x // note\n");
    Lex lex(&program, false, true);
    lex.GetComments();
    Token t;
    // Comments are gathered as the scan passes over them, so the text has to be read to its end
    // before the list is complete.
    while (lex.GetToken(t) != 0) {
    }
    Ptree* comments = lex.GetComments();
    ASSERT_NE(nullptr, comments);
    // In "x // note" the comment starts at offset 2 and is 7 characters long, without the newline.
    // The pointer comparison shows that the leaf refers to the program's own buffer and not to a
    // copy.
    EXPECT_EQ(program.At(2), comments->Car()->GetPosition());
    EXPECT_EQ(7, comments->Car()->GetLength());
}

TEST(Lex, EveryReservedWord)
{
    // Several spellings share a code: typename scans as CLASS, __alignof__ as SIZEOF and __inline
    // as INLINE. Code that must tell them apart has to look at the token's text.
    const std::pair<const char*, int> words[] = {
        {"__alignof__", SIZEOF}, {"__const", CONST}, {"__inline", INLINE}, {"__inline__", INLINE},
        {"__signed", SIGNED}, {"__signed__", SIGNED}, {"__typeof", TYPEOF}, {"__typeof__", TYPEOF},
        {"auto", AUTO}, {"bool", BOOLEAN}, {"break", BREAK}, {"case", CASE}, {"catch", CATCH},
        {"char", CHAR}, {"class", CLASS}, {"const", CONST}, {"continue", CONTINUE},
        {"default", DEFAULT}, {"delete", DELETE}, {"do", DO}, {"double", DOUBLE}, {"else", ELSE},
        {"enum", ENUM}, {"extern", EXTERN}, {"float", FLOAT}, {"for", FOR}, {"friend", FRIEND},
        {"goto", GOTO}, {"if", IF}, {"inline", INLINE}, {"int", INT}, {"long", LONG},
        {"metaclass", METACLASS}, {"mutable", MUTABLE}, {"namespace", NAMESPACE}, {"new", NEW},
        {"operator", OPERATOR}, {"private", PRIVATE}, {"protected", PROTECTED},
        {"public", PUBLIC}, {"register", REGISTER}, {"return", RETURN}, {"short", SHORT},
        {"signed", SIGNED}, {"sizeof", SIZEOF}, {"static", STATIC}, {"struct", STRUCT},
        {"switch", SWITCH}, {"template", TEMPLATE}, {"this", THIS}, {"throw", THROW},
        {"try", TRY}, {"typedef", TYPEDEF}, {"typeid", TYPEID}, {"typename", CLASS},
        {"union", UNION}, {"unsigned", UNSIGNED}, {"using", USING}, {"virtual", VIRTUAL},
        {"void", VOID}, {"volatile", VOLATILE}, {"while", WHILE},
    };
    for (const auto& w : words)
        EXPECT_EQ((Toks{{w.second, w.first}}), Scan(w.first)) << w.first;

    // The words consumed inside the lexer. Ignored spellings and a lone
    // __extension__ vanish by themselves; an attribute or asm takes its
    // parenthesised part along (and without one, the rest of the text).
    for (const char* w : {"__extension__", "__noreturn__", "__restrict", "__restrict__",
                          "__unused__", "__vector", "noreturn"})
        EXPECT_EQ((Toks{Id("z")}), Scan(std::string(w) + " z")) << w;
    for (const char* w : {"__asm__", "__attribute", "__attribute__", "asm"}) {
        EXPECT_EQ((Toks{Id("z")}), Scan(std::string(w) + "(x) z")) << w;
        EXPECT_EQ(Toks{}, Scan(std::string(w) + " z")) << w;
    }
}

TEST(Lex, IdentifiersThatAreNotReservedWords)
{
    // Near misses of reserved words: a prefix such as dou, an extension such as doubles, another
    // case as in While, and missing underscores as in __asm. The list also holds words a C++
    // reader may expect to be reserved, such as true and static_cast, and wchar_t, which is one
    // because Scan leaves the wide character switch off by default.
    for (const char* w : {"true", "false", "static_cast", "in", "intx", "integer", "d", "dou",
                          "doubles", "__asm", "__extension", "_", "$a", "a$1", "While", "x_1",
                          "zzz", "__", "__alignof", "wchar_t", "a123"})
        EXPECT_EQ((Toks{Id(w)}), Scan(w)) << w;
}

TEST(Lex, WideCharacterSwitch)
{
    // With the switch on, the whole word has to match: wchar and wchar_tt remain identifiers.
    ExpectScans({{"wchar_t w wchar wchar_tt", {{WCHAR, "wchar_t"}, Id("w"), Id("wchar"), Id("wchar_tt")}}},
                true);
    ExpectScans({{"wchar_t w", {Id("wchar_t"), Id("w")}}}, false);
}

// Whether metaclass scans as the given code for a first lexer made with the
// given extension switch and for a second one made with the opposite switch.
bool MetaclassScansAs(bool first_switch, int code)
{
    TextProgram first("metaclass");
    Lex lex1(&first, false, first_switch);
    Token t;
    // The first text is scanned before the second lexer exists, so anything the second constructor
    // changes can show up in the second result alone.
    bool ok = lex1.GetToken(t) == code;
    TextProgram second("metaclass");
    Lex lex2(&second, false, !first_switch);
    return ok && lex2.GetToken(t) == code;
}

TEST(Lex, ExtensionsSwitchActsOncePerRun)
{
    // The switch acts once per process: check it in fresh ones. With the
    // extensions off, metaclass is an identifier for the rest of the run; a
    // run whose first lexer recognises them keeps the keyword.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        bool first_switch;
        int code;
    } cases[] = {{false, Identifier}, {true, METACLASS}};
    // The threadsafe style starts the test program anew for each case instead of forking this
    // process, where earlier tests have already made lexers and used up the switch. The verdict
    // travels back as the exit code, 0 when both lexers returned the expected code.
    for (const Case& c : cases)
        EXPECT_EXIT(std::exit(MetaclassScansAs(c.first_switch, c.code) ? 0 : 1),
                    testing::ExitedWithCode(0), "")
            << c.first_switch;
}

TEST(Lex, UserKeywords)
{
    // Registered words stay in a table shared by the whole process, so the registrations happen in
    // a process of their own and cannot change what other tests scan.
    InFreshProcess([&] {
        EXPECT_TRUE(Lex::RecordKeyword("ukw_modifier", UserKeyword));
        // Registering a word again with the same code succeeds. The same word with another code is
        // refused, as is a null pointer.
        EXPECT_TRUE(Lex::RecordKeyword("ukw_modifier", UserKeyword));
        EXPECT_FALSE(Lex::RecordKeyword("ukw_modifier", UserKeyword2));
        EXPECT_FALSE(Lex::RecordKeyword(nullptr, UserKeyword));
        EXPECT_TRUE(Lex::RecordKeyword("ukw_closure", UserKeyword2));
        EXPECT_TRUE(Lex::RecordKeyword("ukw_for", UserKeyword3));
        EXPECT_TRUE(Lex::RecordKeyword("ukw_access", UserKeyword4));
        EXPECT_TRUE(Lex::RecordKeyword("ukw_member", UserKeyword5));
        // A reserved spelling can be registered but is never returned as such.
        EXPECT_TRUE(Lex::RecordKeyword("while", UserKeyword));

        // The keyword is copied: the caller's storage may change afterwards.
        char spelling[] = "ukw_copied";
        EXPECT_TRUE(Lex::RecordKeyword(spelling, UserKeyword));
        spelling[0] = 'X';

        // The lexers are made inside Scan, after the registrations, and need not be told of them.
        // A registered word matches as a whole: one letter more or less gives an identifier. The
        // word while still returns its built-in code despite its registration.
        ExpectScans({
            {"ukw_modifier ukw_closure ukw_for ukw_access ukw_member",
             {{UserKeyword, "ukw_modifier"}, {UserKeyword2, "ukw_closure"}, {UserKeyword3, "ukw_for"},
              {UserKeyword4, "ukw_access"}, {UserKeyword5, "ukw_member"}}},
            {"ukw_copied Xkw_copied", {{UserKeyword, "ukw_copied"}, Id("Xkw_copied")}},
            {"ukw_modifierx ukw_modifie", {Id("ukw_modifierx"), Id("ukw_modifie")}},
            {"while", {{WHILE, "while"}}},
        });
    });
}

TEST(Lex, LookAheadBeyondSixteenTokensKeepsTheOrder)
{
    std::string text;
    // The forty tokens are numbered t0 to t39, so a lost, repeated or swapped token shows in its
    // spelling.
    for (int i = 0; i < 40; ++i)
        text += "t" + std::to_string(i) + " ";
    TextProgram program(text);
    Lex lex(&program, false, true);
    Token t;

    // Consume a few through the ring first, so that it has wrapped round
    // when it grows.
    for (int i = 0; i < 5; ++i) {
        // Looking two ahead buffers three tokens while one is taken per round, so the read
        // position moves along inside the ring before it has to grow.
        lex.LookAhead(2);
        ASSERT_EQ(Identifier, lex.GetToken(t));
    }
    // With t0 to t4 consumed, offset 30 is t35. The last token, t39, is at offset 34, so offset 35
    // is the end.
    ASSERT_EQ(Identifier, lex.LookAhead(30, t));
    EXPECT_EQ("t35", std::string(t.ptr, t.len));
    EXPECT_EQ(0, lex.LookAhead(35));
    // Going backwards asks for tokens that are already buffered, and for none of them may the
    // order have changed when the ring grew.
    for (int offset = 34; offset >= 0; --offset) {
        ASSERT_EQ(Identifier, lex.LookAhead(offset, t));
        EXPECT_EQ("t" + std::to_string(5 + offset), std::string(t.ptr, t.len));
    }
    for (int i = 5; i < 40; ++i) {
        ASSERT_EQ(Identifier, lex.GetToken(t));
        EXPECT_EQ("t" + std::to_string(i), std::string(t.ptr, t.len));
        // Happens after t7, t14, t21, t28 and t35. After t21 the next token is t22, so 20 further
        // on would be t42: from there on the look-ahead runs past the end, and the end tokens it
        // adds must not come before the tokens still waiting.
        if (i % 7 == 0) { // look far ahead again while draining
            lex.LookAhead(20);
        }
    }
    EXPECT_EQ(0, lex.GetToken(t));
}

TEST(Lex, LookAheadDoesNotConsume)
{
    TextProgram program("int a ;");
    Lex lex(&program, false, true);
    Token t;
    // Offset 0 is the token that the next GetToken will return. Looking further and then back to 0
    // gives the same token again, still at its own place in the buffer.
    EXPECT_EQ(INT, lex.LookAhead(0));
    EXPECT_EQ(';', lex.LookAhead(2));
    EXPECT_EQ(INT, lex.LookAhead(0, t));
    EXPECT_EQ(program.At(0), t.ptr);
    EXPECT_EQ(INT, lex.GetToken(t));
    EXPECT_EQ(Identifier, lex.LookAhead(0));
    EXPECT_EQ(Identifier, lex.GetToken(t));
    EXPECT_EQ(';', lex.GetToken(t));
    EXPECT_EQ(0, lex.GetToken(t));
}

TEST(Lex, SaveAndRestore)
{
    TextProgram program("a b c d");
    Lex lex(&program, false, true);
    Token t;
    lex.GetToken(t);
    // Save returns the start of the next token, offset 2, and not the end of the one just read,
    // which would be offset 1.
    char* pos = lex.Save();
    EXPECT_EQ(program.At(2), pos);
    lex.GetToken(t);
    lex.LookAhead(1); // buffered tokens are discarded by Restore
    // Scanning resumes at b, although b has been consumed and c has been buffered since the Save.
    // Tokens left in the buffer would otherwise come out ahead of the restored text.
    lex.Restore(pos);
    std::vector<std::string> seen;
    while (lex.GetToken(t) != 0)
        seen.push_back(std::string(t.ptr, t.len));
    EXPECT_EQ((std::vector<std::string>{"b", "c", "d"}), seen);

    // At the end, Save gives the position of the end.
    EXPECT_EQ(program.At(7), lex.Save());
}

TEST(Lex, RestoreToALineStartSkipsAPreprocessorLine)
{
    TextProgram program("x # 1 \"a\"\ny");
    Lex lex(&program, false, true);
    Token t;
    lex.GetToken(t);
    EXPECT_EQ(UnknownToken, lex.LookAhead(0)); // in the middle of a line
    // Restore treats the given position as the start of a line. The same # that was an unknown
    // token a moment ago now opens a preprocessor line, so the rest of the line is skipped and y
    // follows. A position in front of a # in mid-line therefore does not scan the same way twice.
    lex.Restore(program.At(2));
    EXPECT_EQ(Identifier, lex.GetToken(t));
    EXPECT_EQ("y", std::string(t.ptr, t.len));
}

TEST(Lex, ClosingBracketOutOfAShift)
{
    TextProgram program("A<B<C>> x");
    Lex lex(&program, false, true);
    Token t;
    // Takes A, <, B, < and C, so that the next token is the >> at offset 5.
    for (int i = 0; i < 5; ++i)
        lex.GetToken(t);
    ASSERT_EQ(OpShift, lex.GetToken(t));
    // A >> that closes two template argument lists arrives as one shift operator. This call, made
    // while t still holds that token, counts its first character as the closing bracket and puts
    // the second one back, so the next token is a single > at offset 6 and x follows as usual.
    lex.GetOnlyClosingBracket(t);
    EXPECT_EQ('>', lex.GetToken(t));
    EXPECT_EQ(program.At(6), t.ptr);
    EXPECT_EQ(1, t.len);
    EXPECT_EQ(Identifier, lex.GetToken(t));
}

TEST(Lex, TokenPositionAndLineNumber)
{
    // The line marker takes offsets 0 to 8 and its newline 9, int starts at 10, and after a
    // newline and two blanks abc starts at 16.
    TextProgram program("# 5 \"f.c\"\nint\n  abc", "in.ksc");
    Lex lex(&program, false, true);
    Token t;
    lex.GetToken(t);
    lex.GetToken(t);
    EXPECT_EQ(program.At(16), lex.TokenPosition());
    EXPECT_EQ(16u, lex.Tokenp());
    EXPECT_EQ(3, lex.TokenLen());
    EXPECT_EQ('a', lex.Ref(16));
    char* name = nullptr;
    int name_length = 0;
    EXPECT_EQ(6u, lex.LineNumber(t.ptr, name, name_length));
    EXPECT_EQ("\"f.c\"", std::string(name, name_length));
}

TEST(Lex, RealDeclarations)
{
    // Mixes the rules tested one by one above. The trailing comment and the line breaks leave no
    // tokens, the < and > of templates and of the loop condition have the same codes, and <<
    // before a string is a shift.
    ExpectScans({
        {"template <class T> struct S : public B<T> {\n"
         "    virtual ~S() {}\n"
         "    int f(int a = 0x10) const; // doc\n"
         "};\n",
         {{TEMPLATE, "template"}, Ch('<'), {CLASS, "class"}, Id("T"), Ch('>'),
          {STRUCT, "struct"}, Id("S"), Ch(':'), {PUBLIC, "public"}, Id("B"), Ch('<'), Id("T"),
          Ch('>'), Ch('{'), {VIRTUAL, "virtual"}, Ch('~'), Id("S"), Ch('('), Ch(')'), Ch('{'),
          Ch('}'), {INT, "int"}, Id("f"), Ch('('), {INT, "int"}, Id("a"), Ch('='), Num("0x10"),
          Ch(')'), {CONST, "const"}, Ch(';'), Ch('}'), Ch(';')}},
        {"for (i = 0; i < n; ++i) p->v[i] += 1.0f;",
         {{FOR, "for"}, Ch('('), Id("i"), Ch('='), Num("0"), Ch(';'), Id("i"), Ch('<'), Id("n"),
          Ch(';'), {OpIncDec, "++"}, Id("i"), Ch(')'), Id("p"), {OpArrow, "->"}, Id("v"),
          Ch('['), Id("i"), Ch(']'), {OpCompoundAssign, "+="}, Num("1.0f"), Ch(';')}},
        {"metaclass Mc X; std::cout << L\"w\" << '\\0';",
         {{METACLASS, "metaclass"}, Id("Mc"), Id("X"), Ch(';'), Id("std"), {OpScope, "::"},
          Id("cout"), {OpShift, "<<"}, {WideStrConst, "L\"w\""}, {OpShift, "<<"},
          {CharConst, "'\\0'"}, Ch(';')}},
    });
}

TEST(Lex, EndOfInputRightAfterAToken)
{
    // Nothing follows the token in these texts, so the lexer has to decide where it ends on the
    // terminator itself, also for numbers and string literals, which look further ahead for an
    // exponent or another piece.
    ExpectScans({
        {"", {}},
        {"   \n\t", {}},
        {"abc", {Id("abc")}},
        {"12", {Num("12")}},
        {"1.5e3", {Num("1.5e3")}},
        {"+", {Ch('+')}},
        {"<<", {{OpShift, "<<"}}},
        {"'a'", {{CharConst, "'a'"}}},
        {"\"s\"", {{StrConst, "\"s\""}}},
    });
    // The end token sits on the terminating NUL, with no length.
    TextProgram program("ab");
    Lex lex(&program, false, true);
    Token t;
    lex.GetToken(t);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, lex.GetToken(t));
        EXPECT_EQ(program.At(2), t.ptr);
        EXPECT_EQ(0, t.len);
    }
}

TEST(Lex, ReifyNumbers)
{
    // The value is written even when ok is false, and then holds what was read before the scan
    // stopped: 1.5 and 1e5 leave 1, 12x leaves 12 and abc leaves 0. A leading zero does not mean
    // octal, so 012 is 12, and the suffixes u and L are accepted.
    struct Case {
        const char* text;
        bool ok;
        unsigned value;
    } cases[] = {
        {"123", true, 123},      {"0x1F", true, 31},     {"0x1fUL", true, 31},
        {"12u", true, 12},       {"12L", true, 12},      {"012", true, 12},
        {"0", true, 0},          {"4294967295", true, 4294967295u},
        {"0x", false, 0},        {"1.5", false, 1},      {"1e5", false, 1},
        {"abc", false, 0},       {"12x", false, 12},     {"0xg", false, 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Leaf leaf(&text[0], static_cast<int>(text.size()));
        // None of the cases expects 77, so a Reify that left the variable alone would be noticed.
        // It is set again before the leaf's own method, which must agree with the lexer's
        // function.
        unsigned value = 77;
        EXPECT_EQ(c.ok, Lex::Reify(&leaf, value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
        value = 77;
        EXPECT_EQ(c.ok, leaf.Reify(value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
    // Only the leaf's own characters count.
    char text[] = "42abc";
    // The leaf covers just "42", so the letters behind it in the same array must not spoil the
    // number.
    Leaf prefix(text, 2);
    unsigned value = 0;
    EXPECT_TRUE(prefix.Reify(value));
    EXPECT_EQ(42u, value);

    // A list is refused even though its first element is a valid number, and so is a null pointer.
    NonLeaf list(&prefix, nullptr);
    EXPECT_FALSE(Lex::Reify(&list, value));
    EXPECT_FALSE(Lex::Reify(static_cast<Ptree*>(nullptr), value));
}

TEST(Lex, ReifyStrings)
{
    // The quotes and the gaps between pieces are dropped and the pieces joined, but escapes are
    // not decoded: a backslash followed by n stays two characters. Wide strings, character
    // constants and identifiers are refused.
    struct Case {
        const char* text;
        bool ok;
        const char* value;
    } cases[] = {
        {"\"ab\"", true, "ab"},
        {"\"\"", true, ""},
        {"\"a\" \"b\"", true, "ab"},
        {"\"a\"\n  \"b\"\"c\"", true, "abc"},
        {"\"a\\\"b\"", true, "a\\\"b"},
        {"\"a\\n\\\\\"", true, "a\\n\\\\"},
        {"L\"a\"", false, nullptr},
        {"abc", false, nullptr},
        {"'a'", false, nullptr},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Leaf leaf(&text[0], static_cast<int>(text.size()));
        char* str = nullptr;
        EXPECT_EQ(c.ok, Lex::Reify(&leaf, str)) << c.text;
        if (c.ok) {
            // Stops the test on a null result, which the string comparison after it could not
            // report as clearly.
            ASSERT_NE(nullptr, str) << c.text;
            EXPECT_STREQ(c.value, str) << c.text;
        }
        char* str2 = nullptr;
        EXPECT_EQ(c.ok, leaf.Reify(str2)) << c.text;
        if (c.ok) {
            EXPECT_STREQ(c.value, str2) << c.text;
        }
    }
    // A merged literal from the lexer reifies to its parts joined.
    TextProgram program("\"a\"\n\"b\"");
    Lex lex(&program, false, true);
    Token t;
    ASSERT_EQ(StrConst, lex.GetToken(t));
    Leaf leaf(t);
    char* str = nullptr;
    ASSERT_TRUE(leaf.Reify(str));
    EXPECT_STREQ("ab", str);
}
