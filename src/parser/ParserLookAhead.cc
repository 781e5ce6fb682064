// The look-ahead scans to matching brackets: bracket groups with what their
// top level holds, balanced parenthesised lists and template argument lists.
// Each scan records every list it passes, nested ones too, by the text
// position of its first token (ParserMemo), and steps over the lists that
// were recorded before, so that a token is scanned a bounded number of times
// however the parser backtracks over nested brackets.
#include "parser/Parser.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "parser/Lex.h"
#include "parser/ParserMemo.h"
#include "parser/Token.h"
#include "parser/token-names.h"

namespace Kestrum {

namespace {

bool IsOpeningBracket(int t)
{
    return t == '(' || t == '[' || t == '{';
}

bool IsClosingBracket(int t)
{
    return t == ')' || t == ']' || t == '}';
}

// A stack of the lists a scan has open, on the machine stack while it is
// shallow, as it nearly always is.
template <typename T>
class OpenLists {
public:
    OpenLists() : size_(0) {}
    bool empty() const { return size_ == 0; }
    T& back() { return size_ <= Inline ? inline_[size_ - 1] : more_[size_ - Inline - 1]; }
    void push_back(const T& list)
    {
        if (size_ < Inline)
            inline_[size_] = list;
        else
            more_.push_back(list);
        ++size_;
    }
    void pop_back()
    {
        if (size_-- > Inline)
            more_.pop_back();
    }
    // The lists from the innermost out.
    template <typename F>
    void ForEachInnermostFirst(F f)
    {
        for (std::size_t i = size_; i-- > 0;)
            f(i < Inline ? inline_[i] : more_[i - Inline]);
    }

private:
    static const std::size_t Inline = 16;
    T inline_[Inline];
    std::vector<T> more_;
    std::size_t size_;
};

// A recorded stretch longer than this is stepped over by moving the lexer to
// its end rather than by reading its tokens into the look-ahead again.
const int LongStretch = 64;

// Tokens ahead of the parser, by their offset from the parser's next token,
// as a scan reads them. A long stretch that a scan already knows is stepped
// over by restoring the lexer to the token after it (Lex::Restore); the
// scan then puts the lexer back where the parser stands. A token is then
// read once for each scan that is the first to pass it, and again for each
// enclosing short stretch, which bounds the reading however the scans nest.
class TokenScan {
public:
    explicit TokenScan(Lex* lex) : lex_(lex), base_(0), parser_(nullptr) {}
    ~TokenScan()
    {
        if (parser_ != nullptr)
            lex_->Restore(parser_);
    }

    int At(int i, Token& tk) { return lex_->LookAhead(i - base_, tk); }
    int At(int i)
    {
        Token tk;
        return At(i, tk);
    }
    // Steps from offset i over a stretch of `tokens' tokens recorded before,
    // followed by the token at `after'.
    void Step(int& i, int tokens, char* after)
    {
        i += tokens;
        if (tokens <= LongStretch)
            return;
        if (parser_ == nullptr)
            parser_ = lex_->Save();
        lex_->Restore(after);
        base_ = i;
    }

private:
    TokenScan(const TokenScan&);
    TokenScan& operator=(const TokenScan&);

