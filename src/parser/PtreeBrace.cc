/*
 * Prints, writes and translates brace-enclosed bodies. Print gives the bracketed debugging form,
 * while Write gives source text and returns its newline count, which callers add to their own.
 * Write first asks for a current OriginalText: if there is one, the braces and elements go through
 * it, otherwise the body is laid out afresh with one element per line. The block and class-body
 * classes differ from the base only in the walker method they call.
 */
#include "parser/PtreeBrace.h"

#include <ostream>

#include "parser/AbstractTranslatingWalker.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/OriginalText.h"
#include "parser/PtreeUtil.h"
#include "parser/TheErrorLog.h"

namespace Kestrum {

PtreeBrace::PtreeBrace(Ptree* p, Ptree* q) : NonLeaf(p, q) {}

// The body stays a single element even when it is a list itself, so Second yields the members and
// Third the closing brace, as the writers below expect.
PtreeBrace::PtreeBrace(Ptree* ob, Ptree* body, Ptree* cb) : NonLeaf(ob, PtreeUtil::List(body, cb)) {}

void PtreeBrace::Print(std::ostream& os, int indent, int depth)
{
    if (TooDeep(os, depth))
        return;
    os << "[{";
    Ptree* rest = PtreeUtil::Rest(this);
    if (rest == nullptr) {
        PrintIndent(os, indent + 1);
        os << '0';
    }
    for (Ptree* cell = rest; cell != nullptr; cell = cell->Cdr()) {
        PrintIndent(os, indent + 1);
        // A leaf in place of a cell means that the list does not end in null. It is printed after
        // "@ " and ends the loop, since a leaf has no Cdr to follow.
        if (cell->IsLeaf()) {
            os << "@ ";
            cell->Print(os, indent + 1, depth + 1);
            break;
        }
        if (Ptree* head = cell->Car())
            head->Print(os, indent + 1, depth + 1);
        else
            os << '0';
    }
    PrintIndent(os, indent);
    os << "}]";
}

namespace {

// A brace written as an edit of its source text: its braces and elements are
// each copied where they are unchanged.
int WriteEdited(Ptree* brace, std::ostream& os, int indent, OriginalText& original)
{
    int newlines = 0;
    if (Ptree* open = brace->Car())
        newlines += original.WriteElement(os, open, indent, OriginalText::NoSeparator);
    for (Ptree* cell = PtreeUtil::Second(brace); cell != nullptr; cell = cell->Cdr()) {
        if (cell->IsLeaf()) {
            TheErrorLog().Report(MopMsg(Msg::Fatal, "PtreeBrace::Write()", "non list"));
            break;
        }
        // A null element writes nothing here, not even a separator, whereas the fresh layout below
        // still gives it a line.
        if (Ptree* element = cell->Car())
            newlines += original.WriteElement(os, element, indent + 1, OriginalText::NewLine);
    }
    if (Ptree* close = PtreeUtil::Third(brace))
        newlines += original.WriteElement(os, close, indent, OriginalText::NewLine);
    return newlines;
}

}

int PtreeBrace::Write(std::ostream& os, int indent)
{
    if (OriginalText* original = OriginalText::Current())
        return WriteEdited(this, os, indent, *original);
    int newlines = 0;
    os << '{';
    for (Ptree* cell = PtreeUtil::Second(this); cell != nullptr; cell = cell->Cdr()) {
        if (cell->IsLeaf()) {
            TheErrorLog().Report(MopMsg(Msg::Fatal, "PtreeBrace::Write()", "non list"));
            break;
        }
        PrintIndent(os, indent + 1);
        ++newlines;
        if (Ptree* element = cell->Car())
            newlines += element->Write(os, indent + 1);
    }
    PrintIndent(os, indent);
    os << '}';
    // The extra one is the newline before the closing brace: two elements without newlines of
    // their own give 2 + 1 = 3.
    return newlines + 1;
}

Ptree* PtreeBrace::Translate(AbstractTranslatingWalker* w) { return w->TranslateBrace(this); }

PtreeBlock::PtreeBlock(Ptree* p, Ptree* q) : PtreeBrace(p, q) {}

PtreeBlock::PtreeBlock(Ptree* ob, Ptree* body, Ptree* cb) : PtreeBrace(ob, body, cb) {}

Ptree* PtreeBlock::Translate(AbstractTranslatingWalker* w) { return w->TranslateBlock(this); }

PtreeClassBody::PtreeClassBody(Ptree* p, Ptree* q) : PtreeBrace(p, q) {}

PtreeClassBody::PtreeClassBody(Ptree* ob, Ptree* body, Ptree* cb) : PtreeBrace(ob, body, cb) {}

Ptree* PtreeClassBody::Translate(AbstractTranslatingWalker* w) { return w->TranslateClassBody(this, nullptr, nullptr); }

}
