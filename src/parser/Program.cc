#include "parser/Program.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "parser/OriginalText.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

namespace {

// Kind codes of the expression-statement and typedef nodes: rebuilt trees
// of these kinds are always substituted as a whole.
const int ExprStatementKind = 432;
const int TypedefKind = 406;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}

Program::Replacement::Replacement(Replacement* n, unsigned st, unsigned ed, Ptree* t, Ptree* o)
    : next(n), startpos(st), endpos(ed), text(t), old(o) {}

Program::Program(const char* name)
    : buf(nullptr), size(0), index(0), defaultname(const_cast<char*>(name)),
      replacement(nullptr) {}

Program::~Program() {}

unsigned Program::SkipBlanks(unsigned i)
{
    while (IsBlank(buf[i]))
        ++i;
    return i;
}

int Program::ReadLineDirective(unsigned i, int line_number, unsigned& filename,
                               int& filename_length)
{
    unsigned j = SkipBlanks(i + 1);
    if (!IsDigit(buf[j]))
        return line_number;
    long long n = 0;
    for (; IsDigit(buf[j]); ++j)
        if (n <= INT_MAX)
            n = n * 10 + (buf[j] - '0');
    if (n > INT_MAX)
        n = INT_MAX;
    if (IsBlank(buf[j])) {
        j = SkipBlanks(j);
        if (buf[j] == '"') {
            // A marker is one line: a name without its closing quote on the
            // same line is no name.
            unsigned k = j + 1;
            while (buf[k] != '"' && buf[k] != '\n' && buf[k] != '\0')
                ++k;
            if (buf[k] == '"' && k > j + 2) {
                filename = j;
                filename_length = static_cast<int>(k - j + 1);
            }
        }
    }
    return static_cast<int>(n - 1);
}

unsigned Program::LineNumber(char* ptr, char*& filename, int& filename_length)
{
    unsigned pos;
    filename = defaultname;
    filename_length = defaultname == nullptr ? 0 : static_cast<int>(std::strlen(defaultname));
    if (!IsOffset(ptr, pos))
        return 0;
    // The end of the text belongs to the last line that holds any of it,
    // not to the empty line after its last newline.
    if (pos == size)
        while (pos > 0 && std::isspace(static_cast<unsigned char>(buf[pos - 1])))
            --pos;

    // Line numbers saturate at INT_MAX rather than overflow.
    long long nl = 0;
    bool line_known = false, name_known = false;
    long long line = 0;
    for (unsigned i = pos; i > 0 && !(line_known && name_known);) {
        char c = buf[--i];
        if (c == '\n') {
            ++nl;
        } else if (c == '#' && (i == 0 || buf[i - 1] == '\n')) {
            // Only a # that starts a line is a marker: one inside a string
            // literal or a comment is text.
            unsigned name = 0;
            int name_length = -1;
            int m = ReadLineDirective(i, -1, name, name_length);
            if (m < 0)
                continue;
            if (!line_known) {
                line = m + nl;
                line_known = true;
            }
            if (!name_known && name_length >= 0) {
                filename = buf + name;
                filename_length = name_length;
                name_known = true;
            }
        }
    }
    long long result = line_known ? line : nl + 1;
    return static_cast<unsigned>(result > INT_MAX ? INT_MAX : result);
}

// True when ptr lies within the text (the terminating NUL included), giving
// its offset.
bool Program::IsOffset(const char* ptr, unsigned& offset)
{
    if (ptr == nullptr || buf == nullptr)
        return false;
    std::uintptr_t p = reinterpret_cast<std::uintptr_t>(ptr);
    std::uintptr_t b = reinterpret_cast<std::uintptr_t>(buf);
    if (p < b || p - b > size)
        return false;
    offset = static_cast<unsigned>(p - b);
    return true;
}

void Program::Replace(char* startpos, char* endpos, Ptree* text, Ptree* old)
{
    unsigned start, end;
    if (!IsOffset(startpos, start) || !IsOffset(endpos, end) || end < start)
        return;
    if (replacement == nullptr || start < replacement->startpos) {
        replacement = new Replacement(replacement, start, end, text, old);
        return;
    }
    Replacement* r = replacement;
    while (r->next != nullptr && r->next->startpos <= start)
        r = r->next;
    r->next = new Replacement(r->next, start, end, text, old);
}

