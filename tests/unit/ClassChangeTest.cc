// The change API on classes parsed from source: base clauses, change records
// keyed by declarators, appended members and code, the warnings for changes
// after the class was written, and the changes a Member carries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CerrCapture.h"
#include "ChangedMemberList.h"
#include "Member.h"
#include "MemberFunction.h"
#include "MopTestSupport.h"
#include "parser/ErrorLog.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"
#include "TypeInfo.h"
#include "parser/token-names.h"
#include "FreshProcess.h"
#include "PtreeTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

// Cases share their classes, so each one starts from what the earlier ones left. The first gives
// plain two bases, the next adds Y after based's written X, the third clears both of those, and
// the last replaces plain's two bases outright. Reordering the table changes the expected clauses.
TEST(ClassChange, AppendBaseClassBuildsTheClause)
{
    // The three classes cover the starting points: A serves only as a base, Plain has no clause,
    // and Based has a written one. Based names X, which is declared nowhere in the text, since the
    // clause is compared as text.
    ParsedClasses parsed("struct A { }; struct Plain { }; struct Based : public X { };");
    Class* plain = parsed["Plain"];
    Class* based = parsed["Based"];
    Class* a = parsed["A"];
    struct Case {
        const char* name;
        std::function<void()> change;
        Class* cls;
        const char* clause;
    } cases[] = {
        {"two on a class without bases",
         [&] {
             plain->AppendBaseClass(a, PUBLIC);
             // The name is passed as a pointer into b, and b is overwritten right after the call.
             // The clause must still read B, so AppendBaseClass may not keep the caller's
             // characters.
             std::string b = "B";
             plain->AppendBaseClass(b.c_str(), PROTECTED, true);
             b = "X";
         },
         plain, ": public A , virtual protected B"},
        {"one more after the written clause", [&] { based->AppendBaseClass(Word("Y"), PRIVATE); }, based,
         ": public X , private Y"},
        {"removed, then a new clause", [&] {
             // After a removal the next base opens a new clause with a colon instead of continuing
             // with a comma, and neither the written X nor the appended Y comes back.
             based->RemoveBaseClasses();
             based->AppendBaseClass("Z", PUBLIC, false);
         },
         based, ": public Z"},
        {"replaced by a list", [&] { plain->ChangeBaseClasses(Ptree::Make(": public Q")); }, plain,
         ": public Q"},
    };
    // The lambdas run here, not when the table is built, so each clause is read directly after its
    // own change and before the next case alters the class again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(c.clause, FoldedSourceText(c.cls->GetBaseClasses()));
    }
    // The written clause itself is left as it was.
    EXPECT_EQ(": public X", FoldedSourceText(based->BaseClasses()));

    // Removal leaves a null clause, not an empty list. ChangeBaseClasses then gets a bare leaf and
    // must wrap it in a list of one element holding that same leaf, so that callers can walk the
    // result as a list.
    plain->RemoveBaseClasses();
    EXPECT_EQ(nullptr, plain->GetBaseClasses());
    Ptree* leaf = Word("Solo");
    plain->ChangeBaseClasses(leaf);
    Ptree* list = plain->GetBaseClasses();
    ASSERT_NE(nullptr, list);
    EXPECT_FALSE(list->IsLeaf());
    EXPECT_EQ(1, PtreeUtil::Length(list));
    EXPECT_EQ(leaf, list->Car());
}

TEST(ClassChange, BadBaseAccessIsFatal)
{
    // VIRTUAL is a token but not an access specifier; virtual inheritance is asked for through the
    // separate bool argument, as in the test above. The capture is set up before the call because
    // the message is written before the exception leaves it.
    ParsedClasses parsed("struct S { };");
    CerrCapture capture;
    EXPECT_THROW(parsed["S"]->AppendBaseClass("B", VIRTUAL), FatalErrorException);
    // Position 0 means the log begins with this message; whatever follows it is not compared.
    EXPECT_EQ(0u, capture.Text().find("ksc: MOP error: in Class::AppendBaseClass(), bad specifier\n"))
        << capture.Text();
    // The rejected call must leave no half-built clause behind.
    EXPECT_EQ(nullptr, parsed["S"]->GetBaseClasses());
}

