// The metaclass of metaclasses on metaclass definitions parsed from source:
// the members it adds, the code it has appended after the class (taken by a
// walker that accepts the class walker's requests), the init file of a
// plug-in, and the messages about faulty definitions.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CerrCapture.h"
#include "DynamicMopMetaclassLoader.h"
#include "KestrumConfiguration.h"
#include "LibtoolArchive.h"
#include "Member.h"
#include "MemberFunction.h"
#include "Metaclass.h"
#include "TempDirTest.h"
#include "TheMetaclassRegistry.h"
#include "MopTestSupport.h"
#include "PtreeTestSupport.h"
#include "parser/CerrErrorLog.h"
#include "parser/Leaf.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"
#include "FreshProcess.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// Gives every class definition a Metaclass metaobject, and takes the code
// that metaobjects have appended after the top-level declaration, as the
// class walker does.
class RecordingWalker : public MetaobjectMaker {
public:
    explicit RecordingWalker(Parser* p)
        : MetaobjectMaker(p, [](const std::string&) -> Class* { return new Metaclass; })
    {
    }

    bool IsClassWalker() { return true; }
    void AppendAfterToplevel(Ptree* p) { appended.push_back(p); }

    std::vector<Ptree*> appended;
};


bool Exists(const char* name)
{
    struct stat info;
    return stat(name, &info) == 0;
}

// Runs in a fresh directory with the run's configuration published to the
// metaclass of metaclasses, as main does.
class MetaclassTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Metaclass::SetConfiguration(&config_);
    }
    void TearDown() override
    {
        Metaclass::SetConfiguration(nullptr);
        TempDirTest::TearDown();
    }

    // Parses and walks source (so that class scopes are bound to their
    // metaobjects), then has the metaobject of the class named name
    // translate its definition.
    Metaclass* Translate(const std::string& source, const char* name)
    {
        unit_ = new WalkedText<RecordingWalker>(source);
        EXPECT_FALSE(unit_->SyntaxErrors());
        walker_ = &unit_->walker;
        unit_->WalkAll();
        Metaclass* metaobject = dynamic_cast<Metaclass*>(walker_->made[name]);
        EXPECT_NE(nullptr, metaobject) << name;
        if (metaobject != nullptr)
            metaobject->TranslateClass(walker_->env);
        return metaobject;
    }

    // Hands the out-of-line definition of the member function named name
    // (the top-level function definition whose declarator names it) to the
    // metaobject.
    void TranslateMemberFunction(Metaclass* metaobject, const char* name)
    {
        for (Ptree* def : unit_->Defs()) {
            Ptree* declarator = PtreeUtil::Nth(def, 2);
            if (PtreeUtil::Length(def) == 4 && declarator != nullptr && FindLeaf(declarator, name)) {
                MemberFunction m(metaobject, def, declarator);
                metaobject->TranslateMemberFunction(walker_->env, m);
                return;
            }
        }
        ADD_FAILURE() << "no definition of " << name;
    }

    std::vector<std::string> Appended() const
    {
        std::vector<std::string> texts;
        for (Ptree* p : walker_->appended)
            texts.push_back(SourceText(p));
        return texts;
    }

    static std::vector<std::string> AppendedMembers(Class* metaobject)
    {
        std::vector<std::string> texts;
        for (Ptree* rest = metaobject->GetAppendedCode(); rest != nullptr; rest = rest->Cdr())
            texts.push_back(SourceText(rest->Car()));
        return texts;
    }

    // The name of the factory that the first appended text defines.
    std::string Creator() const
    {
        std::smatch match;
        const std::string factory = walker_->appended.empty() ? "" : SourceText(walker_->appended[0]);
        if (!std::regex_search(factory, match, std::regex("^static Class\\* (_sym[0-9]+_[0-9]+)\\(")))
            return "";
        return match[1];
    }

    CerrErrorLog log_;
    KestrumConfiguration config_{log_};
    WalkedText<RecordingWalker>* unit_ = nullptr;
    RecordingWalker* walker_ = nullptr;
};

// The declarations a metaclass source sees, for the units below.
const std::string protocol = "class Environment; class Member; class Ptree;\n"
                             "class Class { public: virtual ~Class(); };\n";

