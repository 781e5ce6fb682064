/*
 * Treats the parse tree as linked lists: a cell has a head (Car) and a tail (Cdr), null is the
 * empty list, and a leaf holds its text as a pointer and a length. Access functions step along the
 * tails and stop at null or a leaf. Copying and substitution collect the heads first, then build
 * new cells from the last to the first, sharing what they can with the input. Snoc and Nconc
 * relink existing cells instead, and SetDeclaratorComments writes into existing declarators. Match
 * interprets a small pattern language through Matcher.
 */
#include "parser/PtreeUtil.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "parser/Leaf.h"
#include "parser/NonLeaf.h"
#include "parser/PtreeArray.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeKinds.h"
#include "parser/MopMsg.h"
#include "parser/ErrorLog.h"
#include "parser/TheErrorLog.h"
#include "parser/auxil.h"

namespace Kestrum {
namespace PtreeUtil {

namespace {

bool IsKind(Ptree* p, int kind) { return p != nullptr && p->What() == kind; }

// Loops over a list use this as their condition, so they end both at null and at the leaf tail of
// an improper list.
bool IsCell(Ptree* p) { return p != nullptr && !p->IsLeaf(); }

}  // namespace

bool Eq(Ptree* p, char c) { return p != nullptr && p->IsLeaf() && p->GetLength() == 1 && *p->GetPosition() == c; }

bool Eq(Ptree* p, const char* str) { return Eq(p, str, static_cast<int>(std::strlen(str))); }

bool Eq(Ptree* p, const char* str, int len)
{
    // The length is compared first, so memcmp stays within the leaf's text, and a mere prefix is
    // no match.
    return p != nullptr && p->IsLeaf() && p->GetLength() == len && std::memcmp(p->GetPosition(), str, len) == 0;
}

bool Eq(Ptree* p, Ptree* q)
{
    // Two nulls are equal here, and a cell is equal only to itself; below this point only leaves
    // can match.
    if (p == q)
        return true;
    if (p == nullptr || q == nullptr || !p->IsLeaf() || !q->IsLeaf())
        return false;
    return Eq(p, q->GetPosition(), q->GetLength());
}

bool Equiv(Ptree* p, Ptree* q)
{
    if (p == q)
        return true;
    if (p == nullptr || q == nullptr)
        return false;
    if (p->IsLeaf() || q->IsLeaf())
        return Eq(p, q);
    // Heads are compared as pointers: two lists with separate cells but the same element nodes are
    // equivalent, while equal texts in different leaves are not.
    while (IsCell(p) && IsCell(q)) {
        if (p->Car() != q->Car())
            return false;
        p = p->Cdr();
        q = q->Cdr();
    }
    // Both lists must end together; leaf tails of improper lists compare as leaves.
    return Eq(p, q);
}

bool Equal(Ptree* p, Ptree* q)
{
    // The tails are compared in the loop, the heads recursively.
    for (;;) {
        if (p == q)
            return true;
        if (p == nullptr || q == nullptr)
            return false;
        // A leaf against a cell is unequal, since Eq accepts two different nodes only when both
        // are leaves.
        if (p->IsLeaf() || q->IsLeaf())
            return Eq(p, q);
        if (!Equal(p->Car(), q->Car()))
            return false;
        p = p->Cdr();
        q = q->Cdr();
    }
}

// The last cell, not the last element. For an improper list it is the cell whose tail is the leaf;
// null and leaves give null.
Ptree* Last(Ptree* p)
{
    if (!IsCell(p))
        return nullptr;
    while (IsCell(p->Cdr()))
        p = p->Cdr();
    return p;
}

Ptree* First(Ptree* p) { return IsCell(p) ? p->Car() : nullptr; }

Ptree* Rest(Ptree* p) { return IsCell(p) ? p->Cdr() : nullptr; }

Ptree* Second(Ptree* p) { return Nth(p, 1); }

Ptree* Third(Ptree* p) { return Nth(p, 2); }

// Counts from zero: for [a b c] and n = 1, ListTail gives [b c] and First gives b.
Ptree* Nth(Ptree* p, int n) { return First(ListTail(p, n)); }

int Length(Ptree* p)
{
    if (p == nullptr)
        return 0;
    if (p->IsLeaf())
        return -2;
    int n = 0;
    for (; IsCell(p); p = p->Cdr())
        ++n;
    // Stopping at something other than null means a leaf tail, hence an improper list.
    return p == nullptr ? n : -1;
}

// Skips k cells. With k = 0 it returns p itself, even a leaf; running out of cells gives null.
Ptree* ListTail(Ptree* p, int k)
{
    for (; k > 0; --k) {
        if (!IsCell(p))
            return nullptr;
        p = p->Cdr();
    }
    return p;
}

// Follows heads only, so [[a b] c] gives a. A null first element gives null; unlike LeftMost, it
// does not go on to the next element.
Ptree* Ca_ar(Ptree* p)
{
    while (IsCell(p))
        p = p->Car();
    return p;
}

char* LeftMost(Ptree* p)
{
    if (p == nullptr)
        return nullptr;
    if (p->IsLeaf())
        return p->GetPosition();
    // Elements without text, such as empty sublists, are passed over until one yields a position.
    for (; IsCell(p); p = p->Cdr())
        if (char* pos = LeftMost(p->Car()))
            return pos;
    return nullptr;
}

// Answers the position just past the last character, so LeftMost and RightMost bound a half-open
// range when the leaves lie in one buffer.
char* RightMost(Ptree* p)
{
    if (p == nullptr)
        return nullptr;
    if (p->IsLeaf())
        return p->GetPosition() + p->GetLength();
    // The cells link forward only, so the elements are gathered first to be searched from the end.
    std::vector<Ptree*> elements;
    for (; IsCell(p); p = p->Cdr())
        elements.push_back(p->Car());
    // A leaf tail is left over here: an improper list has no answer.
    if (p != nullptr)
        return nullptr;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (char* pos = RightMost(*it))
            return pos;
    return nullptr;
}

// The inner cast selects the const overload, which would otherwise be this function calling
// itself.
char* SkipSpaces(char* str) { return const_cast<char*>(SkipSpaces(const_cast<const char*>(str))); }

// Only blanks and tabs are skipped; a newline or the terminator stops the scan.
const char* SkipSpaces(const char* str)
{
    while (*str == ' ' || *str == '\t')
        ++str;
    return str;
}

Ptree* Cons(Ptree* p, Ptree* q) { return new NonLeaf(p, q); }

// The empty list is null, so no cell is made for it.
Ptree* List() { return nullptr; }

Ptree* List(Ptree* p1) { return Cons(p1, nullptr); }

Ptree* List(Ptree* p1, Ptree* p2) { return Cons(p1, List(p2)); }

Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3) { return Cons(p1, List(p2, p3)); }

Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4) { return Cons(p1, List(p2, p3, p4)); }

Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5) { return Cons(p1, List(p2, p3, p4, p5)); }

Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6)
{
    return Cons(p1, List(p2, p3, p4, p5, p6));
}

Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7)
{
    return Cons(p1, List(p2, p3, p4, p5, p6, p7));
}

Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7, Ptree* p8)
{
    return Cons(p1, List(p2, p3, p4, p5, p6, p7, p8));
}

