#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FileText.h"
#include "Sandbox.h"

using namespace TestKit;

namespace {

// Classes under the mediator metaclasses compiled into ksc. C's members are
// watched by MetaClass; Mediator's tweak functions are written by hand here,
// so that statements can be checked one by one.
const char* const classes =
    "metaclass MetaClass C;\n"
    "class C { public: double c; double f; int x;\n"
    "  void set(double v) { c = v; x = 2; } };\n"
    "struct Mediator { C* seen; int calls;\n"
    "  void tweak_c() { ++calls; } void tweak_f() { ++calls; } void tweak_x() { ++calls; } };\n";

// The translation of classes followed by body inside main, without its line
// markers.
std::string Translate(Sandbox& box, const std::string& body)
{
    box.Write("t.cc", std::string(classes) + "int main()\n{\n" + body + "\n    return 0;\n}\n");
    Result r = box.Ksc({"-n", "-E", "t.cc"});
    EXPECT_EQ(0, r.status) << r.err;
    return WithoutLineMarkers(box.Read("t.ii"));
}

}  // namespace

// A write to any member of a MetaClass object is followed by the mediator's
// tweak function of that member, reached with -> when the written object is
// a pointer; objects that are not names (*p, a[i]) count as objects.
TEST(MediatorE2E, WritesToMembersAreFollowedByTheMediatorCall)
{
    const struct {
        const char* statement;
        const char* translated;
    } cases[] = {
        {"c.c = 100;", "c.c = 100 ;\nmyMediator . tweak_c ()\n;"},
        {"c.f = 5;", "c.f = 5 ;\nmyMediator . tweak_f ()\n;"},
        {"c.x = 1;", "c.x = 1 ;\nmyMediator . tweak_x ()\n;"},
        {"pc->c = 1;", "pc->c = 1 ;\nmyMediator -> tweak_c ()\n;"},
        {"(*pc).c = 2;", "(*pc).c = 2 ;\nmyMediator . tweak_c ()\n;"},
        {"arr[0].c = 3;", "arr[0].c = 3 ;\nmyMediator . tweak_c ()\n;"},
    };
    for (const auto& test : cases) {
        Sandbox box;
        const std::string out = Translate(box, std::string("    C c; C* pc = &c; C arr[2];\n    ") +
                                                   test.statement);
        EXPECT_NE(std::string::npos, out.find(test.translated)) << test.statement << "\n" << out;
    }
}

// The mediator's own references m_C and m_F are never followed by a call, so
// that tweak_c and tweak_f cannot trigger each other.
TEST(MediatorE2E, WritesThroughTheMediatorsReferencesGetNoCall)
{
    Sandbox box;
    const std::string out = Translate(box, "    C c; C& m_C = c; C& m_F = c;\n    m_C.c = 1;\n    m_F.f = 1;");
    EXPECT_NE(std::string::npos, out.find("m_C.c = 1 ;\n\n;")) << out;
    EXPECT_NE(std::string::npos, out.find("m_F.f = 1 ;\n\n;")) << out;
    EXPECT_EQ(std::string::npos, out.find("myMediator")) << out;
}

// Inside a member function MetaClass doubles a write to its own c or f and
// leaves other members alone.
TEST(MediatorE2E, MemberFunctionWritesToWatchedMembersAreDoubled)
{
    Sandbox box;
    const std::string out = Translate(box, "");
    EXPECT_NE(std::string::npos, out.find("c =  \nc = v ;\n\n;")) << out;
    EXPECT_NE(std::string::npos, out.find(" x = 2; }")) << out;
}

