// The non-static data members that a class declares itself, in declaration
// order, and the code text a metaclass writes once per member. Header only:
// each plug-in of the library is built from one source and carries its copy.
#ifndef KESTRUM_LIBRARY_DATAMEMBERS_H
#define KESTRUM_LIBRARY_DATAMEMBERS_H

#include <string>
#include <vector>

#include <kestrum/Kestrum.h>
#include "WhereDeclared.h"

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

    // The member's name in its declaration, where messages about it are
    // located.
    Kestrum::Ptree* Where(int i) { return WhereDeclared(class_, Name(i), false); }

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
    Kestrum::Class* class_;
    std::vector<Kestrum::Member> members_;
};

}  // namespace KestrumLibrary

#endif