namespace {

// Fresh cells for the top level of p, in front of tail. A leaf p counts as a
// one-element list.
Ptree* CopyOnto(Ptree* p, Ptree* tail)
{
    if (p != nullptr && p->IsLeaf())
        return Cons(p, tail);
    std::vector<Ptree*> heads;
    for (; IsCell(p); p = p->Cdr())
        heads.push_back(p->Car());
    // Building from the back lets each new cell receive its finished tail at construction.
    for (auto it = heads.rbegin(); it != heads.rend(); ++it)
        tail = Cons(*it, tail);
    return tail;
}

}  // namespace

// Only the top-level cells are new; the elements are shared with p.
Ptree* CopyList(Ptree* p)
{
    if (p == nullptr || p->IsLeaf())
        return p;
    // The tail of an improper list is kept.
    return CopyOnto(p, Last(p)->Cdr());
}

Ptree* Append(Ptree* p, Ptree* q)
{
    // A leaf q is wrapped so that it becomes the last element instead of an improper tail. A list
    // q is shared, not copied.
    if (q != nullptr && q->IsLeaf())
        q = List(q);
    return CopyOnto(p, q);
}

// Callers must use the result: when p is null or a leaf, the list starts at a new cell.
Ptree* Snoc(Ptree* p, Ptree* q) { return Nconc(p, List(q)); }

