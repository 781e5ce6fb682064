// Class metaobjects of classes parsed from source: names, bases and
// subclass relations, the list of all metaobjects, class templates,
// metaobjects made without source text, and qualified names that scopes and
// types resolve through class metaobjects.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ClassArray.h"
#include "Member.h"
#include "MopTestSupport.h"
#include "TemplateClass.h"
#include "TypeInfo.h"
#include "parser/PtreeKinds.h"
#include "FreshProcess.h"
#include "PtreeTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// A metaclass of the tests.
class Observed : public Class {
public:
    // InstancesOf selects by this string, so the literal must stay equal to the one the tests
    // pass. The hook returns char*, hence the cast; a caller must not write through the result.
    char* MetaclassName() { return const_cast<char*>("Observed"); }
};

// Classes whose name starts with O are instances of Observed.
Class* ObservedForO(const std::string& name)
{
    // Null leaves the choice to the default, so P and Q below become plain Class instances. The
    // empty name is ruled out before its first character is looked at.
    return !name.empty() && name[0] == 'O' ? new Observed : nullptr;
}

// The names of the metaobjects of a that parsed made, sorted.
std::vector<std::string> NamesMadeBy(ParsedClasses& parsed, ClassArray& a)
{
    // Metaobjects are matched by address, so an entry of a that this parse did not make adds no
    // name. That keeps the result exact even when the array also holds classes from elsewhere.
    std::vector<std::string> names;
    for (unsigned i = 0; i < a.Number(); ++i)
        for (const auto& made : parsed.walker.made)
            if (made.second == a[i])
                names.push_back(made.first);
    // Sorting frees the expected lists from the order of the array; creation order has its own
    // test below.
    std::sort(names.begin(), names.end());
    return names;
}

}

TEST(Class, NamesBasesAndMembersAsWritten)
{
    // Missing is named as a base but defined nowhere, so it has a name and no metaobject.
    ParsedClasses parsed("struct A { }; struct B { };\n"
                         "class D : public A, virtual protected B, Missing { int m; };\n");
    Class* d = parsed["D"];
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("D", FoldedSourceText(d->Name()));
    // The base clause keeps its colon, access words and commas; NthBaseClassName below picks out
    // the bare names.
    EXPECT_EQ(": public A , virtual protected B , Missing", FoldedSourceText(d->BaseClasses()));
    EXPECT_EQ("int m ;", FoldedSourceText(d->Members()));
    EXPECT_EQ(ntClassSpec, d->Definition()->What());
    EXPECT_EQ(d->BaseClasses(), d->GetBaseClasses());
    EXPECT_EQ("Class", std::string(d->MetaclassName()));
    EXPECT_FALSE(d->AcceptTemplate());

    const char* names[] = {"A", "B", "Missing"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(names[i], FoldedSourceText(d->NthBaseClassName(i)));
        // For i = 2 the name is Missing, and the expected metaobject is null although the name
        // itself is found.
        EXPECT_EQ(i < 2 ? parsed[names[i]] : nullptr, d->NthBaseClass(i));
    }
    // D has bases 0 to 2. An index past the end or below zero gives null, and so does index 0 on
    // A, which has no base clause.
    EXPECT_EQ(nullptr, d->NthBaseClassName(3));
    EXPECT_EQ(nullptr, d->NthBaseClass(3));
    EXPECT_EQ(nullptr, d->NthBaseClassName(-1));
    EXPECT_EQ(nullptr, parsed["A"]->NthBaseClassName(0));

    TypeInfo t;
    ASSERT_TRUE(d->LookupMemberType(Word("m"), t));
    EXPECT_EQ("int", FoldedSourceText(t.MakePtree(nullptr)));
    EXPECT_FALSE(d->LookupMemberType(Word("nothing"), t));
}

// With a user keyword before the class key, the definition is the class
// specification without it, while the full definition keeps it.
TEST(Class, UserKeywordIsNotPartOfTheDefinition)
{
    InFreshProcess([] {
        // The keyword has to be registered before the text is parsed, or the parser would not know
        // persistent as a modifier.
        Class::RegisterNewModifier("persistent");
        ParsedClasses parsed("persistent class P : Q { int p; };");
        Class* p = parsed["P"];
        ASSERT_NE(nullptr, p);
        EXPECT_EQ("P", FoldedSourceText(p->Name()));
        EXPECT_EQ(ntClassSpec, p->Definition()->What());
        EXPECT_EQ("class P : Q { int p ; }", FoldedSourceText(p->Definition()));
        EXPECT_EQ(": Q", FoldedSourceText(p->GetBaseClasses()));
        EXPECT_EQ((std::vector<std::string>{"p"}), MemberNames(p));
        Member m;
        ASSERT_TRUE(p->LookupMember("p", m));
        // The class key is class and no access label precedes p, so the member is private by
        // default.
        EXPECT_TRUE(m.IsPrivate());
    });
}

