// The parse-tree node: either a leaf (a slice of source or generated text) or
// a cons cell with a head and a tail. Lists are chains of cells ending in null.
#ifndef KESTRUM_PARSER_PTREE_H
#define KESTRUM_PARSER_PTREE_H

#include <iosfwd>

#include "LightObject.h"

namespace Kestrum {

class AbstractTranslatingWalker;
class AbstractTypingWalker;
class TypeInfo;

class Ptree : public LightObject {
public:
    // Trees come from rewindable memory: a reading that the parser abandons
    // takes back what it built.
    static void* operator new(std::size_t size) { return Arena::AllocateRewindable(size); }
    static void* operator new(std::size_t, void* where) { return where; }
    static void operator delete(void* p) { Arena::Release(p); }
    static void operator delete(void*, void*) {}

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

    // Builds a tree from a printf-like format: "%d", "%s", "%c" and "%%"
    // add text, "%p" a tree. Text next to leaves merges into one leaf; list
    // arguments stay elements of their own.
    static Ptree* Make(const char* pat, ...);
    // Backquoted trees are expanded only in metaclasses compiled by ksc.
    static Ptree* qMake(const char* text);

    // Deprecated members, kept for older metaclass code; each warns once
    // and forwards to PtreeUtil or to the members above.
    void Display2(std::ostream& os);
    bool IsA(int kind1, int kind2);
    bool IsA(int kind1, int kind2, int kind3);
    bool Eq(char c);
    bool Eq(const char* str);
    bool Eq(const char* str, int len);
    Ptree* Ca_ar();
    char* LeftMost();
    char* RightMost();

    static bool Eq(Ptree* p, char c);
    static bool Eq(Ptree* p, const char* str);
    static bool Eq(Ptree* p, const char* str, int len);
    static bool Eq(Ptree* p, Ptree* q);
    static bool Equiv(Ptree* p, Ptree* q);
    static bool Equal(Ptree* p, Ptree* q);
    static Ptree* Last(Ptree* p);
    static Ptree* First(Ptree* p);
    static Ptree* Rest(Ptree* p);
    static Ptree* Second(Ptree* p);
    static Ptree* Third(Ptree* p);
    static Ptree* Nth(Ptree* p, int n);
    static int Length(Ptree* p);
    static Ptree* ListTail(Ptree* p, int k);
    static Ptree* Cons(Ptree* p, Ptree* q);
    static Ptree* List();
    static Ptree* List(Ptree* p);
    static Ptree* List(Ptree* p, Ptree* q);
    static Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3);
    static Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4);
    static Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5);
    static Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6);
    static Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7);
    static Ptree* List(Ptree* p1, Ptree* p2, Ptree* p3, Ptree* p4, Ptree* p5, Ptree* p6, Ptree* p7, Ptree* p8);
    static Ptree* CopyList(Ptree* p);
    static Ptree* Append(Ptree* p, Ptree* q);
    static Ptree* ReplaceAll(Ptree* list, Ptree* orig, Ptree* subst);
    static Ptree* Subst(Ptree* newone, Ptree* old, Ptree* tree);
    static Ptree* Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree);
    static Ptree* Subst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3, Ptree* old3,
                        Ptree* tree);
    static Ptree* ShallowSubst(Ptree* newone, Ptree* old, Ptree* tree);
    static Ptree* ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* tree);
    static Ptree* ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3,
                               Ptree* old3, Ptree* tree);
    static Ptree* ShallowSubst(Ptree* newone1, Ptree* old1, Ptree* newone2, Ptree* old2, Ptree* newone3,
                               Ptree* old3, Ptree* newone4, Ptree* old4, Ptree* tree);
    static Ptree* SubstSublist(Ptree* newsub, Ptree* oldsub, Ptree* lst);
    static Ptree* Snoc(Ptree* p, Ptree* q);
    static Ptree* Nconc(Ptree* p, Ptree* q);
    static Ptree* Nconc(Ptree* p, Ptree* q, Ptree* r);
    static Ptree* GenSym();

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
