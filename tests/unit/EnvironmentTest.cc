/*
 * Builds scopes by hand from encoded names and types, without a parser, and checks how Environment
 * records names and finds them again. A typical test makes a file scope, hangs namespaces, class
 * bodies or blocks beneath it, records entries and then compares Bind pointers, so that it proves
 * which entry was found and not merely that one was. Plain names are sought from the starting
 * scope outwards, through base classes and used namespaces, while a qualified name first selects
 * its scope. Class keywords are shared by all scopes, so their test expects its words to be
 * unregistered when it starts.
 */
#include <gtest/gtest.h>

#include "Bind.h"
#include "Environment.h"
#include "SemanticTestSupport.h"
#include "TypeInfo.h"
#include "parser/ErrorLog.h"
#include "CerrCapture.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// Counts matches by restarting one character after each hit, so overlapping matches count too: ff
// occurs twice in fff.
int Occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string Dumped(Environment* e, int level)
{
    // The capture must exist before Dump runs, because Dump writes to cerr and returns nothing.
    CerrCapture capture;
    e->Dump(level);
    return capture.Text();
}

// Gives a distinct, stable address for i equal to 0 or 1. No Walker lives there, so the result may
// be stored and compared but not used as an object.
Walker* SomeWalker(int i)
{
    static char walkers[2];
    return reinterpret_cast<Walker*>(&walkers[i]);
}

}  // namespace

TEST(EnvironmentScopes, NestedScopesShareTheWalkerUnlessGivenOne)
{
    Environment* file = new Environment(SomeWalker(0));
    Environment* inner = new Environment(file);
    // A walker given explicitly replaces the inherited one from this scope inwards. The scope
    // below it must therefore report walker 1, while inner keeps walker 0.
    Environment* other = new Environment(inner, SomeWalker(1));
    Environment* innermost = new Environment(other);

    EXPECT_EQ(file->GetOuterEnvironment(), nullptr);
    EXPECT_EQ(inner->GetOuterEnvironment(), file);
    EXPECT_EQ(inner->GetWalker(), SomeWalker(0));
    EXPECT_EQ(other->GetWalker(), SomeWalker(1));
    EXPECT_EQ(innermost->GetWalker(), SomeWalker(1));
    // GetBottom follows the outer links to the end, and the outermost scope is its own bottom.
    EXPECT_EQ(innermost->GetBottom(), file);
    EXPECT_EQ(file->GetBottom(), file);

    EXPECT_TRUE(inner->IsEmpty());
    Var(inner, "x", "i");
    EXPECT_FALSE(inner->IsEmpty());
    // Declaring x in the inner scope must leave the enclosing scope untouched.
    EXPECT_TRUE(file->IsEmpty());
}

// A scope that never declared a name has no table of its own: lookups pass
// through it to the enclosing scopes, and it dumps as an empty scope.
TEST(EnvironmentScopes, ScopeWithoutNamesLooksOutward)
{
    Environment* file = new Environment(SomeWalker(0));
    BindVarName* x = Var(file, "x", "i");
    Bind* c = new BindClassName(0);
    // The name's length is given explicitly and must match the characters that count, here 1 for
    // C.
    file->AddEntry(Keep("C"), 1, c);
    Environment* block = new Environment(file);
    Environment* inner = new Environment(block);

    EXPECT_EQ(FindAll(inner, "x"), x);
    EXPECT_EQ(FindType(inner, "C"), c);
    // The variable x is visible from block, but a type lookup passes over it.
    EXPECT_EQ(FindType(block, "x"), nullptr);
    EXPECT_EQ(FindTop(block, "x"), nullptr);
    EXPECT_EQ(FindTop(file, "x"), x);
    // The text is compared with the dump of another untouched scope, so the test does not depend
    // on how an empty scope is printed.
    EXPECT_EQ(Dumped(block, 0), Dumped(new Environment(file), 0));
    EXPECT_TRUE(block->IsEmpty());
}

TEST(EnvironmentScopes, ArrayGrowsAndAnswersNullPastTheEnd)
{
    // With a size of 0 even the first index is past the end, and Ref must answer null instead of
    // reading storage.
    Environment::Array empty(0);
    EXPECT_EQ(empty.Number(), 0u);
    EXPECT_EQ(empty.Ref(0), nullptr);

    // Twenty appends to an array created for 2 force it to grow, and the loop below checks that
    // the order and the earlier elements survive.
    Environment::Array array(2);
    std::vector<Environment*> scopes;
    for (int i = 0; i < 20; ++i) {
        scopes.push_back(new Environment(SomeWalker(0)));
        array.Append(scopes.back());
    }
    ASSERT_EQ(array.Number(), 20u);
    for (unsigned i = 0; i < 20; ++i)
        EXPECT_EQ(array.Ref(i), scopes[i]) << i;
    EXPECT_EQ(array.Ref(20), nullptr);
}

TEST(EnvironmentLookup, ClassAndVariableOfOneNameInOneScope)
{
    // In either order of declaration, LookupType finds the class and
    // LookupAll the entry met first, which in a fresh table is the first one
    // added.
    for (bool class_first : {true, false}) {
        SCOPED_TRACE(class_first ? "class first" : "variable first");
        // Each pass uses a fresh scope, since entries left from the other order would change which
        // one is met first.
        Environment* file = new Environment(SomeWalker(0));
        Bind* cls = new BindClassName(0);
        Bind* var = new BindVarName(Keep("i"));
        char* key = Keep("stat");
        // AddDupEntry keeps an entry even if the name is already present, so both can live under
        // stat.
        file->AddDupEntry(key, 4, class_first ? cls : var);
        file->AddDupEntry(key, 4, class_first ? var : cls);

        EXPECT_EQ(FindType(file, "stat"), cls);
        EXPECT_EQ(FindAll(file, "stat"), class_first ? cls : var);
        EXPECT_EQ(FindTop(file, "stat"), class_first ? cls : var);
    }
}

