// The walker over whole translation units: unchanged declarations come back
// as the same objects and the scopes hold what was declared; construction,
// scope handling, messages and the helpers of the walker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshProcess.h"
#include "Bind.h"
#include "Class.h"
#include "Environment.h"
#include "TypeInfo.h"
#include "Walker.h"
#include "parser/ErrorLog.h"
#include "parser/Leaf.h"
#include "parser/PtreeDeclarator.h"
#include "parser/PtreeUtil.h"
#include "parser/token-names.h"
#include "CerrCapture.h"
#include "StandardHeaders.h"
#include "WalkerTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// Walks every declaration of the unit, expecting each to come back as the
// same object and the current scope to be the same afterwards.
template <class W>
void ExpectIdentity(WalkedText<W>& unit)
{
    // The walk returns one result per declaration in source order, so equal indexes belong
    // together. Callers also rely on the side effect: after this call the walker's scopes hold the
    // declared names.
    const std::vector<Ptree*> results = unit.WalkAll();
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(unit.Def(i), results[i]) << FoldedSourceText(unit.Def(i));
}

// The kind of the entry named name in e, or kNotFound.
const int kNotFound = -1;

// A failed lookup and a successful one without an entry both give kNotFound, so What() is not
// called on a null pointer. The name's length is passed without the terminating zero.
int KindOf(Environment* e, const char* name)
{
    Bind* b = nullptr;
    if (!e->LookupTop(name, static_cast<int>(strlen(name)), b) || b == nullptr)
        return kNotFound;
    return b->What();
}

// Number of entries named name in the table of e, from its dump.
int EntriesNamed(Environment* e, const std::string& name)
{
    // Dump writes to the error stream, so the capture has to be in place before the call.
    // Overloads are separate entries with one name, and a single lookup could not count them.
    CerrCapture capture;
    e->Dump();
    std::string dump = capture.Text();
    int count = 0;
    std::string key = name + "(";
    // An entry appears as its name followed by "(". A match counts only behind "{" or a space, so
    // looking for "sqrt(" skips the tail of a longer name such as "xsqrt(". The test i > 0
    // protects the read of the character in front.
    for (std::string::size_type i = dump.find(key); i != std::string::npos; i = dump.find(key, i + 1))
        if (i > 0 && (dump[i - 1] == '{' || dump[i - 1] == ' '))
            ++count;
    return count;
}

}

TEST(WalkerIdentity, StandardHeadersComeBackUnchanged)
{
    // The headers are preprocessed with g++, so the contents depend on the installed library. The
    // checks below therefore use names that the standard guarantees and avoid exact totals.
    std::string text = PreprocessCxx98(StandardHeadersSource());
    ASSERT_FALSE(text.empty()) << "g++ -E failed";
    WalkedText<> unit(text);
    EXPECT_FALSE(unit.SyntaxErrors());
    // A parse that gave up early would leave few declarations, and the identity check would then
    // pass while testing almost nothing.
    ASSERT_GT(unit.Defs().size(), 100u);
    Walker& w = unit.walker;
    ExpectIdentity(unit);

    Environment* top = w.env;
    EXPECT_EQ(Bind::isTypedefName, KindOf(top, "size_t"));
    // An ordinary function is recorded with the same kind as a variable. What tells them apart is
    // the encoded type, as the check of sqrt at the end shows.
    EXPECT_EQ(Bind::isVarName, KindOf(top, "strlen"));
    EXPECT_EQ(Bind::isClassName, KindOf(top, "tm"));
    Environment* std_scope = top->LookupNamespace0("std", 3);
    ASSERT_NE(nullptr, std_scope);
    // The scope of a namespace is nested directly in the scope that was current where the
    // namespace was opened, here the global one.
    EXPECT_EQ(top, std_scope->GetOuterEnvironment());
    EXPECT_EQ(Bind::isTypedefName, KindOf(std_scope, "string"));
    EXPECT_EQ(Bind::isTemplateClass, KindOf(std_scope, "vector"));
    EXPECT_EQ(Bind::isTemplateClass, KindOf(std_scope, "map"));
    EXPECT_EQ(Bind::isClassName, KindOf(std_scope, "exception"));
    EXPECT_EQ(Bind::isClassName, KindOf(std_scope, "ios_base"));
    EXPECT_EQ(Bind::isTemplateFunction, KindOf(std_scope, "sort"));
    // using ::sqrt and the float and long double overloads of cmath.
    EXPECT_GE(EntriesNamed(std_scope, "sqrt"), 3);
    Bind* b = nullptr;
    ASSERT_TRUE(std_scope->LookupTop("sqrt", 4, b));
    ASSERT_NE(nullptr, b->GetEncodedType());
    // The encoding of a function type starts with F, as in "Fc_i" for a function that takes a char
    // and returns an int.
    EXPECT_EQ('F', b->GetEncodedType()[0]);
}

