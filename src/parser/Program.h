// The text of one preprocessed translation unit, with the replacements that
// translation records, and the writing of the translated program.
#ifndef KESTRUM_PARSER_PROGRAM_H
#define KESTRUM_PARSER_PROGRAM_H

#include <iosfwd>

#include "LightObject.h"
#include "Object.h"

namespace Kestrum {

class Ptree;

class Program : public Object {
public:
    Program(const char* name);
    virtual ~Program();

    // The character at the read position; advances unless it is the
    // terminating NUL, so reading at the end keeps returning NUL.
    virtual char Get()
    {
        char c = buf[index];
        if (c != '\0')
            ++index;
        return c;
    }

    // Puts back a character that Get consumed.
    void Unget() { --index; }
    void Rewind() { index = 0; }
    void Rewind(unsigned p) { index = p; }
    unsigned GetCurPos() { return index; }
    unsigned GetSize() { return size; }
    char Ref(unsigned p) { return buf[p]; }
    void Set(char c, unsigned p) { buf[p] = c; }
    const char* Read(unsigned p) { return buf + p; }

    // Line number of ptr and the file it belongs to, from the line markers
    // in the text. A name taken from a marker points at its opening quote
    // and its length counts both quotes; the default name has no quotes.
    unsigned LineNumber(char* ptr, char*& filename, int& filename_length);

    // Positions are pointers into the text; a null position, or one outside
    // the text, records nothing. old, when given, is the tree whose text the
    // range holds: text is then written as an edit of it, copying whatever
    // text and old have in common.
    void Replace(char* startpos, char* endpos, Ptree* text, Ptree* old = 0);
    void Insert(Ptree* pos, Ptree* before_text, Ptree* after_text);
    void Subst(Ptree* newtext, Ptree* oldtext);
    // Records the fewest replacements that turn oldtext into newtext, a
    // rebuilt copy sharing every unchanged subtree with it.
    void MinimumSubst(Ptree* newtext, Ptree* oldtext);

    // Writes the text with every replacement applied and line markers
    // around each replaced range; file_name names the output in them.
    void Write(std::ostream& out, const char* file_name);

    class Replacement : public LightObject {
    public:
        Replacement(Replacement* n, unsigned st, unsigned ed, Ptree* t, Ptree* o = 0);

        Replacement* next;
        unsigned startpos;
        unsigned endpos;
        Ptree* text;
        Ptree* old;
    };

protected:
    // Reads the marker whose # is at offset i; returns the line number of
    // the line after it minus one, or line_number when no marker is there.
    int ReadLineDirective(unsigned i, int line_number, unsigned& filename,
                          int& filename_length);

    char* buf;
    unsigned size;
    unsigned index;
    char* defaultname;

private:
    bool MinimumSubst2(Ptree* newtext, Ptree* oldtext);
    bool FinishHeadInserted(Ptree* oldtext, Ptree* rest, bool rest_differs);
    bool FinishCompared(Ptree* newtext, Ptree* oldtext, bool r1, bool r2);
    bool IsOffset(const char* ptr, unsigned& offset);
    unsigned SkipBlanks(unsigned i);
    unsigned TextEnd(unsigned pos, unsigned end);
    void CountLines(unsigned pos, unsigned stop, int* out_line, int& src_line,
                    unsigned& name, int& name_length);
    unsigned CopyText(std::ostream& out, unsigned pos, unsigned end, int& out_line,
                      int& src_line, unsigned& name, int& name_length);
    unsigned SkipText(unsigned pos, unsigned end, int& src_line, unsigned& name,
                      int& name_length);
    void CountSourceLine(unsigned pos, int& src_line, unsigned& name, int& name_length);
    void WriteReturnMarker(std::ostream& out, int src_line, unsigned name,
                           int name_length);
    int WriteReplacement(std::ostream& out, Replacement* r);

    Replacement* replacement;
};

}

#endif
