#include "parser/Lex.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "parser/Arena.h"
#include "parser/HashTable.h"
#include "parser/Leaf.h"
#include "parser/Program.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

HashTable* Lex::user_keywords = nullptr;
ListBuilder Lex::comments;

namespace {

const int LineEnd = 10;
// A power of two, as the ring stays when it doubles: positions wrap with a
// mask, not a division.
const int InitialFifoSize = 16;

struct rw_table {
    const char* name;
    int value;
};

// The reserved words in ascending byte order: Screening finds them by binary
// search. Values may be changed once at start-up (InitializeOtherKeywords).
rw_table table[] = {
    {"__alignof__", SIZEOF},
    {"__asm__", ATTRIBUTE},
    {"__attribute", ATTRIBUTE},
    {"__attribute__", ATTRIBUTE},
    {"__const", CONST},
    {"__extension__", EXTENSION},
    {"__inline", INLINE},
    {"__inline__", INLINE},
    {"__noreturn__", SkippedToken},
    {"__restrict", SkippedToken},
    {"__restrict__", SkippedToken},
    {"__signed", SIGNED},
    {"__signed__", SIGNED},
    {"__thread", THREAD_LOCAL},
    {"__typeof", TYPEOF},
    {"__typeof__", TYPEOF},
    {"__unused__", SkippedToken},
    {"__vector", SkippedToken},
    {"alignas", ATTRIBUTE},
    {"alignof", SIZEOF},
    {"asm", ATTRIBUTE},
    {"auto", AUTO},
    {"bool", BOOLEAN},
    {"break", BREAK},
    {"case", CASE},
    {"catch", CATCH},
    {"char", CHAR},
    {"char16_t", CHAR16},
    {"char32_t", CHAR32},
    {"class", CLASS},
    {"co_await", Cxx20Keyword},
    {"co_return", Cxx20Keyword},
    {"co_yield", Cxx20Keyword},
    {"concept", Cxx20Keyword},
    {"const", CONST},
    {"consteval", Cxx20Keyword},
    {"constexpr", CONSTEXPR},
    {"constinit", Cxx20Keyword},
    {"continue", CONTINUE},
    {"decltype", DECLTYPE},
    {"default", DEFAULT},
    {"delete", DELETE},
    {"do", DO},
    {"double", DOUBLE},
    {"else", ELSE},
    {"enum", ENUM},
    {"extern", EXTERN},
    {"float", FLOAT},
    {"for", FOR},
    {"friend", FRIEND},
    {"goto", GOTO},
    {"if", IF},
    {"inline", INLINE},
    {"int", INT},
    {"long", LONG},
    {"metaclass", METACLASS},
    {"mutable", MUTABLE},
    {"namespace", NAMESPACE},
    {"new", NEW},
    {"noexcept", NOEXCEPT},
    {"noreturn", SkippedToken},
    {"nullptr", NULLPTR},
    {"operator", OPERATOR},
    {"private", PRIVATE},
    {"protected", PROTECTED},
    {"public", PUBLIC},
    {"register", REGISTER},
    {"requires", Cxx20Keyword},
    {"return", RETURN},
    {"short", SHORT},
    {"signed", SIGNED},
    {"sizeof", SIZEOF},
    {"static", STATIC},
    {"static_assert", STATIC_ASSERT},
    {"struct", STRUCT},
    {"switch", SWITCH},
    {"template", TEMPLATE},
    {"this", THIS},
    {"thread_local", THREAD_LOCAL},
    {"throw", THROW},
    {"try", TRY},
    {"typedef", TYPEDEF},
    {"typeid", TYPEID},
    {"typename", CLASS},
    {"union", UNION},
    {"unsigned", UNSIGNED},
    {"using", USING},
    {"virtual", VIRTUAL},
    {"void", VOID},
    {"volatile", VOLATILE},
    {"while", WHILE},
};

const int TableSize = sizeof(table) / sizeof(table[0]);

// Verifies at start-up that the reserved words are strictly ascending, so
// that an entry out of place cannot silently turn a keyword into an
// identifier. A faulty table is a defect of the program itself: stop.
class rw_table_sanity_check {
public:
    rw_table_sanity_check(const rw_table* t, int n)
    {
        for (int i = 1; i < n; ++i)
            if (std::strcmp(t[i - 1].name, t[i].name) >= 0) {
                std::cerr << "ksc: internal error: reserved word \"" << t[i].name
                          << "\" is out of order" << std::endl;
                std::abort();
            }
    }
};

rw_table_sanity_check table_order_check(table, TableSize);

void InitializeOtherKeywords(bool recognizeKscExtensions)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (recognizeKscExtensions)
        return;
    for (rw_table& entry : table)
        if (entry.value == METACLASS)
            entry.value = Identifier;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool IsLetterOrDigit(char c)
{
    return IsLetter(c) || IsDigit(c);
}

bool IsIntSuffix(char c)
{
    return c == 'U' || c == 'u' || c == 'L' || c == 'l';
}

bool IsFloatSuffix(char c)
{
    return c == 'F' || c == 'f' || c == 'L' || c == 'l';
}

bool IsOneOf(char c, const char* set)
{
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// The characters that are operators or punctuators by themselves.
bool IsSingleCharToken(char c)
{
    return IsOneOf(c, "!%&()*+,-./:;<=>?[]^{|}~");
}

void* CodeAsValue(int token)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(token));
}

