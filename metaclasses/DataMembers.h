// The non-static data members that a class declares itself, in declaration
// order, and the code text a metaclass writes once per member. Header only:
// each plug-in of the library is built from one source and carries its copy.
#ifndef KESTRUM_LIBRARY_DATAMEMBERS_H
#define KESTRUM_LIBRARY_DATAMEMBERS_H

#include <string>
#include <vector>

#include "Kestrum.h"

namespace KestrumLibrary {

class DataMembers {
public:
    explicit DataMembers(Kestrum::Class* c) : class_(c)
    {
        Kestrum::Member m;
        for (int i = 0; c->NthMember(i, m); ++i)
            if (m.Supplier() == c && !m.IsFunction() && !m.IsStatic())
                members_.push_back(m);
    }

    int Count() const { return static_cast<int>(members_.size()); }
    Kestrum::Member& Nth(int i) { return members_[i]; }
    std::string Name(int i) { return members_[i].Name()->ToString(); }

    // Whether the member is a pointer or a reference (to anything).
    bool IsPointerOrReference(int i)
    {
        Kestrum::TypeInfo t;
        members_[i].Signature(t);
        return t.IsPointerType() || t.IsReferenceType() || t.IsPointerToMember();
    }

    bool IsReference(int i)
    {
        Kestrum::TypeInfo t;
        members_[i].Signature(t);
        return t.IsReferenceType();
    }

    // The member's name as written in its declaration in the class body,
    // where messages about it are located; the class name when not found.
    Kestrum::Ptree* Where(int i)
    {
        std::string name = Name(i);
        for (Kestrum::Ptree* p = class_->Members(); p != 0; p = p->Cdr()) {
            Kestrum::Ptree* declaration = p->Car();
            if (declaration == 0 || declaration->IsLeaf() ||
                !Kestrum::PtreeUtil::Eq(Kestrum::PtreeUtil::First(Kestrum::PtreeUtil::Last(declaration)), ';'))
                continue;
            if (Kestrum::Ptree* leaf = Leaf(declaration, name))
                return leaf;
        }
        return class_->Name();
    }

    // pattern written once per member with every '$' replaced by the
    // member's name, the copies joined by separator.
    std::string Each(const char* pattern, const char* separator)
    {
        std::string text;
        for (int i = 0; i < Count(); ++i) {
            if (i > 0)
                text += separator;
            text += Substituted(pattern, Name(i));
        }
        return text;
    }

    static std::string Substituted(const char* pattern, const std::string& name)
    {
        std::string text;
        for (const char* p = pattern; *p != '\0'; ++p)
            if (*p == '$')
                text += name;
            else
                text += *p;
        return text;
    }

private:
    // The first leaf of tree whose text is name, or null.
    static Kestrum::Ptree* Leaf(Kestrum::Ptree* tree, const std::string& name)
    {
        if (tree == 0)
            return 0;
        if (tree->IsLeaf())
            return Kestrum::PtreeUtil::Eq(tree, name.c_str()) ? tree : 0;
        if (Kestrum::Ptree* found = Leaf(tree->Car(), name))
            return found;
        return Leaf(tree->Cdr(), name);
    }

    Kestrum::Class* class_;
    std::vector<Kestrum::Member> members_;
};

}  // namespace KestrumLibrary

#endif