TEST(Class, SubclassesDirectAndThroughBaseMetaobjects)
{
    ParsedClasses parsed("struct A { }; struct B : A { }; struct C : B { };\n"
                         "struct E : Missing { }; struct F : E { };\n");
    // IsSubclassOf covers direct bases as well as those further up. Bases are compared by name, so
    // E and F count as subclasses of Missing without a metaobject for it: F reaches the name
    // through E. A class is not its own subclass here, as the row A of A shows.
    struct Case {
        const char* cls;
        const char* base;
        bool immediate;
        bool indirect;
    } cases[] = {
        {"B", "A", true, true},     {"C", "B", true, true},     {"C", "A", false, true},
        {"A", "A", false, false},   {"A", "C", false, false},   {"E", "Missing", true, true},
        {"F", "Missing", false, true}, {"F", "A", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " of " + c.base);
        EXPECT_EQ(c.immediate, parsed[c.cls]->IsImmediateSubclassOf(Word(c.base)));
        EXPECT_EQ(c.indirect, parsed[c.cls]->IsSubclassOf(Word(c.base)));
    }

    ClassArray found(0);
    Class::Subclasses(Word("A"), found);
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), NamesMadeBy(parsed, found));
    // The same array is passed again, and each search replaces its contents: B and C from the
    // search for A give way to C alone.
    parsed["B"]->Subclasses(found);
    EXPECT_EQ((std::vector<std::string>{"C"}), NamesMadeBy(parsed, found));
    Class::ImmediateSubclasses(Word("A"), found);
    EXPECT_EQ((std::vector<std::string>{"B"}), NamesMadeBy(parsed, found));
    EXPECT_EQ(static_cast<int>(found.Number()), parsed["C"]->ImmediateSubclasses(found));
    // Nothing derives from C, so the array ends up empty rather than keeping B from the search
    // before.
    EXPECT_EQ((std::vector<std::string>{}), NamesMadeBy(parsed, found));
}

// Bases that name each other (which a compiler rejects, but which reach the
// translator) end the searches instead of recursing without end.
TEST(Class, CyclicBasesEndTheSearch)
{
    ParsedClasses parsed("struct A : B { int a; }; struct B : A { int b; };");
    Class* a = parsed["A"];
    Class* b = parsed["B"];
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // B is defined after A, yet A finds it: the base metaobject is available once the whole text
    // has been walked.
    EXPECT_EQ(b, a->NthBaseClass(0));
    EXPECT_FALSE(a->IsSubclassOf(Word("C")));
    // Inside the cycle a class does reach itself, A by way of B and back, so the answer is true
    // here, unlike for the A without bases in the test above.
    EXPECT_TRUE(a->IsSubclassOf(Word("A")));
    EXPECT_TRUE(b->IsSubclassOf(Word("B")));
    // A class's own members come first, then those of its base. Each appears once, although
    // following the bases leads back to the start.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), MemberNames(a));
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), MemberNames(b));
}

TEST(Class, AllClassesInCreationOrderAndInstancesOfAMetaclass)
{
    ParsedClasses parsed("struct P { }; struct Oa { }; struct Q { }; struct Ob { };\n", ObservedForO);
    ClassArray* all = Class::AllClasses();
    ASSERT_NE(nullptr, all);
    std::vector<std::string> order;
    // The list may hold metaobjects beyond these four, so the loop walks it once and notes a name
    // only where the address matches. The order of the notes is then the order of creation.
    for (unsigned i = 0; i < all->Number(); ++i)
        for (const char* name : {"P", "Oa", "Q", "Ob"})
            if ((*all)[i] == parsed[name])
                order.push_back(name);
    EXPECT_EQ((std::vector<std::string>{"P", "Oa", "Q", "Ob"}), order);

    ClassArray instances;
    int n = Class::InstancesOf("Observed", instances);
    EXPECT_EQ(n, static_cast<int>(instances.Number()));
    EXPECT_EQ((std::vector<std::string>{"Oa", "Ob"}), NamesMadeBy(parsed, instances));
    // The metaclass name must match exactly: Observed derives from Class, yet Oa and Ob are not
    // among the instances of Class.
    Class::InstancesOf("Class", instances);
    EXPECT_EQ((std::vector<std::string>{"P", "Q"}), NamesMadeBy(parsed, instances));
    for (unsigned i = 0; i < instances.Number(); ++i)
        EXPECT_STREQ("Class", instances[i]->MetaclassName());
}

