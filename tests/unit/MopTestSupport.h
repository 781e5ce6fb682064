// Source text walked so that every class has a metaobject, for metaobject protocol tests.
#ifndef KESTRUM_TESTS_MOPTESTSUPPORT_H
#define KESTRUM_TESTS_MOPTESTSUPPORT_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Class.h"
#include "Environment.h"
#include "TemplateClass.h"
#include "TreeText.h"
#include "Walker.h"
#include "WalkerTestSupport.h"
#include "parser/PtreeUtil.h"

namespace TestKit {

// Makes the metaobject of a class definition (the class name is given);
// null leaves it to a plain Class.
typedef std::function<Kestrum::Class*(const std::string& name)> MetaobjectChooser;

// Gives every class definition a metaobject and keeps them by class name.
class MetaobjectMaker : public Kestrum::Walker {
public:
    MetaobjectMaker(Kestrum::Parser* p, MetaobjectChooser choose) : Walker(p), choose_(choose) {}

    Kestrum::Class* MakeClassMetaobject(Ptree* def, Ptree*, Ptree* class_def)
    {
        Kestrum::Class* c =
            choose_ ? choose_(FoldedSourceText(Kestrum::PtreeUtil::Second(class_def))) : nullptr;
        if (c == nullptr)
            c = new Kestrum::Class;
        return Record(c, def);
    }

    Kestrum::Class* MakeTemplateClassMetaobject(Ptree* def, Ptree*, Ptree*)
    {
        return Record(new Kestrum::TemplateClass, def);
    }

    std::map<std::string, Kestrum::Class*> made;

private:
    Kestrum::Class* Record(Kestrum::Class* c, Ptree* def)
    {
        c->InitializeInstance(def, nullptr);
        made[FoldedSourceText(c->Name())] = c;
        return c;
    }

    MetaobjectChooser choose_;
};

// A translation unit parsed and walked; its classes have metaobjects.
class ParsedClasses : public WalkedText<MetaobjectMaker> {
public:
    explicit ParsedClasses(const std::string& source, MetaobjectChooser choose = MetaobjectChooser())
        : WalkedText<MetaobjectMaker>(source, choose)
    {
        EXPECT_FALSE(SyntaxErrors()) << source;
        WalkAll();
    }

    // The metaobject of the class named name (null when there is none).
    Kestrum::Class* operator[](const std::string& name)
    {
        std::map<std::string, Kestrum::Class*>::iterator i = walker.made.find(name);
        return i == walker.made.end() ? nullptr : i->second;
    }

    // The file scope.
    Kestrum::Environment* Top() { return walker.env; }
};

// The texts of the names of the members of c in list order.
inline std::vector<std::string> MemberNames(Kestrum::Class* c)
{
    std::vector<std::string> names;
    Ptree* name;
    for (int i = 0; (name = c->NthMemberName(i)) != nullptr; ++i)
        names.push_back(FoldedSourceText(name));
    return names;
}

}  // namespace TestKit

#endif
