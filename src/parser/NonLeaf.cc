/*
 * Writes a list of cons cells by following the cdr links and handing each non-null head to its own
 * method, as a bracketed debugging form, as plain text, or as output whose newlines are counted.
 * The debugging form shows a leaf found in cdr position, while PrintOn and Write report it and
 * stop.
 */
#include "parser/NonLeaf.h"

#include <ostream>

#include "parser/Encoding.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/OriginalText.h"
#include "parser/TheErrorLog.h"

namespace Kestrum {

NonLeaf::NonLeaf(Ptree* head, Ptree* tail)
{
    data.nonleaf.child = head;
    data.nonleaf.next = tail;
}

bool NonLeaf::IsLeaf() const { return false; }

bool NonLeaf::TooDeep(std::ostream& os, int depth)
{
    // Depth 31 still prints; at 32 the marker replaces the whole node, which also bounds the
    // recursion through nested heads.
    if (depth <= 31)
        return false;
    os << " ** too many nestings ** ";
    return true;
}

void NonLeaf::Print(std::ostream& os, int indent, int depth)
{
    if (TooDeep(os, depth))
        return;
    os << '[';
    Ptree* cell = this;
    for (;;) {
        Ptree* head = cell->Car();
        if (head == nullptr)
            os << '0';
        else
            head->Print(os, indent, depth + 1);
        cell = cell->Cdr();
        if (cell == nullptr)
            break;
        os << ' ';
        // A list that ends in a leaf instead of null: a cell with head a and cdr b prints as [a @
        // b].
        if (cell->IsLeaf()) {
            os << "@ ";
            cell->Print(os, indent, depth + 1);
            break;
        }
    }
    os << ']';
}

void NonLeaf::PrintWithEncodeds(std::ostream& os, int indent, int depth)
{
    if (char* encoded = GetEncodedType()) {
        os << '#';
        Encoding::Print(os, encoded);
    }
    if (char* encoded = GetEncodedName()) {
        os << '@';
        Encoding::Print(os, encoded);
    }
    // The qualified call bypasses any override of Print in a subclass, so the plain list form is
    // what follows the encodings.
    NonLeaf::Print(os, indent, depth);
}

void NonLeaf::PrintOn(std::ostream& os) const
{
    const Ptree* cell = this;
    for (;;) {
        if (const Ptree* head = cell->Car())
            head->PrintOn(os);
        cell = cell->Cdr();
        if (cell == nullptr)
            return;
        if (cell->IsLeaf()) {
            TheErrorLog().Report(MopMsg(Msg::Fatal, "NonLeaf::PrintOn()", "not list"));
            return;
        }
        os << ' ';
    }
}

int NonLeaf::Write(std::ostream& os, int indent)
{
    int newlines = 0;
    Ptree* cell = this;
    OriginalText* original = OriginalText::Current();
    OriginalText::Separator separator = OriginalText::NoSeparator;
    for (;;) {
        if (Ptree* head = cell->Car()) {
            // An OriginalText in effect writes the separators itself, so the space at the end of
            // the loop is left out then. The first cell passes NoSeparator, later ones Space.
            if (original != nullptr)
                newlines += original->WriteElement(os, head, indent, separator);
            else
                newlines += head->Write(os, indent);
        }
        separator = OriginalText::Space;
        cell = cell->Cdr();
        if (cell == nullptr)
            return newlines;
        if (cell->IsLeaf()) {
            TheErrorLog().Report(MopMsg(Msg::Warning, "NonLeaf::Write()", "not list"));
            return newlines;
        }
        if (original == nullptr)
            os << ' ';
    }
}

}
