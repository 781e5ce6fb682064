// The default translation hooks of Class (each rebuilds its expression with
// the sub-expressions translated by the environment's walker), the helpers
// for metaclass writers, the code-insertion services without a class
// walker, keyword registration, finalization and ClassArray.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CerrCapture.h"
#include "ClassArray.h"
#include "Member.h"
#include "MopTestSupport.h"
#include "TextProgram.h"
#include "TypeInfo.h"
#include "parser/ErrorLog.h"
#include "parser/Leaf.h"
#include "parser/Lex.h"
#include "parser/PtreeBrace.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"
#include "parser/token-names.h"
#include "FreshProcess.h"
#include "PtreeTestSupport.h"

using namespace Kestrum;
using namespace TestKit;
using PtreeUtil::List;

namespace {

// Translates every leaf x into a new leaf R, and counts its calls.
class Renamer : public Walker {
public:
    explicit Renamer(Parser* p) : Walker(p) {}
    // Counts the call before it looks at the node, then tests the node through the pointer, so a
    // null tree must be kept away from here. A leaf that is not x, and a list, come back as the
    // same pointer; checks that compare pointers depend on that.
    Ptree* TranslatePtree(Ptree* p)
    {
        ++calls;
        if (p->IsLeaf() && PtreeUtil::Eq(p, "x"))
            return new Leaf(const_cast<char*>("R"), 1);
        return p;
    }
    // Gives a variable the same renaming and counting as other trees, whichever of the two entry
    // points it reaches.
    Ptree* TranslateVariable(Ptree* p) { return TranslatePtree(p); }
    // Lets a test show that a helper did not reach the walker at all.
    int calls = 0;
};

// One row of the hook table: the hook is run with a plain Class and the Renamer's environment, its
// result is compared with text after folding, and with kind through What().
struct HookCase {
    const char* name;
    std::function<Ptree*(Class&, Environment*)> hook;
    const char* text;
    int kind;  // of the result; 0 for a plain list or leaf
};

}