// Fixtures of our own with every kind of construct the walker visits.
TEST(WalkerIdentity, OwnFixturesComeBackUnchanged)
{
    // Adjacent literals join into one source, and a comma ends it. Each source is parsed and
    // walked as a unit of its own, so names may repeat between sources, while inside one the later
    // lines depend on the earlier ones. The call of an undeclared function in the last source must
    // pass through unchanged as well.
    const char* sources[] = {
        "int a, *b = &a, c[3] = { 1, 2, 3 };\n"
        "typedef unsigned long ulong, *pulong;\n"
        "enum Color { red, green = 2, blue };\n"
        "struct Point { int x, y; Point() : x(0), y(0) {} int Sum() const { return x + y; } };\n"
        "class Shape : public Point { public: virtual ~Shape(); protected: int n; };\n"
        "union U { int i; char c; };\n"
        "struct { int q; } anonymous;\n"
        "class Fwd;\n",

        "namespace N { int v; namespace M { int w; } }\n"
        "namespace N { int v2 = v; }\n"
        "namespace { int hidden; }\n"
        "namespace Alias = N::M;\n"
        "using namespace N;\n"
        "using N::v;\n"
        "extern \"C\" { int cfun(int); }\n"
        "extern \"C\" int cvar;\n",

        "template <class T> class Box { T value; public: T Get() const { return value; } };\n"
        "template <class T> T Max(T a, T b) { return a < b ? b : a; }\n"
        "template <> class Box<int> { };\n"
        "template class Box<char>;\n"
        "extern template class Box<long>;\n"
        "template <class T, int N> struct Arr { T data[N]; };\n",

        "int g(int);\n"
        "int f(int n, char* s, ...) {\n"
        "  int i = 0, j(3);\n"
        "  if (n > 0) i = 1; else if (n < 0) i = -1; else { i = 0; }\n"
        "  while (i < 10) { ++i; if (i == 5) continue; if (i == 7) break; }\n"
        "  do { i--; } while (i > 0);\n"
        "  for (int k = 0; k < n; k++) i += k;\n"
        "  for (;;) break;\n"
        "  switch (n) { case 1: i = 2; break; case 2: { i = 3; } default: i = 4; }\n"
        "  try { throw n; } catch (int e) { i = e; } catch (...) { throw; }\n"
        "  goto done;\n"
        "done:\n"
        "  i = (i, n) ? s[0] : *s;\n"
        "  i = sizeof(int) + sizeof i + sizeof(s);\n"
        "  i = (int) 3.0 + int(2.5) + static_cast<int>(1) + (i << 2) % 3;\n"
        "  int* p = new int[n]; delete [] p; p = new int(3); delete p;\n"
        "  int (*fp)(int) = &g; i = fp(1) + (*fp)(2) + g(i);\n"
        "  struct Local { int m; } l, *pl = &l; l.m = pl->m;\n"
        "  i = !i && ~i || -i ^ +i & i | i;\n"
        "  i = typeid(i) == typeid(int);\n"
        "  return i;\n"
        "}\n",

        "struct A { int m; void f(); static int s; };\n"
        "void A::f() { m = 1; }\n"
        "int A::s = 3;\n"
        "int A::*pm = &A::m;\n"
        "void h(A* a) { a->*pm = 2; a->f(); this_is_not_declared(); }\n",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        WalkedText<> unit(source);
        EXPECT_FALSE(unit.SyntaxErrors());
        ExpectIdentity(unit);
    }
}