Ptree* Nconc(Ptree* p, Ptree* q)
{
    if (p == nullptr)
        return q;
    if (p->IsLeaf())
        return Cons(p, q);
    // The old tail of the last cell is overwritten, so a leaf tail of p is dropped. If q is p
    // itself, the list becomes circular.
    Last(p)->SetCdr(q);
    return p;
}

// The last two lists are joined first, so q may be changed as well as p.
Ptree* Nconc(Ptree* p, Ptree* q, Ptree* r) { return Nconc(p, Nconc(q, r)); }

namespace {

// One substitution pair; old is matched by address, never by text.
struct Replacement {
    Ptree* newone;
    Ptree* old;
};

// The replacement of p by the first pair whose old is p, or null.
const Replacement* Find(const Replacement* pairs, int n, Ptree* p)
{
    for (int i = 0; i < n; ++i)
        if (pairs[i].old == p)
            return &pairs[i];
    return nullptr;
}

// The substitution common to Subst (deep) and ShallowSubst. The list is
// walked along its tails iteratively; only the cells up to the last changed
// one are rebuilt, the rest is shared.
Ptree* SubstPairs(const Replacement* pairs, int n, Ptree* tree, bool deep)
{
    // The node itself is looked up before the null test, so a pair whose old is null replaces a
    // null tree.
    if (const Replacement* r = Find(pairs, n, tree))
        return r->newone;
    if (tree == nullptr || tree->IsLeaf())
        return tree;

    // The two vectors run in parallel: cells[i] is an original cell and heads[i] its head after
    // substitution.
    std::vector<Ptree*> heads;
    std::vector<Ptree*> cells;
    Ptree* tail = nullptr;
    bool tailReplaced = false;
    for (Ptree* cell = tree;;) {
        Ptree* head = cell->Car();
        const Replacement* r = Find(pairs, n, head);
        // A replacement is inserted as it stands and is not searched for further matches.
        heads.push_back(r ? r->newone : deep ? SubstPairs(pairs, n, head, true) : head);
        cells.push_back(cell);
        Ptree* next = cell->Cdr();
        // A null tail is not looked up, so a null old can replace a null element but not the end
        // of the list.
        const Replacement* rt = next != nullptr ? Find(pairs, n, next) : nullptr;
        if (rt != nullptr && rt->newone != next) {
            tail = rt->newone;
            tailReplaced = true;
            break;
        }
        if (rt != nullptr) {
            // A tail replaced by itself: nothing changes from here on.
            tail = next;
            break;
        }
        if (!IsCell(next)) {
            tail = next;
            break;
        }
        cell = next;
    }

    // Finds the last cell that must be rebuilt. For [a b c d] with b replaced it goes from 3 down
    // to 1, so the original cells of [c d] become the tail and two cells are made. A replaced tail
    // forces every cell visited to be rebuilt.
    int lastChanged = static_cast<int>(cells.size()) - 1;
    if (!tailReplaced) {
        while (lastChanged >= 0 && heads[lastChanged] == cells[lastChanged]->Car())
            --lastChanged;
        // Returning the same pointer when nothing changed lets the level above see its head as
        // unchanged.
        if (lastChanged < 0)
            return tree;
        if (lastChanged + 1 < static_cast<int>(cells.size()))
            tail = cells[lastChanged + 1];
    }
    // Rebuilt cells come from Cons, so they are plain NonLeaf objects even where the original was
    // a typed node.
    for (int i = lastChanged; i >= 0; --i)
        tail = Cons(heads[i], tail);
    return tail;
}

}  // namespace