// WrapperClass gives tweak_c and tweak_f to a class with a member m_C (even
// without m_F) and nothing to a class without one.
TEST(MediatorE2E, OnlyClassesWithMemberMCGetTweakFunctions)
{
    Sandbox box;
    box.Write("t.cc",
              "metaclass WrapperClass Plain;\n"
              "metaclass WrapperClass OnlyC;\n"
              "class Plain { public: int a; };\n"
              "class C;\n"
              "class OnlyC { public: C& m_C; };\n");
    Result r = box.Ksc({"-n", "-E", "t.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string out = box.Read("t.ii");
    EXPECT_NE(std::string::npos, out.find("class Plain { public: int a; };")) << out;
    const std::string tweaks = "public:  void tweak_c () {m_F.f = ((1.8 * m_C.c) + 32);}\n"
                               " public:  void tweak_f () {m_C.c = ((m_F.f - 32) / 1.8);}\n";
    EXPECT_NE(std::string::npos, out.find(tweaks)) << out;
    EXPECT_EQ(out.find("tweak_c"), out.rfind("tweak_c")) << "tweak_c appended once: " << out;
}

// Translated programs compile and behave: a mediator reached through a
// pointer follows writes through a pointer; one reached as an object
// follows writes through a subscript and a dereference (the mediator in
// scope is the one called); the demon functions use 1.8 and 32.
TEST(MediatorE2E, TranslatedProgramsCompileAndKeepTheScalesInStep)
{
    Sandbox box;
    box.Write("t.cc",
              "extern \"C\" int printf(const char*, ...);\n"
              "metaclass MetaClass C;\n"
              "metaclass MetaClass F;\n"
              "metaclass WrapperClass Mediator;\n"
              "class C { public: double c; };\n"
              "class F { public: double f; };\n"
              "class Mediator { public: Mediator(C& c, F& f) : m_C(c), m_F(f) {}\n"
              "  C& m_C; F& m_F; };\n"
              "int main()\n"
              "{\n"
              "    C c; F f; C cs[1];\n"
              "    Mediator m(c, f);\n"
              "    Mediator* myMediator = &m;\n"
              "    C* pc = &c;\n"
              "    pc->c = 100;\n"
              "    printf(\"%g %g\\n\", c.c, f.f);\n"
              "    pc->c = 32;\n"
              "    printf(\"%g %g\\n\", c.c, f.f);\n"
              "    Mediator n(cs[0], f);\n"
              "    {\n"
              "        Mediator& myMediator = n;\n"
              "        cs[0].c = -40;\n"
              "        printf(\"%g %g\\n\", cs[0].c, f.f);\n"
              "        (*pc).c = 0;\n"
              "    }\n"
              "    printf(\"%g %g\\n\", c.c, f.f);\n"
              "    return 0;\n"
              "}\n");
    Result r = box.Ksc({"-n", "--", "-o", "prog", "t.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    Result run = box.Run(box.Path("prog"), {});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ("100 212\n32 89.6\n-40 -40\n0 -40\n", run.out);
}

// Every run of ksc announces the compiled-in metaclasses before anything
// else: WrapperClass twice (both units register it) and MetaClass once, after
// the WrapperClass of its own unit; -l lists them with the metaclass of
// metaclasses.
TEST(MediatorE2E, CompiledInMetaclassesAreRegisteredAndListed)
{
    Sandbox box;
    Result r = box.Ksc({"-l"});
    EXPECT_EQ(0, r.status);
    ASSERT_EQ(3u, r.registrations.size());
    EXPECT_EQ(2, std::count(r.registrations.begin(), r.registrations.end(),
                            "[MetaclassRegistration(WrapperClass)]"));
    const auto metaClass = std::find(r.registrations.begin(), r.registrations.end(),
                                     "[MetaclassRegistration(MetaClass)]");
    ASSERT_NE(r.registrations.end(), metaClass);
    EXPECT_NE(r.registrations.begin(), metaClass);
    EXPECT_EQ("[MetaclassRegistration(WrapperClass)]", *(metaClass - 1));
    EXPECT_EQ("ksc: loaded metaclasses: MetaClass Metaclass WrapperClass \n\n", r.err);
}