TEST(ClassHooks, DefaultsRebuildWithTranslatedParts)
{
    // The parse only supplies a Parser for the Renamer; the trees given to the hooks are built by
    // hand below.
    ParsedClasses parsed("int i;");
    Renamer renamer(parsed.GetParser());
    Environment* env = renamer.env;
    Class c;
    // The same x, y and args nodes go into many rows, so the expected texts assume that each hook
    // builds new lists and leaves these as they were.
    Ptree* x = Word("x");
    Ptree* y = Word("y");
    Ptree* args = List(Word("("), List(x, Word(","), y), Word(")"));
    // The expected text shows which parts a hook hands to the walker: an x that is translated
    // turns into R, while one that serves as a member name stays x. So reading member x of y gives
    // "y . x", and a call of x without an object gives "x ( R , y )".
    HookCase cases[] = {
        {"initializer =", [&](Class& k, Environment* e) { return k.TranslateInitializer(e, y, List(Word("="), x)); },
         "= R", 0},
        {"initializer ()", [&](Class& k, Environment* e) { return k.TranslateInitializer(e, y, args); },
         "( R , y )", 0},
        {"new", [&](Class& k, Environment* e) {
             // The argument list stands last here and so follows the type. The null scope,
             // placement and declarator parts leave no trace in the text.
             return k.TranslateNew(e, nullptr, Word("new"), nullptr, List(Word("S"), nullptr), args);
         },
         "new S ( R , y )", ntNewExpr},
        {"::new", [&](Class& k, Environment* e) {
             // Here args is passed as the placement, one position before the type, and the
             // initializer is null. The arguments are still translated, but they now print ahead
             // of S.
             return k.TranslateNew(e, Word("::"), Word("new"), args, List(Word("S"), nullptr), nullptr);
         },
         ":: new ( R , y ) S", ntNewExpr},
        {"delete", [&](Class& k, Environment* e) { return k.TranslateDelete(e, Word("delete"), x); },
         "delete R", ntDeleteExpr},
        {"assign", [&](Class& k, Environment* e) { return k.TranslateAssign(e, x, Word("+="), x); },
         "R += R", ntAssignExpr},
        {"binary", [&](Class& k, Environment* e) { return k.TranslateBinary(e, y, Word("*"), x); },
         "y * R", ntInfixExpr},
        {"unary", [&](Class& k, Environment* e) { return k.TranslateUnary(e, Word("-"), x); }, "- R",
         ntUnaryExpr},
        {"subscript", [&](Class& k, Environment* e) {
             return k.TranslateSubscript(e, y, List(Word("["), x, Word("]")));
         },
         "y [ R ]", ntArrayExpr},
        {"postfix", [&](Class& k, Environment* e) { return k.TranslatePostfix(e, x, Word("++")); }, "R ++",
         ntPostfixExpr},
        {"call", [&](Class& k, Environment* e) { return k.TranslateFunctionCall(e, x, args); },
         "R ( R , y )", ntFuncallExpr},
        {"member call .", [&](Class& k, Environment* e) {
             // The object and the arguments are translated, the operator and the member name f are
             // not.
             return k.TranslateMemberCall(e, x, Word("."), Word("f"), args);
         },
         "R . f ( R , y )", ntFuncallExpr},
        {"member call alone", [&](Class& k, Environment* e) { return k.TranslateMemberCall(e, x, args); },
         "x ( R , y )", ntFuncallExpr},
        {"member read ->", [&](Class& k, Environment* e) {
             return k.TranslateMemberRead(e, x, Word("->"), Word("m"));
         },
         "R -> m", ntArrowMemberExpr},
        {"member read .", [&](Class& k, Environment* e) { return k.TranslateMemberRead(e, y, Word("."), x); },
         "y . x", ntDotMemberExpr},
        {"member write", [&](Class& k, Environment* e) {
             return k.TranslateMemberWrite(e, x, Word("."), Word("m"), Word("="), x);
         },
         "R . m = R", ntAssignExpr},
        {"member write alone", [&](Class& k, Environment* e) {
             // Without an object only the right-hand side is translated: m stays and x becomes R.
             return k.TranslateMemberWrite(e, Word("m"), Word("="), x);
         },
         "m = R", ntAssignExpr},
        {"unary on member", [&](Class& k, Environment* e) {
             return k.TranslateUnaryOnMember(e, Word("++"), x, Word("->"), Word("m"));
         },
         "++ R -> m", ntUnaryExpr},
        {"unary on member alone", [&](Class& k, Environment* e) {
             return k.TranslateUnaryOnMember(e, Word("&"), Word("m"));
         },
         "& m", ntUnaryExpr},
        {"postfix on member", [&](Class& k, Environment* e) {
             return k.TranslatePostfixOnMember(e, x, Word("."), Word("m"), Word("--"));
         },
         "R . m --", ntPostfixExpr},
        {"postfix on member alone", [&](Class& k, Environment* e) {
             return k.TranslatePostfixOnMember(e, Word("m"), Word("--"));
         },
         "m --", ntPostfixExpr},
    };
    // One Class and one environment serve the whole table, and the trace names the row that
    // failed.
    for (const HookCase& hc : cases) {
        SCOPED_TRACE(hc.name);
        Ptree* result = hc.hook(c, env);
        // Stops the test on null, because the kind check below calls What() on the result.
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(hc.text, FoldedSourceText(result));
        if (hc.kind != 0) {
            EXPECT_EQ(hc.kind, result->What());
        }
    }

    // Parts that come back unchanged are returned as they are.
    Ptree* init = List(Word("="), y);
    // Renamer returns y itself, so no part of the initializer changes and the hook hands back the
    // very list it was given. The comparison is of pointers, not of text.
    EXPECT_EQ(init, c.TranslateInitializer(env, x, init));
    Ptree* member = Word("m");
    EXPECT_EQ(member, c.TranslateMemberRead(env, member));
    // Renamer would turn x into a new leaf R, so getting x itself back shows that the default
    // pointer hook does not send it through the walker.
    EXPECT_EQ(x, c.TranslatePointer(env, x));
    // A plain Class has no code to add at the end; null is how it says so.
    EXPECT_EQ(nullptr, c.Finalize());
    EXPECT_EQ(nullptr, c.FinalizeInstance());
}

