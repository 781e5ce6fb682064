// Where a member is declared in the class body, the place that messages
// about it name. Header only, like the rest of the library's helpers.
#ifndef KESTRUM_LIBRARY_WHEREDECLARED_H
#define KESTRUM_LIBRARY_WHEREDECLARED_H

#include <string>

#include <kestrum/Kestrum.h>

namespace KestrumLibrary {

// The first leaf of tree whose text is name, or null.
inline Kestrum::Ptree* LeafNamed(Kestrum::Ptree* tree, const std::string& name)
{
    if (tree == 0)
        return 0;
    if (tree->IsLeaf())
        return Kestrum::PtreeUtil::Eq(tree, name.c_str()) ? tree : 0;
    if (Kestrum::Ptree* found = LeafNamed(tree->Car(), name))
        return found;
    return LeafNamed(tree->Cdr(), name);
}

// The declaration of the member in c's body, with leaf set to the member's
// name in it; null when it is not found. A data member is looked for in
// declarations that end with ';' only, since a constructor written before
// it may name it in its member initializers; a function is looked for in
// every declaration but not in function bodies, where it may be called.
inline Kestrum::Ptree* DeclarationOf(Kestrum::Class* c, const std::string& name, bool function,
                                     Kestrum::Ptree*& leaf)
{
    for (Kestrum::Ptree* p = c->Members(); p != 0; p = p->Cdr()) {
        Kestrum::Ptree* declaration = p->Car();
        if (declaration == 0 || declaration->IsLeaf())
            continue;
        Kestrum::Ptree* last = Kestrum::PtreeUtil::Last(declaration);
        bool statement = Kestrum::PtreeUtil::Eq(Kestrum::PtreeUtil::First(last), ';');
        if (!statement && !function)
            continue;
        for (Kestrum::Ptree* part = declaration; part != 0 && (statement || part != last); part = part->Cdr())
            if ((leaf = LeafNamed(part->Car(), name)) != 0)
                return declaration;
    }
    return 0;
}

// The name of the member in its declaration, or c's name when it is not
// found: where messages about the member are located.
inline Kestrum::Ptree* WhereDeclared(Kestrum::Class* c, const std::string& name, bool function)
{
    Kestrum::Ptree* leaf = 0;
    return DeclarationOf(c, name, function, leaf) != 0 ? leaf : c->Name();
}

}  // namespace KestrumLibrary

#endif