std::string Factory(const std::string& creator, const std::string& name)
{
    return "static Class* " + creator + "(Ptree* def, Ptree* marg)\n{\n    Class* c = new " + name +
           ";\n    c->InitializeInstance(def, marg);\n    return c;\n}\n\n";
}

std::string Registration(const std::string& object, const std::string& name, const std::string& creator,
                         const std::string& finalizer)
{
    return "static MetaclassRegistration " + object + "(\"" + name + "\", " + creator + ",\n    " + name +
           "::Initialize, " + finalizer + ");\n\n";
}

std::string EntryPoint(const std::string& name, const std::string& creator, const std::string& finalizer)
{
    return "extern \"C\" {\nvoid kesx_register_" + name + "()\n{\n    TheMetaclassRegistry().Add(\"" + name +
           "\", " + creator + ",\n        " + name + "::Initialize, " + finalizer + ");\n}\n}\n";
}

const std::string generatedInitialize = "public: static bool Initialize() { return 1; }\n";

std::string GeneratedMetaclassName(const std::string& name)
{
    return "public: char* MetaclassName() {\n    return const_cast<char*>(\"" + name + "\"); }\n";
}

// The name of the registration object: the factory's name, the next symbol.
std::string RegistrationObject(const std::string& creator)
{
    std::smatch match;
    std::regex_search(creator, match, std::regex("^_sym([0-9]+)_([0-9]+)$"));
    return "_sym" + std::to_string(std::stoi(match[1]) + 1) + "_" + std::to_string(std::stoi(match[2]) + 1);
}

}  // namespace