Ptree* Subst(Ptree* newone, Ptree* old, Ptree* tree)
{
    const Replacement pairs[] = {{newone, old}};
    return SubstPairs(pairs, 1, tree, true);
}

Ptree* Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree)
{
    // All pairs are applied in one pass, so two nodes can be swapped: replacing a by b and b by a
    // turns [a b] into [b a].
    const Replacement pairs[] = {{newone1, old1}, {newone2, old2}};
    return SubstPairs(pairs, 2, tree, true);
}

Ptree* Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, Ptree* old3, Ptree* tree)
{
    const Replacement pairs[] = {{newone1, old1}, {newone2, old2}, {newone3, old3}};
    return SubstPairs(pairs, 3, tree, true);
}

Ptree* ShallowSubst(Ptree* newone, Ptree* old, Ptree* tree)
{
    const Replacement pairs[] = {{newone, old}};
    // Without deep, elements that are lists are kept unsearched: replacing a leaves [x [a]] as it
    // is.
    return SubstPairs(pairs, 1, tree, false);
}

Ptree* ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree)
{
    const Replacement pairs[] = {{newone1, old1}, {newone2, old2}};
    return SubstPairs(pairs, 2, tree, false);
}

Ptree* ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, Ptree* old3,
                    Ptree* tree)
{
    const Replacement pairs[] = {{newone1, old1}, {newone2, old2}, {newone3, old3}};
    return SubstPairs(pairs, 3, tree, false);
}

Ptree* ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, Ptree* old3,
                    Ptree* newone4, Ptree* old4, Ptree* tree)
{
    const Replacement pairs[] = {{newone1, old1}, {newone2, old2}, {newone3, old3}, {newone4, old4}};
    return SubstPairs(pairs, 4, tree, false);
}

Ptree* SubstSublist(Ptree* newsub, Ptree* oldsub, Ptree* lst)
{
    std::vector<Ptree*> heads;
    Ptree* tail = nullptr;
    for (Ptree* p = lst;; p = p->Cdr()) {
        // Tested before the end of the list, so a null oldsub matches the end of a proper list and
        // newsub is appended to the copy.
        if (p == oldsub) {
            tail = newsub;
            break;
        }
        if (!IsCell(p)) {
            // The end of the list (or the leaf tail of an improper one): a copy.
            tail = p;
            break;
        }
        heads.push_back(p->Car());
    }
    for (auto it = heads.rbegin(); it != heads.rend(); ++it)
        tail = Cons(*it, tail);
    return tail;
}

Ptree* ReplaceAll(Ptree* list, Ptree* orig, Ptree* subst)
{
    // Eq matches leaves by text, so a leaf orig replaces all leaves spelled alike; a cell orig
    // matches only itself.
    if (Eq(list, orig))
        return subst;
    if (list == nullptr || list->IsLeaf())
        return list;
    PtreeArray newlist;
    bool changed = false;
    Ptree* p = list;
    for (; IsCell(p); p = p->Cdr()) {
        Ptree* q = ReplaceAll(p->Car(), orig, subst);
        newlist.Append(q);
        changed = changed || q != p->Car();
    }
    // The leaf tail of an improper list is kept (replaced when it matches).
    Ptree* tail = p == nullptr ? nullptr : Eq(p, orig) ? subst : p;
    // The original list is returned when nothing changed, which is what the pointer comparison in
    // the caller's loop relies on.
    if (!changed && tail == p)
        return list;
    return Nconc(newlist.All(), tail);
}

