/*
 * Builds declarator nodes, which add a type encoding, a name encoding, the declared name and
 * comments to an ordinary list cell. All constructors delegate, directly or through another, to
 * the one that takes a head, a tail, two encodings and the declared name, so the fields are set in
 * one place. The encodings are kept as pointers and must outlive the node. The overloads taking an
 * Encoding are deprecated: they warn, then pass on the pointers from Get.
 */
#include "parser/PtreeDeclarator.h"

#include "parser/Encoding.h"
#include "parser/PtreeUtil.h"
#include "parser/deprecated.h"

namespace Kestrum {

PtreeDeclarator::PtreeDeclarator(Ptree* list, char* typeEnc, char* nameEnc, Ptree* declaredName)
    : PtreeDeclarator(PtreeUtil::First(list), PtreeUtil::Rest(list), typeEnc, nameEnc, declaredName)
{
}

PtreeDeclarator::PtreeDeclarator(char* encType, char* encName, Ptree* declaredName)
    : PtreeDeclarator(nullptr, nullptr, encType, encName, declaredName)
{
}

// Every other constructor ends here. Comments start out null, and only the rebuilding constructor
// sets them afterwards.
PtreeDeclarator::PtreeDeclarator(Ptree* p, Ptree* q, char* encType, char* encName, Ptree* declaredName)
    : NonLeaf(p, q), type(encType), name(encName), declared_name(declaredName), comments(nullptr)
{
}

PtreeDeclarator::PtreeDeclarator(Ptree* list, char* encType)
    : PtreeDeclarator(PtreeUtil::First(list), PtreeUtil::Rest(list), encType, nullptr, nullptr)
{
}

// An empty cell that still carries a type: head, tail, name and declared name are all null.
PtreeDeclarator::PtreeDeclarator(char* encType) : PtreeDeclarator(nullptr, nullptr, encType, nullptr, nullptr) {}

// A rebuilt declarator keeps everything the parser attached to the old one,
// its comments included.
PtreeDeclarator::PtreeDeclarator(PtreeDeclarator* decl, Ptree* p, Ptree* q)
    : PtreeDeclarator(p, q, decl->type, decl->name, decl->declared_name)
{
    // This has to be done in the body, because the constructor delegated to has just set comments
    // to null.
    comments = decl->comments;
}

namespace {

// Warns about a deprecated constructor and passes its encoding on.
char* Warned(const char* name, const char* replacement, Encoding& enc)
{
    // A delegating constructor cannot run a statement before it delegates, so the warning is
    // issued while an argument is evaluated.
    Deprecated(name, replacement);
    return enc.Get();
}

const char kListTwoEncodings[] = "PtreeDeclarator::PtreeDeclarator(Ptree*,Encoding&,Encoding&,Ptree*)";
const char kTwoEncodings[] =
    "PtreeDeclarator::PtreeDeclarator(Encoding& encType, Encoding& encName, Ptree* declaredName)";
const char kCellTwoEncodings[] = "PtreeDeclarator::PtreeDeclarator(Ptree* p, Ptree* q, Encoding& encType, "
                                 "Encoding& encName, Ptree* declaredName)";

}  // namespace

// Only one of the two encodings goes through Warned, so a call asks for one warning, not two.
PtreeDeclarator::PtreeDeclarator(Ptree* list, Encoding& typeEnc, Encoding& nameEnc, Ptree* declaredName)
    : PtreeDeclarator(list, Warned(kListTwoEncodings, "PtreeDeclarator(p1,e1.Get(),e2.Get(),p2)", typeEnc),
                      nameEnc.Get(), declaredName)
{
}

PtreeDeclarator::PtreeDeclarator(Encoding& encType, Encoding& encName, Ptree* declaredName)
    : PtreeDeclarator(Warned(kTwoEncodings, "PtreeDeclarator(encType.Get(),encName.Get(),declaredName)", encType),
                      encName.Get(), declaredName)
{
}

PtreeDeclarator::PtreeDeclarator(Ptree* p, Ptree* q, Encoding& encType, Encoding& encName, Ptree* declaredName)
    : PtreeDeclarator(p, q,
                      Warned(kCellTwoEncodings, "PtreeDeclarator(p,q,encType.Get(),encName.Get(),declaredName)",
                             encType),
                      encName.Get(), declaredName)
{
}

// Warned returns a char*, which selects the overload taking a plain encoding instead of this one
// again.
PtreeDeclarator::PtreeDeclarator(Ptree* list, Encoding& encType)
    : PtreeDeclarator(list, Warned("PtreeDeclarator::PtreeDeclarator(Ptree* list, Encoding& encType)",
                                   "PtreeDeclarator(list,encType.Get())", encType))
{
}

PtreeDeclarator::PtreeDeclarator(Encoding& encType)
    : PtreeDeclarator(Warned("PtreeDeclarator::PtreeDeclarator(Encoding& encType)",
                             "PtreeDeclarator(encType.Get())", encType))
{
}

int PtreeDeclarator::What() { return ntDeclarator; }

char* PtreeDeclarator::GetEncodedType() { return type; }

// Null for a declarator built from a type encoding alone.
char* PtreeDeclarator::GetEncodedName() { return name; }

}