TEST(ClassHooks, UnsupportedUserKeywordsAndStatementsAreErrors)
{
    ParsedClasses parsed("int obj, kw, rest, nw;");
    Renamer renamer(parsed.GetParser());
    Environment* env = renamer.env;
    Ptree* obj = FindLeaf(parsed.Defs()[0], "obj");
    Ptree* kw = FindLeaf(parsed.Defs()[0], "kw");
    Ptree* nw = FindLeaf(parsed.Defs()[0], "nw");
    Class c;
    {
        // Each call has a capture in a block of its own, so the text compared holds the message of
        // that call alone.
        CerrCapture capture;
        EXPECT_EQ(nullptr, c.TranslateUserStatement(env, obj, Word("."), kw, Word("rest")));
        EXPECT_EQ("unit.cc:1: unsupported user statement: kw\n\n", capture.Text());
    }
    {
        CerrCapture capture;
        EXPECT_EQ(nullptr, c.TranslateStaticUserStatement(env, kw, Word("rest")));
        EXPECT_EQ("unit.cc:1: unsupported user statement: kw\n\n", capture.Text());
    }
    {
        CerrCapture capture;
        // kw is passed where "::" went in the earlier test. Unlike the two statement hooks, which
        // return null after the error, this one still returns the rebuilt expression with the
        // keyword in front.
        Ptree* result = c.TranslateNew(env, kw, nw, nullptr, List(Word("S"), nullptr), nullptr);
        EXPECT_EQ("unit.cc:1: unsupported user keyword: kw\n\n", capture.Text());
        EXPECT_EQ("kw nw S", FoldedSourceText(result));
    }
}

TEST(ClassHooks, HelpersUseTheWalkerOfTheEnvironment)
{
    // The definitions are picked by index below: 0 is struct S, 1 is k, 2 is the body of S::f and
    // 3 is g. Adding or moving one means changing those indexes.
    ParsedClasses parsed("struct S { void f(int x); };\nint k;\nvoid S::f(int x) { x; }\nvoid g() { k; }\n");
    Renamer renamer(parsed.GetParser());
    Environment* env = renamer.env;
    // Null is answered before the walker is asked, as the count of 0 confirms; Renamer would
    // otherwise use the null pointer.
    EXPECT_EQ(nullptr, Class::TranslateExpression(env, nullptr));
    EXPECT_EQ(0, renamer.calls);
    EXPECT_EQ("R", FoldedSourceText(Class::TranslateExpression(env, Word("x"))));
    TypeInfo t;
    // Set to int first, so that the change to UndefType made by the null expression can be seen.
    t.SetInt();
    EXPECT_EQ(nullptr, Class::TranslateExpression(env, nullptr, t));
    EXPECT_EQ(UndefType, t.WhatIs());
    // Typed in the scope that declares k.
    Ptree* k = FindLeaf(parsed.Defs()[3], "k");
    // The leaf comes back as it was, and t, left undefined by the call above, now holds the type
    // of k.
    EXPECT_EQ(k, Class::TranslateExpression(parsed.Top(), k, t));
    EXPECT_EQ(IntType, t.IsBuiltInType());
    EXPECT_EQ(nullptr, Class::TranslateArguments(env, nullptr));
    Ptree* type = List(Word("S"), nullptr);
    // Neither S nor the null declarator is changed by Renamer, so the same list is returned.
    EXPECT_EQ(type, Class::TranslateNewType(env, type));

    Member f;
    ASSERT_TRUE(parsed["S"]->LookupMember("f", f));
    // Item 3, counted from 0, is the function body. Its text is checked before translation, so a
    // wrong index shows up there and not as a failed renaming.
    Ptree* body = PtreeUtil::Nth(parsed.Defs()[2], 3);
    EXPECT_EQ("{ x ; }", FoldedSourceText(body));
    EXPECT_EQ("{ R ; }", FoldedSourceText(parsed["S"]->TranslateFunctionBody(env, f, body)));

    // A qualified name is a list of names and "::" leaves, and only its last name is kept: A::B::f
    // gives f. A plain leaf stays as it is, and null folds to empty text.
    struct Strip {
        Ptree* name;
        const char* stripped;
    } strips[] = {
        {Word("f"), "f"},
        {List(Word("A"), Word("::"), Word("B"), Word("::"), Word("f")), "f"},
        {nullptr, ""},
    };
    for (const Strip& s : strips)
        EXPECT_EQ(s.stripped, FoldedSourceText(Class::StripClassQualifier(s.name)));
}