TEST(EnvironmentLookup, OverloadsAreRecordedTwiceAndVisitedInProbeOrder)
{
    Environment* file = new Environment(SomeWalker(0));
    // Fi_v encodes a function taking int and returning void; Fc_v takes char. RecordDeclarator
    // returns the scope that received the entry.
    EXPECT_EQ(file->RecordDeclarator(Declarator("Fi_v", N("f"), "f")), file);
    EXPECT_EQ(file->RecordDeclarator(Declarator("Fc_v", N("f"), "f")), file);

    // Both entries are in the table; the first one recorded is met first.
    EXPECT_EQ(Occurrences(Dumped(file, 0), "f("), 2);
    EXPECT_EQ(TypeOf(FindAll(file, "f")), "Fi_v");

    // LookupType walks past both functions to a type of the same name.
    EXPECT_EQ(FindType(file, "f"), nullptr);
    Bind* type = new BindClassName(0);
    // The class name is the third entry called f. LookupType has to step over both functions to
    // reach it, while LookupAll still stops at the first.
    file->AddDupEntry(Keep("f"), 1, type);
    EXPECT_EQ(FindType(file, "f"), type);
    EXPECT_EQ(TypeOf(FindAll(file, "f")), "Fi_v");
}

TEST(EnvironmentLookup, KindsOfEntriesAndWhatLookupsSee)
{
    Environment* file = new Environment(SomeWalker(0));
    Environment* block = new Environment(file);
    Ptree* template_def = Word("template-def");

    struct Case {
        const char* name;
        Bind* bind;
        Bind::Kind kind;
        bool is_type;
    };
    // One entry of each kind, under names that do not clash, recorded in file and then sought from
    // the nested block.
    const Case cases[] = {
        {"v", new BindVarName(Keep("i")), Bind::isVarName, false},
        {"t", new BindTypedefName(Keep("l")), Bind::isTypedefName, true},
        {"c", new BindClassName(0), Bind::isClassName, true},
        {"e", new BindEnumName(Keep(N("e")), 0), Bind::isEnumName, true},
        {"tc", new BindTemplateClass(0), Bind::isTemplateClass, true},
        {"tf", new BindTemplateFunction(template_def), Bind::isTemplateFunction, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file->AddEntry(Keep(c.name), static_cast<int>(std::strlen(c.name)), c.bind);
        EXPECT_EQ(c.bind->What(), c.kind);
        EXPECT_EQ(c.bind->IsType(), c.is_type);
        EXPECT_EQ(FindAll(block, c.name), c.bind);
        // For a kind that is no type the result must be null, though the plain lookup just above
        // finds the very same entry.
        EXPECT_EQ(FindType(block, c.name), c.is_type ? c.bind : nullptr);
        // LookupTop does not go outwards, so the block has nothing to offer while file does.
        EXPECT_EQ(FindTop(block, c.name), nullptr);
        EXPECT_EQ(FindTop(file, c.name), c.bind);
    }
    // The indices here and below follow the order of the table: 5 is the template function, 0 the
    // variable, 1 the typedef and 3 the enum. Moving a row means changing them.
    EXPECT_EQ(static_cast<BindTemplateFunction*>(cases[5].bind)->GetDecl(), template_def);
    // Only variables and typedefs carry an encoded type.
    EXPECT_EQ(TypeOf(cases[0].bind), "i");
    EXPECT_EQ(TypeOf(cases[1].bind), "l");
    EXPECT_EQ(TypeOf(cases[3].bind), "<none>");
}

TEST(EnvironmentLookup, InnerDeclarationHidesOuterOne)
{
    Environment* file = new Environment(SomeWalker(0));
    Environment* block = new Environment(file);
    Environment* inner = new Environment(block);
    Bind* outer_x = Var(file, "x", "i");
    Bind* block_x = Var(block, "x", "c");

    // The search stops at the first scope that has the name, so block's x wins over file's when
    // starting from inner.
    EXPECT_EQ(FindAll(inner, "x"), block_x);
    EXPECT_EQ(FindAll(file, "x"), outer_x);
    EXPECT_EQ(FindAll(inner, "y"), nullptr);
    // Only len characters of the name count: "xy" given as one is "x".
    Bind* b = 0;
    EXPECT_TRUE(inner->LookupAll("xy", 1, b));
    EXPECT_EQ(b, block_x);
}

TEST(EnvironmentLookup, TreeNamesAreLeavesOrEncodedNames)
{
    TestMetaobjects metaobjects;
    Environment* file = new Environment(SomeWalker(0));
    Environment* ns = Namespace(file, "N");
    // Two variables called x, with different types and scopes, let the pointer comparison show
    // which scope a name selected.
    Bind* in_ns = Var(ns, "x", "i");
    Bind* at_file = Var(file, "x", "c");
    Environment* body = metaobjects.Define(file, "C");
    Bind* member = Var(body, "m", "d");

    struct Case {
        const char* what;
        Ptree* name;
        Bind* expected;
    };
    // The first two rows show that a leaf and an encoded single name are treated alike. A failing
    // row must both return false and set the result to null.
    const Case cases[] = {
        {"leaf", Word("x"), at_file},
        {"simple encoded name", EncodedName(N("x"), "x"), at_file},
        {"namespace-qualified", EncodedName(Q({N("N"), N("x")}), "N::x"), in_ns},
        {"globally qualified", EncodedName(Q({"", N("x")}), "::x"), at_file},
        {"class-qualified", EncodedName(Q({N("C"), N("m")}), "C::m"), member},
        {"unknown qualifier", EncodedName(Q({N("Nowhere"), N("x")}), "Nowhere::x"), nullptr},
        {"tree without encoded name", PtreeUtil::List(Word("x")), nullptr},
        {"null", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bind* bind = in_ns;  // must be overwritten
        EXPECT_EQ(file->Lookup(c.name, bind), c.expected != nullptr);
        EXPECT_EQ(bind, c.expected);
        // LookupTop agrees with Lookup in every row because the search starts in the file scope,
        // which has no scope outside it.
        EXPECT_EQ(file->LookupTop(c.name, bind), c.expected != nullptr);
        EXPECT_EQ(bind, c.expected);
    }
    // From inside N a plain x is N's own; LookupTop does not go outwards;
    // a qualified name designates its scope.
    Bind* bind;
    EXPECT_TRUE(ns->Lookup(Word("x"), bind));
    EXPECT_EQ(bind, in_ns);
    EXPECT_TRUE(ns->Lookup(EncodedName(Q({"", N("x")}), "::x"), bind));
    EXPECT_EQ(bind, at_file);
    EXPECT_FALSE(ns->LookupTop(Word("m"), bind));
    EXPECT_EQ(bind, nullptr);
    // LookupTop confines a plain name to the starting scope, but a qualified name still leaves
    // that scope, so C's member is found from inside N.
    EXPECT_TRUE(ns->LookupTop(EncodedName(Q({N("C"), N("m")}), "C::m"), bind));
    EXPECT_EQ(bind, member);
}

TEST(EnvironmentLookup, LookupSetsTheTypeOfTheEntry)
{
    TestMetaobjects metaobjects;
    Environment* file = new Environment(SomeWalker(0));
    Class* c;
    metaobjects.Define(file, "C", &c);
    Var(file, "count", "Ul");

    TypeInfo t;
    // Starting with true shows that the lookup of a variable really writes false.
    bool is_type = true;
    EXPECT_TRUE(file->Lookup(Word("count"), is_type, t));
    EXPECT_FALSE(is_type);
    EXPECT_EQ(t.IsBuiltInType(), unsigned(UnsignedType | LongType));

    EXPECT_TRUE(file->Lookup(Word("C"), is_type, t));
    EXPECT_TRUE(is_type);
    EXPECT_EQ(t.ClassMetaobject(), c);

    // The type is set to int first, so that finding UndefType afterwards proves a failed lookup
    // resets it and does not leave the caller's old value.
    t.SetInt();
    EXPECT_FALSE(file->Lookup(Word("missing"), is_type, t));
    EXPECT_EQ(t.WhatIs(), UndefType);
    EXPECT_FALSE(is_type);
}

TEST(EnvironmentLookup, UsingDirectiveInABodyIsConfinedToTheNamespace)
{
    // file { namespace M { int m_only; namespace N { int inner; } } int outer; }
    // and a function body at file scope with `using namespace M::N;`.
    Environment* file = new Environment(SomeWalker(0));
    Environment* m = Namespace(file, "M");
    Environment* n = Namespace(m, "N");
    Var(m, "m_only", "i");
    Bind* inner = Var(n, "inner", "i");
    Bind* outer = Var(file, "outer", "i");
    // Two nested scopes, as a function has for its parameters and its body. The directive is
    // recorded in the inner one.
    Environment* body = new Environment(new Environment(file));
    Environment* sibling = new Environment(file);

    // The qualified name is resolved from body outwards: M is found in file, then N in M.
    body->RecordUsingNamespace(Using(Q({N("M"), N("N")}), "M::N", true));

    EXPECT_EQ(FindAll(body, "inner"), inner);
    EXPECT_EQ(FindType(body, "inner"), nullptr);
    EXPECT_EQ(FindAll(body, "outer"), outer);
    // Names of the scope enclosing N are not reached through N.
    EXPECT_EQ(FindAll(body, "m_only"), nullptr);
    // The directive is the body's own.
    EXPECT_EQ(FindAll(sibling, "inner"), nullptr);
    EXPECT_EQ(FindAll(file, "inner"), nullptr);
    // The search restored N's link to its enclosing scope.
    EXPECT_EQ(n->GetOuterEnvironment(), m);
    // Searching from N itself must still go outwards to M, which the confined search through body
    // was not allowed to do.
    EXPECT_EQ(FindAll(n, "m_only"), FindAll(m, "m_only"));
}

TEST(EnvironmentLookup, UsingDirectivesThatFormACycleStillEnd)
{
    Environment* file = new Environment(SomeWalker(0));
    Environment* a = Namespace(file, "A");
    Environment* b = Namespace(file, "B");
    Bind* in_a = Var(a, "a", "i");
    Bind* in_b = Var(b, "b", "i");
    // A uses B, B uses A, and A also uses itself, so following directives blindly would never
    // finish.
    a->RecordUsingNamespace(Using(N("B"), "B", true));
    b->RecordUsingNamespace(Using(N("A"), "A", true));
    a->RecordUsingNamespace(Using(N("A"), "A", true));

    EXPECT_EQ(FindAll(a, "b"), in_b);
    EXPECT_EQ(FindAll(b, "a"), in_a);
    // Searches that fail are the real test of the cycle: a name that exists is found before the
    // loop closes, a missing one makes the search try every path.
    EXPECT_EQ(FindAll(a, "missing"), nullptr);
    EXPECT_EQ(FindType(b, "missing"), nullptr);
    EXPECT_EQ(a->LookupNamespace("Missing", 7), nullptr);
    // Both namespaces must have their link to file back after the failed searches as well as after
    // the successful ones.
    EXPECT_EQ(a->GetOuterEnvironment(), file);
    EXPECT_EQ(b->GetOuterEnvironment(), file);
}

TEST(EnvironmentLookup, UsingDirectiveInAClassScopeRecordsNothing)
{
    TestMetaobjects metaobjects;
    Environment* file = new Environment(SomeWalker(0));
    Environment* n = Namespace(file, "N");
    Var(n, "inner", "i");
    Environment* body = metaobjects.Define(file, "C");

    // The directive names an existing namespace, so the null result below comes from body being a
    // class scope.
    body->RecordUsingNamespace(Using(N("N"), "N", true));
    EXPECT_EQ(FindAll(body, "inner"), nullptr);

    Environment* block = new Environment(file);
    // A directive for an unknown namespace is ignored, and it must not prevent the valid one
    // recorded after it from taking effect.
    block->RecordUsingNamespace(Using(N("Unknown"), "Unknown", true));
    EXPECT_EQ(FindAll(block, "inner"), nullptr);
    block->RecordUsingNamespace(Using(N("N"), "N", true));
    EXPECT_NE(FindAll(block, "inner"), nullptr);
}

TEST(EnvironmentLookup, BaseClassScopesAreSearchedConfined)
{
    // namespace NS { int ns_var; class Base { int b; typedef int bt; }; }
    // class Derived : NS::Base {}; class Derived2 : Derived {};
    Environment* file = new Environment(SomeWalker(0));
    Environment* ns = Namespace(file, "NS");
    Var(ns, "ns_var", "i");
    // Base lies inside NS while the derived classes lie in file, which makes it visible whether a
    // search through a base strays into the base's surroundings.
    Environment* base = new Environment(ns);
    Bind* b = Var(base, "b", "i");
    Bind* bt = Typedef(base, "bt", "i");
    Environment* derived = new Environment(file);
    derived->AddBaseclassEnv(base);
    Environment* derived2 = new Environment(file);
    derived2->AddBaseclassEnv(derived);
    Environment* member_body = new Environment(derived2);

    // The path is member_body, derived2, derived, base: one step outwards and then two steps up
    // the chain of bases.
    EXPECT_EQ(FindAll(member_body, "b"), b);
    EXPECT_EQ(FindType(member_body, "bt"), bt);
    // Base classes belong to the class scope for LookupTop, even though it does not go to
    // enclosing scopes.
    EXPECT_EQ(FindTop(derived2, "b"), b);
    // The search enters base but not NS around it, so a derived class does not see names that are
    // only visible where its base was written.
    EXPECT_EQ(FindAll(derived, "ns_var"), nullptr);
    EXPECT_EQ(base->GetOuterEnvironment(), ns);
    EXPECT_EQ(derived->GetOuterEnvironment(), file);

    // An own member hides the inherited one.
    Bind* own_b = Var(derived2, "b", "c");
    EXPECT_EQ(FindAll(member_body, "b"), own_b);

    // A scope listed among its own bases does not make the search recurse.
    Environment* odd = new Environment(file);
    odd->AddBaseclassEnv(odd);
    EXPECT_EQ(FindAll(odd, "nothing"), nullptr);
    EXPECT_EQ(FindType(odd, "nothing"), nullptr);
}

TEST(EnvironmentLookup, IsMemberFindsTheClassScopeUnlessHidden)
{
    // class C { int x; int y; typedef int t; void f() { int y; { ... } } };
    TestMetaobjects metaobjects;
    Environment* file = new Environment(SomeWalker(0));
    Var(file, "global", "i");
    Environment* c = metaobjects.Define(file, "C");
    Var(c, "x", "i");
    Var(c, "y", "i");
    Var(c, "g", "Fv_v");
    Typedef(c, "t", "i");
    // A separate parameter scope lies between the class and the function body, so IsMember has to
    // pass through several scopes that are not classes.
    Environment* f_params = new Environment(c);
    Environment* f_body = new Environment(f_params);
    Var(f_body, "y", "c");
    Environment* inner_block = new Environment(f_body);
    Environment* elsewhere = new Environment(file);

    struct Case {
        const char* what;
        Environment* from;
        Ptree* name;
        // The answer is the class scope holding the member, with null for no member.
        Environment* expected;
    };
    // The local y ends the search before C is reached, and the typedef t is found in C but refused
    // as a type. The class-qualified row expects C even though anything was never declared there:
    // the qualifier alone decides.
    const Case cases[] = {
        {"data member", inner_block, Word("x"), c},
        {"member function", inner_block, Word("g"), c},
        {"hidden by a local variable", inner_block, Word("y"), nullptr},
        {"a type is no member", inner_block, Word("t"), nullptr},
        {"not declared", inner_block, Word("z"), nullptr},
        {"from the class scope itself", c, Word("x"), c},
        {"outside any class", elsewhere, Word("global"), nullptr},
        {"class-qualified", elsewhere, EncodedName(Q({N("C"), N("anything")}), "C::anything"), c},
        {"qualified by no class", inner_block, EncodedName(Q({N("Z"), N("x")}), "Z::x"), nullptr},
        {"null", inner_block, nullptr, nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.from->IsMember(k.name), k.expected) << k.what;
}

TEST(EnvironmentLookup, LookupThisFindsTheNearestClass)
{
    TestMetaobjects metaobjects;
    Environment* file = new Environment(SomeWalker(0));
    Class* outer;
    Environment* outer_body = metaobjects.Define(file, "Outer", &outer);
    Class* inner;
    Environment* inner_body = metaobjects.Define(outer_body, "Inner", &inner);
    // Two plain scopes inside Inner make LookupThis walk outwards before it meets a class.
    Environment* block = new Environment(new Environment(inner_body));

    EXPECT_EQ(block->LookupThis(), inner);
    // From Outer's own body the nested class is not considered, since the walk goes only outwards.
    EXPECT_EQ(outer_body->LookupThis(), outer);
    EXPECT_EQ(file->LookupThis(), nullptr);
    EXPECT_TRUE(inner_body->IsClassEnvironment());
    EXPECT_FALSE(block->IsClassEnvironment());
}

TEST(EnvironmentLookup, ClassMetaobjectOfANamedType)
{
    TestMetaobjects metaobjects;
    Environment* file = new Environment(SomeWalker(0));
    Class* c;
    Environment* body = metaobjects.Define(file, "C", &c);
    Class* nested;
    metaobjects.Define(body, "Nested", &nested);
    // A typedef's encoded type is itself a name to be looked up. AliasOfAlias leads to Alias and
    // from there to C, so the chain has to be followed to its end.
    Typedef(file, "Alias", N("C"));
    Typedef(file, "AliasOfAlias", N("Alias"));
    Typedef(file, "Number", "i");
    Var(file, "object", N("C"));
    file->AddEntry(Keep("Plain"), 5, new BindClassName(0));
    Environment* block = new Environment(file);

    struct Case {
        const char* what;
        Ptree* name;
        Class* expected;
    };
    // The variable object has type C but is no type name, so it yields null. Plain is a class name
    // whose entry has no metaobject, and that gives null as well.
    const Case cases[] = {
        {"class", Word("C"), c},
        {"typedef of the class", Word("Alias"), c},
        {"typedef of a typedef", Word("AliasOfAlias"), c},
        {"nested class by qualified name", EncodedName(Q({N("C"), N("Nested")}), "C::Nested"), nested},
        {"typedef of int", Word("Number"), nullptr},
        {"variable", Word("object"), nullptr},
        {"class without metaobject", Word("Plain"), nullptr},
        {"unknown", Word("Unknown"), nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(block->LookupClassMetaobject(k.name), k.expected) << k.what;
}

TEST(EnvironmentNamespaces, RecordedNamespacesAreFoundByName)
{
    Environment* file = new Environment(SomeWalker(0));
    Environment* std_ns = Namespace(file, "std");
    Environment* unnamed = new Environment(file);
    // A null name records an unnamed namespace, which a null tree finds again below. In the next
    // call the scope is null, and nothing is recorded under the name.
    file->RecordNamespace(unnamed, nullptr);
    file->RecordNamespace(nullptr, Word("ignored"));
    Environment* detail = Namespace(std_ns, "detail");
    Environment* block = new Environment(new Environment(file));
    Environment* user = new Environment(file);
    user->RecordUsingNamespace(Using(N("std"), "std", true));

    EXPECT_EQ(file->LookupNamespace0(Word("std")), std_ns);
    EXPECT_EQ(file->LookupNamespace0("std", 3), std_ns);
    // The whole name must match; a prefix such as st does not select std.
    EXPECT_EQ(file->LookupNamespace0("st", 2), nullptr);
    EXPECT_EQ(file->LookupNamespace0(static_cast<Ptree*>(nullptr)), unnamed);
    EXPECT_EQ(file->LookupNamespace0(Word("ignored")), nullptr);
    EXPECT_EQ(file->LookupNamespace0(Word("detail")), nullptr);
    // LookupNamespace goes outwards and into used namespaces.
    EXPECT_EQ(block->LookupNamespace("std", 3), std_ns);
    EXPECT_EQ(block->LookupNamespace("detail", 6), nullptr);
    // The nested namespace detail is reached only because user has a directive for std; block,
    // which has none, does not find it.
    EXPECT_EQ(user->LookupNamespace("detail", 6), detail);
    EXPECT_EQ(std_ns->GetOuterEnvironment(), file);
}

TEST(EnvironmentRecording, DeclaratorsGoToTheScopeTheirNameDesignates)
{
    TestMetaobjects metaobjects;
    Environment* file = new Environment(SomeWalker(0));
    Environment* c = metaobjects.Define(file, "C");
    Environment* ns = Namespace(file, "N");
    Environment* block = new Environment(file);

    struct Case {
        const char* what;
        Ptree* decl;
        Environment* returned;
        // Rows with null here check only the returned scope, not a table entry.
        Environment* holder;  // where the name is recorded, or null
        const char* name;
    };
    // All rows start from block. The qualifier picks another scope, or yields null if it cannot be
    // resolved. A declarator without a name, another tree or null falls back to block itself.
    const Case cases[] = {
        {"plain", Declarator("i", N("a"), "a"), block, block, "a"},
        {"member defined outside", Declarator("Fv_v", Q({N("C"), N("f")}), "C::f"), c, c, "f"},
        {"namespace member", Declarator("i", Q({N("N"), N("v")}), "N::v"), ns, ns, "v"},
        {"global", Declarator("i", Q({"", N("g")}), "::g"), file, file, "g"},
        {"unknown qualifier", Declarator("i", Q({N("X"), N("u")}), "X::u"), nullptr, nullptr, "u"},
        {"no name (abstract)", new PtreeDeclarator(Keep("i")), block, nullptr, ""},
        {"not a declarator", PtreeUtil::List(Word("a")), block, nullptr, ""},
        {"null", nullptr, block, nullptr, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The call that does not record comes first, so the check after it can prove that the
        // scope was worked out without touching the table. RecordDeclarator must then return the
        // same scope.
        EXPECT_EQ(block->DontRecordDeclarator(k.decl), k.returned);
        if (k.holder != nullptr) {
            EXPECT_EQ(FindTop(k.holder, k.name), nullptr) << "recorded too early";
        }
        EXPECT_EQ(block->RecordDeclarator(k.decl), k.returned);
        if (k.holder != nullptr) {
            Bind* b = FindTop(k.holder, k.name);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->What(), Bind::isVarName);
            // The entry carries the declarator's encoded type, while the name is stored without
            // its qualifier: C::f is found as f in C.
            EXPECT_EQ(TypeOf(b), k.decl->GetEncodedType());
        }
    }
    EXPECT_EQ(FindAll(file, "u"), nullptr);
}

TEST(EnvironmentRecording, TypedefNamesOfADeclaratorList)
{
    Environment* file = new Environment(SomeWalker(0));
    Environment* ns = Namespace(file, "N");
    // The list alternates declarators and commas, and ends with a declarator that has no name. The
    // commas and the nameless one must be passed over without stopping the names around them from
    // being recorded.
    Ptree* decls = PtreeUtil::List(Declarator("i", N("Int"), "Int"), Word(","),
                                   Declarator("Pi", N("IntPtr"), "IntPtr"), Word(","),
                                   new PtreeDeclarator(Keep("l")));
    ns->RecordTypedefName(decls);
    // A lone declarator is accepted as well as a list.
    ns->RecordTypedefName(Declarator("c", N("Char"), "Char"));
    // An existing name is kept.
    ns->RecordTypedefName(PtreeUtil::List(Declarator("d", N("Int"), "Int")));

    // Still i: the later attempt to make Int a double did not replace the entry.
    EXPECT_EQ(TypeOf(FindType(ns, "Int")), "i");
    EXPECT_EQ(TypeOf(FindType(ns, "IntPtr")), "Pi");
    EXPECT_EQ(TypeOf(FindType(ns, "Char")), "c");
    EXPECT_EQ(FindType(ns, "Int")->What(), Bind::isTypedefName);
    EXPECT_EQ(FindType(file, "Int"), nullptr);
}

TEST(EnvironmentRecording, EnumNames)
{
    Environment* file = new Environment(SomeWalker(0));
    Environment* ns = Namespace(file, "N");
    Ptree* named = EnumSpec(Word("Color"), N("Color"));
    // The name in the tree is null but the encoded name is not, and the enum is recorded under the
    // encoded one.
    Ptree* unnamed = EnumSpec(nullptr, N("`0000"));
    // The qualifier sends this enum into N although it is recorded through block. The next one has
    // a qualifier that cannot be resolved and must be dropped.
    Ptree* qualified = EnumSpec(EncodedName(Q({N("N"), N("Mode")}), "N::Mode"), Q({N("N"), N("Mode")}));
    Ptree* lost = EnumSpec(EncodedName(Q({N("Gone"), N("E")}), "Gone::E"), Q({N("Gone"), N("E")}));
    Environment* block = new Environment(file);
    for (Ptree* spec : {named, unnamed, qualified, lost})
        block->RecordEnumName(spec);

    Bind* color = FindTop(block, "Color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->What(), Bind::isEnumName);
    EXPECT_EQ(static_cast<BindEnumName*>(color)->GetSpecification(), named);
    // An enum entry offers no encoded type, yet GetType below can still describe it as an enum.
    EXPECT_EQ(color->GetEncodedType(), nullptr);
    EXPECT_NE(FindTop(block, "`0000"), nullptr);
    Bind* mode = FindTop(ns, "Mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(static_cast<BindEnumName*>(mode)->GetSpecification(), qualified);
    EXPECT_EQ(FindAll(block, "E"), nullptr);

    TypeInfo t;
    color->GetType(t, block);
    EXPECT_EQ(t.WhatIs(), EnumType);
}

TEST(EnvironmentRecording, ClassNamesKeepOrGainTheirMetaobject)
{
    TestMetaobjects metaobjects;
    Environment* file = new Environment(SomeWalker(0));
    Environment* block = new Environment(file);
    // The scopes of first and second lie directly in file, while that of elsewhere lies one level
    // deeper. This difference decides below whether a recorded metaobject may be replaced.
    Class* first = metaobjects.Make("A", new Environment(file));
    Class* second = metaobjects.Make("A", new Environment(file));
    Class* elsewhere = metaobjects.Make("A", new Environment(new Environment(file)));

    // A forward declaration records the name without a metaobject.
    file->RecordClassName(Keep(N("A")), nullptr);
    Bind* a = FindTop(file, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ClassMetaobject(), nullptr);
    // The definition gives the entry its metaobject.
    file->RecordClassName(Keep(N("A")), first);
    // The entry object stays the same and only its metaobject changes, so a pointer obtained after
    // the forward declaration remains valid.
    EXPECT_EQ(FindTop(file, "A"), a);
    EXPECT_EQ(a->ClassMetaobject(), first);
    // A null metaobject changes nothing.
    file->RecordClassName(Keep(N("A")), nullptr);
    EXPECT_EQ(a->ClassMetaobject(), first);
    // A class whose scope lies directly in this scope is replaced.
    file->RecordClassName(Keep(N("A")), second);
    EXPECT_EQ(a->ClassMetaobject(), second);
    // Any later metaobject replaces one whose scope lies directly in the
    // scope of the entry; one whose scope lies elsewhere is kept.
    file->RecordClassName(Keep(N("A")), elsewhere);
    EXPECT_EQ(a->ClassMetaobject(), elsewhere);
    file->RecordClassName(Keep(N("A")), second);
    // What counts is the metaobject already held, not the new one: second gave way to elsewhere
    // because its scope lies directly in file, and elsewhere now stays for the opposite reason.
    EXPECT_EQ(a->ClassMetaobject(), elsewhere);
    // Set by hand, because RecordClassName would keep elsewhere. The check after the inner
    // declaration then has a known value to compare with.
    a->SetClassMetaobject(second);

    // An inner scope declaring a class of that name gets its own entry.
    Class* local = metaobjects.Make("A", new Environment(block));
    block->RecordClassName(Keep(N("A")), local);
    ASSERT_NE(FindTop(block, "A"), nullptr);
    EXPECT_EQ(FindTop(block, "A")->ClassMetaobject(), local);
    EXPECT_EQ(a->ClassMetaobject(), second);

    // A metaobject whose class body was not entered yet is kept.
    Environment* other = new Environment(file);
    // Created with null in place of a class scope, so there is no scope whose position could be
    // compared.
    Class* pending = metaobjects.Make("E", nullptr);
    other->RecordClassName(Keep(N("E")), pending);
    other->RecordClassName(Keep(N("E")), first);
    EXPECT_EQ(FindTop(other, "E")->ClassMetaobject(), pending);

    // Unresolvable qualifiers record nothing.
    file->RecordClassName(Keep(Q({N("Nowhere"), N("D")})), first);
    // A null name is accepted and ignored, like the unresolvable one before it.
    file->RecordClassName(nullptr, first);
    EXPECT_EQ(FindAll(file, "D"), nullptr);
}

TEST(EnvironmentRecording, TemplateClassesAndFunctions)
{
    TestMetaobjects metaobjects;
    Environment* file = new Environment(SomeWalker(0));
    Class* m1 = metaobjects.Make("vector", nullptr);
    Class* m2 = metaobjects.Make("vector", nullptr);
    Ptree* spec = ClassSpec("vector");

    file->RecordTemplateClass(spec, nullptr);
    Bind* t = FindType(file, "vector");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->What(), Bind::isTemplateClass);
    EXPECT_EQ(t->ClassMetaobject(), nullptr);
    // Recording the template again fills in the metaobject of the existing entry and adds no
    // second one.
    file->RecordTemplateClass(spec, m1);
    EXPECT_EQ(FindType(file, "vector"), t);
    EXPECT_EQ(t->ClassMetaobject(), m1);
    file->RecordTemplateClass(spec, nullptr);
    EXPECT_EQ(t->ClassMetaobject(), m1);
    // A later metaobject replaces m1 even though m1 has no scope, whereas RecordClassName keeps
    // such a metaobject.
    file->RecordTemplateClass(spec, m2);
    EXPECT_EQ(t->ClassMetaobject(), m2);

    // template <class T> T max(T, T); and an overload.
    Ptree* def1 = Word("template-1");
    Ptree* def2 = Word("template-2");
    // The declarator stands third in the list, after the specifiers and the return type, and
    // RecordTemplateFunction takes the function's name from it.
    Ptree* body1 = PtreeUtil::List(nullptr, Word("T"), Declarator("Fii_i", N("max"), "max"), Word(";"));
    Ptree* body2 = PtreeUtil::List(nullptr, Word("T"), Declarator("Fiii_i", N("max"), "max"), Word(";"));
    EXPECT_EQ(file->RecordTemplateFunction(def1, body1), file);
    EXPECT_EQ(file->RecordTemplateFunction(def2, body2), file);
    EXPECT_EQ(Occurrences(Dumped(file, 0), "max("), 2);
    Bind* f = FindAll(file, "max");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->What(), Bind::isTemplateFunction);
    // Of the two overloads the first recorded is found, and it leads to the whole template
    // definition, not just to the declarator.
    EXPECT_EQ(static_cast<BindTemplateFunction*>(f)->GetDecl(), def1);
    EXPECT_EQ(FindType(file, "max"), nullptr);
    TypeInfo type;
    // Set to int beforehand to show that GetType overwrites the old value with an undefined type,
    // since a template function has none to report.
    type.SetInt();
    f->GetType(type, file);
    EXPECT_EQ(type.WhatIs(), UndefType);

    // The third element is a plain word here, so there is no declarator to record; the result is
    // null and g stays unknown.
    Ptree* not_a_declarator = PtreeUtil::List(nullptr, Word("T"), Word("g"), Word(";"));
    EXPECT_EQ(file->RecordTemplateFunction(Word("d"), not_a_declarator), nullptr);
    EXPECT_EQ(FindAll(file, "g"), nullptr);
}

TEST(EnvironmentRecording, VariablesOfAClassType)
{
    TestMetaobjects metaobjects;
    Environment* file = new Environment(SomeWalker(0));
    Class* c;
    metaobjects.Define(file, "Point", &c);

    // The caller gives only the name and the class. The encoded type is built from the class's
    // name, with a P in front for the pointer variant.
    file->RecordVariable(Keep("p"), c);
    file->RecordPointerVariable(Keep("pp"), c);
    EXPECT_EQ(TypeOf(FindAll(file, "p")), N("Point"));
    EXPECT_EQ(TypeOf(FindAll(file, "pp")), "P" + N("Point"));
    EXPECT_FALSE(FindAll(file, "p")->IsType());

    TypeInfo t;
    ASSERT_TRUE(file->Lookup(Word("pp"), t));
    // Removing the pointer leaves the encoded name Point, which is resolved through the scope to
    // the metaobject defined above.
    t.Dereference();
    EXPECT_EQ(t.ClassMetaobject(), c);
}

TEST(EnvironmentRecording, UsingDeclarationSharesTheEntry)
{
    Environment* file = new Environment(SomeWalker(0));
    Environment* ns = Namespace(file, "N");
    Bind* x = Var(ns, "x", "i");
    Environment* block = new Environment(file);

    // The block receives the very entry of N and no copy, which the pointer comparison checks. The
    // next two declarations name nothing that exists and must leave the block unchanged.
    block->RecordUsing(Using(Q({N("N"), N("x")}), "N::x", false));
    block->RecordUsing(Using(Q({N("N"), N("missing")}), "N::missing", false));
    block->RecordUsing(Using(Q({N("Nowhere"), N("x")}), "Nowhere::x", false));
    EXPECT_EQ(FindTop(block, "x"), x);
    EXPECT_EQ(FindAll(block, "missing"), nullptr);
    // The name is added only to the scope holding the using declaration, so the enclosing file
    // scope does not gain it.
    EXPECT_EQ(FindTop(file, "x"), nullptr);
}

TEST(EnvironmentRecording, MetaclassDeclarations)
{
    Environment* file = new Environment(SomeWalker(0));
    Environment* block = new Environment(file);
    // The third element, Target, is the key for the lookup, and the result is the whole
    // declaration. The incomplete one below has no third element and so cannot be found.
    Ptree* decl = PtreeUtil::List(Word("metaclass"), Word("Meta"), Word("Target"), Word(";"));
    Ptree* other = PtreeUtil::List(Word("metaclass"), Word("Meta2"), Word("Other"), Word(";"));
    Ptree* incomplete = PtreeUtil::List(Word("metaclass"), Word("Meta3"));
    file->RecordMetaclassName(decl);
    file->RecordMetaclassName(other);
    file->RecordMetaclassName(incomplete);

    EXPECT_EQ(file->LookupMetaclass(Word("Target")), decl);
    EXPECT_EQ(file->LookupMetaclass(Word("Other")), other);
    EXPECT_EQ(file->LookupMetaclass(Word("Meta3")), nullptr);
    EXPECT_EQ(file->LookupMetaclass(nullptr), nullptr);
    // Only the scope's own declarations are searched.
    EXPECT_EQ(block->LookupMetaclass(Word("Target")), nullptr);
}

TEST(EnvironmentRecording, ClassKeywordsAreRegisteredOnce)
{
    // These functions need no scope object: the keywords belong to the class Environment and
    // outlive each test's scopes.
    EXPECT_EQ(Environment::LookupClasskeyword(Word("distribute")), nullptr);
    EXPECT_TRUE(Environment::RecordClasskeyword(Keep("distribute"), Keep("DistributeClass")));
    EXPECT_TRUE(Environment::RecordClasskeyword(Keep("persistent"), Keep("PersistentClass")));
    // A second registration of the same keyword is refused, and the first class name stays in
    // force, as the lookup below confirms.
    EXPECT_FALSE(Environment::RecordClasskeyword(Keep("distribute"), Keep("Other")));

    EXPECT_EQ(SourceText(Environment::LookupClasskeyword(Word("distribute"))), "DistributeClass");
    EXPECT_EQ(SourceText(Environment::LookupClasskeyword(Word("persistent"))), "PersistentClass");
    // Lookup goes by the keyword, not by the class name registered with it, and in the next line a
    // shortened keyword finds nothing.
    EXPECT_EQ(Environment::LookupClasskeyword(Word("DistributeClass")), nullptr);
    EXPECT_EQ(Environment::LookupClasskeyword(Word("distribut")), nullptr);
    EXPECT_EQ(Environment::LookupClasskeyword(nullptr), nullptr);
}

TEST(EnvironmentDiagnostics, DumpWritesTheTableOfTheChosenLevel)
{
    Environment* file = new Environment(SomeWalker(0));
    Environment* block = new Environment(file);
    Var(file, "outer", "i");
    Var(block, "inner", "i");

    std::string own = Dumped(block, 0);
    // Only the frame of the output is compared, an opening brace with the first name and the
    // closing characters, because the text between them depends on how an entry describes itself.
    EXPECT_EQ(own.substr(0, 7), "{inner(");
    EXPECT_EQ(own.substr(own.size() - 5), "), }\n") << own;
    // The level counts steps outwards: 0 is the scope itself, 1 the one enclosing it.
    EXPECT_EQ(Dumped(block, 1).substr(0, 7), "{outer(");
    {
        CerrCapture capture;
        // Without an argument, Dump must behave like level 0.
        block->Dump();
        EXPECT_EQ(capture.Text(), own);
    }
    // With two scopes the highest valid level is 1. Going one step too far or several gives the
    // same message and no table.
    EXPECT_EQ(Dumped(block, 2), "Environment::Dump(): the bottom is reached.\n");
    EXPECT_EQ(Dumped(block, 5), "Environment::Dump(): the bottom is reached.\n");
}

TEST(EnvironmentDiagnostics, LineNumberNeedsAWalker)
{
    Environment* file = new Environment(static_cast<Walker*>(nullptr));
    // A value other than 0 shows that line is written even when no position can be determined.
    int line = 42;
    EXPECT_EQ(file->GetLineNumber(Word("x"), line), nullptr);
    EXPECT_EQ(line, 0);
}

namespace {

// Calling through a null scope is what the check below is about; the
// sanitizer's own null check would stop it first.
__attribute__((no_sanitize_undefined)) void LookupThroughNullScope(int which)
{
    // Being volatile, the pointer is read at run time, so the compiler cannot work out in advance
    // that the calls go through null.
    Environment* volatile none = nullptr;
    Bind* bind;
    // The numbers follow the order of the expected messages in the test below, and the two must be
    // changed together.
    switch (which) {
    case 0: none->Lookup(Word("x"), bind); break;
    case 1: none->LookupTop(Word("x"), bind); break;
    default: none->LookupClassMetaobject(Word("x")); break;
    }
}

}  // namespace

TEST(EnvironmentDiagnostics, LookupsThroughANullScopeAreFatal)
{
    const char* expected[] = {
        "ksc: MOP error: in Environment::Lookup(), 0 environment\n",
        "ksc: MOP error: in Environment::LookupTop(), 0 environment\n",
        "ksc: MOP error: in Environment::LookupClassMetaobject(), 0 environment\n",
    };
    for (int which = 0; which < 3; ++which) {
        // A fresh capture for each call keeps the messages apart, so every comparison starts at
        // the beginning of its own message.
        CerrCapture capture;
        EXPECT_THROW(LookupThroughNullScope(which), FatalErrorException);
        // Only the first line is compared, which leaves room for further output after it.
        EXPECT_EQ(capture.Text().substr(0, std::strlen(expected[which])), expected[which]);
    }
}