void Program::Insert(Ptree* pos, Ptree* before_text, Ptree* after_text)
{
    if (before_text != nullptr) {
        char* p = PtreeUtil::LeftMost(pos);
        Replace(p, p, before_text);
    }
    if (after_text != nullptr) {
        char* p = PtreeUtil::RightMost(pos);
        Replace(p, p, after_text);
    }
}

void Program::Subst(Ptree* newtext, Ptree* oldtext)
{
    Replace(PtreeUtil::LeftMost(oldtext), PtreeUtil::RightMost(oldtext), newtext, oldtext);
}

void Program::MinimumSubst(Ptree* newtext, Ptree* oldtext)
{
    if (MinimumSubst2(newtext, oldtext))
        Subst(newtext, oldtext);
}

namespace {

// What MinimumSubst2 still has to do for one cell of the list once the
// comparison of the list's tail is known.
struct PendingCell {
    enum Kind { HeadInserted, Compared } kind;
    Ptree* newtext;
    Ptree* oldtext;
    Ptree* rest;       // HeadInserted: newtext without its first two elements
    bool head_differs; // Compared: the heads could not be matched
};

}

// True when the caller has to substitute all of oldtext. The comparison
// descends into heads recursively and along tails in a loop, so that long
// lists do not exhaust the stack; the work left for each cell is done on the
// way back, last cell first, as a recursion along the tails would do it.
bool Program::MinimumSubst2(Ptree* newtext, Ptree* oldtext)
{
    std::vector<PendingCell> pending;
    bool result = false;
    for (;;) {
        bool done = true;
        if (newtext == oldtext) {
            result = false;
        } else if (newtext == nullptr || oldtext == nullptr) {
            result = true;
        } else if (newtext->What() == ExprStatementKind || newtext->What() == TypedefKind) {
            result = true;
        } else if (newtext->IsLeaf() || oldtext->IsLeaf()) {
            result = true;
        } else if (oldtext->Car() == nullptr && oldtext->Cdr() == nullptr) {
            result = true;
        } else if (newtext->Cdr() == oldtext) {
            // One element put in front of the list.
            Insert(oldtext, newtext->Car(), nullptr);
            result = false;
        } else {
            done = false;
        }
        if (done)
            break;

        // One element put in front of the first element.
        Ptree* old_head = oldtext->Car();
        Ptree* new_tail = newtext->Cdr();
        if (old_head != nullptr && new_tail != nullptr && !new_tail->IsLeaf()
            && new_tail->Car() == old_head) {
            Insert(old_head, newtext->Car(), nullptr);
            Ptree* rest = new_tail->Cdr();
            pending.push_back({PendingCell::HeadInserted, newtext, oldtext, rest, false});
            newtext = rest;
            oldtext = oldtext->Cdr();
            continue;
        }
        bool r1 = MinimumSubst2(newtext->Car(), oldtext->Car());
        pending.push_back({PendingCell::Compared, newtext, oldtext, nullptr, r1});
        newtext = newtext->Cdr();
        oldtext = oldtext->Cdr();
    }
    while (!pending.empty()) {
        PendingCell cell = pending.back();
        pending.pop_back();
        if (cell.kind == PendingCell::HeadInserted)
            result = FinishHeadInserted(cell.oldtext, cell.rest, result);
        else
            result = FinishCompared(cell.newtext, cell.oldtext, cell.head_differs, result);
    }
    return result;
}

// After an element was put in front of the first element of oldtext: the
// rest is placed as a whole when its comparison failed.
bool Program::FinishHeadInserted(Ptree* oldtext, Ptree* rest, bool rest_differs)
{
    if (!rest_differs)
        return false;
    if (oldtext->Cdr() != nullptr)
        Subst(rest, oldtext->Cdr());
    else
        Insert(oldtext->Car(), nullptr, rest);
    return false;
}

// r1 and r2 tell whether head and tail of the cell could not be matched.
bool Program::FinishCompared(Ptree* newtext, Ptree* oldtext, bool r1, bool r2)
{
    if (r1 == r2)
        return r1;
    if (r1) {
        if (oldtext->Cdr() == nullptr && newtext->Cdr() == nullptr)
            return true;
        if (oldtext->Car() == nullptr)
            Insert(oldtext->Cdr(), newtext->Car(), nullptr);
        else
            Subst(newtext->Car(), oldtext->Car());
    } else {
        if (oldtext->Car() == nullptr && newtext->Car() == nullptr)
            return true;
        if (oldtext->Cdr() == nullptr)
            Insert(oldtext->Car(), nullptr, newtext->Cdr());
        else
            Subst(newtext->Cdr(), oldtext->Cdr());
    }
    return false;
}

