// A declarator: the declared name with its pointer, reference, array and
// function parts, carrying the encoded type and name the parser found.
#ifndef KESTRUM_PARSER_PTREEDECLARATOR_H
#define KESTRUM_PARSER_PTREEDECLARATOR_H

#include "NonLeaf.h"
#include "PtreeKinds.h"

namespace Kestrum {

class Encoding;

class PtreeDeclarator : public NonLeaf {
public:
    // The forms taking a list take over its first cell (its head and tail).
    PtreeDeclarator(Ptree* list, char* typeEnc, char* nameEnc, Ptree* declaredName);
    PtreeDeclarator(char* encType, char* encName, Ptree* declaredName);
    PtreeDeclarator(Ptree* p, Ptree* q, char* encType, char* encName, Ptree* declaredName);
    PtreeDeclarator(Ptree* list, char* encType);
    PtreeDeclarator(char* encType);
    // A new cell with the encodings, name and comments of decl.
    PtreeDeclarator(PtreeDeclarator* decl, Ptree* p, Ptree* q);

    // Deprecated: pass the encodings' Get() instead.
    PtreeDeclarator(Ptree* list, Encoding& typeEnc, Encoding& nameEnc, Ptree* declaredName);
    PtreeDeclarator(Encoding& encType, Encoding& encName, Ptree* declaredName);
    PtreeDeclarator(Ptree* p, Ptree* q, Encoding& encType, Encoding& encName, Ptree* declaredName);
    PtreeDeclarator(Ptree* list, Encoding& encType);
    PtreeDeclarator(Encoding& encType);

    int What();
    char* GetEncodedType();
    char* GetEncodedName();
    Ptree* Name() { return declared_name; }
    Ptree* GetComments() { return comments; }
    void SetComments(Ptree* c) { comments = c; }

private:
    char* type;
    char* name;
    Ptree* declared_name;
    Ptree* comments;
};

}

#endif