int ValueAsCode(void* value)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(value));
}

}

// ---- token FIFO ----

Lex::TokenFifo::TokenFifo(Lex* l)
    : lex(l), head(0), tail(0), size(InitialFifoSize), ring(new Slot[InitialFifoSize]) {}

void Lex::TokenFifo::Clear()
{
    head = tail = 0;
}

bool Lex::TokenFifo::IsEmpty()
{
    return head == tail;
}

void Lex::TokenFifo::Push(int token, char* pos, int len)
{
    ring[head].token = token;
    ring[head].pos = pos;
    ring[head].len = len;
    head = (head + 1) & (size - 1);
    if (head != tail)
        return;
    // Full: continue in a ring twice as large, the oldest token first, so
    // that reading n tokens ahead costs time and memory in proportion to n.
    Slot* grown = new Slot[2 * size];
    for (int i = 0; i < size; ++i)
        grown[i] = ring[(tail + i) & (size - 1)];
    delete[] ring;
    ring = grown;
    tail = 0;
    head = size;
    size *= 2;
}

int Lex::TokenFifo::Pop(char*& pos, int& len)
{
    Slot& s = ring[tail];
    tail = (tail + 1) & (size - 1);
    pos = s.pos;
    len = s.len;
    return s.token;
}

int Lex::TokenFifo::Peek(int offset, char*& pos, int& len)
{
    while (((head - tail) & (size - 1)) <= offset) {
        char* p;
        int l;
        int t = lex->ReadToken(p, l);
        Push(t, p, l);
    }
    Slot& s = ring[(tail + offset) & (size - 1)];
    pos = s.pos;
    len = s.len;
    return s.token;
}

// ---- the lexer's interface ----

Lex::Lex(Program* aFile, bool wchars, bool recognizeKscExtensions)
    : file(aFile), fifo(this), tokenp(0), token_len(0), last_token(LineEnd),
      wcharSupport(wchars)
{
    file->Rewind();
    InitializeOtherKeywords(recognizeKscExtensions);
}

int Lex::GetToken(Token& t)
{
    if (fifo.IsEmpty())
        t.kind = ReadToken(t.ptr, t.len);
    else
        t.kind = fifo.Pop(t.ptr, t.len);
    return t.kind;
}

int Lex::LookAhead(int offset)
{
    Token t;
    return LookAhead(offset, t);
}

int Lex::LookAhead(int offset, Token& t)
{
    t.kind = fifo.Peek(offset < 0 ? 0 : offset, t.ptr, t.len);
    return t.kind;
}

char* Lex::Save()
{
    Token t;
    LookAhead(0, t);
    return t.ptr;
}

void Lex::Restore(char* pos)
{
    fifo.Clear();
    last_token = LineEnd;
    tokenp = 0;
    token_len = 0;
    file->Rewind(static_cast<unsigned>(pos - file->Read(0)));
}