// nth is a reference, so a search can go on into the next declaration with the count that remains.
// With nth = 1 and [d0 , d1], d0 lowers it to 0, then d1 is returned and nth ends at -1.
Ptree* NthDeclarator(Ptree* def, int& nth)
{
    Ptree* decls = Third(def);
    if (decls == nullptr || decls->IsLeaf())
        return nullptr;
    // A declarator is itself a list cell, so a lone one must be recognised before the loop would
    // walk its parts.
    if (decls->IsA(ntDeclarator))
        return nth-- == 0 ? decls : nullptr;
    for (; IsCell(decls); decls = ListTail(decls, 2))
        if (nth-- == 0)
            return decls->Car();
    return nullptr;
}

// One pass over the declarators, in the order NthDeclarator counts them: a
// declaration of many declarators costs time linear in their number.
void SetDeclaratorComments(Ptree* def, Ptree* comments)
{
    if (!IsKind(def, ntDeclaration))
        return;
    Ptree* decls = Third(def);
    if (decls == nullptr || decls->IsLeaf())
        return;
    if (decls->IsA(ntDeclarator)) {
        static_cast<PtreeDeclarator*>(decls)->SetComments(comments);
        return;
    }
    // Steps of two pass over the separators between declarators.
    for (; IsCell(decls); decls = ListTail(decls, 2)) {
        Ptree* decl = decls->Car();
        if (decl == nullptr)
            return;
        // The kind test guards the cast; elements of other kinds are skipped, but a null element
        // ends the pass.
        if (decl->IsA(ntDeclarator))
            static_cast<PtreeDeclarator*>(decl)->SetComments(comments);
    }
}

bool GetArgDeclList(PtreeDeclarator* decl, Ptree*& args)
{
    args = nullptr;
    for (Ptree* p = decl; IsCell(p); p = p->Cdr()) {
        Ptree* q = p->Car();
        if (q == nullptr)
            continue;
        if (q->IsLeaf()) {
            if (Eq(q, '(')) {
                // The element after the parenthesis is the parameter list. It may be null, so the
                // result, not args, tells whether one was found.
                args = Second(p);
                return true;
            }
            if (Eq(q, '['))
                return false;
        } else if (Eq(q->Car(), '(')) {
            // A parenthesized inner declarator: go on after its first element.
            Ptree* inner = Second(q);
            if (!IsCell(inner))
                return false;
            // The loop step then moves past the first element of inner, and the outer parts are
            // not visited again. For [[( [* f] )] ( x )] only f remains to be looked at, so the
            // answer is false.
            p = inner;
        }
    }
    return false;
}

namespace {

// The output slots of one Match call and the next one to fill.
class Matcher {
public:
    // More capturing directives than this cannot be matched.
    enum { MaxSlots = 31 };

    Matcher(Ptree*** slots) : slots_(slots), next_(0) {}

    // The position in the pattern after the element matched against node,
    // or null when it does not match.
    const char* Element(Ptree* node, const char* pat)
    {
        // A null node is an empty list, so it can match "[]"; a leaf never matches a bracket.
        if (*pat == '[')
            return node != nullptr && node->IsLeaf() ? nullptr : Bracket(node, pat + 1);
        if (*pat == '%') {
            switch (pat[1]) {
            case '?':
                Store(node);
                return pat + 2;
            case '*':
                return pat + 2;
            // These stand for the rest of a list, which Bracket handles itself; they get here only
            // outside brackets, where they match nothing.
            case '_':
            case 'r':
                return nullptr;
            default:
                break;
            }
        }
        return Word(node, pat);
    }

private:
    // Slots are written as matching proceeds, so a match that fails later may already have changed
    // some of them.
    void Store(Ptree* p) { *slots_[next_++] = p; }

