#include "parser/OriginalText.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "parser/Program.h"
#include "parser/Ptree.h"

namespace Kestrum {

namespace {

OriginalText* current = nullptr;

}

OriginalText::OriginalText(Program& program, Ptree* old_tree, Ptree* new_tree)
    : program_(program), text_(program.Read(0)), outer_(current), lastWasCopy_(false),
      lastCopied_(-1), onSourceLines_(false), spaced_(false), lineStart_(true)
{
    CollectLeaves(old_tree, leaves_);
    std::sort(leaves_.begin(), leaves_.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    present_.assign(leaves_.size(), false);
    gapWritten_.assign(leaves_.size(), false);
    copied_.assign(leaves_.size(), false);
    std::vector<Span> kept;
    CollectLeaves(new_tree, kept);
    for (const Span& span : kept) {
        int i = LeafIndex(span.start, span.end);
        if (i >= 0)
            present_[i] = true;
    }
    current = this;
}

OriginalText::~OriginalText() { current = outer_; }

OriginalText* OriginalText::Current() { return current; }

// The place of a leaf whose text lies in the source.
bool OriginalText::SpanOf(Ptree* leaf, Span& span) const
{
    const char* p = leaf->GetPosition();
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t base = reinterpret_cast<std::uintptr_t>(text_);
    if (p == nullptr || at < base || at - base > program_.GetSize()
        || at - base + leaf->GetLength() > program_.GetSize())
        return false;
    span.start = static_cast<unsigned>(at - base);
    span.end = span.start + static_cast<unsigned>(leaf->GetLength());
    return true;
}

// The leaves of tree in the source, in the order of the tree; the walk
// keeps its own stack, so that long lists do not exhaust the call stack.
void OriginalText::CollectLeaves(Ptree* tree, std::vector<Span>& spans) const
{
    std::vector<Ptree*> stack;
    if (tree != nullptr)
        stack.push_back(tree);
    while (!stack.empty()) {
        Ptree* p = stack.back();
        stack.pop_back();
        if (p->IsLeaf()) {
            Span span;
            if (SpanOf(p, span))
                spans.push_back(span);
            continue;
        }
        if (p->Cdr() != nullptr)
            stack.push_back(p->Cdr());
        if (p->Car() != nullptr)
            stack.push_back(p->Car());
    }
}

// The index of the old leaf at exactly start..end, or -1.
int OriginalText::LeafIndex(unsigned start, unsigned end) const
{
    auto it = std::lower_bound(leaves_.begin(), leaves_.end(), start,
                               [](const Span& s, unsigned at) { return s.start < at; });
    if (it == leaves_.end() || it->start != start || it->end != end)
        return -1;
    return static_cast<int>(it - leaves_.begin());
}

// True when the leaves of element are old leaves first to last, each once
// and in their order: its text is then the source from first to last.
bool OriginalText::RunOfOldLeaves(Ptree* element, const std::vector<Span>& spans, int& first,
                                  int& last) const
{
    if (spans.empty())
        return false;
    first = LeafIndex(spans.front().start, spans.front().end);
    if (first < 0 || first + spans.size() > leaves_.size())
        return false;
    for (std::size_t k = 1; k < spans.size(); ++k) {
        const Span& old = leaves_[first + k];
        if (old.start != spans[k].start || old.end != spans[k].end)
            return false;
    }
    last = first + static_cast<int>(spans.size()) - 1;
    // A leaf outside the source (one that a metaobject made) has no text to
    // copy: the element is printed then.
    std::vector<Ptree*> stack(1, element);
    while (!stack.empty()) {
        Ptree* p = stack.back();
        stack.pop_back();
        Span span;
        if (p->IsLeaf() && !SpanOf(p, span) && p->GetLength() > 0)
            return false;
        if (!p->IsLeaf()) {
            if (p->Cdr() != nullptr)
                stack.push_back(p->Cdr());
            if (p->Car() != nullptr)
                stack.push_back(p->Car());
        }
    }
    return true;
}

int OriginalText::Copy(std::ostream& os, unsigned from, unsigned to)
{
    if (to <= from)
        return 0;
    os.write(text_ + from, to - from);
    char last = text_[to - 1];
    spaced_ = last == ' ' || last == '\t' || last == '\n';
    lineStart_ = last == '\n';
    return static_cast<int>(std::count(text_ + from, text_ + to, '\n'));
}

// A line marker that gives what follows the source line of the text at
// offset at.
int OriginalText::WriteMarker(std::ostream& os, unsigned at)
{
    char* name;
    int length;
    unsigned line = program_.LineNumber(const_cast<char*>(text_) + at, name, length);
    int newlines = lineStart_ ? 1 : 2;
    if (!lineStart_)
        os << '\n';
    os << "# " << line << ' ';
    if (length > 0 && name[0] == '"')
        os.write(name, length);
    else
        os << '"' << std::string(name, length > 0 ? length : 0) << '"';
    os << '\n';
    lineStart_ = true;
    return newlines;
}

int OriginalText::WriteSeparator(std::ostream& os, int indent, Separator separator)
{
    switch (separator) {
    case Space:
        if (!spaced_)
            os << ' ';
        spaced_ = true;
        lineStart_ = false;
        return 0;
    case NewLine:
        Ptree::PrintIndent(os, indent);
        onSourceLines_ = false;
        spaced_ = true;
        lineStart_ = indent == 0;
        return 1;
    default:
        return 0;
    }
}

// Copies old leaves first to last with the text before them that is not
// written yet (their leading attributes and comments, or the spacing that
// joins them to what was copied just before).
int OriginalText::CopyElement(std::ostream& os, int first, int last, int indent, Separator separator)
{
    int newlines = 0;
    bool gap = first > 0 && !gapWritten_[first];
    if (!gap)
        newlines += WriteSeparator(os, indent, separator);
    unsigned from = gap ? leaves_[first - 1].end : leaves_[first].start;
    if (!onSourceLines_)
        newlines += WriteMarker(os, from);
    newlines += Copy(os, from, leaves_[last].end);
    for (int i = first; i <= last; ++i) {
        gapWritten_[i] = true;
        copied_[i] = true;
    }
    lastWasCopy_ = true;
    lastCopied_ = last;
    onSourceLines_ = true;
    return newlines;
}

// The first old leaf among spans, or -1.
int OriginalText::FirstOldLeaf(const std::vector<Span>& spans) const
{
    for (const Span& span : spans) {
        int i = LeafIndex(span.start, span.end);
        if (i >= 0)
            return i;
    }
    return -1;
}

// Copies the text before old leaf i, once.
int OriginalText::CopyGap(std::ostream& os, int leaf)
{
    unsigned from = leaves_[leaf - 1].end, to = leaves_[leaf].start;
    gapWritten_[leaf] = true;
    int newlines = 0;
    if (to > from && !onSourceLines_)
        newlines += WriteMarker(os, from);
    newlines += Copy(os, from, to);
    if (to > from)
        onSourceLines_ = true;
    return newlines;
}

// Prints a new element. What stood between the last copied leaf and an old
// leaf that the new tree dropped stays where it was (attributes between a
// class key and a renamed class's name): it is copied first. What stood
// before the element's first old leaf, when the leaf before that is written
// already, goes before the element: the leading attributes of a statement
// stay in front of it, after anything inserted before it.
int OriginalText::PrintElement(std::ostream& os, Ptree* element, const std::vector<Span>& spans,
                               int indent, Separator separator)
{
    int newlines = 0;
    int next = lastCopied_ + 1;
    if (lastWasCopy_ && next < static_cast<int>(leaves_.size()) && !present_[next] && !gapWritten_[next])
        newlines += CopyGap(os, next);
    int first = FirstOldLeaf(spans);
    if (first > 0 && !gapWritten_[first] && copied_[first - 1] && leaves_[first - 1].end < leaves_[first].start)
        newlines += CopyGap(os, first);
    else
        newlines += WriteSeparator(os, indent, separator);
    int printed = element->Write(os, indent);
    spaced_ = false;
    lineStart_ = false;
    if (element->IsLeaf()) {
        lastWasCopy_ = false;
        if (printed > 0)
            onSourceLines_ = false;
    }
    return newlines + printed;
}

int OriginalText::WriteElement(std::ostream& os, Ptree* element, int indent, Separator separator)
{
    std::vector<Span> spans;
    CollectLeaves(element, spans);
    int first, last;
    if (RunOfOldLeaves(element, spans, first, last))
        return CopyElement(os, first, last, indent, separator);
    return PrintElement(os, element, spans, indent, separator);
}

}