void Lex::GetOnlyClosingBracket(Token& t)
{
    Restore(t.ptr + 1);
}

unsigned Lex::LineNumber(char* pos, char*& filename, int& filename_length)
{
    return file->LineNumber(pos, filename, filename_length);
}

char* Lex::TokenPosition()
{
    return const_cast<char*>(file->Read(tokenp));
}

unsigned Lex::Tokenp()
{
    return tokenp;
}

int Lex::TokenLen()
{
    return token_len;
}

char Lex::Ref(unsigned i)
{
    return file->Ref(i);
}

Ptree* Lex::GetComments()
{
    Ptree* c = comments.Get();
    comments = ListBuilder();
    return c;
}

Ptree* Lex::GetComments2()
{
    return comments.Get();
}

bool Lex::RecordKeyword(const char* keyword, int token)
{
    if (keyword == nullptr)
        return false;
    if (user_keywords == nullptr)
        user_keywords = new HashTable;
    if (user_keywords->AddEntry(keyword, CodeAsValue(token)) >= 0)
        return true;
    void* registered;
    return user_keywords->Lookup(keyword, &registered) && ValueAsCode(registered) == token;
}

// ---- scanning ----

char Lex::GetChar()
{
    return file->Get();
}

// The terminating NUL is never consumed, so it is never put back either.
void Lex::UngetChar(char c)
{
    if (c != '\0')
        file->Unget();
}

unsigned Lex::CurrentOffset()
{
    return file->GetCurPos();
}

// Ends the token being scanned at offset end; scanning resumes there.
int Lex::Finish(unsigned end, int token)
{
    file->Rewind(end);
    token_len = static_cast<int>(end - tokenp);
    return token;
}

int Lex::ReadToken(char*& ptr, int& len)
{
    for (;;) {
        int t = ReadLine();
        if (t == SkippedToken)
            continue;
        last_token = t;
        if (t == ATTRIBUTE) {
            SkipAttribute();
            continue;
        }
        if (t == EXTENSION) {
            if (SkipExtension(ptr, len))
                return Identifier;
            continue;
        }
        if (t == LineEnd)
            continue;
        ptr = TokenPosition();
        len = token_len;
        return t;
    }
}

// Drops an attribute or asm: everything up to the first parenthesis and the
// parenthesised part itself.
void Lex::SkipAttribute()
{
    char c;
    do
        c = GetChar();
    while (c != '(' && c != '\0');
    if (c == '(')
        SkipParenthesized();
}

// Skips up to the parenthesis that closes one already read.
void Lex::SkipParenthesized()
{
    for (int depth = 1; depth > 0;) {
        char c = GetChar();
        if (c == '\0')
            return;
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
    }
}

// An __extension__ before a parenthesis makes the whole parenthesised
// expression one identifier token spelled __extension__; elsewhere the
// keyword vanishes.
bool Lex::SkipExtension(char*& ptr, int& len)
{
    unsigned keyword = tokenp;
    int keyword_len = token_len;
    char c;
    do
        c = GetChar();
    while (IsBlank(c) || c == '\n');
    if (c != '(') {
        UngetChar(c);
        return false;
    }
    SkipParenthesized();
    tokenp = keyword;
    token_len = keyword_len;
    ptr = TokenPosition();
    len = token_len;
    return true;
}

int Lex::ReadLine()
{
    char c;
    for (;;) {
        c = GetChar();
        if (IsBlank(c))
            continue;
        if (c == '\\') {
            char d = GetChar();
            if (d == '\n' || d == '\r')
                continue;
            UngetChar(d);
        }
        break;
    }
    if (c == '\0') {
        tokenp = CurrentOffset();
        token_len = 0;
        return 0;
    }
    unsigned top = CurrentOffset() - 1;
    tokenp = top;
    token_len = 1;

    if (c == '\n')
        return LineEnd;
    if (c == '#' && last_token == LineEnd)
        return SkipPreprocessorLine();
    if (c == '\'' || c == '"')
        return ReadQuoted(c);
    if (IsDigit(c))
        return ReadNumber(c);
    if (c == '.') {
        char d = GetChar();
        UngetChar(d);
        if (IsDigit(d))
            return ReadFloat();
        return ReadSeparator(c, top);
    }
    if (IsLetter(c)) {
        int prefixed = ReadPrefixedLiteral(c, top);
        if (prefixed != 0)
            return prefixed;
        file->Rewind(top + 1);
        return ReadIdentifier(top);
    }
    if (c == '\\') {
        if (SkipUniversalCharacter())
            return ReadIdentifier(top);
        return Finish(top + 1, UnknownToken); // a stray backslash starts no token
    }
    return ReadSeparator(c, top);
}