    Lex* lex_;
    int base_;      // the offset of the lexer's next token
    char* parser_;  // where the parser stands, once the lexer has moved
};

// Steps the scan's offset i over the balanced list that starts with `open'
// at i (Parser::SkipBalanced), recording it and the lists nested in it.
bool StepBalanced(TokenScan& scan, ParserMemo* memo, int& i, int open, int close)
{
    Token tk;
    // The lists open at each depth: their first token and offset.
    OpenLists<std::pair<const char*, int>> lists;
    for (;;) {
        int t = scan.At(i, tk);
        if (t == open) {
            const ParserMemo::Balanced* known = memo->FindBalanced(tk.ptr);
            if (known == nullptr)
                lists.push_back(std::make_pair(tk.ptr, i++));
            else if (known->tokens == 0)
                break;
            else {
                scan.Step(i, known->tokens, known->after);
                if (lists.empty())
                    return true;
            }
            continue;
        }
        ++i;
        if (t == close) {
            scan.At(i, tk);
            ParserMemo::Balanced list = {i - lists.back().second, tk.ptr};
            memo->SetBalanced(lists.back().first, list);
            lists.pop_back();
            if (lists.empty())
                return true;
        }
        else if (t == '\0' || t == ';' || t == '}' || t == ')' || t == ']')
            break;
    }
    // No list still open can close.
    lists.ForEachInnermostFirst([memo](const std::pair<const char*, int>& list) {
        memo->SetBalanced(list.first, ParserMemo::Balanced{0, nullptr});
    });
    return false;
}

}

// Steps the look-ahead offset i over a balanced list that starts with `open'
// at i; false at the end of the input, `;' or `}' (the list cannot be one),
// and at a closing parenthesis or bracket that was never opened. Only
// `(' and `)' are counted: brackets and braces inside are passed over.
bool Parser::SkipBalanced(int& i, int open, int close)
{
    TokenScan scan(lex);
    return StepBalanced(scan, memo_, i, open, close);
}

// The bracket group that opens at look-ahead offset `at' (ParserMemo::Group),
// found by one pass that records every group nested in it and steps over
// those recorded before.
const ParserMemo::Group& Parser::ScanGroup(int at)
{
    Token tk;
    lex->LookAhead(at, tk);
    const ParserMemo::Group* known = memo_->FindGroup(tk.ptr);
    if (known != nullptr)
        return *known;
    const char* first = tk.ptr;
    // The groups open at each depth, with the `?' not yet paired at their
    // top level.
    struct Open {
        const char* pos;
        int at;
        int conditionals;
        ParserMemo::Group group;
    };
    OpenLists<Open> open;
    ParserMemo::Group fresh = {0, 0, nullptr, false, false, false, false, tk.kind == '{'};
    open.push_back(Open{tk.ptr, at, 0, fresh});
    TokenScan scan(lex);
    for (int i = at + 1;;) {
        int t = scan.At(i, tk);
        if (t == '\0')
            break;
        Open& top = open.back();
        if (IsOpeningBracket(t)) {
            known = memo_->FindGroup(tk.ptr);
            if (known == nullptr) {
                fresh.skips = t == '{';
                open.push_back(Open{tk.ptr, i++, 0, fresh});
                continue;
            }
            top.group.skips = top.group.skips || known->skips;
            if (known->tokens == 0)
                break;
            scan.Step(i, known->tokens, known->after);
            continue;
        }
        ++i;
        if (IsClosingBracket(t)) {
            top.group.tokens = i - top.at;
            top.group.next = scan.At(i, tk);
            top.group.after = tk.ptr;
            bool skips = top.group.skips;
            const ParserMemo::Group& recorded = memo_->SetGroup(top.pos, top.group);
            open.pop_back();
            if (open.empty())
                return recorded;
            open.back().group.skips = open.back().group.skips || skips;
            continue;
        }
        switch (t) {
        case '?':
            ++top.conditionals;
            break;
        case ':':
            if (top.conditionals > 0)
                --top.conditionals;
            else if (!top.group.semicolon)
                top.group.colon = true;
            else
                top.group.colonAfterSemicolon = true;
            break;
        case ';':
            top.group.semicolon = true;
            break;
        case OpEllipsis:
            top.group.ellipsis = true;
            break;
        default:
            break;
        }
    }
    // The input ends inside every group still open.
    bool skips = false;
    open.ForEachInnermostFirst([this, &skips](Open& g) {
        skips = skips || g.group.skips;
        g.group.skips = skips;
        memo_->SetGroup(g.pos, g.group);
    });
    return *memo_->FindGroup(first);
}

// Steps over a template argument list `<' ... `>' starting at offset i, with
// `>>' closing two nested lists.
bool Parser::SkipAngleBrackets(int& i)
{
    const ParserMemo::Angles* list = ScanAngles(i);
    if (list == 0)
        return false;
    i += list->tokens;
    return true;
}

// The template argument list that starts with the `<' at offset `at', or
// null where it does not close, scanned with `>>' closing two nested lists
// and parenthesised lists stepped over (SkipBalanced). A list found not to
// close is remembered by the position of its `<', with the lists open inside
// it (which cannot close either); a list around it then cannot close either.
// Subscripts and array bounds are stepped over like parenthesised lists
// (g<a[1]>(), U<char[]>).
// A list found to close is remembered with every list that closed inside
// it. Every `<' of a run like a<b,a<b,... or a<b<c<...>>> is then scanned
// over once, not once for each list around it.
const ParserMemo::Angles* Parser::ScanAngles(int at)
{
    Token tk;
    lex->LookAhead(at, tk);
    const char* start = tk.ptr;
    if (memo_->failedAngles.count(start) != 0)
        return 0;
    const ParserMemo::Angles* known = memo_->FindAngles(start);
    if (known != nullptr)
        return known;
    TokenScan scan(lex);
    // The lists open at each depth: the position and offset of their `<'.
    OpenLists<std::pair<const char*, int>> open;
    for (int i = at;;) {
        int t = scan.At(i, tk);
        int closing = 0;
        if (t == '(' || t == '[') {
            if (!StepBalanced(scan, memo_, i, t, t == '(' ? ')' : ']'))
                break;
            continue;
        }
        ++i;
        if (t == '<') {
            if (!open.empty() && memo_->failedAngles.count(tk.ptr) != 0)
                break;
            open.push_back(std::make_pair(tk.ptr, i - 1));
        }
        else if (t == '>')
            closing = 1;
        else if (t == OpShift && tk.ptr[0] == '>')
            closing = 2;   // the first > of >> may close the outermost list
        else if (t == '\0' || t == ';' || t == '}' || t == ')' || t == ']')
            break;
        for (; closing > 0 && !open.empty(); --closing) {
            // isTemplateArgs looks beyond the next token only after `{'.
            ParserMemo::Angles list = {i - open.back().second, t, {scan.At(i), 0, 0}};
            if (list.next[0] == '{')
                for (int k = 1; k < 3; ++k)
                    list.next[k] = scan.At(i + k);
            memo_->SetAngles(open.back().first, list);
            open.pop_back();
        }
        if (open.empty())
            return memo_->FindAngles(start);
    }
    open.ForEachInnermostFirst([this](const std::pair<const char*, int>& list) {
        memo_->failedAngles.insert(list.first);
    });
    return 0;
}

}