TEST(WalkerScopes, DeclarationsAreRecordedInTheirScopes)
{
    // The names differ from one another, so a lookup that succeeds can be traced to a single line
    // of the source.
    WalkedText<> unit(
        "typedef int Int;\n"
        "enum E { e1 };\n"
        "struct S;\n"
        "struct T { int m; };\n"
        "template <class X> struct Tmpl { };\n"
        "template <class X> X tf(X x) { return x; }\n"
        "void over(int); void over(char); void over(double);\n"
        "int var;\n"
        "namespace N { int inner; }\n"
        "void body(int param) { int local; }\n");
    ASSERT_FALSE(unit.SyntaxErrors());
    Walker& w = unit.walker;
    ExpectIdentity(unit);
    Environment* top = w.env;
    EXPECT_EQ(Bind::isTypedefName, KindOf(top, "Int"));
    EXPECT_EQ(Bind::isEnumName, KindOf(top, "E"));
    EXPECT_EQ(Bind::isClassName, KindOf(top, "S"));
    EXPECT_EQ(Bind::isClassName, KindOf(top, "T"));
    EXPECT_EQ(Bind::isTemplateClass, KindOf(top, "Tmpl"));
    EXPECT_EQ(Bind::isTemplateFunction, KindOf(top, "tf"));
    EXPECT_EQ(Bind::isVarName, KindOf(top, "var"));
    EXPECT_EQ(Bind::isVarName, KindOf(top, "body"));
    // The three overloads do not replace one another. A lookup of the kind would give the same
    // answer for one entry as for three, hence the count.
    EXPECT_EQ(3, EntriesNamed(top, "over"));
    // Parameters, locals and namespace members stay in their own scopes.
    EXPECT_EQ(kNotFound, KindOf(top, "param"));
    EXPECT_EQ(kNotFound, KindOf(top, "local"));
    EXPECT_EQ(kNotFound, KindOf(top, "inner"));
    // Finding inner here shows that it was recorded in its own scope. The failed lookup in the
    // global scope alone would also fit a name that was lost.
    Environment* n = top->LookupNamespace0("N", 1);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(Bind::isVarName, KindOf(n, "inner"));
    // A class declared without body is recorded without metaobject; one with
    // a body and no metaclass of its own gets a plain Class.
    Bind* b = nullptr;
    ASSERT_TRUE(top->LookupTop("S", 1, b));
    EXPECT_EQ(nullptr, b->ClassMetaobject());
    ASSERT_TRUE(top->LookupTop("T", 1, b));
    ASSERT_NE(nullptr, b->ClassMetaobject());
    // The metaclass name is compared as text. It is "Class" because neither the source nor this
    // test asks for another metaclass.
    EXPECT_STREQ("Class", b->ClassMetaobject()->MetaclassName());
}

TEST(WalkerScopes, NamespaceOpenedAgainReusesItsScope)
{
    WalkedText<> unit("namespace N { int a; }\nnamespace N { int b; }\nnamespace { int c; }\nnamespace { int d; }\n");
    ASSERT_FALSE(unit.SyntaxErrors());
    Walker& w = unit.walker;
    // The declarations are translated one at a time, so the scope can be fetched between the two
    // openings of N and compared afterwards.
    w.Translate(unit.Defs()[0]);
    Environment* first = w.env->LookupNamespace0("N", 1);
    ASSERT_NE(nullptr, first);
    w.Translate(unit.Defs()[1]);
    // The same pointer proves that the second opening made no new scope. Both a and b must then be
    // found through the pointer taken before b was declared.
    EXPECT_EQ(first, w.env->LookupNamespace0("N", 1));
    EXPECT_EQ(Bind::isVarName, KindOf(first, "a"));
    EXPECT_EQ(Bind::isVarName, KindOf(first, "b"));
    w.Translate(unit.Defs()[2]);
    // A null name stands for the unnamed namespace. The cast selects the overload that takes a
    // Ptree*.
    Environment* unnamed = w.env->LookupNamespace0(static_cast<Ptree*>(nullptr));
    ASSERT_NE(nullptr, unnamed);
    w.Translate(unit.Defs()[3]);
    EXPECT_EQ(unnamed, w.env->LookupNamespace0(static_cast<Ptree*>(nullptr)));
    EXPECT_EQ(Bind::isVarName, KindOf(unnamed, "d"));
}

namespace {

// Records, at every use of a variable, the built-in type it has there.
class ProbeWalker : public Walker {
public:
    explicit ProbeWalker(Parser* p) : Walker(p) {}

    // The type is asked for during the visit, because the scopes of blocks and functions are
    // closed again once the walk has left them. The node is returned unchanged, so the probe does
    // not disturb the identity check.
    Ptree* TranslateVariable(Ptree* exp)
    {
        TypeInfo t;
        Typeof(exp, t);
        seen.push_back(FoldedSourceText(exp) + ":" + BuiltInName(t.IsBuiltInType()));
        return exp;
    }

    // The type arrives as a set of bits, and a combination needs its own case: "unsigned u" has
    // both UnsignedType and IntType set and gives "unsigned". No bits at all gives "?", which is
    // how a name without a known built-in type shows up.
    static std::string BuiltInName(unsigned bits)
    {
        switch (bits) {
        case IntType: return "int";
        case CharType: return "char";
        case DoubleType: return "double";
        case LongType: return "long";
        case ShortType: return "short";
        case FloatType: return "float";
        case UnsignedType | IntType: return "unsigned";
        default: return bits == 0 ? "?" : "other";
        }
    }