TEST(ClassHooks, InsertionWithoutClassWalkerWarns)
{
    ParsedClasses parsed("struct S { int m; };");
    // The walker behind this environment is not a class walker, so each request below ends in a
    // warning and inserts nothing.
    Environment* env = parsed.Top();
    Class* s = parsed["S"];
    Member m;
    ASSERT_TRUE(s->LookupMember("m", m));
    Ptree* p = Word("int i;");
    // Requests with a result also check it inside the lambda: false for a declaration, null for
    // client data. The last row passes a null environment, which is treated like one that has no
    // class walker.
    struct Case {
        std::function<void()> request;
        const char* warning;
    } cases[] = {
        {[&] { Class::InsertBeforeStatement(env, p); }, "in Class::InsertBeforeStatement(), cannot insert"},
        {[&] { Class::AppendAfterStatement(env, p); }, "in Class::AppendAfterStatement(), cannot append"},
        {[&] { Class::InsertBeforeToplevel(env, p); }, "in Class::InsertBeforeToplevel(), cannot insert"},
        {[&] { Class::InsertBeforeToplevel(env, m); }, "in Class::InsertBeforeToplevel(), cannot insert"},
        {[&] { Class::InsertBeforeToplevel(env, s); }, "in Class::InsertBeforeToplevel(), cannot insert"},
        {[&] { Class::AppendAfterToplevel(env, p); }, "in Class::AppendAfterToplevel(), cannot append"},
        {[&] { Class::AppendAfterToplevel(env, m); }, "in Class::AppendAfterToplevel(), cannot insert"},
        {[&] { Class::AppendAfterToplevel(env, s); }, "in Class::AppendAfterToplevel(), cannot insert"},
        {[&] { EXPECT_FALSE(s->InsertDeclaration(env, p, Word("key"), s)); },
         "in Class::InsertDeclaration(), cannot insert"},
        {[&] { EXPECT_FALSE(s->InsertDeclaration(env, p)); }, "in Class::InsertDeclaration(), cannot insert"},
        {[&] { EXPECT_EQ(nullptr, s->LookupClientData(env, Word("key"))); },
         "in Class::LookupClientData(), cannot lookup"},
        {[&] { Class::InsertBeforeStatement(nullptr, p); }, "in Class::InsertBeforeStatement(), cannot insert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // Made anew for each row, so that the comparison also fails if a request prints more than
        // its one warning.
        CerrCapture capture;
        c.request();
        EXPECT_EQ(std::string("ksc: MOP warning: ") + c.warning + "\n\n", capture.Text());
    }
}

// A walker that says it is the class walker receives the requests.
TEST(ClassHooks, InsertionGoesToTheClassWalker)
{
    // Records each request as a line of text, in order of arrival, so that one comparison checks
    // both the routing and the sequence.
    class Receiver : public Walker {
    public:
        explicit Receiver(Parser* p) : Walker(p) {}
        // This answer makes the static functions of Class pass their requests on instead of
        // warning.
        bool IsClassWalker() { return true; }
        void InsertBeforeStatement(Ptree* p) { seen.push_back("before statement " + FoldedSourceText(p)); }
        void AppendAfterStatement(Ptree* p) { seen.push_back("after statement " + FoldedSourceText(p)); }
        void InsertBeforeToplevel(Ptree* p) { seen.push_back("before toplevel " + FoldedSourceText(p)); }
        void AppendAfterToplevel(Ptree* p) { seen.push_back("after toplevel " + FoldedSourceText(p)); }
        // The result depends on data, which lets the caller see both that data arrived and that
        // the walker's answer is passed back.
        bool InsertDeclaration(Ptree* d, Class* c, Ptree* key, void* data)
        {
            seen.push_back("declaration " + FoldedSourceText(d) + " " + FoldedSourceText(c->Name()) + " " + FoldedSourceText(key));
            return data != nullptr;
        }
        // Returns the class it was asked about, so the test can recognize the pointer that comes
        // back through the void*.
        void* LookupClientData(Class* c, Ptree* key)
        {
            seen.push_back("lookup " + FoldedSourceText(c->Name()) + " " + FoldedSourceText(key));
            return c;
        }
        // Called when a Class, not a tree, is to be inserted; the tree built here is what then
        // arrives as the toplevel code.
        Ptree* ConstructClass(Class* c) { return List(Word("class"), c->Name()); }
        // The record comes as a void* and must point to a ChangedMemberList::Cmem, since the cast
        // checks nothing. Only its name is used.
        Ptree* ConstructMember(void* record)
        {
            ChangedMemberList::Cmem* r = static_cast<ChangedMemberList::Cmem*>(record);
            return List(Word("member"), r->name);
        }
        std::vector<std::string> seen;
    };
    ParsedClasses parsed("struct S { int m; };");
    Receiver receiver(parsed.GetParser());
    Environment* env = receiver.env;
    Class* s = parsed["S"];
    Member m;
    ASSERT_TRUE(s->LookupMember("m", m));
    // Renames the member in this Member object. The log then shows "member n", not m, so the
    // changed name is what reaches ConstructMember.
    m.SetName(Word("n"));
    // Has to exist before the first request, because the last check is that none of them printed a
    // warning.
    CerrCapture quiet;
    Class::InsertBeforeStatement(env, Word("a;"));
    Class::AppendAfterStatement(env, Word("b;"));
    Class::InsertBeforeToplevel(env, m);
    Class::AppendAfterToplevel(env, s);
    EXPECT_TRUE(s->InsertDeclaration(env, Word("int d;"), Word("k"), s));
    // Without a key and data, the receiver gets a null data pointer and answers false, and the key
    // folds to nothing, so this log entry ends in a space.
    EXPECT_FALSE(s->InsertDeclaration(env, Word("int e;")));
    EXPECT_EQ(s, s->LookupClientData(env, Word("k")));
    EXPECT_EQ((std::vector<std::string>{"before statement a;", "after statement b;",
                                        "before toplevel member n", "after toplevel class S",
                                        "declaration int d; S k", "declaration int e; S ", "lookup S k"}),
              receiver.seen);
    EXPECT_EQ("", quiet.Text());
}

TEST(ClassHooks, KeywordRegistration)
{
    // Registered keywords stay known to the lexer after the call, so they are kept out of the
    // process that runs the other tests.
    InFreshProcess([] {
        struct Case {
            std::function<void(const char*)> record;
            const char* word;
            int token;
        } cases[] = {
            {Class::RegisterNewModifier, "mod_kw", UserKeyword},
            {Class::RegisterNewWhileStatement, "while_kw", UserKeyword},
            {Class::RegisterNewClosureStatement, "closure_kw", UserKeyword2},
            {Class::RegisterNewForStatement, "for_kw", UserKeyword3},
            {Class::RegisterNewAccessSpecifier, "access_kw", UserKeyword4},
            {Class::RegisterNewMemberModifier, "member_kw", UserKeyword5},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.word);
            c.record(c.word);
            // The same registration again is harmless.
            c.record(c.word);
            // The word is the whole program, so the first token the lexer returns is the one the
            // registration gave it. Modifier and while keywords share UserKeyword; the other kinds
            // have a token each.
            TextProgram program(c.word);
            Lex lex(&program, false, true);
            Token tk;
            EXPECT_EQ(c.token, lex.GetToken(tk));
        }

        // A word already registered as another kind of keyword.
        struct Conflict {
            // These rows need the loop above to have run: each word already has a token other than
            // the one now asked for. For example, member_kw holds UserKeyword5 when it is offered
            // as a modifier. mod_kw and while_kw are not set against each other, as they have the
            // same token.
            std::function<void(const char*)> record;
            const char* word;
            const char* where;
        } conflicts[] = {
            {Class::RegisterNewModifier, "member_kw", "Class::RegisterNewModifier()"},
            {Class::RegisterNewWhileStatement, "closure_kw", "Class::RegisterNewWhileStatement()"},
            {Class::RegisterNewClosureStatement, "mod_kw", "Class::RegisterNewClosureStatement()"},
            {Class::RegisterNewForStatement, "mod_kw", "Class::RegisterNewForStatement()"},
            {Class::RegisterNewAccessSpecifier, "for_kw", "Class::RegisterNewAccessSpecifier()"},
            {Class::RegisterNewMemberModifier, "access_kw", "Class::RegisterNewMemberModifier()"},
        };
        for (const Conflict& c : conflicts) {
            SCOPED_TRACE(c.where);
            CerrCapture capture;
            // The message is printed before the exception leaves the call, so both can be checked.
            EXPECT_THROW(c.record(c.word), FatalErrorException);
            EXPECT_EQ(std::string("ksc: MOP error: in ") + c.where + ", the keyword is already used.\n\n",
                      capture.Text());
        }
    });
}

