/*
 * Checks a registry that maps a metaclass name to a creator, an initializer and an optional
 * finalizer: Add records the name and runs the initializer, New calls the creator, and FinalizeAll
 * writes out the code that finalizers return. Stub functions take the place of a real metaclass
 * and leave their traces in variables shared by the tests, which are reset where a leftover value
 * could mislead. Most tests fill a local registry. The last two go through MetaclassRegistration,
 * which adds to the single registry of the process, where a name stays recorded after the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "CerrCapture.h"
#include "Class.h"
#include "MetaclassRegistry.h"
#include "TheMetaclassRegistry.h"
#include "parser/ErrorLog.h"
#include "parser/Leaf.h"
#include "parser/NonLeaf.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The creators hand out the addresses of these two statics, so comparing a result with them tells
// which record New used.
Class first, second;
Class* CreateFirst(Ptree*, Ptree*) { return &first; }
Class* CreateSecond(Ptree*, Ptree*) { return &second; }

// Remembers what the creator was given.
Ptree* givenDef;
Ptree* givenMarg;
Class* CreateRecording(Ptree* def, Ptree* marg)
{
    givenDef = def;
    givenMarg = marg;
    return &first;
}

// Each initializer run through Succeeds counts here, whichever test caused it, so a test that
// reads the count sets it to zero first.
int initializerCalls;
bool Succeeds() { ++initializerCalls; return true; }
bool Fails() { return false; }

// Leaf takes a non-const pointer and a length, hence the cast and the count without the
// terminating zero.
Ptree* Leaf_(const char* text) { return new Leaf(const_cast<char*>(text), static_cast<int>(strlen(text))); }
// A list of two leaves rather than one text, so the expected "int x;" also shows that a whole tree
// is written out.
Ptree* FinalizeCode() { return new NonLeaf(Leaf_("int"), new NonLeaf(Leaf_("x;"), nullptr)); }
Ptree* FinalizeNothing() { return nullptr; }
Ptree* FinalizeOther() { return Leaf_("void f();"); }

}  // namespace

// A metaclass arrives once from its static registration object and once
// from its plug-in's entry point: the second arrival changes nothing, and
// its initializer (which would register the same keywords again, or fail)
// is not run.
TEST(MetaclassRegistry, FirstRecordOfANameIsKeptAndInitializedOnce)
{
    MetaclassRegistry registry;
    initializerCalls = 0;
    registry.Add("Meta", CreateFirst, Succeeds, nullptr);
    registry.Add("Meta", CreateSecond, Succeeds, nullptr);
    // If this initializer were run, Add would throw FatalErrorException and end the test here.
    registry.Add("Meta", CreateSecond, Fails, nullptr);
    EXPECT_EQ(1, initializerCalls);
    EXPECT_EQ(&first, registry.New("Meta", nullptr, nullptr));
    EXPECT_TRUE(registry.AlreadyRecorded("Meta"));
}

TEST(MetaclassRegistry, NewPassesDefinitionAndArgumentsOrGivesNull)
{
    MetaclassRegistry registry;
    registry.Add("Rec", CreateRecording, Succeeds, nullptr);
    Ptree* def = Leaf_("class");
    Ptree* marg = Leaf_("(1)");
    EXPECT_EQ(&first, registry.New("Rec", def, marg));
    EXPECT_EQ(def, givenDef);
    EXPECT_EQ(marg, givenMarg);
    // The next call passes the same def again, so without this reset the check could pass on the
    // value left by the first call.
    givenDef = nullptr;
    EXPECT_EQ(&first, registry.New(Leaf_("Rec"), def, nullptr));
    EXPECT_EQ(def, givenDef);
    EXPECT_EQ(nullptr, givenMarg);

    // These differ from "Rec" in case, by a missing letter, by a trailing blank and by being
    // empty: only the exact name matches.
    const char* unknown[] = {"rec", "Re", "Rec ", ""};
    for (const char* name : unknown) {
        EXPECT_EQ(nullptr, registry.New(name, def, marg)) << name;
        EXPECT_FALSE(registry.AlreadyRecorded(name)) << name;
    }
    EXPECT_EQ(nullptr, registry.New(static_cast<const char*>(nullptr), def, marg));
    EXPECT_EQ(nullptr, registry.New(static_cast<Ptree*>(nullptr), def, marg));
    EXPECT_FALSE(registry.AlreadyRecorded(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(registry.AlreadyRecorded(Leaf_("Rec")));
    EXPECT_FALSE(registry.AlreadyRecorded(Leaf_("Red")));
}

TEST(MetaclassRegistry, FailingInitializerIsFatalButTheNameStaysRecorded)
{
    CerrCapture capture;
    MetaclassRegistry registry;
    EXPECT_THROW(registry.Add("Broken", CreateFirst, Fails, nullptr), FatalErrorException);
    EXPECT_EQ("ksc: MOP error: in Initialize(), the initialization process failed.\n\n", capture.Text());
    // Add threw, yet the name is known, so recording does not depend on the initializer's success.
    EXPECT_TRUE(registry.AlreadyRecorded("Broken"));
}

TEST(MetaclassRegistry, ListsNamesInCharacterOrder)
{
    MetaclassRegistry registry;
    // Added out of order. Capitals sort before small letters, so "MetaClass" precedes "Metaclass"
    // at the fifth character and "a" comes after "WrapperClass".
    const char* names[] = {"b", "MetaClass", "WrapperClass", "a", "Metaclass"};
    for (const char* name : names)
        registry.Add(name, CreateFirst, Succeeds, nullptr);
    std::ostringstream os;
    registry.PrintAllMetaclasses(os);
    EXPECT_EQ("MetaClass Metaclass WrapperClass a b ", os.str());
}

TEST(MetaclassRegistry, FinalizeAllWritesEachFinalizersCodeInNameOrder)
{
    MetaclassRegistry registry;
    std::ostringstream none;
    registry.FinalizeAll(none);
    EXPECT_EQ("", none.str());

    // Added as Z, M, N, A but written as A, then Z. M, whose finalizer returns null, and N, which
    // has none, must not leave even an empty line.
    registry.Add("Z", CreateFirst, Succeeds, FinalizeCode);
    registry.Add("M", CreateFirst, Succeeds, FinalizeNothing);
    registry.Add("N", CreateFirst, Succeeds, nullptr);
    registry.Add("A", CreateFirst, Succeeds, FinalizeOther);
    std::ostringstream os;
    registry.FinalizeAll(os);
    EXPECT_EQ("void f();\nint x;\n", os.str());
}

TEST(MetaclassRegistry, RegistrationAnnouncesItselfAndFillsTheProcessRegistry)
{
    CerrCapture capture;
    // The process registry outlives each test, so this first makes sure that the name was not
    // there before the registration object is built.
    EXPECT_FALSE(TheMetaclassRegistry().AlreadyRecorded("Registered"));
    MetaclassRegistration registration("Registered", CreateSecond, Succeeds, nullptr);
    EXPECT_EQ("[MetaclassRegistration(Registered)]\n", capture.Text());
    EXPECT_EQ(&second, TheMetaclassRegistry().New("Registered", nullptr, nullptr));
    EXPECT_EQ(&TheMetaclassRegistry(), &TheMetaclassRegistry());
}

TEST(MetaclassRegistryDeathTest, FailedRegistrationEndsTheProcessLikeAFatalError)
{
    // The statement runs in a child process, so the failed "Broken" never enters this process's
    // registry. Unlike the direct Add, which throws to its caller, the failure here ends the
    // process with code 255. The expected text is a regular expression, hence the escaped
    // brackets.
    EXPECT_EXIT(MetaclassRegistration("Broken", CreateFirst, Fails, nullptr), testing::ExitedWithCode(255),
                "\\[MetaclassRegistration\\(Broken\\)\\]\nksc: MOP error: in Initialize\\(\\), the "
                "initialization process failed.\n\nfatal error\n");
}