// A literal with an encoding prefix (L, u8, u, U) or a raw string (R after
// any of them): the token runs from the prefix through the closing quote
// and its suffix, or through the last piece of a concatenation that follows
// it. 0 when c does not start such a literal; the read position is then
// anywhere after c. A string whose pieces are all unprefixed is a StrConst,
// the others are wide literals.
int Lex::ReadPrefixedLiteral(char c, unsigned top)
{
    int kind = ReadStringPiece(c);
    if (kind == WideCharConst || kind == 0) {
        if (kind == 0 || !ReadCharConst(top))
            return 0;
        return WideCharConst;
    }
    return FinishString(top, kind);
}

// One piece of a string literal after its first character c: a plain piece
// ("...", c being the quote), a prefixed or a raw one. StrConst for an
// unprefixed piece, WideStrConst for a prefixed one, WideCharConst after
// the opening quote of a prefixed character literal (whose body is not read
// yet), 0 when c does not start a piece.
int Lex::ReadStringPiece(char c)
{
    if (c == '"')
        return ReadLiteralBody('"') ? StrConst : 0;
    if (c != 'L' && c != 'u' && c != 'U' && c != 'R')
        return 0;
    bool encoded = c != 'R';
    bool raw = c == 'R';
    char d = GetChar();
    if (c == 'u' && d == '8')
        d = GetChar();
    if (!raw && d == 'R') {
        raw = true;
        d = GetChar();
    }
    if (raw && (d != '"' || !ReadRawString()))
        return 0;
    if (!raw && d == '\'')
        return WideCharConst;
    if (!raw && (d != '"' || !ReadLiteralBody('"')))
        return 0;
    return encoded ? WideStrConst : StrConst;
}

// After the first piece of a string literal: the pieces that follow it,
// separated only by blanks, newlines and line markers, are one token with
// it (a piece that does not end is left out), then its suffix. kind is the
// first piece's; the token is wide when any piece is.
int Lex::FinishString(unsigned top, int kind)
{
    for (;;) {
        unsigned end = CurrentOffset();
        char c = SkipToNextPiece();
        int piece = ReadStringPiece(c);
        if (piece == StrConst || piece == WideStrConst) {
            if (piece == WideStrConst)
                kind = WideStrConst;
            continue;
        }
        file->Rewind(end);
        ReadLiteralSuffix();
        token_len = static_cast<int>(CurrentOffset() - top);
        return kind;
    }
}

// The first character after blanks, newlines and whole lines that start
// with # (line markers), which is read.
char Lex::SkipToNextPiece()
{
    bool line_start = false;
    for (;;) {
        char c = GetChar();
        if (c == '\n') {
            line_start = true;
        } else if (c == '#' && line_start) {
            do
                c = GetChar();
            while (c != '\n' && c != '\0');
            if (c == '\0')
                return c;
        } else if (!IsBlank(c)) {
            return c;
        }
    }
}

// After a backslash: a universal character name (u and four hexadecimal
// digits, or U and eight), which is read; otherwise nothing is.
bool Lex::SkipUniversalCharacter()
{
    unsigned start = CurrentOffset();
    char c = GetChar();
    int digits = c == 'u' ? 4 : c == 'U' ? 8 : 0;
    int read = 0;
    while (digits > 0 && read < digits && IsHexDigit(GetChar()))
        ++read;
    if (digits > 0 && read == digits)
        return true;
    file->Rewind(start);
    return false;
}