TEST(ClassHooks, RegisterMetaclassBindsAClassKeyword)
{
    InFreshProcess([] {
        {
            CerrCapture capture;
            // A successful registration also prints a line, which is captured and compared here.
            Class::RegisterMetaclass("observed_class", "Observer");
            EXPECT_EQ("[Class::RegisterMetaclass(observed_class,Observer]\n", capture.Text());
        }
        EXPECT_EQ("Observer", FoldedSourceText(Environment::LookupClasskeyword(Word("observed_class"))));
        // Parsed only after the registration: the keyword has to be known to the lexer before it
        // can stand in front of a class.
        ParsedText unit("observed_class class K { int k; };");
        EXPECT_FALSE(unit.SyntaxErrors());
        CerrCapture capture;
        // Binding the same word to another metaclass is fatal, unlike repeating an identical
        // keyword registration. The message is searched for within the output, so other text
        // printed by the call does not matter.
        EXPECT_THROW(Class::RegisterMetaclass("observed_class", "Other"), FatalErrorException);
        EXPECT_NE(std::string::npos,
                  capture.Text().find("ksc: MOP error: in Class::RegisterMetaclass(), the keyword is already used.\n"))
            << capture.Text();
    });
}

TEST(ClassHooks, DefaultsAndConfiguration)
{
    InFreshProcess([] {
        // These calls set static members that later parses would use, hence the separate process.
        Class::ChangeDefaultMetaclass("Plain");
        Class::ChangeDefaultTemplateMetaclass("PlainTemplate");
        EXPECT_STREQ("Plain", Walker::default_metaclass);
        EXPECT_STREQ("PlainTemplate", Walker::default_template_metaclass);
        // Null until SetMetaclassForFunctions is called, so this check must come first.
        EXPECT_EQ(nullptr, Class::metaclass_for_c_functions);
        Class::SetMetaclassForFunctions("Calls");
        EXPECT_STREQ("Calls", Class::metaclass_for_c_functions);
        EXPECT_TRUE(Class::Initialize());
        EXPECT_EQ(nullptr, Class::FinalizeClass());
    });
}

