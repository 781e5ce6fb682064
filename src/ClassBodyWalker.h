// The walker that writes one class body with the changes its metaobject
// recorded: changed and removed members, members with new bodies, appended
// members and appended code.
#ifndef KESTRUM_CLASSBODYWALKER_H
#define KESTRUM_CLASSBODYWALKER_H

#include "ClassWalker.h"

namespace Kestrum {

class ClassBodyWalker : public ClassWalker {
public:
    // Shares w's scope and parser; tspec_list holds the type specifiers
    // translated while the members were recorded (may be null).
    ClassBodyWalker(Walker* w, PtreeArray* tspec_list);

    Ptree* TranslateClassBody(Ptree* block, Ptree* bases, Class* metaobject);
    Ptree* TranslateTypespecifier(Ptree* tspec);
    Ptree* TranslateTypedef(Ptree* def);
    Ptree* TranslateMetaclassDecl(Ptree* decl);
    Ptree* TranslateDeclarators(Ptree* decls);
    Ptree* TranslateAssignInitializer(PtreeDeclarator* decl, Ptree* init);
    Ptree* TranslateInitializeArgs(PtreeDeclarator* decl, Ptree* args);
    Ptree* TranslateDeclarator(bool record, PtreeDeclarator* decl);
    // With append_body, a member whose change record carries a new body is
    // written as a definition: (declarator body).
    Ptree* TranslateDeclarator(bool record, PtreeDeclarator* decl, bool append_body);
    Ptree* TranslateFunctionImplementation(Ptree* def);
    // Writes each appended member after its own access label; sets changed
    // when it writes one.
    void AppendNewMembers(Class* metaobject, PtreeArray& array, bool& changed);

private:
    // decl's translated initializer init2, rewritten to run the statements
    // that the helper collected while translating it, when it can.
    Ptree* PlaceRequests(ClassWalker& helper, PtreeDeclarator* decl, Ptree* init2);
    // Whether decl declares a non-static data member that is not an array.
    bool IsObjectDataMember(PtreeDeclarator* decl);

    PtreeArray* tspec_list;
};

}

#endif
