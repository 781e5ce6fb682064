// Helpers for the tests of the metaobject protocol: source text parsed and
// walked by a walker that gives every class definition a metaobject (Class,
// TemplateClass for templates, or a metaclass chosen by the test), so that
// the metaobjects can be asked about classes written as source.
#ifndef KESTRUM_TESTS_MOPTESTSUPPORT_H
#define KESTRUM_TESTS_MOPTESTSUPPORT_H

#include <functional>
#include <map>
#include <string>

#include "Class.h"
#include "Environment.h"
#include "TemplateClass.h"
#include "Walker.h"
#include "FreshProcess.h"
#include "SemanticTestSupport.h"
#include "WalkerTestSupport.h"
#include "parser/PtreeArray.h"

namespace MopTest {

using namespace Kestrum;
using WalkerTest::ParsedUnit;
using WalkerTest::Text;
using SemanticTest::Word;

// Makes the metaobject of a class definition (the class name is given).
typedef std::function<Class*(const std::string& name)> Metaclass;

// Gives every class definition a metaobject and keeps them by class name.
class MetaobjectMaker : public Walker {
public:
    MetaobjectMaker(Parser* p, Metaclass metaclass) : Walker(p), metaclass_(metaclass) {}

    Class* MakeClassMetaobject(Ptree* def, Ptree*, Ptree* class_def)
    {
        Class* c = metaclass_ ? metaclass_(Text(PtreeUtil::Second(class_def))) : nullptr;
        if (c == nullptr)
            c = new Class;
        c->InitializeInstance(def, nullptr);
        made[Text(c->Name())] = c;
        return c;
    }

    Class* MakeTemplateClassMetaobject(Ptree* def, Ptree*, Ptree*)
    {
        Class* c = new TemplateClass;
        c->InitializeInstance(def, nullptr);
        made[Text(c->Name())] = c;
        return c;
    }

    std::map<std::string, Class*> made;

private:
    Metaclass metaclass_;
};

// A translation unit parsed and walked; its classes have metaobjects.
class ParsedClasses {
public:
    explicit ParsedClasses(const std::string& source, Metaclass metaclass = Metaclass())
        : unit(source), walker(unit.parser, metaclass)
    {
        EXPECT_FALSE(unit.SyntaxErrors()) << source;
        for (Ptree* def : unit.decls)
            walker.Translate(def);
    }

    // The metaobject of the class named name (null when there is none).
    Class* operator[](const std::string& name)
    {
        std::map<std::string, Class*>::iterator i = walker.made.find(name);
        return i == walker.made.end() ? nullptr : i->second;
    }

    // The file scope.
    Environment* Top() { return walker.env; }

    ParsedUnit unit;
    MetaobjectMaker walker;
};

// The texts of the names of the members of c in list order.
inline std::vector<std::string> MemberNames(Class* c)
{
    std::vector<std::string> names;
    Ptree* name;
    for (int i = 0; (name = c->NthMemberName(i)) != nullptr; ++i)
        names.push_back(Text(name));
    return names;
}

}

#endif
