// Member lists of classes parsed from source: own members with the access in
// force, inherited members with the access of the base, overloads, and the
// entries that members found in a base read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Member.h"
#include "MemberList.h"
#include "MopTestSupport.h"
#include "TypeInfo.h"
#include "parser/token-names.h"
#include "FreshProcess.h"
#include "PtreeTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// "public a", "private b", ... for every member of c in list order.
std::vector<std::string> AccessAndName(Class* c)
{
    // NthMember answers false past the last entry, which ends the loop without asking for a count,
    // and refills the same m on each pass. c is dereferenced unchecked, so a caller asserts it
    // non-null first.
    std::vector<std::string> seen;
    Member m;
    for (int i = 0; c->NthMember(i, m); ++i) {
        // The "?" keeps an entry that answers to none of the three predicates visible in the
        // comparison, instead of passing it off as one of the real access levels.
        std::string access = m.IsPublic() ? "public" : m.IsProtected() ? "protected"
                             : m.IsPrivate() ? "private" : "?";
        seen.push_back(access + " " + FoldedSourceText(m.Name()));
    }
    return seen;
}

}

TEST(MemberList, AccessFollowsTheClassKeyLabelsAndBaseAccess)
{
    // Each row gives the whole expected list, so a missing, extra or misplaced entry fails just as
    // a wrong access does. A base clause without an access follows the key of the derived class:
    // the public x of B reads public in struct D : B but private in class D : B.
    struct Case {
        const char* source;
        const char* cls;
        std::vector<std::string> members;
    } cases[] = {
        {"struct S { int a; private: int b; };", "S", {"public a", "private b"}},
        {"class C { int a; private: int b; };", "C", {"private a", "private b"}},
        {"union U { int a; protected: char b; public: long c; };", "U",
         {"public a", "protected b", "public c"}},
        {"struct B { int x; }; struct D : B { int y; };", "D", {"public y", "public x"}},
        {"struct B { int x; }; class D : B { int y; };", "D", {"private y", "private x"}},
        {"struct B { int x; protected: int p; }; class D : public B { };", "D",
         {"public x", "protected p"}},
        {"struct B { int x; protected: int p; }; struct D : protected B { };", "D",
         {"protected x", "protected p"}},
        {"struct B { int x; }; struct D : virtual private B { };", "D", {"private x"}},
        // A private member of a base is not inherited.
        {"class B { int hidden; public: int shown; }; struct D : B { };", "D", {"public shown"}},
        // Own members first, then each base in clause order, grandbases
        // through their derived class.
        {"struct A { int a; }; struct B : A { int b; }; struct C { int c; }; "
         "struct D : B, C { int d; };",
         "D", {"public d", "public b", "public a", "public c"}},
        // Two declarators of one declaration are two entries.
        {"struct P { int a, b; };", "P", {"public a", "public b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Rows reuse class names such as B and D, so each source is parsed into its own
        // ParsedClasses.
        ParsedClasses parsed(c.source);
        // The assertion guards the dereference in AccessAndName; when it fails it leaves the test,
        // and the rows after it are not run.
        ASSERT_NE(nullptr, parsed[c.cls]);
        EXPECT_EQ(c.members, AccessAndName(parsed[c.cls]));
    }
}

TEST(MemberList, EntriesRecordDefinitionsModifiersAndSuppliers)
{
    ParsedClasses parsed(
        "struct B { virtual void v(); static int s; void nv(); };\n"
        "struct D : B {\n"
        "  D(); ~D();\n"
        "  void v();\n"
        "  int a, b;\n"
        "  mutable int m;\n"
        "  inline void i();\n"
        "  int body() { return 0; }\n"
        "  virtual void pure() = 0;\n"
        "};\n");
    Class* d = parsed["D"];
    Class* b = parsed["B"];
    ASSERT_NE(nullptr, d);
    MemberList* list = d->GetMemberList();
    // Asking again must give the same list object, so positions found through d can be used on
    // list.
    EXPECT_EQ(list, d->GetMemberList());

    int a = d->IsMember(Word("a"));
    int bb = d->IsMember(Word("b"));
    // IsMember gives -1 for an unknown name, which must not reach Ref.
    ASSERT_GE(a, 0);
    ASSERT_GE(bb, 0);
    // "int a, b;" is one declaration with two declarators: the two entries share the definition
    // node and differ in the declarator node.
    EXPECT_EQ(list->Ref(a)->definition, list->Ref(bb)->definition);
    EXPECT_NE(list->Ref(a)->declarator, list->Ref(bb)->declarator);

    // Each row states every flag, so a modifier leaking from one member to another is caught too.
    // The supplier is the class whose body declares the member: D for its own v, B for the
    // inherited s and nv.
    struct Flags {
        const char* name;
        bool ctor, dtor, virt, stat, mut, inl, function, pure;
        const char* supplier;
    } flags[] = {
        {"D", true, false, false, false, false, false, true, false, "D"},
        {"~D", false, true, false, false, false, false, true, false, "D"},
        // Redeclared without the keyword, virtual through the base.
        {"v", false, false, true, false, false, false, true, false, "D"},
        {"m", false, false, false, false, true, false, false, false, "D"},
        {"i", false, false, false, false, false, true, true, false, "D"},
        // Defined in the body: inline.
        {"body", false, false, false, false, false, true, true, false, "D"},
        {"pure", false, false, true, false, false, false, true, true, "D"},
        {"s", false, false, false, true, false, false, false, false, "B"},
        {"nv", false, false, false, false, false, false, true, false, "B"},
    };
    for (const Flags& f : flags) {
        SCOPED_TRACE(f.name);
        // A new Member for each row keeps the result of one lookup from standing in for the next.
        Member m;
        ASSERT_TRUE(d->LookupMember(f.name, m));
        EXPECT_EQ(f.ctor, m.IsConstructor());
        EXPECT_EQ(f.dtor, m.IsDestructor());
        EXPECT_EQ(f.virt, m.IsVirtual());
        EXPECT_EQ(f.stat, m.IsStatic());
        EXPECT_EQ(f.mut, m.IsMutable());
        EXPECT_EQ(f.inl, m.IsInline());
        EXPECT_EQ(f.function, m.IsFunction());
        EXPECT_EQ(f.pure, m.IsPureVirtual());
        ASSERT_NE(nullptr, m.Supplier());
        EXPECT_EQ(f.supplier, FoldedSourceText(m.Supplier()->Name()));
    }
    // v appears once: the base's entry is not appended again.
    Member second;
    // The third argument counts from zero among the members of that name, so 1 asks for a second
    // v.
    EXPECT_FALSE(d->LookupMember("v", second, 1));
    Member base_v;
    // Hiding v in D's list must leave B's own list as it was, with v still virtual there.
    ASSERT_TRUE(b->LookupMember("v", base_v));
    EXPECT_TRUE(base_v.IsVirtual());
}

TEST(MemberList, OverloadsAreToldApartByIndexAndSignature)
{
    ParsedClasses parsed("struct O { void f(int); int g; void f(char); void f(int, int); };");
    Class* o = parsed["O"];
    ASSERT_NE(nullptr, o);
    std::vector<std::string> args;
    Member m;
    // The index counts only members named f: f(int), f(char) and f(int, int) are 0, 1 and 2
    // although they stand at list positions 0, 2 and 3. The loop ends at 3, where no f is left.
    for (int i = 0; o->LookupMember("f", m, i); ++i)
        args.push_back(FoldedSourceText(m.ArgumentList()));
    // The argument text comes without the enclosing parentheses and with a space between tokens,
    // hence "int , int".
    EXPECT_EQ((std::vector<std::string>{"int", "char", "int , int"}), args);
    EXPECT_FALSE(o->LookupMember(Word("f"), m, 3));
    EXPECT_TRUE(o->LookupMember(Word("f")));
    EXPECT_FALSE(o->LookupMember("h"));
    // IsMember gives the position in the whole list, where g follows the first f, and -1 when
    // there is no such name.
    EXPECT_EQ(1, o->IsMember(Word("g")));
    EXPECT_EQ(-1, o->IsMember(Word("h")));

    // By name, length and signature exactly one entry matches.
    MemberList* list = o->GetMemberList();
    ASSERT_TRUE(o->LookupMember("f", m, 1));
    // Nth is a position in the whole list, as Ref expects, not the overload index 1 passed to
    // LookupMember.
    MemberList::Mem* second = list->Ref(m.Nth());
    // The form with a length returns a position, or -1 on a miss; the form without one returns the
    // entry itself, or null.
    EXPECT_EQ(2, list->Lookup("f", 1, second->signature));
    EXPECT_EQ(second, list->Lookup("f", second->signature));
    // The length of 1 limits the name to the f of "fx", so the signature is what rules out a
    // match.
    EXPECT_EQ(-1, list->Lookup("fx", 1, "nothing"));
    EXPECT_EQ(nullptr, list->Lookup("g", second->signature));
    // A bare nullptr would fit both the Ptree and the character overload, so the casts choose
    // which one is called. A null name is a plain miss in both.
    EXPECT_EQ(-1, list->Lookup(o->GetEnvironment(), static_cast<Ptree*>(nullptr), 0));
    EXPECT_EQ(-1, list->Lookup(o->GetEnvironment(), static_cast<const char*>(nullptr), 0));
}

// A Member found through a derived class reads the derived class's entry
// (its position and access there), while its supplier is the base.
TEST(MemberList, MemberFoundInABaseReadsTheListOfTheClassSearched)
{
    // B's list is x, y and D's is z, x, y, so the same y is at position 1 in one and 2 in the
    // other. It is public in B and private in D, because class D : B inherits privately.
    ParsedClasses parsed("struct B { int x; int y; };\nclass D : B { int z; };\n");
    Class* b = parsed["B"];
    Class* d = parsed["D"];
    ASSERT_NE(nullptr, d);
    Member in_base;
    ASSERT_TRUE(b->LookupMember("y", in_base));
    EXPECT_EQ(1, in_base.Nth());
    EXPECT_TRUE(in_base.IsPublic());

    // A Member of D named by the base's declarator, located by Find.
    Member m(d, d->GetMemberList()->Ref(2)->declarator);
    // Find searches D's list for the declarator and takes the position from there. A search of B's
    // list would give 1 and public access instead.
    ASSERT_TRUE(m.Find());
    EXPECT_EQ(2, m.Nth());
    EXPECT_EQ(b, m.Supplier());
    EXPECT_TRUE(m.IsPrivate());
    EXPECT_EQ("y", FoldedSourceText(m.Name()));

    // Found at position 2 of D's list; B's list has only two entries.
    Member looked_up;
    // Lookup by name must agree with the route through the declarator above in position, access
    // and supplier.
    ASSERT_TRUE(d->LookupMember("y", looked_up));
    EXPECT_EQ(2, looked_up.Nth());
    EXPECT_TRUE(looked_up.IsPrivate());
    EXPECT_EQ(b, looked_up.Supplier());
}

TEST(MemberList, NthMemberOutOfRangeLeavesTheMemberAlone)
{
    ParsedClasses parsed("struct S { int a; int b; };");
    Class* s = parsed["S"];
    ASSERT_NE(nullptr, s);
    Member m;
    // m is filled with b first, so that a failed call which overwrote it would show in the name
    // check below.
    ASSERT_TRUE(s->NthMember(1, m));
    // The list has two entries, so 2 is the first position past the end, -1 lies below the start
    // and 100 is far outside.
    for (int nth : {2, -1, 100}) {
        SCOPED_TRACE(nth);
        EXPECT_FALSE(s->NthMember(nth, m));
        EXPECT_EQ("b", FoldedSourceText(m.Name()));
        EXPECT_EQ(nullptr, s->NthMemberName(nth));
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), MemberNames(s));
}

TEST(MemberList, MemberOfAnUnknownDeclaratorIsNotFound)
{
    ParsedClasses parsed("struct S { int a; };\nstruct T { long a; };");
    Class* s = parsed["S"];
    // Both classes have a member named a, so a match by name would wrongly succeed; Find has to
    // compare the declarator node.
    Member m(s, parsed["T"]->GetMemberList()->Ref(0)->declarator);
    EXPECT_FALSE(m.Find());
    EXPECT_EQ(-1, m.Nth());
    EXPECT_EQ(nullptr, m.Supplier());
    // Without an entry there is no access to report, so public and private are both denied rather
    // than one being the default.
    EXPECT_FALSE(m.IsPublic());
    EXPECT_FALSE(m.IsPrivate());
    // A default-constructed Member was given neither class nor declarator, and Find must report
    // that as a miss.
    Member empty;
    EXPECT_FALSE(empty.Find());
}

TEST(MemberList, UserModifiersAndAccessSpecifiers)
{
    // The words are registered through static functions of Class and would stay known to later
    // tests in this process, so the test runs in one of its own.
    InFreshProcess([] {
        // The three words have to be registered before ParsedClasses reads the source, which uses
        // one before a member, one as a label and one before an argument.
        Class::RegisterNewMemberModifier("observed");
        Class::RegisterNewAccessSpecifier("reflected");
        Class::RegisterNewModifier("tracked");
        ParsedClasses parsed(
            "class K {\n"
            "public:\n"
            "  observed int o;\n"
            "reflected:\n"
            "  int r;\n"
            "  void f(tracked int a, int b);\n"
            "private:\n"
            "  int p;\n"
            "};\n");
        Class* k = parsed["K"];
        ASSERT_NE(nullptr, k);
        // A user label applies to the members after it until the next label: r and f carry
        // "reflected :", while o before it and p after "private:" carry none. It leaves the access
        // in force alone, so r and f are still public.
        struct Case {
            const char* name;
            const char* modifier;
            const char* access_spec;
            bool is_public;
        } cases[] = {
            {"o", "observed", "", true},
            {"r", "", "reflected :", true},
            {"f", "", "reflected :", true},
            {"p", "", "", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Member m;
            ASSERT_TRUE(k->LookupMember(c.name, m));
            EXPECT_EQ(c.modifier, FoldedSourceText(m.GetUserMemberModifier()));
            EXPECT_EQ(c.access_spec, FoldedSourceText(m.GetUserAccessSpecifier()));
            EXPECT_EQ(c.is_public, m.IsPublic());
        }
        Member f;
        ASSERT_TRUE(k->LookupMember("f", f));
        PtreeArray mods;
        ASSERT_TRUE(f.GetUserArgumentModifiers(mods));
        // The array has one slot per parameter, null where no modifier was written, so an index
        // into it is also the parameter's index.
        ASSERT_EQ(2u, mods.Number());
        EXPECT_EQ("tracked", FoldedSourceText(mods[0]));
        EXPECT_EQ(nullptr, mods[1]);
        Member p;
        ASSERT_TRUE(k->LookupMember("p", p));
        // mods goes into the failing call with entries in it, so a count of 0 afterwards proves
        // that the call for the data member p empties the array.
        mods.Append(p.Name());
        EXPECT_FALSE(p.GetUserArgumentModifiers(mods));
        EXPECT_EQ(0u, mods.Number());
    });
}

TEST(MemberList, CommentsOfClassesAndMembers)
{
    ParsedClasses parsed("// the class\nstruct S {\n  // the member\n  int m;\n  int n;\n};\n");
    Class* s = parsed["S"];
    ASSERT_NE(nullptr, s);
    EXPECT_EQ("// the class", FoldedSourceText(s->Comments()));
    Member m, n;
    ASSERT_TRUE(s->LookupMember("m", m));
    ASSERT_TRUE(s->LookupMember("n", n));
    EXPECT_EQ("// the member", FoldedSourceText(m.Comments()));
    // The comment before m belongs to m alone and must not carry over to n.
    EXPECT_EQ(nullptr, n.Comments());
}

// Lists longer than the storage a list starts with keep every entry, in
// order, across each growth: own members first, then the base's.
TEST(MemberList, LongListsKeepEveryEntryInOrder)
{
    std::string source = "struct B {";
    std::vector<std::string> expected;
    std::vector<std::string> inherited;
    // The base adds 20 entries to D's own 45, making a list of 65.
    for (int i = 0; i < 20; ++i) {
        source += " int b" + std::to_string(i) + ";";
        inherited.push_back("public b" + std::to_string(i));
    }
    // D is a class with a public base: its own members are private while B's stay public, so the
    // access in each expected string also marks where the inherited part begins.
    source += " };\nclass D : public B {";
    // Even numbers are data members and odd ones functions, so both kinds are present throughout
    // the growing list.
    for (int i = 0; i < 45; ++i) {
        source += i % 2 == 0 ? " int d" + std::to_string(i) + ";"
                             : " void d" + std::to_string(i) + "();";
        expected.push_back("private d" + std::to_string(i));
    }
    source += " };";
    expected.insert(expected.end(), inherited.begin(), inherited.end());

    ParsedClasses parsed(source.c_str());
    ASSERT_NE(nullptr, parsed["D"]);
    EXPECT_EQ(expected, AccessAndName(parsed["D"]));
    Member m;
    // d44 and b19 are the last own and the last inherited entry, at positions 44 and 64, and a
    // lookup by name must reach both.
    ASSERT_TRUE(parsed["D"]->LookupMember("d44", m));
    EXPECT_TRUE(m.IsPrivate());
    ASSERT_TRUE(parsed["D"]->LookupMember("b19", m));
    EXPECT_TRUE(m.IsPublic());
}