TEST(ClassHooks, FinalizeAllWritesEachMetaobjectsCodeInOrder)
{
    InFreshProcess([] {
        // Run before any class is parsed: with no metaobject recorded, the list itself is null and
        // nothing is written.
        std::ostringstream before;
        Class::FinalizeAll(before);
        EXPECT_EQ("", before.str());
        EXPECT_EQ(nullptr, Class::AllClasses());

        class Finalized : public Class {
        public:
            explicit Finalized(const char* text) : text_(text) {}
            // Null stands for a metaobject that has no code to add.
            Ptree* Finalize() { return text_ == nullptr ? nullptr : Word(text_); }

        private:
            const char* text_;
        };
        const char* texts[] = {"int first;", nullptr, "int third;"};
        ParsedClasses parsed("struct A { }; struct B { }; struct C { };", [&](const std::string& name) {
            // The first letter of the class name picks the text: A gives index 0, B gives 1 and C
            // gives 2. Another first letter would read outside the array.
            return new Finalized(texts[name[0] - 'A']);
        });
        ASSERT_NE(nullptr, Class::AllClasses());
        // B is counted too, though it will write nothing.
        EXPECT_EQ(3u, Class::AllClasses()->Number());
        std::ostringstream out;
        Class::FinalizeAll(out);
        // The order is that of the class definitions, each text ends with a newline, and the null
        // from B leaves no empty line.
        EXPECT_EQ("int first;\nint third;\n", out.str());
    });
}