// After R": the delimiter, `(', the text and `)' delimiter `"'. False when
// the delimiter is malformed or the text does not end.
bool Lex::ReadRawString()
{
    const int MaxDelimiter = 16;
    char delimiter[MaxDelimiter];
    int length = 0;
    for (;;) {
        char c = GetChar();
        if (c == '(')
            break;
        if (c == '\0' || c == ')' || c == '\\' || c == '"' || IsBlank(c) || c == '\n'
            || length == MaxDelimiter)
            return false;
        delimiter[length++] = c;
    }
    // Looks for ) delimiter " after each closing parenthesis.
    for (;;) {
        char c = GetChar();
        if (c == '\0')
            return false;
        if (c != ')')
            continue;
        unsigned after = CurrentOffset();
        int i = 0;
        while (i < length && GetChar() == delimiter[i])
            ++i;
        if (i == length && GetChar() == '"')
            return true;
        file->Rewind(after);
    }
}

// A user-defined literal suffix right after a string or character literal,
// taken into the token: one that starts with an underscore ("x"_id), or the
// standard library's s and sv. Other letters start a token of their own.
void Lex::ReadLiteralSuffix()
{
    unsigned start = CurrentOffset();
    char c = GetChar();
    if (!IsLetter(c) || c == '$') {
        UngetChar(c);
        return;
    }
    do
        c = GetChar();
    while (IsLetterOrDigit(c));
    UngetChar(c);
    const char* suffix = file->Read(start);
    int len = static_cast<int>(CurrentOffset() - start);
    bool standard = (len == 1 && suffix[0] == 's') || (len == 2 && std::strncmp(suffix, "sv", 2) == 0);
    if (suffix[0] != '_' && !standard)
        file->Rewind(start);
}

// A line that starts with # is a preprocessor line: dropped with its newline.
int Lex::SkipPreprocessorLine()
{
    char c;
    do
        c = GetChar();
    while (c != '\n' && c != '\0');
    return LineEnd;
}

// A failed literal leaves its quote as an unknown token.
int Lex::ReadQuoted(char c)
{
    if (c == '\'')
        return ReadCharConst(tokenp) ? CharConst : Finish(tokenp + 1, UnknownToken);
    if (!ReadLiteralBody('"'))
        return Finish(tokenp + 1, UnknownToken);
    return FinishString(tokenp, StrConst);
}

// Reads up to and including the closing quote, after the opening one; false
// at a newline or the end of the text before it.
bool Lex::ReadLiteralBody(char quote)
{
    for (;;) {
        char c = GetChar();
        if (c == '\\') {
            if (GetChar() == '\0')
                return false;
        } else if (c == quote) {
            return true;
        } else if (c == '\n' || c == '\0') {
            return false;
        }
    }
}

bool Lex::ReadCharConst(unsigned top)
{
    if (!ReadLiteralBody('\''))
        return false;
    ReadLiteralSuffix();
    token_len = static_cast<int>(CurrentOffset() - top);
    return true;
}

// The next character after a run of digits of the kind `digit' accepts, a
// single quote between two of them separating digits (1'000'000).
char Lex::SkipDigits(char d, bool (*digit)(char))
{
    for (;;) {
        while (digit(d))
            d = GetChar();
        if (d != '\'')
            return d;
        char e = GetChar();
        if (!digit(e)) {
            UngetChar(e);
            return d;
        }
        d = e;
    }
}

namespace {

bool IsBinaryDigit(char c)
{
    return c == '0' || c == '1';
}

}

int Lex::ReadNumber(char c)
{
    char d = GetChar();
    if (c == '0' && (d == 'x' || d == 'X' || d == 'b' || d == 'B')) {
        bool hex = d == 'x' || d == 'X';
        d = SkipDigits(GetChar(), hex ? IsHexDigit : IsBinaryDigit);
        if (hex && d == '.')
            d = SkipDigits(GetChar(), IsHexDigit);
        if (hex && (d == 'p' || d == 'P')) {
            // A hexadecimal floating constant: 0x1.8p-3.
            d = GetChar();
            if (d == '+' || d == '-')
                d = GetChar();
            d = SkipDigits(d, IsDigit);
            while (IsFloatSuffix(d))
                d = GetChar();
        }
        while (IsIntSuffix(d))
            d = GetChar();
        UngetChar(d);
        return FinishNumber();
    }
    d = SkipDigits(d, IsDigit);
    if (IsIntSuffix(d)) {
        do
            d = GetChar();
        while (IsIntSuffix(d));
        UngetChar(d);
        return FinishNumber();
    }
    if (d == '.')
        return ReadFloat();
    UngetChar(d);
    if (d == 'e' || d == 'E')
        return ReadExponentOrEnd();
    return FinishNumber();
}

