// The parse-tree node: either a leaf (a slice of source or generated text) or
// a cons cell with a head and a tail. Lists are chains of cells ending in null.
#ifndef KESTRUM_PARSER_PTREE_H
#define KESTRUM_PARSER_PTREE_H

#include <iosfwd>

#include "parser/LightObject.h"

namespace Kestrum {

class AbstractTranslatingWalker;
class AbstractTypingWalker;
class TypeInfo;

class Ptree : public LightObject {
public:
    virtual bool IsLeaf() const = 0;
    // Bracketed debugging form; indent is the brace depth, depth the nesting.
    virtual void Print(std::ostream& os, int indent, int depth) = 0;
    // Indented source form; returns the number of newlines written.
    virtual int Write(std::ostream& os, int indent) = 0;
    // Plain source form.
    virtual void PrintOn(std::ostream& os) const = 0;
    virtual int What();
    virtual char* GetEncodedType();
    virtual char* GetEncodedName();
    virtual Ptree* Translate(AbstractTranslatingWalker* w);
    virtual void Typeof(AbstractTypingWalker* w, TypeInfo& t);

    Ptree* Car() { return data.nonleaf.child; }
    const Ptree* Car() const { return data.nonleaf.child; }
    Ptree* Cdr() { return data.nonleaf.next; }
    const Ptree* Cdr() const { return data.nonleaf.next; }
    Ptree* Cadr() { return Cdr()->Car(); }
    Ptree* Cddr() { return Cdr()->Cdr(); }
    void SetCar(Ptree* p) { data.nonleaf.child = p; }
    void SetCdr(Ptree* p) { data.nonleaf.next = p; }
    char* GetPosition() const { return data.leaf.position; }
    int GetLength() const { return data.leaf.length; }

    // The following accept a null this.
    bool IsA(int kind);
    void Display(std::ostream& os);
    void Display();
    int Write(std::ostream& os);
    char* ToString();

    // Writes a newline and four spaces per indentation level.
    static void PrintIndent(std::ostream& os, int indent);

    // Value of a leaf holding an integer constant or a string literal.
    bool Reify(unsigned int& value);
    bool Reify(char*& str);

    // Deprecated: use Display(os).
    void Display2(std::ostream& os);

protected:
    struct NonLeafData {
        Ptree* child;
        Ptree* next;
    };
    struct LeafData {
        char* position;
        int length;
    };
    union Data {
        NonLeafData nonleaf;
        LeafData leaf;
    };

    Data data;
};

}

#endif