    // Entries of the form "k:char" in the order of the visits. The tests compare the whole vector,
    // so an extra, lost or reordered visit fails too.
    std::vector<std::string> seen;
};

}

// Every name used is looked up in the scopes open at its point of use.
TEST(WalkerScopes, NamesResolveInTheScopesOpenWhereTheyAreUsed)
{
    // Most cases hide a name and use it again after the inner scope ends. In "for (long k = 0; k;
    // ) k; k;" the condition and the body see the long, and the last use sees the global int
    // again. A parameter of f is unknown in g, which gives "p:?".
    struct Case {
        const char* source;
        std::vector<std::string> seen;
    } cases[] = {
        {"int k; void f(char k) { k; }", {"k:char"}},
        {"int k; void f(char k) { { double k; k; } k; }", {"k:double", "k:char"}},
        {"int k; void f() { for (long k = 0; k; ) k; k; }", {"k:long", "k:long", "k:int"}},
        {"int k; void f() { if (k) { short k; k; } k; }", {"k:int", "k:short", "k:int"}},
        {"void f(int p) { } void g() { p; }", {"p:?"}},
        {"namespace N { short v; } namespace N { void g() { v; } }", {"v:short"}},
        {"namespace M { float w; } using namespace M; void h() { w; }", {"w:float"}},
        {"namespace P { unsigned u; } using P::u; void q() { u; }", {"u:unsigned"}},
        {"void f() { try { } catch (int e) { char e2; e2; } }", {"e2:char"}},
        {"void f() { switch (1) { default: { long s; s; } } }", {"s:long"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        WalkedText<ProbeWalker> unit(c.source);
        ASSERT_FALSE(unit.SyntaxErrors());
        ProbeWalker& w = unit.walker;
        // This call does the walk that fills seen, so it has to come before the comparison.
        ExpectIdentity(unit);
        EXPECT_EQ(c.seen, w.seen);
    }
}

TEST(WalkerConstruction, DefaultParserIsTheFirstOneGiven)
{
    ParsedText one("int a;");
    ParsedText two("int b;");
    // The default parser is a static member and keeps its value from one test to the next. It must
    // be null here, or the first walker would not set it.
    Walker::default_parser = nullptr;
    Walker w1(one.GetParser());
    EXPECT_EQ(one.GetParser(), Walker::default_parser);
    EXPECT_EQ(one.GetParser(), w1.GetParser());
    // A walker built from a parser alone starts a global scope, which has no outer one. The scope
    // also points back to its walker.
    EXPECT_EQ(nullptr, w1.env->GetOuterEnvironment());
    EXPECT_EQ(&w1, w1.env->GetWalker());

    // With an environment as well, the new walker gets a fresh scope nested in the given one. The
    // default parser is already set and stays the first one, although this walker uses the second.
    Walker w2(two.GetParser(), w1.env);
    EXPECT_EQ(one.GetParser(), Walker::default_parser);
    EXPECT_EQ(two.GetParser(), w2.GetParser());
    EXPECT_EQ(w1.env, w2.env->GetOuterEnvironment());
    EXPECT_EQ(&w2, w2.env->GetWalker());

    // A walker made from an environment alone takes the default parser. It does not take that of
    // the walker which owns the environment: w2 uses the second parser, and w3 still gets the
    // first.
    Walker w3(w2.env);
    EXPECT_EQ(one.GetParser(), w3.GetParser());
    EXPECT_EQ(w2.env, w3.env->GetOuterEnvironment());
    EXPECT_EQ(&w3, w3.env->GetWalker());

    // A walker made from another walker opens no scope. It works in the same environment and with
    // the same parser.
    Walker w4(&w3);
    EXPECT_EQ(w3.env, w4.env);
    EXPECT_EQ(one.GetParser(), w4.GetParser());
    EXPECT_FALSE(w4.IsClassWalker());
}

// What a walker made from another records is visible to the other.
TEST(WalkerConstruction, WalkerFromWalkerSharesItsScope)
{
    WalkedText<> unit("int shared;");
    Walker& w = unit.walker;
    Walker borrower(&w);
    // The declaration is translated by the borrower, yet the lookup goes through the original
    // walker. It succeeds because both hold the same environment.
    borrower.Translate(unit.Defs()[0]);
    EXPECT_EQ(Bind::isVarName, KindOf(w.env, "shared"));
}

TEST(WalkerConstruction, WalkerFromEnvironmentWithoutParserIsFatal)
{
    WalkedText<> unit("int a;");
    Walker& w = unit.walker;
    // Cleared after the unit is built, since building it may set the default parser. Done earlier,
    // the failure expected below might not occur.
    Walker::default_parser = nullptr;
    CerrCapture capture;
    // The exception is how a test sees a fatal error. The message has been written by the time it
    // is thrown, so the capture can still be read afterwards.
    EXPECT_THROW(Walker bad(w.env), FatalErrorException);
    EXPECT_EQ("ksc: MOP error: in Walker::Walker(), no default parser\n\n", capture.Text());
}

TEST(WalkerScopes, NewScopeExitScopeAndReentry)
{
    WalkedText<> unit("int a;");
    Walker& w = unit.walker;
    Environment* top = w.env;
    // NewScope makes a child of the current scope and enters it. The calls must be paired with
    // ExitScope, or later declarations would land in the wrong scope.
    w.NewScope();
    Environment* inner = w.env;
    EXPECT_EQ(top, inner->GetOuterEnvironment());
    EXPECT_EQ(&w, inner->GetWalker());
    // The cast picks one of the overloads that take a pointer. A null environment means the same
    // as no argument: a fresh scope is opened.
    w.NewScope(static_cast<Environment*>(nullptr));
    Environment* innermost = w.env;
    EXPECT_EQ(inner, innermost->GetOuterEnvironment());
    // ExitScope returns the scope that was left, not the one that is current again. The object
    // stays usable, which is what allows it to be entered again further down.
    EXPECT_EQ(innermost, w.ExitScope());
    EXPECT_EQ(inner, w.env);
    EXPECT_EQ(inner, w.ExitScope());
    EXPECT_EQ(top, w.env);
    // A given environment is entered as it is, and no new one is made. Leaving it leads back to
    // the scope that was current before.
    w.NewScope(inner);
    EXPECT_EQ(inner, w.env);
    w.ExitScope();
    // A null class gives an ordinary scope and not a class scope.
    w.NewScope(static_cast<Class*>(nullptr));
    EXPECT_FALSE(w.env->IsClassEnvironment());
    w.ExitScope();
    EXPECT_EQ(top, w.env);
}

TEST(WalkerScopes, ChangeScopeLendsAScopeUntilRestored)
{
    ParsedText unit("int a;");
    Walker owner(unit.GetParser());
    Walker borrower(unit.GetParser(), owner.env);
    Environment* home = borrower.env;
    Environment* lent = owner.env;
    // Two things change at once: the borrower's current scope and the walker that the lent scope
    // points to. The saved value therefore holds the borrower's old environment together with the
    // lent scope's old walker.
    Walker::NameScope saved = borrower.ChangeScope(lent);
    EXPECT_EQ(lent, borrower.env);
    EXPECT_EQ(&borrower, lent->GetWalker());
    EXPECT_EQ(home, saved.env);
    EXPECT_EQ(&owner, saved.walker);
    // Both halves are put back. If the walker were left out, the owner's scope would go on
    // pointing to the borrower.
    borrower.RestoreScope(saved);
    EXPECT_EQ(home, borrower.env);
    EXPECT_EQ(&owner, lent->GetWalker());
}

TEST(WalkerMessages, MessagesAreLocatedAtTheNode)
{
    WalkedText<> unit("# 1 \"m.cc\"\nint a;\n\nint b;\n");
    ASSERT_FALSE(unit.SyntaxErrors());
    Walker& w = unit.walker;
    // The two static message functions have no walker to ask for a parser and take the default one
    // to find the location.
    Walker::default_parser = unit.GetParser();
    Ptree* second = unit.Defs()[1];
    // The third element of a declaration is its list of declarators, and the first of these is the
    // one for b.
    Ptree* name = static_cast<PtreeDeclarator*>(PtreeUtil::First(PtreeUtil::Third(second)))->Name();
    // The second argument is the node printed after the text, and the third is the node that gives
    // the location. A null node to print adds nothing, and a null location puts the program name
    // in place of file and line.
    struct Case {
        // The calls are wrapped so that they run inside the loop, when the capture of their case
        // is in place.
        std::function<void()> report;
        const char* expected;
    } cases[] = {
        {[&] { w.ErrorMessage("bad name: ", name, second); }, "m.cc:3: bad name: b\n\n"},
        {[&] { w.WarningMessage("odd: ", nullptr, unit.Defs()[0]); }, "m.cc:1: odd: \n\n"},
        {[&] { Walker::InaccurateErrorMessage("inexact: ", name, second); }, "m.cc:3: inexact: b\n\n"},
        {[&] { Walker::InaccurateWarningMessage("w ", name, unit.Defs()[0]); }, "m.cc:1: w b\n\n"},
        {[&] { w.ErrorMessage("nowhere: ", name, nullptr); }, "ksc: nowhere: b\n\n"},
    };
    for (const Case& c : cases) {
        CerrCapture capture;
        c.report();
        EXPECT_EQ(c.expected, capture.Text());
    }
}

// An explicit instantiation must name a class template; it is reported at
// the instantiated class specification otherwise.
TEST(WalkerMessages, InstantiationOfWhatIsNotATemplate)
{
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"struct NotT { };\ntemplate class NotT<int>;\n", "unit.cc:2: not declarated as a template class?!?\n\n"},
        {"int v;\n\ntemplate class v<int>;\n", "unit.cc:3: not declarated as a template class?!?\n\n"},
        {"template <class T> struct Tm { };\ntemplate class Tm<int>;\n", ""},
        {"template class Unknown<int>;\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        WalkedText<> unit(c.source);
        ASSERT_FALSE(unit.SyntaxErrors());
        // Starts after parsing, so the text holds what the walk reports and nothing from the
        // parser.
        CerrCapture capture;
        // A reported instantiation is still returned as the same object; the message does not
        // change the tree.
        ExpectIdentity(unit);
        EXPECT_EQ(c.message, capture.Text());
    }
}

TEST(WalkerMessages, InaccurateMessagesWithoutParserAreFatal)
{
    // With no default parser there is nothing to locate a node with, and both static functions
    // treat that as fatal. The message names the function that was called.
    Walker::default_parser = nullptr;
    {
        // The inner block ends this capture before the next one begins, so the two messages cannot
        // mix.
        CerrCapture capture;
        EXPECT_THROW(Walker::InaccurateErrorMessage("x", nullptr, nullptr), FatalErrorException);
        EXPECT_EQ("ksc: MOP error: in Walker::InaccurateErrorMessage(), no default parser\n\n",
                  capture.Text());
    }
    {
        CerrCapture capture;
        EXPECT_THROW(Walker::InaccurateWarningMessage("x", nullptr, nullptr), FatalErrorException);
        EXPECT_EQ("ksc: MOP error: in Walker::InaccurateWarningMessage(), no default parser\n\n",
                  capture.Text());
    }
}

TEST(WalkerHelpers, DefaultMetaclassesAreStoredWithoutCopy)
{
    // Local arrays give two addresses that belong to this test alone. The comparisons below are
    // between pointers, so they would fail if the text had been copied.
    char name[] = "MyMeta";
    char tname[] = "MyTemplateMeta";
    Walker::ChangeDefaultMetaclass(name);
    Walker::ChangeDefaultTemplateMetaclass(tname);
    EXPECT_EQ(name, Walker::default_metaclass);
    EXPECT_EQ(tname, Walker::default_template_metaclass);
    // The arrays end with the test, while the static members live on. Without this reset they
    // would point to dead memory in the tests that follow.
    Walker::ChangeDefaultMetaclass(nullptr);
    Walker::ChangeDefaultTemplateMetaclass(nullptr);
    EXPECT_EQ(nullptr, Walker::default_metaclass);
}

TEST(WalkerHelpers, RetiredHelpersWarnOnceAndForward)
{
    ParsedText unit("const int a; void f(int, char c); struct S { } s; template <class T> class Q;");
    ASSERT_FALSE(unit.SyntaxErrors());
    // The nodes below are picked by position: the second element is the type of a declaration, the
    // third its declarators, and element 4 of the template declaration, counted from 0, is the
    // class declaration inside it.
    Ptree* cint = PtreeUtil::Second(unit.Defs()[0]);
    PtreeDeclarator* f = static_cast<PtreeDeclarator*>(PtreeUtil::First(PtreeUtil::Third(unit.Defs()[1])));
    Ptree* sspec = PtreeUtil::Second(unit.Defs()[2]);
    Ptree* tbody = PtreeUtil::Nth(unit.Defs()[3], 4);
    struct Case {
        std::function<bool()> call;
        const char* warning;
    } cases[] = {
        {[&] {
             Ptree* args = nullptr;
             return Walker::GetArgDeclList(f, args) && FoldedSourceText(args) == "int , char c";
         },
         "kestrum-depreciation: Walker::GetArgDeclList(PtreeDeclarator* decl, Ptree*& args) is deprecated,\n"
         "kestrum-depreciation: use PtreeUtil::GetArgDeclList(decl, args)\n"},
        {[&] {
             Ptree* args = nullptr;
             PtreeUtil::GetArgDeclList(f, args);
             Ptree* first = PtreeUtil::First(args);
             // The first parameter is an int without a name, so a name is made from the number
             // given: 4 becomes "_arg_4_".
             Ptree* filled = Walker::FillArgumentName(first, PtreeUtil::Second(first), 4);
             return FoldedSourceText(filled) == "int _arg_4_";
         },
         "kestrum-depreciation: Walker::FillArgumentName(Ptree* arg, Ptree* d, int arg_name) is deprecated,\n"
         "kestrum-depreciation: use PtreeUtil::FillArgumentName(arg,d,arg_name)\n"},
        {[&] { return Walker::GetClassOrEnumSpec(sspec) == sspec && Walker::GetClassOrEnumSpec(cint) == nullptr; },
         "kestrum-depreciation: Ptree* Walker::GetClassOrEnumSpec(Ptree* typespec) is deprecated,\n"
         "kestrum-depreciation: use PtreeUtil::GetClassOrEnumSpec(typespec)\n"},
        {[&] { return Walker::GetClassTemplateSpec(tbody) == PtreeUtil::Second(tbody); },
         "kestrum-depreciation: Walker::GetClassTemplateSpec(Ptree* body) is deprecated,\n"
         "kestrum-depreciation: use PtreeUtil::GetClassTemplateSpec(body)\n"},
        {[&] { return Walker::StripCvFromIntegralType(cint) == PtreeUtil::Second(cint); },
         "kestrum-depreciation: Walker::StripCvFromIntegralType(Ptree* integral) is deprecated,\n"
         "kestrum-depreciation: use PtreeTypeUtil::StripCvFromIntegralType(integral)\n"},
    };
    for (const Case& c : cases) {
        CerrCapture capture;
        // The call is made twice within one capture while the expected text holds the warning
        // once. The second call must still return the right result but stay silent.
        EXPECT_TRUE(c.call());
        EXPECT_TRUE(c.call());
        EXPECT_EQ(c.warning, capture.Text());
    }
}

TEST(WalkerHelpers, DeclaratorSearches)
{
    // Three shapes of declaration: a list of three declarators with a function in the middle, a
    // function definition with a single declarator, and a class without any.
    WalkedText<> unit("int a, b(char), c;\nint f(int) { return 0; }\nstruct S { };\n");
    ASSERT_FALSE(unit.SyntaxErrors());
    Walker& w = unit.walker;
    Ptree* list = unit.Defs()[0];
    Ptree* fun = unit.Defs()[1];
    Ptree* bare = unit.Defs()[2];
    // A match needs both the name and the encoded type, so b with "i" fails although a b exists.
    // On success nth is the position from 0, on failure the number of declarators looked at: 3 for
    // the list, 1 for the function and 0 for the bare class.
    struct Case {
        Ptree* def;
        const char* name;
        const char* signature;
        const char* found;  // null when nothing matches
        int nth;
    } cases[] = {
        {list, "b", "Fc_i", "b ( char )", 1},
        {list, "a", "i", "a", 0},
        {list, "c", "i", "c", 2},
        {list, "b", "i", nullptr, 3},
        {list, "d", "i", nullptr, 3},
        {fun, "f", "Fi_i", "f ( int )", 0},
        {fun, "f", "Fc_i", nullptr, 1},
        {bare, "S", "i", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.signature);
        int nth = 0;
        Ptree* found = Walker::FindDeclarator(c.def, const_cast<char*>(c.name),
                                              static_cast<int>(strlen(c.name)),
                                              const_cast<char*>(c.signature), nth, w.env);
        // A null result folds to empty text, which lets one comparison cover both the found and
        // the not found cases.
        EXPECT_EQ(c.found == nullptr ? "" : c.found, FoldedSourceText(found));
        EXPECT_EQ(c.nth, nth);
    }
    // This search goes by name alone and counts in the same way as the one above.
    struct WhichCase {
        Ptree* def;
        const char* name;
        bool found;
        int nth;
    } which[] = {
        {list, "a", true, 0}, {list, "c", true, 2}, {list, "z", false, 3},
        {fun, "f", true, 0}, {fun, "g", false, 1}, {bare, "S", false, 0},
    };
    for (const WhichCase& c : which) {
        SCOPED_TRACE(c.name);
        int nth = 0;
        // A new leaf is used on purpose: it is not part of the tree, so a match shows that names
        // are compared by their text and not by identity.
        Ptree* name = new Leaf(const_cast<char*>(c.name), static_cast<int>(strlen(c.name)));
        EXPECT_EQ(c.found, Walker::WhichDeclarator(c.def, name, nth, w.env));
        EXPECT_EQ(c.nth, nth);
    }
}

// Parameters are numbered from the front although the list is processed from
// its end; only the cells in front of the last changed parameter are new.
TEST(WalkerHelpers, ParameterListsRecordedAndFilled)
{
    WalkedText<> unit("void f(int a, register int, char c, double, ...);\nvoid g(int a, char b);\n");
    ASSERT_FALSE(unit.SyntaxErrors());
    Walker& w = unit.walker;
    Ptree* args = nullptr;
    PtreeUtil::GetArgDeclList(static_cast<PtreeDeclarator*>(PtreeUtil::First(PtreeUtil::Third(unit.Defs()[0]))), args);
    ASSERT_NE(nullptr, args);

    // Without filling there is nothing to change in these parameters, so the same list comes back.
    EXPECT_EQ(args, Walker::TranslateArgDeclList2(false, w.env, true, false, 0, args));
    // A made-up name uses the position of the parameter, and named ones count as well: a is 0, the
    // register int is 1, c is 2 and the double is 3. The ellipsis gets no name.
    Ptree* filled = Walker::TranslateArgDeclList2(false, w.env, true, true, 0, args);
    EXPECT_EQ("int a , register int _arg_1_ , char c , double _arg_3_ , ...", FoldedSourceText(filled));
    // The cell in front is new, but the parameter it holds is the original object.
    EXPECT_EQ(PtreeUtil::First(args), PtreeUtil::First(filled));
    // The list has nine cells, counting commas: the double is cell 6 and the comma behind it cell
    // 7. Cell 6 is the last one changed, so the tail from 7 on is shared and the one from 6 is
    // new.
    EXPECT_EQ(PtreeUtil::ListTail(args, 7), PtreeUtil::ListTail(filled, 7));
    EXPECT_NE(PtreeUtil::ListTail(args, 6), PtreeUtil::ListTail(filled, 6));
    // The start number is added to the position, so the same parameters now get 11 and 13.
    Ptree* numbered = Walker::TranslateArgDeclList2(false, w.env, true, true, 10, args);
    EXPECT_EQ("int a , register int _arg_11_ , char c , double _arg_13_ , ...", FoldedSourceText(numbered));

    Ptree* gargs = nullptr;
    PtreeUtil::GetArgDeclList(static_cast<PtreeDeclarator*>(PtreeUtil::First(PtreeUtil::Third(unit.Defs()[1]))), gargs);
    // The parameters are recorded in a scope of their own. It is kept in a variable because it has
    // to be looked at after ExitScope, when the walker no longer refers to it.
    w.NewScope();
    Environment* scope = w.env;
    // Both parameters have names, so filling changes nothing and the list comes back as the same
    // object, while the names are still recorded.
    EXPECT_EQ(gargs, Walker::TranslateArgDeclList2(true, scope, true, true, 0, gargs));
    w.ExitScope();
    EXPECT_EQ(Bind::isVarName, KindOf(scope, "a"));
    EXPECT_EQ(Bind::isVarName, KindOf(scope, "b"));
    EXPECT_EQ(kNotFound, KindOf(w.env, "a"));
}

TEST(WalkerHelpers, UserParameterModifiersAreDroppedWhenTranslating)
{
    // Recording a keyword changes the lexer for the whole process. A separate process keeps
    // "inout" an ordinary name for the other tests.
    InFreshProcess([&] {
        // Has to come before the parse, or "inout int a" would not be read as a parameter with a
        // modifier.
        Lex::RecordKeyword(const_cast<char*>("inout"), UserKeyword);
        WalkedText<> unit("void f(inout int a, char b);\n");
        ASSERT_FALSE(unit.SyntaxErrors());
        Walker& w = unit.walker;
        Ptree* args = nullptr;
        PtreeUtil::GetArgDeclList(static_cast<PtreeDeclarator*>(PtreeUtil::First(PtreeUtil::Third(unit.Defs()[0]))), args);
        ASSERT_NE(nullptr, args);
        // Makes sure that the modifier really is in the tree, as the first element of the first
        // parameter. Otherwise the later check of the text would prove nothing.
        EXPECT_EQ(412, PtreeUtil::First(PtreeUtil::First(args))->What());

        w.NewScope();
        Environment* scope = w.env;
        // With translation off the modifier stays and the list is the same object, although the
        // names are recorded.
        EXPECT_EQ(args, Walker::TranslateArgDeclList2(true, scope, false, false, 0, args));
        w.ExitScope();
        EXPECT_EQ(Bind::isVarName, KindOf(scope, "a"));
        Ptree* dropped = Walker::TranslateArgDeclList2(false, w.env, true, false, 0, args);
        EXPECT_EQ("int a , char b", FoldedSourceText(dropped));
        // The second parameter has no modifier, so the list from the first comma on is shared with
        // the input.
        EXPECT_EQ(PtreeUtil::Rest(args), PtreeUtil::Rest(dropped));
    });
}