    // The elements of a bracket, pat just after the "[".
    const char* Bracket(Ptree* list, const char* pat)
    {
        for (;;) {
            pat = SkipSpaces(pat);
            if (*pat == ']')
                return list == nullptr ? pat + 1 : nullptr;
            if (*pat == '\0') {
                TheErrorLog().Report(MopMsg(Msg::Fatal, "Ptree::Match()", "unmatched bracket"));
                return nullptr;
            }
            if (pat[0] == '%' && (pat[1] == 'r' || pat[1] == '_')) {
                if (pat[1] == 'r')
                    Store(list);
                // The rest is now consumed, so only "]" can follow; a further element fails for
                // want of a cell.
                list = nullptr;
                pat += 2;
                continue;
            }
            if (!IsCell(list))
                return nullptr;
            pat = Element(list->Car(), pat);
            if (pat == nullptr)
                return nullptr;
            list = list->Cdr();
        }
    }

    // A literal token, which must equal the whole text of the leaf node.
    // "%[", "%]" and "%%" stand for the second character; any other "%" is
    // an ordinary character of the token (as in "%=").
    static const char* Word(Ptree* node, const char* pat)
    {
        if (node == nullptr || !node->IsLeaf())
            return nullptr;
        const char* text = node->GetPosition();
        const int len = node->GetLength();
        int j = 0;
        for (;; ++pat) {
            char c = *pat;
            if (c == '%' && (pat[1] == '[' || pat[1] == ']' || pat[1] == '%'))
                c = *++pat;
            else if (c == '\0' || c == ' ' || c == '\t' || c == '[' || c == ']')
                return j == len ? pat : nullptr;
            // The bound is tested before text[j] is read, since the leaf's text is delimited by
            // its length.
            if (j >= len || text[j] != c)
                return nullptr;
            ++j;
        }
    }

    Ptree*** slots_;
    int next_;
};

int CountCaptures(const char* pattern)
{
    int n = 0;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        // Steps over the character after "%", so "%%?" counts no capture; a final "%" stops here
        // before the scan can pass the terminator.
        if (*++p == '\0')
            break;
        if (*p == '?' || *p == 'r')
            ++n;
    }
    return n;
}

}  // namespace

bool Match(Ptree* list, const char* pattern, ...)
{
    const int captures = CountCaptures(pattern);
    // Checked before the arguments are read, because slots has a fixed size.
    if (captures > Matcher::MaxSlots) {
        TheErrorLog().Report(MopMsg(Msg::Fatal, "Ptree::Match()", "bomb! too many arguments"));
        return false;
    }
    Ptree** slots[Matcher::MaxSlots + 1];
    va_list args;
    va_start(args, pattern);
    // The arguments are read up front, so the caller must pass one Ptree** for each "%?" and "%r".
    for (int i = 0; i < captures; ++i)
        slots[i] = va_arg(args, Ptree**);
    va_end(args);

    Matcher matcher(slots);
    const char* rest = matcher.Element(list, SkipSpaces(pattern));
    if (rest == nullptr)
        return false;
    // One pattern element describes the whole tree, so a sequence such as "a b" without brackets
    // leaves text over and fails.
    if (*SkipSpaces(rest) != '\0') {
        TheErrorLog().Report(MopMsg(Msg::Warning, "Ptree::Match()", std::string("forgotten [ ]?") + pattern));
        return false;
    }
    return true;
}

Ptree* GenSym()
{
    static const char prefix[] = "_sym";
    static unsigned int time = 0;
    static unsigned int seed = 1;

    ++time;
    std::string text(prefix);
    int len;
    // The first call gives _sym1_1. The first number returns to 0 on call 65536, giving
    // _sym0_65536, so it is the second that keeps names apart.
    text += IntegerToString(static_cast<int>(time % 65536), len);
    text += '_';
    text += IntegerToString(static_cast<int>(seed++), len);
    // text is destroyed on return, so the characters go into a heap buffer; it has no terminator,
    // and the leaf is given the length.
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    return new Leaf(copy, static_cast<int>(text.size()));
}

}
}