TEST(ClassChange, HeadChangesAreRecorded)
{
    ParsedClasses parsed("class H { };");
    Class* h = parsed["H"];
    // Before any change the getters give null and false, which is how an untouched class differs
    // from one changed to something.
    EXPECT_EQ(nullptr, h->GetNewName());
    EXPECT_EQ(nullptr, h->GetClassSpecifier());
    EXPECT_FALSE(h->IsRemoved());
    h->ChangeName(Word("H2"));
    // Class specifiers do not accumulate: the second call replaces the first, so only "second" is
    // read back.
    h->AddClassSpecifier(Word("first"));
    h->AddClassSpecifier(Word("second"));
    h->RemoveClass();
    EXPECT_EQ("H2", FoldedSourceText(h->GetNewName()));
    EXPECT_EQ("second", FoldedSourceText(h->GetClassSpecifier()));
    EXPECT_TRUE(h->IsRemoved());
    // The new name is only recorded. Name() still gives the name from the source, even after
    // renaming and removal.
    EXPECT_EQ("H", FoldedSourceText(h->Name()));
}

// Each change operation warns once the class was written, and still records
// its change; renaming, class specifiers and removal never warn. The log
// follows each message with an empty line.
TEST(ClassChange, ChangesAfterTranslateClassWarn)
{
    ParsedClasses parsed("struct W { int a; int b; };");
    Class* w = parsed["W"];
    // Both members are looked up before the class is marked as written, so the warnings captured
    // later come from the change operations alone.
    Member a, b;
    ASSERT_TRUE(w->LookupMember("a", a));
    ASSERT_TRUE(w->LookupMember("b", b));
    {
        // The inner scope ends this capture, and restores std::cerr, before the class is marked as
        // written. It also shows that the same AppendMember call is silent until then.
        CerrCapture quiet;
        w->AppendMember(Word("int early;"));
        EXPECT_EQ("", quiet.Text());
    }
    w->TranslateClassHasFinished();
    // The changes add up over the cases: the second clears the base set by the first, and the
    // third appends B again. RemoveMember expects two warnings, its own and then that of
    // ChangeMember, so dropping either message or swapping them fails the case.
    struct Case {
        std::function<void()> change;
        const char* warnings;
    } cases[] = {
        {[&] { w->ChangeBaseClasses(Word("B")); },
         "ksc: MOP warning: ChangeBaseClasses() is available only in TranslateClass()\n\n"},
        {[&] { w->RemoveBaseClasses(); },
         "ksc: MOP warning: RemoveBaseClasses() is available only in TranslateClass()\n\n"},
        {[&] { w->AppendBaseClass("B", PUBLIC); },
         "ksc: MOP warning: AppendBaseClass() is available only in TranslateClass()\n\n"},
        {[&] { w->ChangeMember(a); },
         "ksc: MOP warning: ChangeMember() is available only in TranslateClass()\n\n"},
        {[&] { w->RemoveMember(b); },
         "ksc: MOP warning: RemoveMember() is available only in TranslateClass()\n\n"
         "ksc: MOP warning: ChangeMember() is available only in TranslateClass()\n\n"},
        {[&] { w->AppendMember(a, PUBLIC); },
         "ksc: MOP warning: AppendMember() is available only in TranslateClass()\n\n"},
        {[&] { w->AppendMember(Word("int late;")); },
         "ksc: MOP warning: AppendMember() is available only in TranslateClass()\n\n"},
        {[&] {
             w->ChangeName(Word("W2"));
             w->AddClassSpecifier(Word("spec"));
             w->RemoveClass();
         },
         ""},
    };
    for (const Case& c : cases) {
        CerrCapture capture;
        c.change();
        EXPECT_EQ(c.warnings, capture.Text());
    }
    // This clause comes from the third case. The first case passed the bare word B without an
    // access, so "public" shows that the removal and the append both took effect despite their
    // warnings.
    EXPECT_EQ(": public B", FoldedSourceText(w->GetBaseClasses()));
    MemberList* list = w->GetMemberList();
    // ChangeMember(a) makes a record even though nothing in a was altered beforehand.
    EXPECT_NE(nullptr, w->GetChangedMember(list->Ref(0)->declarator));
    ChangedMemberList::Cmem* removed = w->GetChangedMember(list->Ref(1)->declarator);
    ASSERT_NE(nullptr, removed);
    EXPECT_TRUE(removed->removed);
    // Code appended before and after the class was written ends up in one list, in call order. It
    // is kept apart from appended members, so the count below is 1, for AppendMember(a, PUBLIC)
    // only.
    EXPECT_EQ("int early; int late;", FoldedSourceText(w->GetAppendedCode()));
    ASSERT_NE(nullptr, w->GetAppendedMembers());
    EXPECT_EQ(1, w->GetAppendedMembers()->Number());
}

