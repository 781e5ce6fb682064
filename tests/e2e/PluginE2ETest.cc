#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "LibtoolArchive.h"
#include "Sandbox.h"

using e2e::Result;
using e2e::Sandbox;

namespace {

// Builds <name>.so and <name>-init.so from the plug-in fixtures, with the
// libtool archives that describe them; a failing plug-in's initializer
// returns false.
void BuildPlugin(Sandbox& box, const std::string& name, const std::string& base = "", bool failing = false)
{
    box.CopyFixture("plugin.cc", "plugin.cc");
    box.CopyFixture("plugin-init.cc", "plugin-init.cc");
    std::vector<std::string> init = {"-shared", "-fPIC", "-DMETACLASS=" + name, "-o", name + "-init.so",
                                     "plugin-init.cc"};
    if (!base.empty())
        init.push_back("-DBASE=" + base);
    Result r = box.Run("g++", init);
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<std::string> library = {"-shared", "-fPIC", "-I", KSC_INCLUDE_DIR, "-DMETACLASS=" + name,
                                        "-o", name + ".so", "plugin.cc"};
    if (failing)
        library.push_back("-DFAILING");
    r = box.Run("g++", library);
    ASSERT_EQ(0, r.status) << r.err;
    for (const std::string& library : {name + "-init", name})
        box.Write(library + ".la", LibtoolArchive(library));
}

// The names listed by -l.
std::set<std::string> Listed(const Result& r)
{
    const std::string prefix = "ksc: loaded metaclasses: ";
    const std::string::size_type at = r.err.find(prefix);
    EXPECT_NE(std::string::npos, at) << r.err;
    std::set<std::string> names;
    if (at == std::string::npos)
        return names;
    std::istringstream list(r.err.substr(at + prefix.size(), r.err.find('\n', at) - at - prefix.size()));
    for (std::string name; list >> name;)
        names.insert(name);
    return names;
}

}  // namespace

// The list is the metaclass of metaclasses and every metaclass compiled into
// ksc (each announced by its registration line), once each, in character
// order, each name followed by a space; nothing else is written or run.
TEST(PluginE2E, ListsTheRegisteredMetaclasses)
{
    Sandbox box;
    Result r = box.Ksc({"-l", "a.cc"});
    EXPECT_EQ(0, r.status);
    std::set<std::string> names = {"Metaclass"};
    const std::string prefix = "[MetaclassRegistration(";
    for (const std::string& line : r.registrations)
        names.insert(line.substr(prefix.size(), line.size() - prefix.size() - 2));
    std::string expected = "ksc: loaded metaclasses: ";
    for (const std::string& name : names)
        expected += name + " ";
    EXPECT_EQ(expected + "\n\n", r.err);
    EXPECT_EQ("", r.out);
    EXPECT_TRUE(box.Files().empty());
}

TEST(PluginE2E, VerboseLoadOpensInitThenMetaclassLibrary)
{
    Sandbox box;
    BuildPlugin(box, "Meta");
    const std::set<std::string> builtIn = Listed(box.Ksc({"-l"}));
    Result r = box.Ksc({"-v", "--private--libtool-plugins", "-S", "Meta", "-l"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(0u, r.err.find("Load Meta-init.la.. [init Meta] Load Meta.la.. Initialize.. [initialize Meta] Done.\n"
                             "ksc: loaded metaclasses: "))
        << r.err;
    std::set<std::string> expected = builtIn;
    expected.insert("Meta");
    EXPECT_EQ(expected, Listed(r));
}

TEST(PluginE2E, BaseMetaclassIsLoadedByTheInitLibrary)
{
    Sandbox box;
    BuildPlugin(box, "Base");
    BuildPlugin(box, "Derived", "Base");
    Result r = box.Ksc({"--private--libtool-plugins", "-SDerived", "-S", "Base", "-l"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(0u, r.err.find("[init Derived] [init Base] [initialize Base] [initialize Derived] ksc: loaded"))
        << r.err;
    EXPECT_EQ(1u, Listed(r).count("Base"));
    EXPECT_EQ(1u, Listed(r).count("Derived"));
}

TEST(PluginE2E, WithoutLibtoolPluginsNothingIsLoaded)
{
    Sandbox box;
    BuildPlugin(box, "Meta");
    Result r = box.Ksc({"-v", "-S", "Meta", "-l"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(0u, r.err.find("ksc: loaded metaclasses: ")) << r.err;
    EXPECT_EQ(0u, Listed(r).count("Meta"));
}

TEST(PluginE2E, MissingPluginEndsWithStatusOne)
{
    const struct {
        std::vector<std::string> args;
        const char* err;  // beginning of standard error
    } cases[] = {
        {{"--private--libtool-plugins", "-S", "Nope", "-l"}, "lt_dlopen(Nope-init.la) failed: "},
        {{"--private--libtool-plugins", "-S", "Nope", "-E", "a.cc"}, "lt_dlopen(Nope-init.la) failed: "},
        {{"--private--libtool-plugins", "-S", "Nosym", "-l"}, "lt_dlsym() failed (non metaclass?): "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        Sandbox box;
        BuildPlugin(box, "Meta");
        box.Write("Nosym-init.la", box.Read("Meta-init.la"));
        const auto before = box.Files();
        Result r = box.Ksc(c.args);
        EXPECT_EQ(1, r.status);
        EXPECT_EQ(0u, r.err.find(c.err)) << r.err;
        EXPECT_EQ('\n', r.err.back());
        EXPECT_EQ(before, box.Files());
    }
}

// A plug-in whose initializer fails ends the run before any stage starts,
// as a fatal error does.
TEST(PluginE2E, FailingInitializerOfAPlugInIsFatal)
{
    Sandbox box;
    BuildPlugin(box, "Broken", "", true);
    box.Write("a.cc", "int a;\n");
    Result r = box.Ksc({"--private--libtool-plugins", "-S", "Broken", "-E", "a.cc"});
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("[init Broken] [initialize Broken] ksc: MOP error: in Initialize(), the initialization process "
              "failed.\n\nfatal error\n",
              r.err);
    EXPECT_FALSE(box.Exists("a.ksc"));
    EXPECT_FALSE(box.Exists("a.ii"));
}