TEST(MetaclassBuiltins, BuiltinMetaclassNamesAreExactlyTheFour)
{
    const struct {
        const char* name;
        bool builtin;
    } cases[] = {
        {"Class", true},          {"Metaclass", true}, {"TemplateClass", true}, {"QuoteClass", true},
        {"MetaClass", false},     {"class", false},    {"Classes", false},      {"WrapperClass", false},
        {"Kestrum::Class", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.builtin, Metaclass::IsBuiltinMetaclass(Word(c.name))) << c.name;
    EXPECT_FALSE(Metaclass::IsBuiltinMetaclass(nullptr));
}

TEST(MetaclassRegistryRecord, RegistryMakesMetaclassMetaobjectsFromItsFirstRecord)
{
    EXPECT_TRUE(TheMetaclassRegistry().AlreadyRecorded("Metaclass"));
    ParsedText unit("class Meta : public Class { };\n");
    Ptree* spec = FindKind(unit.Defs().at(0), ntClassSpec);
    ASSERT_NE(nullptr, spec);
    Class* metaobject = TheMetaclassRegistry().New("Metaclass", spec, nullptr);
    ASSERT_NE(nullptr, dynamic_cast<Metaclass*>(metaobject));
    EXPECT_STREQ("Metaclass", metaobject->MetaclassName());
    EXPECT_EQ(spec, metaobject->Definition());
    EXPECT_EQ("Meta", SourceText(metaobject->Name()));
}

// What a metaclass definition receives: the members Initialize (unless it
// declares its own) and MetaclassName, then a factory and a static
// registration with the finalizer FinalizeClass when it declares one.
TEST_F(MetaclassTest, DefinitionGetsMembersFactoryAndRegistration)
{
    const struct {
        const char* what;
        std::string source;
        const char* name;
        bool generatedInitialize;
        const char* finalizer;
    } cases[] = {
        {"derived from Class", "class Meta : public Class {\npublic:\n    virtual void TranslateClass(Environment*);\n};\n",
         "Meta", true, "0"},
        {"own static Initialize and FinalizeClass",
         "class Meta : public Class {\npublic:\n    static bool Initialize();\n    static Ptree* FinalizeClass();\n};\n",
         "Meta", false, "Meta::FinalizeClass"},
        {"Initialize and FinalizeClass inherited from its base metaclass",
         "class Base : public Class {\npublic:\n    static bool Initialize();\n    static Ptree* FinalizeClass();\n};\n"
         "class Derived : public Base { };\n",
         "Derived", true, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CerrCapture capture;
        Metaclass* metaobject = Translate(protocol + c.source, c.name);
        ASSERT_NE(nullptr, metaobject);
        std::vector<std::string> members;
        if (c.generatedInitialize)
            members.push_back(generatedInitialize);
        members.push_back(GeneratedMetaclassName(c.name));
        EXPECT_EQ(members, AppendedMembers(metaobject));
        const std::string creator = Creator();
        ASSERT_NE("", creator) << Appended()[0];
        const std::vector<std::string> appended = {
            Factory(creator, c.name), Registration(RegistrationObject(creator), c.name, creator, c.finalizer)};
        EXPECT_EQ(appended, Appended());
        EXPECT_EQ("", capture.Text());
        EXPECT_FALSE(Exists((std::string(c.name) + "-init.cc").c_str()));
    }
}

TEST_F(MetaclassTest, WithoutStaticInitializationOnlyTheFactoryIsAppended)
{
    config_.SetStaticInitialization(false);
    Metaclass* metaobject = Translate(protocol + "class Meta : public Class { };\n", "Meta");
    ASSERT_NE(nullptr, metaobject);
    EXPECT_EQ(std::vector<std::string>({Factory(Creator(), "Meta")}), Appended());
    EXPECT_EQ(std::vector<std::string>({generatedInitialize, GeneratedMetaclassName("Meta")}),
              AppendedMembers(metaobject));
}

// The classes named like the built-in metaclasses are translated as plain
// classes, whatever the configuration.
TEST_F(MetaclassTest, BuiltinMetaclassDefinitionsGetNothing)
{
    config_.SetMakeSharedLibrary(true);
    config_.SetExternalDriver(true);
    for (const char* name : {"Class", "Metaclass", "TemplateClass", "QuoteClass"}) {
        SCOPED_TRACE(name);
        CerrCapture capture;
        Metaclass* metaobject = Translate(std::string("class Ptree;\nclass ") + name +
                                              " {\npublic:\n    virtual void f();\n    void Finalize();\n"
                                              "    int Initialize;\n};\n",
                                          name);
        ASSERT_NE(nullptr, metaobject);
        EXPECT_EQ(nullptr, metaobject->GetAppendedCode());
        EXPECT_TRUE(Appended().empty());
        EXPECT_EQ("", capture.Text());
        EXPECT_FALSE(Exists((std::string(name) + "-init.cc").c_str()));
    }
}

// A plug-in's init file loads the metaclasses it derives from; the built-in
// ones (Class, whether qualified or not) are part of ksc and never loaded.
TEST_F(MetaclassTest, InitFileLoadsTheBaseMetaclassesFirst)
{
    config_.SetMakeSharedLibrary(true);
    config_.SetExternalDriver(true);
    const std::string prologue = "namespace Kestrum {\nextern void LoadMetaclass(char*);\n}\n";
    const struct {
        const char* what;
        std::string source;
        const char* name;
        const char* loads;
    } cases[] = {
        {"derived from Class", "class Meta : public Class {\npublic:\n    virtual void f();\n};\n", "Meta", ""},
        {"derived from a base metaclass",
         "class Base : public Class {\npublic:\n    virtual void f();\n};\n"
         "class Derived : public Base {\npublic:\n    virtual void g();\n};\n",
         "Derived", "  Kestrum::LoadMetaclass(const_cast<char*>(\"Base\"));\n"},
        {"derived from two metaclasses and qualified Class",
         "namespace Kestrum { class Class { }; }\nclass A : public Class { };\nclass B : public Class { };\n"
         "class Both : public A, public Kestrum::Class, private B {\npublic:\n    virtual void f();\n};\n",
         "Both",
         "  Kestrum::LoadMetaclass(const_cast<char*>(\"A\"));\n"
         "  Kestrum::LoadMetaclass(const_cast<char*>(\"B\"));\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CerrCapture capture;
        ASSERT_NE(nullptr, Translate(protocol + c.source, c.name));
        const std::string name = c.name;
        EXPECT_EQ(prologue + "extern \"C\" {char* kesx_init_" + name + "(){\n" + c.loads + "    return 0;\n}\n}\n",
                  ReadFile((name + "-init.cc").c_str()));
        EXPECT_EQ("#attn-external-driver compile-plugin-init " + name + "-init.cc " + name + "-init\n" +
                      "#attn-external-driver plugin-name " + name + "\n",
                  capture.Text());
        EXPECT_FALSE(Exists((name + "-init.so").c_str()));
    }
}

// A plug-in named after a derived metaclass sees its base through the
// base's header: the base is completed as in its own plug-in (the class must
// be the same in both) but neither registered nor given an init file, which
// would register it a second time and overwrite its plug-in's own files.
TEST_F(MetaclassTest, PlugInRegistersOnlyTheMetaclassItIsNamedAfter)
{
    config_.SetMakeSharedLibrary(true);
    config_.SetSharedLibraryName("Derived");
    config_.SetExternalDriver(true);
    const std::string source = protocol + "class Base : public Class {\npublic:\n    virtual void f();\n};\n"
                                          "class Derived : public Base {\npublic:\n    virtual void g();\n};\n";
    CerrCapture capture;
    Metaclass* base = Translate(source, "Base");
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(std::vector<std::string>({generatedInitialize, GeneratedMetaclassName("Base")}),
              AppendedMembers(base));
    EXPECT_TRUE(Appended().empty());
    EXPECT_FALSE(Exists("Base-init.cc"));
    EXPECT_EQ("", capture.Text());

    Metaclass* derived = Translate(source, "Derived");
    ASSERT_NE(nullptr, derived);
    const std::string creator = Creator();
    EXPECT_EQ(std::vector<std::string>({Factory(creator, "Derived"),
                                        Registration(RegistrationObject(creator), "Derived", creator, "0")}),
              Appended());
    EXPECT_TRUE(Exists("Derived-init.cc"));
}

// The registration entry point of a plug-in follows the out-of-line
// definition of the first virtual function the metaclass declares itself.
TEST_F(MetaclassTest, EntryPointFollowsTheFirstOwnOutOfLineVirtualFunction)
{
    config_.SetMakeSharedLibrary(true);
    config_.SetExternalDriver(true);
    CerrCapture capture;
    Metaclass* metaobject = Translate(protocol +
                                          "class Meta : public Class {\npublic:\n"
                                          "    virtual void Inlined() { }\n"
                                          "    void Plain();\n"
                                          "    virtual void First();\n"
                                          "    virtual void Second();\n"
                                          "    static Ptree* FinalizeClass();\n};\n"
                                          "void Meta::Plain() { }\n"
                                          "void Meta::Second() { }\n"
                                          "void Meta::First() { }\n",
                                      "Meta");
    ASSERT_NE(nullptr, metaobject);
    const std::string creator = Creator();
    std::vector<std::string> appended = {Factory(creator, "Meta"),
                                         Registration(RegistrationObject(creator), "Meta", creator,
                                                      "Meta::FinalizeClass")};
    EXPECT_EQ(appended, Appended());
    TranslateMemberFunction(metaobject, "Plain");
    TranslateMemberFunction(metaobject, "Second");
    EXPECT_EQ(appended, Appended());
    TranslateMemberFunction(metaobject, "First");
    appended.push_back(EntryPoint("Meta", creator, "Meta::FinalizeClass"));
    EXPECT_EQ(appended, Appended());
    EXPECT_EQ(std::string::npos, capture.Text().find("ksc"));
}

// Without a shared library, or with the entry point already written after
// the class, no member function definition adds one, not even one that the
// member list does not know.
TEST_F(MetaclassTest, NoEntryPointFromMemberFunctionsUnlessOneWasChosen)
{
    const std::string source = protocol +
                               "class Meta : public Class {\npublic:\n    virtual void First();\n};\n"
                               "void Meta::First() { }\n"
                               "void Meta::Unknown() { }\n";
    {
        SCOPED_TRACE("no shared library");
        Metaclass* metaobject = Translate(source, "Meta");
        ASSERT_NE(nullptr, metaobject);
        const std::vector<std::string> appended = Appended();
        TranslateMemberFunction(metaobject, "First");
        TranslateMemberFunction(metaobject, "Unknown");
        EXPECT_EQ(appended, Appended());
    }
    {
        SCOPED_TRACE("entry point after the class");
        config_.SetMakeSharedLibrary(true);
        config_.SetExternalDriver(true);
        CerrCapture capture;
        Metaclass* metaobject = Translate(protocol + "class Meta : public Class {\npublic:\n"
                                                     "    virtual void First() { }\n};\n"
                                                     "void Meta::Unknown() { }\n",
                                          "Meta");
        ASSERT_NE(nullptr, metaobject);
        const std::vector<std::string> appended = Appended();
        ASSERT_EQ(3u, appended.size());
        TranslateMemberFunction(metaobject, "Unknown");
        EXPECT_EQ(appended, Appended());
    }
}

// The messages of the failure table, each located at the class (or at the
// parameters of the function), in a fresh process so that the messages
// without an environment are located through this unit's parser.
TEST_F(MetaclassTest, FaultyDefinitionsAreReportedAndTranslationGoesOn)
{
    InFreshProcess([this] {
        CerrCapture capture;
        Metaclass* metaobject = Translate(protocol +
                                              "class Meta : public Class {\npublic:\n"
                                              "    bool Initialize();\n"
                                              "    Ptree* FinalizeClass();\n"
                                              "    void Finalize();\n};\n",
                                          "Meta");
        ASSERT_NE(nullptr, metaobject);
        EXPECT_EQ("unit.cc:3: Finalize() is obsolete.  Use FinalizeInstance() in Meta\n\n"
                  "unit.cc:3: Initialize() must be static in Meta\n\n"
                  "unit.cc:3: FinalizeClass() must be static in Meta\n\n",
                  capture.Text());
        EXPECT_EQ(std::vector<std::string>({GeneratedMetaclassName("Meta")}), AppendedMembers(metaobject));
        const std::string creator = Creator();
        EXPECT_EQ(std::vector<std::string>({Factory(creator, "Meta"),
                                            Registration(RegistrationObject(creator), "Meta", creator,
                                                         "Meta::FinalizeClass")}),
                  Appended());
    });
    InFreshProcess([this] {
        config_.SetMakeSharedLibrary(true);
        config_.SetExternalDriver(true);
        CerrCapture capture;
        Metaclass* metaobject = Translate(protocol + "class Meta : public Class {\npublic:\n"
                                                     "    virtual void Inlined() { }\n"
                                                     "    void NotVirtual();\n};\n"
                                                     "void Meta::NotVirtual() { }\n",
                                          "Meta");
        ASSERT_NE(nullptr, metaobject);
        const std::string creator = Creator();
        EXPECT_EQ(std::vector<std::string>({Factory(creator, "Meta"),
                                            Registration(RegistrationObject(creator), "Meta", creator, "0"),
                                            EntryPoint("Meta", creator, "0")}),
                  Appended());
        EXPECT_EQ("#attn-external-driver compile-plugin-init Meta-init.cc Meta-init\n"
                  "#attn-external-driver plugin-name Meta\n"
                  "unit.cc:3: a metaclass should include at least one not-inlined virtual function: Meta\n\n",
                  capture.Text());
    });
    InFreshProcess([this] {
        config_.SetMakeSharedLibrary(true);
        config_.SetExternalDriver(true);
        Metaclass* metaobject = Translate(protocol + "class Meta : public Class {\npublic:\n"
                                                     "    virtual void Chosen(int n);\n};\n"
                                                     "inline void Meta::Chosen(int n) { }\n",
                                          "Meta");
        ASSERT_NE(nullptr, metaobject);
        const std::vector<std::string> appended = Appended();
        CerrCapture capture;
        TranslateMemberFunction(metaobject, "Chosen");
        EXPECT_EQ("unit.cc:7: This member function should not be inlined: Chosen\n\n", capture.Text());
        EXPECT_EQ(appended, Appended());
    });
}

TEST_F(MetaclassTest, InitFileIsCompiledIntoALibraryUnlessAnOuterDriverDoesIt)
{
    config_.SetMakeSharedLibrary(true);
    config_.SetVerboseMode(true);
    CerrCapture capture;
    ASSERT_NE(nullptr, Translate(protocol + "class Meta : public Class {\npublic:\n    virtual void f();\n};\n",
                                 "Meta"));
    EXPECT_EQ("Produce Meta-init.cc ..\n[Compile...  g++ -fPIC -shared -o Meta-init.so Meta-init.cc]\n",
              capture.Text());
    EXPECT_TRUE(Exists("Meta-init.so"));
}

TEST_F(MetaclassTest, InitFileThatCannotBeCreatedEndsTheRun)
{
    config_.SetMakeSharedLibrary(true);
    config_.SetExternalDriver(true);
    ASSERT_EQ(0, mkdir("Meta-init.cc", 0700));
    EXPECT_EXIT(Translate(protocol + "class Meta : public Class { };\n", "Meta"), testing::ExitedWithCode(1),
                "^Meta-init.cc: Is a directory\n$");
}

// The generated code is the plug-in: the class written with the members
// added, the factory, the member function and the entry point after it
// compile against the protocol header into a library that ksc loads by name
// (after the library built from the init file) and then lists.
TEST_F(MetaclassTest, GeneratedPlugInIsLoadedByKsc)
{
    config_.SetMakeSharedLibrary(true);
    config_.SetStaticInitialization(false);
    const std::string head = "class Meta : public Class {\npublic:\n    virtual void TranslateClass(Environment* env);\n";
    const std::string definition = "void Meta::TranslateClass(Environment* env) { Class::TranslateClass(env); }\n";
    {
        CerrCapture capture;
        Metaclass* metaobject = Translate(protocol + head + "};\n" + definition, "Meta");
        ASSERT_NE(nullptr, metaobject);
        TranslateMemberFunction(metaobject, "TranslateClass");
    }
    const std::vector<std::string> appended = Appended();
    ASSERT_EQ(2u, appended.size());
    std::string members;
    for (const std::string& member : AppendedMembers(walker_->made["Meta"]))
        members += member;
    WriteFile("Meta.cc", "#include <kestrum/Kestrum.h>\nusing namespace Kestrum;\n" + head + members + "};\n"
              + appended[0] + definition + appended[1]);
    ASSERT_EQ(0, std::system("g++ -fPIC -shared -I" KSC_PUBLIC_INCLUDE_DIR " -o Meta.so Meta.cc 2> g++.err"))
        << ReadFile("g++.err");
    ASSERT_TRUE(Exists("Meta-init.so"));
    // The init library's descriptor is written with it; the metaclass
    // library, built here by hand, gets its own.
    EXPECT_EQ(Kestrum::LibtoolArchive("Meta-init"), ReadFile("Meta-init.la"));
    WriteFile("Meta.la", Kestrum::LibtoolArchive("Meta"));

    ASSERT_EQ(0, std::system(KSC_PATH " --private--libtool-plugins -S Meta -l 2> ksc.err")) << ReadFile("ksc.err");
    const std::string listed = ReadFile("ksc.err");
    const std::string::size_type list = listed.find("ksc: loaded metaclasses: ");
    ASSERT_NE(std::string::npos, list) << listed;
    const std::string names = " " + listed.substr(list + 25);
    EXPECT_NE(std::string::npos, names.find(" Meta ")) << listed;
    EXPECT_NE(std::string::npos, names.find(" Metaclass ")) << listed;
}

// A registered or empty name loads nothing; a name leaf is read for exactly
// its own characters; without plug-ins enabled nothing is ever opened.
TEST_F(MetaclassTest, LoadingSkipsRegisteredNamesAndReadsOnlyTheLeaf)
{
    config_.SetLibtoolPlugins(true);
    static char text[] = "Nope;Metaclass";
    Ptree* registered = new Leaf(text + 5, 9);
    Ptree* unknown = new Leaf(text, 4);
    {
        CerrCapture capture;
        Metaclass::Load(registered);
        const DynamicMopMetaclassLoader loader;
        for (const char* name : {"Metaclass", "", static_cast<const char*>(nullptr)})
            loader.LoadMetaclass(name);
        EXPECT_EQ("", capture.Text());
    }
    EXPECT_EXIT(Metaclass::Load(unknown), testing::ExitedWithCode(1), "^lt_dlopen\\(Nope-init\\.la\\) failed: ");
    config_.SetLibtoolPlugins(false);
    CerrCapture capture;
    Metaclass::Load(unknown);
    DynamicMopMetaclassLoader().LoadMetaclass("Nope");
    EXPECT_EQ("", capture.Text());
}