TEST(ClassHooks, ClassArrayGrowsAndChecksIndexes)
{
    // Starting from size 0 forces the array to grow while the 40 entries are appended.
    ClassArray one(0);
    std::vector<Class*> classes;
    for (int i = 0; i < 40; ++i) {
        classes.push_back(new Class);
        one.Append(classes.back());
    }
    ASSERT_EQ(40u, one.Number());
    // Entries stored before a growth must keep their index and value, whichever way they are read.
    for (unsigned i = 0; i < 40; ++i) {
        EXPECT_EQ(classes[i], one[i]);
        EXPECT_EQ(classes[i], one.Ref(i));
    }
    // The index operator gives a reference, so an entry can be replaced in place and Ref sees the
    // new value.
    one[3] = classes[0];
    EXPECT_EQ(classes[0], one.Ref(3));
    CerrCapture capture;
    // Valid indexes run from 0 to 39, so 40, equal to the count, is the first one refused.
    EXPECT_THROW(one.Ref(40), FatalErrorException);
    EXPECT_EQ("ksc: MOP error: in ClassArray, out of range\n\n", capture.Text());
    one.Clear();
    EXPECT_EQ(0u, one.Number());
    // After Clear the check goes by the count of 0, so even index 0, which was valid before, is
    // refused.
    EXPECT_THROW(one[0], FatalErrorException);
}

TEST(ClassHooks, SharedConstantNodes)
{
    // A kind of 0 means that What() is not checked for that node; the others must carry the token
    // of their keyword.
    struct Case {
        Ptree* node;
        const char* text;
        int kind;
        bool leaf;
    } cases[] = {
        {Class::class_t, "class", 0, true},
        {Class::public_t, "public", PUBLIC, true},
        {Class::protected_t, "protected", PROTECTED, true},
        {Class::private_t, "private", PRIVATE, true},
        {Class::virtual_t, "virtual", VIRTUAL, true},
        {Class::colon_t, ":", 0, true},
        {Class::comma_t, ",", 0, true},
        {Class::semicolon_t, ";", 0, true},
        {Class::empty_block_t, "{ }", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(nullptr, c.node);
        EXPECT_EQ(c.text, FoldedSourceText(c.node));
        EXPECT_EQ(c.leaf, c.node->IsLeaf());
        if (c.kind != 0) {
            EXPECT_EQ(c.kind, c.node->What());
        }
    }
    // Text alone would not tell these from ordinary leaves and lists, so their dynamic types are
    // checked as well.
    EXPECT_NE(nullptr, dynamic_cast<LeafReserved*>(Class::class_t));
    EXPECT_NE(nullptr, dynamic_cast<PtreeClassBody*>(Class::empty_block_t));
}
