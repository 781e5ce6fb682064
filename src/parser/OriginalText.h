// Writes a rebuilt tree as an edit of the text it replaces: every part whose
// leaves are a run of the old tree's leaves is copied from the source, with
// its spacing, comments and whatever the lexer passed over between its
// tokens (attributes, asm, alignas, final), and only new parts are printed.
#ifndef KESTRUM_PARSER_ORIGINALTEXT_H
#define KESTRUM_PARSER_ORIGINALTEXT_H

#include <iosfwd>
#include <vector>

namespace Kestrum {

class Program;
class Ptree;

class OriginalText {
public:
    // What goes before an element that is printed.
    enum Separator { NoSeparator, Space, NewLine };

    // While it exists, writing a tree copies what it can from the text of
    // program, where old_tree (the tree that new_tree replaces) has its
    // leaves.
    OriginalText(Program& program, Ptree* old_tree, Ptree* new_tree);
    ~OriginalText();

    // The one in effect, or null: trees are then printed as they are.
    static OriginalText* Current();

    // Writes element, one element of a list or a block of the new tree
    // written at indent; returns the number of newlines written.
    int WriteElement(std::ostream& os, Ptree* element, int indent, Separator separator);

private:
    OriginalText(const OriginalText&);
    OriginalText& operator=(const OriginalText&);

    struct Span {
        unsigned start;
        unsigned end;
    };

    bool SpanOf(Ptree* leaf, Span& span) const;
    void CollectLeaves(Ptree* tree, std::vector<Span>& spans) const;
    int LeafIndex(unsigned start, unsigned end) const;
    bool RunOfOldLeaves(Ptree* element, const std::vector<Span>& spans, int& first, int& last) const;
    int FirstOldLeaf(const std::vector<Span>& spans) const;
    int Copy(std::ostream& os, unsigned from, unsigned to);
    int WriteMarker(std::ostream& os, unsigned at);
    int WriteSeparator(std::ostream& os, int indent, Separator separator);
    int CopyElement(std::ostream& os, int first, int last, int indent, Separator separator);
    int PrintElement(std::ostream& os, Ptree* element, const std::vector<Span>& spans, int indent,
                     Separator separator);
    int CopyGap(std::ostream& os, int leaf);

    Program& program_;
    const char* text_;
    OriginalText* outer_;
    std::vector<Span> leaves_;       // the old tree's leaves, by position
    std::vector<bool> present_;      // leaf i is also a leaf of the new tree
    std::vector<bool> gapWritten_;   // the text before leaf i is written
    std::vector<bool> copied_;       // leaf i is written
    bool lastWasCopy_;
    int lastCopied_;                 // the last leaf copied
    bool onSourceLines_;             // the output's lines are the source's
    bool spaced_;                    // what was written last ends in white space
    bool lineStart_;                 // what was written last ends a line
};

}

#endif