TEST(Class, TemplateClassKeepsTheTemplateDeclaration)
{
    ParsedClasses parsed("struct Base { };\n"
                         "template <class T, int n> struct Box : Base { T v[n]; };\n");
    Class* box = parsed["Box"];
    ASSERT_NE(nullptr, box);
    // No metaclass was chosen for Box, so the walker itself picks TemplateClass for a class
    // template.
    TemplateClass* t = dynamic_cast<TemplateClass*>(box);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("Box", FoldedSourceText(t->Name()));
    EXPECT_EQ("class T , int n", FoldedSourceText(t->TemplateArguments()));
    // TemplateDefinition is the whole template declaration, the second one in the text, while
    // Definition is only the class specification inside it.
    EXPECT_EQ(parsed.Defs()[1], t->TemplateDefinition());
    EXPECT_EQ(ntClassSpec, t->Definition()->What());
    EXPECT_STREQ("TemplateClass", t->MetaclassName());
    EXPECT_TRUE(t->AcceptTemplate());
    EXPECT_TRUE(t->IsImmediateSubclassOf(Word("Base")));
    EXPECT_EQ((std::vector<std::string>{"v"}), MemberNames(t));
    Ptree* spec = Word("spec");
    // The default hook hands back the very node it was given, so an instantiation stays as
    // written.
    EXPECT_EQ(spec, t->TranslateInstantiation(parsed.Top(), spec));
    EXPECT_TRUE(TemplateClass::Initialize());
    // A declaration without a class specification inside is its own class.
    Ptree* plain = Word("plain");
    EXPECT_EQ(plain, TemplateClass::GetClassInTemplate(plain));
}

TEST(Class, MetaobjectWithoutSourceText)
{
    ParsedClasses parsed("int x;");
    ClassArray* before = Class::AllClasses();
    // AllClasses may give null instead of an empty list, so both counts treat null as zero.
    unsigned count = before != nullptr ? before->Number() : 0;
    // The text is copied: the caller's buffer may change afterwards.
    char buffer[] = "Made";
    // One constructor takes the name as characters, the other as a node; both must build the same
    // empty class.
    Class* made[] = {new Class(parsed.Top(), buffer), new Class(parsed.Top(), Word("Made"))};
    buffer[0] = 'X';
    for (Class* c : made) {
        EXPECT_EQ("Made", FoldedSourceText(c->Name()));
        EXPECT_EQ("class Made { }", FoldedSourceText(c->Definition()));
        EXPECT_EQ(ntClassSpec, c->Definition()->What());
        EXPECT_EQ(N("Made"), c->Definition()->GetEncodedName());
        // With no source text the base clause and body are null, but the member list is still an
        // object, with zero entries.
        EXPECT_EQ(nullptr, c->BaseClasses());
        EXPECT_EQ(nullptr, c->GetBaseClasses());
        EXPECT_EQ(nullptr, c->Members());
        EXPECT_EQ(0, c->GetMemberList()->Number());
        ASSERT_NE(nullptr, c->GetEnvironment());
        // The class scope is nested in the environment given to the constructor, and its this
        // leads back to the metaobject.
        EXPECT_EQ(parsed.Top(), c->GetEnvironment()->GetOuterEnvironment());
        EXPECT_EQ(c, c->GetEnvironment()->LookupThis());
    }
    ClassArray* after = Class::AllClasses();
    // The count is unchanged: metaobjects made from a name alone do not enter the list of all
    // classes.
    EXPECT_EQ(count, after != nullptr ? after->Number() : 0);
}

// A qualified name through classes resolves in the scopes of their bodies,
// and a type named that way reports its class and qualified name.
TEST(Class, QualifiedNamesResolveThroughClassMetaobjects)
{
    ParsedClasses parsed("struct A { struct B { static int c; typedef long L; }; };\n"
                         "A::B* p;\n"
                         "A::B::L l;\n"
                         "void f() { A::B::c; }\n");
    Class* b = parsed["B"];
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, parsed["A"]);

    Ptree* c_name = FindKind(parsed.Defs()[3], ntName);
    ASSERT_NE(nullptr, c_name);
    EXPECT_EQ("A :: B :: c", FoldedSourceText(c_name));
    TypeInfo t;
    ASSERT_TRUE(parsed.Top()->Lookup(c_name, t));
    EXPECT_EQ(IntType, t.IsBuiltInType());
    // IsMember gives the scope that holds the last part of the name, here the body of B, not that
    // of A.
    EXPECT_EQ(b->GetEnvironment(), parsed.Top()->IsMember(c_name));

    Ptree* p = FindKind(parsed.Defs()[1], ntDeclarator);
    ASSERT_NE(nullptr, p);
    TypeInfo pt;
    pt.Set(p->GetEncodedType(), parsed.Top());
    EXPECT_TRUE(pt.IsPointerType());
    // p is a pointer, so one dereference is needed before the type can be asked for its class.
    pt.Dereference();
    Class* found = nullptr;
    ASSERT_TRUE(pt.IsClass(found));
    EXPECT_EQ(b, found);
    EXPECT_EQ("A :: B", FoldedSourceText(pt.FullTypeName()));

    Ptree* l = FindKind(parsed.Defs()[2], ntDeclarator);
    ASSERT_NE(nullptr, l);
    TypeInfo lt;
    lt.Set(l->GetEncodedType(), parsed.Top());
    // L is a typedef inside B, and the type is seen through it: A::B::L reports long.
    EXPECT_EQ(LongType, lt.IsBuiltInType());
}