// Change records are keyed by the member's declarator; the first record of a
// declarator wins; appended members keep their access or the member's own.
TEST(ClassChange, ChangeRecordsKeyedByDeclarator)
{
    // The member list follows the source order: a is 0, f is 1, b is 2 and c is 3. Only a stands
    // before the public label, so it has the private default of a class while the other three are
    // public.
    ParsedClasses parsed("class R { int a; public: void f(int); int b, c; };\nstruct Other { int o; };");
    Class* r = parsed["R"];
    MemberList* list = r->GetMemberList();
    EXPECT_EQ(nullptr, r->GetChangedMember(list->Ref(0)->declarator));
    EXPECT_EQ(nullptr, r->GetAppendedMembers());
    EXPECT_EQ(nullptr, r->GetAppendedCode());

    Member a, f, c;
    ASSERT_TRUE(r->LookupMember("a", a));
    ASSERT_TRUE(r->LookupMember("f", f));
    ASSERT_TRUE(r->LookupMember("c", c));
    // Both calls use a's declarator, so the lookup below finds the record named "renamed". The
    // Member itself keeps the latest name, which is why appending it further down gives "again".
    a.SetName(Word("renamed"));
    r->ChangeMember(a);
    a.SetName(Word("again"));
    r->ChangeMember(a);
    f.SetArgumentList(Word("long"));
    f.SetFunctionBody(Word("{ }"));
    f.SetMemberInitializers(Word(": x(0)"));
    r->ChangeMember(f);
    r->RemoveMember(c);
    EXPECT_TRUE(c.IsFunction() == false);

    ChangedMemberList::Cmem* ra = r->GetChangedMember(list->Ref(0)->declarator);
    ASSERT_NE(nullptr, ra);
    EXPECT_EQ("renamed", FoldedSourceText(ra->name));
    EXPECT_FALSE(ra->removed);
    EXPECT_EQ(PRIVATE, ra->access);
    EXPECT_EQ(list->Ref(0)->definition, ra->def);

    ChangedMemberList::Cmem* rf = r->GetChangedMember(list->Ref(1)->declarator);
    ASSERT_NE(nullptr, rf);
    // A part that was not changed stays null in the record: f got new arguments, body and
    // initializers, but no name.
    EXPECT_EQ(nullptr, rf->name);
    EXPECT_EQ("long", FoldedSourceText(rf->args));
    EXPECT_EQ("{ }", FoldedSourceText(rf->body));
    EXPECT_EQ(": x(0)", FoldedSourceText(rf->init));
    EXPECT_EQ(PUBLIC, rf->access);

    // b and c share a declaration; only c's declarator has a record.
    EXPECT_EQ(nullptr, r->GetChangedMember(list->Ref(2)->declarator));
    ChangedMemberList::Cmem* rc = r->GetChangedMember(list->Ref(3)->declarator);
    ASSERT_NE(nullptr, rc);
    EXPECT_TRUE(rc->removed);
    EXPECT_TRUE(c.IsFunction() == false);

    // Appended: the given access, or the member's own for 0; a member not
    // found in its class's list has no definition and is public.
    r->AppendMember(a, PROTECTED);
    r->AppendMember(f, 0);
    // The stranger pairs class R with a declarator from Other, so a search of R's members cannot
    // find it.
    Member stranger(r, parsed["Other"]->GetMemberList()->Ref(0)->declarator);
    r->AppendMember(stranger, 0);
    ChangedMemberList* appended = r->GetAppendedMembers();
    ASSERT_NE(nullptr, appended);
    ASSERT_EQ(3, appended->Number());
    // A given access overrides the member's own: a is private in R but is appended as protected.
    // For f, 0 falls back to the public access it has in the source.
    EXPECT_EQ(PROTECTED, appended->Get(0)->access);
    EXPECT_EQ("again", FoldedSourceText(appended->Get(0)->name));
    EXPECT_EQ(PUBLIC, appended->Get(1)->access);
    EXPECT_EQ(nullptr, appended->Get(2)->def);
    EXPECT_EQ(PUBLIC, appended->Get(2)->access);
    // Get() answers null on both sides of the valid range, here 0 to 2, so a caller can loop until
    // null.
    EXPECT_EQ(nullptr, appended->Get(3));
    EXPECT_EQ(nullptr, appended->Get(-1));

    r->AppendMember(Word("int x;"));
    r->AppendMember(Word("int y;"));
    EXPECT_EQ("int x; int y;", FoldedSourceText(r->GetAppendedCode()));
}