namespace {

// The suffixes of the standard library's literal operators that a number may
// carry without an underscore (10ms, 2.0i).
const char* const StandardNumberSuffixes[] = {"h", "min", "s", "ms", "us", "ns", "i", "il", "if"};

}

// Ends a number at the read position, with a user-defined literal suffix
// taken in: one that starts with an underscore, or one of the standard
// library's. Any other letters after the number start a token of their own.
int Lex::FinishNumber()
{
    unsigned end = CurrentOffset();
    char c = GetChar();
    if (!IsLetter(c) || c == '$') {
        UngetChar(c);
        return Finish(end, NumberConst);
    }
    do
        c = GetChar();
    while (IsLetterOrDigit(c));
    UngetChar(c);
    unsigned suffix_end = CurrentOffset();
    const char* suffix = file->Read(end);
    int len = static_cast<int>(suffix_end - end);
    bool take = suffix[0] == '_';
    for (const char* standard : StandardNumberSuffixes)
        if (int(std::strlen(standard)) == len && std::strncmp(standard, suffix, len) == 0)
            take = true;
    return Finish(take ? suffix_end : end, NumberConst);
}

// The fraction, after the dot.
int Lex::ReadFloat()
{
    char d;
    do
        d = GetChar();
    while (IsDigit(d));
    d = SkipDigits(d, IsDigit);
    if (d == 'e' || d == 'E') {
        UngetChar(d);
        return ReadExponentOrEnd();
    }
    while (IsFloatSuffix(d))
        d = GetChar();
    UngetChar(d);
    return FinishNumber();
}

// At an e or E: an exponent needs at least one digit, else the number ends
// before the e.
int Lex::ReadExponentOrEnd()
{
    unsigned before = CurrentOffset();
    GetChar();
    char d = GetChar();
    if (d == '+' || d == '-')
        d = GetChar();
    if (!IsDigit(d))
        return Finish(before, NumberConst);
    d = SkipDigits(d, IsDigit);
    while (IsFloatSuffix(d))
        d = GetChar();
    UngetChar(d);
    return FinishNumber();
}

int Lex::ReadIdentifier(unsigned top)
{
    char c;
    do
        c = GetChar();
    while (IsLetterOrDigit(c) || (c == '\\' && SkipUniversalCharacter()));
    UngetChar(c);
    token_len = static_cast<int>(CurrentOffset() - top);
    return Screening(file->Read(top), token_len);
}

int Lex::Screening(const char* identifier, int len)
{
    if (wcharSupport && len == 7 && std::strncmp(identifier, "wchar_t", 7) == 0)
        return WCHAR;

    int low = 0, high = TableSize - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        const char* name = table[mid].name;
        // Most probes differ in the first character: settle those without a
        // call.
        int cmp = static_cast<unsigned char>(name[0]) - static_cast<unsigned char>(identifier[0]);
        if (cmp == 0)
            cmp = std::strncmp(name, identifier, len);
        if (cmp == 0 && name[len] != '\0')
            cmp = 1; // the table name only begins with the identifier
        if (cmp == 0)
            return table[mid].value;
        if (cmp < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }

    void* code;
    if (user_keywords != nullptr && user_keywords->Lookup(identifier, len, &code))
        return ValueAsCode(code);
    return Identifier;
}