// After a newline at pos - 1: the source line advances, and a line marker
// starting at pos sets it (and the file name) anew.
void Program::CountSourceLine(unsigned pos, int& src_line, unsigned& name,
                              int& name_length)
{
    if (src_line < INT_MAX)
        ++src_line;
    if (buf[pos] == '#')
        src_line = ReadLineDirective(pos, src_line, name, name_length);
}

// End of the text from pos up to end: the first NUL at or after pos, or end.
unsigned Program::TextEnd(unsigned pos, unsigned end)
{
    unsigned bounded = end < size ? end : size;
    if (pos < bounded) {
        const void* nul = std::memchr(buf + pos, '\0', bounded - pos);
        if (nul != nullptr)
            return static_cast<unsigned>(static_cast<const char*>(nul) - buf);
        pos = bounded;
    }
    while (pos < end && buf[pos] != '\0')
        ++pos;
    return pos;
}

// Counts the newlines from pos up to stop in the source line counter (and
// in out_line, when given), reading the line markers that follow them.
void Program::CountLines(unsigned pos, unsigned stop, int* out_line, int& src_line,
                         unsigned& name, int& name_length)
{
    while (pos < stop) {
        const void* nl = std::memchr(buf + pos, '\n', stop - pos);
        if (nl == nullptr)
            break;
        pos = static_cast<unsigned>(static_cast<const char*>(nl) - buf) + 1;
        if (out_line != nullptr)
            ++*out_line;
        CountSourceLine(pos, src_line, name, name_length);
    }
}

// Copies the text from pos up to end (or the NUL) in one block.
unsigned Program::CopyText(std::ostream& out, unsigned pos, unsigned end, int& out_line,
                           int& src_line, unsigned& name, int& name_length)
{
    unsigned stop = TextEnd(pos, end);
    out.write(buf + pos, stop - pos);
    CountLines(pos, stop, &out_line, src_line, name, name_length);
    return stop;
}

unsigned Program::SkipText(unsigned pos, unsigned end, int& src_line, unsigned& name,
                           int& name_length)
{
    unsigned stop = TextEnd(pos, end);
    CountLines(pos, stop, nullptr, src_line, name, name_length);
    return stop;
}

void Program::WriteReturnMarker(std::ostream& out, int src_line, unsigned name,
                                int name_length)
{
    out << "\n# " << src_line << ' ';
    if (name_length > 0)
        out.write(buf + name, name_length);
    else
        out << '"' << defaultname << '"';
    out << '\n';
}

namespace {

int WriteTree(std::ostream& out, Ptree* text)
{
    return text == nullptr ? 0 : text->Write(out);
}

}

// The text of a replacement; one that takes the place of an old tree is
// written as an edit of the old tree's text.
int Program::WriteReplacement(std::ostream& out, Replacement* r)
{
    if (r->old == nullptr || r->text == nullptr)
        return WriteTree(out, r->text);
    OriginalText original(*this, r->old, r->text);
    return WriteTree(out, r->text);
}

void Program::Write(std::ostream& out, const char* file_name)
{
    int out_line = 1, src_line = 1;
    unsigned name = 0;
    int name_length = 0;
    unsigned pos = 0;
    if (buf[0] == '#')
        src_line = ReadLineDirective(0, src_line, name, name_length);

    for (Replacement* r = replacement; r != nullptr; r = r->next) {
        pos = CopyText(out, pos, r->startpos, out_line, src_line, name, name_length);
        if (pos != 0 && buf[pos - 1] != '\n') {
            out << '\n';
            ++out_line;
        }
        out << "# " << out_line + 1 << " \"" << file_name << "\"\n";
        ++out_line;
        out_line += WriteReplacement(out, r);

        // A record that starts inside this range joins the same block.
        unsigned end = r->endpos;
        if (r->next != nullptr && r->next->startpos <= end) {
            r = r->next;
            out << '\n';
            ++out_line;
            out_line += WriteReplacement(out, r);
            if (r->endpos > end)
                end = r->endpos;
        }

        pos = SkipText(pos, end, src_line, name, name_length);
        WriteReturnMarker(out, src_line, name, name_length);
        out_line += 2;
    }
    CopyText(out, pos, UINT_MAX, out_line, src_line, name, name_length);
    out << "\n# " << out_line + 2 << " \"" << file_name << "\"\n";
}

}