// Records beyond the first sixteen live in grown storage and keep their
// contents.
TEST(ClassChange, ChangedMemberListGrows)
{
    ParsedClasses parsed("struct G { int a; };");
    Member a;
    ASSERT_TRUE(parsed["G"]->LookupMember("a", a));
    ChangedMemberList list;
    std::vector<Ptree*> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back(Ptree::Make("n%d", i));
        a.SetName(names.back());
        // Append() adds a record even when the declarator is already present, and it takes the
        // Member's state at the time of the call. Renaming a in the next round therefore must not
        // reach back into earlier records.
        list.Append(&a, i % 2 == 0 ? PUBLIC : PRIVATE);
    }
    ASSERT_EQ(40, list.Number());
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        // The nodes themselves are compared, not their text, so growth must carry over the same
        // pointers.
        EXPECT_EQ(names[i], list.Get(i)->name);
        EXPECT_EQ(i % 2 == 0 ? PUBLIC : PRIVATE, list.Get(i)->access);
    }
    // All forty records share a's declarator, so looking up the one held by record 7 gives record
    // 0, the first match. A null declarator matches nothing.
    EXPECT_EQ(list.Get(0), list.Lookup(list.Get(7)->declarator));
    EXPECT_EQ(nullptr, list.Lookup(nullptr));
}

TEST(ClassChange, ArgumentsNameUnnamedParameters)
{
    InFreshProcess([] {
        // The modifier is registered before the parse, so that "tracked" in mods can be read as a
        // modifier of the int parameter t.
        Class::RegisterNewModifier("tracked");
        ParsedClasses parsed("struct F {\n"
                             "  void two(int, char c);\n"
                             "  void none(void);\n"
                             "  void ptr(void*);\n"
                             "  void empty();\n"
                             "  void mods(register int r, tracked int t, int);\n"
                             "  void named(int a, double b);\n"
                             "  int data;\n"
                             "};\n");
        Class* f = parsed["F"];
        // A made-up name carries the parameter's position counted from zero, named parameters
        // included: in mods the third parameter becomes _arg_2_ although it is the first without a
        // name. filled is true as soon as one name had to be made up. The data member yields an
        // empty list instead of an error.
        struct Case {
            const char* member;
            const char* arguments;
            bool filled;
        } cases[] = {
            {"two", "_arg_0_ , c", true},
            // (void) declares no parameter: nothing to name.
            {"none", "void", false},
            {"ptr", "_arg_0_", true},
            {"empty", "", false},
            {"mods", "r , t , _arg_2_", true},
            {"named", "a , b", false},
            {"data", "", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.member);
            Member m;
            ASSERT_TRUE(f->LookupMember(c.member, m));
            EXPECT_EQ(c.arguments, FoldedSourceText(m.Arguments()));
            ChangedMemberList::Cmem record;
            Member::Copy(&m, &record);
            EXPECT_EQ(c.filled, record.arg_name_filled);
        }
    });
}