int Lex::ReadSeparator(char c, unsigned top)
{
    char d = GetChar();
    if (d == '=') {
        if (IsOneOf(c, "!="))
            return Finish(top + 2, OpEquality);
        if (IsOneOf(c, "%&*+-/^|"))
            return Finish(top + 2, OpCompoundAssign);
        if (c == '<' && GetChar() == '>')   // <=>, the three-way comparison
            return Finish(top + 3, OpRelational);
        if (IsOneOf(c, "<>"))
            return Finish(top + 2, OpRelational);
    } else if (d == c) {
        switch (c) {
        case '&':
            return Finish(top + 2, OpLogicalAnd);
        case '+':
        case '-':
            return Finish(top + 2, OpIncDec);
        case '|':
            return Finish(top + 2, OpLogicalOr);
        case ':':
            return Finish(top + 2, OpScope);
        case '<':
        case '>':
            if (GetChar() == '=')
                return Finish(top + 3, OpCompoundAssign);
            return Finish(top + 2, OpShift);
        case '/':
            return ReadComment('/');
        case '[':
            return SkipAttributeList();
        case '.':
            if (GetChar() == '.')
                return Finish(top + 3, OpEllipsis);
            return Finish(top + 1, '.');
        default:
            break;
        }
    } else if (c == '.' && d == '*') {
        return Finish(top + 2, OpMemberPointer);
    } else if (c == '-' && d == '>') {
        if (GetChar() == '*')
            return Finish(top + 3, OpMemberPointer);
        return Finish(top + 2, OpArrow);
    } else if (c == '/' && d == '*') {
        return ReadComment('*');
    }
    return Finish(top + 1, IsSingleCharToken(c) ? static_cast<int>(c) : static_cast<int>(UnknownToken));
}

// An attribute list [[ ... ]] is dropped like a GNU attribute: it does not
// reach the parser, and its text stays in the buffer. Brackets inside are
// balanced and literals are stepped over whole.
int Lex::SkipAttributeList()
{
    for (int depth = 2; depth > 0;) {
        char c = GetChar();
        if (c == '\0')
            break;
        if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        else if ((c == '"' || c == '\'') && !ReadLiteralBody(c))
            break;
    }
    return SkippedToken;
}

// A comment, from its slash, becomes a leaf of the comment list.
int Lex::ReadComment(char c)
{
    char prev = '\0';
    for (;;) {
        char d = GetChar();
        if (d == '\0')
            break;
        if (c == '/' && d == '\n') {
            UngetChar(d);
            break;
        }
        if (c == '*' && prev == '*' && d == '/')
            break;
        prev = d;
    }
    Finish(CurrentOffset(), SkippedToken);
    // The list outlives any trial reading that scanned ahead into it.
    Arena::LastingScope lasting;
    comments.Append(new Leaf(TokenPosition(), token_len));
    return SkippedToken;
}

// ---- values of literals ----

bool Lex::Reify(Ptree* t, unsigned int& value)
{
    if (t == nullptr || !t->IsLeaf())
        return false;
    const char* p = t->GetPosition();
    int len = t->GetLength();
    value = 0;
    int i = 0;
    if (len > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        for (i = 2; i < len && IsHexDigit(p[i]); ++i) {
            char c = p[i];
            unsigned digit = IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * 16 + digit;
        }
    } else if (len > 0 && IsDigit(p[0])) {
        for (; i < len && IsDigit(p[i]); ++i)
            value = value * 10 + static_cast<unsigned>(p[i] - '0');
    } else {
        return false;
    }
    return i == len || IsIntSuffix(p[i]);
}

bool Lex::Reify(Ptree* t, char*& str)
{
    if (t == nullptr || !t->IsLeaf())
        return false;
    const char* p = t->GetPosition();
    int len = t->GetLength();
    if (len < 1 || p[0] != '"')
        return false;
    char* copy = new char[len];
    int j = 0;
    for (int i = 1; i < len; ++i) {
        char c = p[i];
        if (c == '\\' && i + 1 < len) {
            copy[j++] = c;
            copy[j++] = p[++i];
        } else if (c == '"') {
            // End of one quoted part: drop everything up to the next one.
            for (++i; i < len && p[i] != '"'; ++i) {
            }
        } else {
            copy[j++] = c;
        }
    }
    copy[j] = '\0';
    str = copy;
    return true;
}

bool Ptree::Reify(unsigned int& value)
{
    return Lex::Reify(this, value);
}

bool Ptree::Reify(char*& str)
{
    return Lex::Reify(this, str);
}

}