TEST(ClassChange, MemberFunctionDefinitionOutsideTheClass)
{
    // The definitions are indexed from 0: the struct, then f's definition, then the constructor's.
    // Each of the last two is a definition outside the class of a member that the struct only
    // declares.
    ParsedClasses parsed("struct A { A(int); void f(int n); int g() { return 1; } int x; };\n"
                         "void A::f(int n) { x = n; }\n"
                         "inline A::A(int v) : x(v) { }\n");
    Class* a = parsed["A"];
    Ptree* impl = parsed.Defs()[1];
    Ptree* decl = FindKind(impl, ntDeclarator);
    ASSERT_NE(nullptr, decl);
    // A MemberFunction is built from the class, the whole definition and the declarator inside it.
    // Body, arguments and inline are then answered from that definition, where the struct's own
    // declaration of f has no body to give.
    MemberFunction f(a, impl, decl);
    EXPECT_TRUE(f.IsFunctionImplementation());
    EXPECT_EQ("{ x = n ; }", FoldedSourceText(f.FunctionBody()));
    EXPECT_EQ("int n", FoldedSourceText(f.ArgumentList()));
    EXPECT_EQ("n", FoldedSourceText(f.Arguments()));
    EXPECT_FALSE(f.IsInline());
    EXPECT_EQ(nullptr, f.MemberInitializers());
    EXPECT_EQ(a, f.Supplier());
    // For a definition outside the class SetName() replaces only the last part and keeps the "A
    // ::" qualifier, while SetQualifiedName() replaces the whole name as given.
    f.SetName(Word("g2"));
    EXPECT_EQ("A :: g2", FoldedSourceText(f.NewName()));
    f.SetQualifiedName(Word("B::h"));
    EXPECT_EQ("B::h", FoldedSourceText(f.NewName()));

    ChangedMemberList::Cmem record;
    Member::Copy(&f, &record);
    // The record points at the outside definition and its declarator, not at the declaration
    // within the struct.
    EXPECT_EQ(decl, record.declarator);
    EXPECT_EQ(impl, record.def);

    Ptree* ctor_impl = parsed.Defs()[2];
    MemberFunction ctor(a, ctor_impl, FindKind(ctor_impl, ntDeclarator));
    EXPECT_TRUE(ctor.IsConstructor());
    EXPECT_TRUE(ctor.IsInline());
    EXPECT_EQ(": x ( v )", FoldedSourceText(ctor.MemberInitializers()));

    // A member of the class itself: its name is replaced as given.
    Member g;
    ASSERT_TRUE(a->LookupMember("g", g));
    // g has a body, yet it is no function implementation in this sense: the query is true for a
    // definition outside the class, and that is also what decides whether SetName() adds a
    // qualifier.
    EXPECT_FALSE(g.IsFunctionImplementation());
    EXPECT_EQ("{ return 1 ; }", FoldedSourceText(g.FunctionBody()));
    g.SetName(Word("h"));
    EXPECT_EQ("h", FoldedSourceText(g.NewName()));
    Member x;
    ASSERT_TRUE(a->LookupMember("x", x));
    // Asking a data member for the parts of a function gives null and is not an error.
    EXPECT_EQ(nullptr, x.FunctionBody());
    EXPECT_EQ(nullptr, x.ArgumentList());
    EXPECT_EQ(nullptr, x.MemberInitializers());
}

// Queries that need the declarator end the translation for an empty Member.
TEST(ClassChange, EmptyMemberQueriesAreFatal)
{
    // Each text is the place named in the message, so a query that fails inside some other method
    // does not pass. SetName() gets a null name, but the expected complaint is still about the
    // uninitialized object.
    struct Case {
        const char* where;
        std::function<void(Member&)> query;
    } cases[] = {
        {"Member::Name()", [](Member& m) { m.Name(); }},
        {"Member::Signature()", [](Member& m) { TypeInfo t; m.Signature(t); }},
        {"Member::Comments()", [](Member& m) { m.Comments(); }},
        {"Member::IsConstructor()", [](Member& m) { m.IsConstructor(); }},
        {"Member::IsDestructor()", [](Member& m) { m.IsDestructor(); }},
        {"Member::SetName()", [](Member& m) { m.SetName(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Every case has its own empty Member and its own capture, so no state or message carries
        // over from the query before.
        Member m;
        CerrCapture capture;
        EXPECT_THROW(c.query(m), FatalErrorException);
        EXPECT_EQ(0u, capture.Text().find(std::string("ksc: MOP error: in ") + c.where +
                                          ", not initialized object.\n"))
            << capture.Text();
    }
}
