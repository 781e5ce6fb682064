#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "LibtoolArchive.h"
#include "Sandbox.h"

using namespace TestKit;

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
    std::vector<std::string> library = {"-shared", "-fPIC", "-I", KSC_PUBLIC_INCLUDE_DIR, "-DMETACLASS=" + name,
                                        "-o", name + ".so", "plugin.cc"};
    if (failing)
        library.push_back("-DFAILING");
    r = box.Run("g++", library);
    ASSERT_EQ(0, r.status) << r.err;
    for (const std::string& library : {name + "-init", name})
        box.Write(library + ".la", Kestrum::LibtoolArchive(library));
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

namespace {

// ksc on the source of the metaclass Namer with the given options, in the
// C++98 dialect of the protocol headers.
Result TranslateNamer(Sandbox& box, const std::vector<std::string>& options)
{
    box.CopyFixture("namer-metaclass.cc", "Namer.cc");
    std::vector<std::string> args = options;
    args.insert(args.end(),
                {"-d-std=c++98", std::string("-I") + KSC_PUBLIC_INCLUDE_DIR, "--", "-std=c++98", "Namer.cc"});
    return box.Ksc(args);
}

}  // namespace

// The whole life of a metaclass: its source, translated by ksc with -m,
// becomes a plug-in (the library and the library of its init file) that a
// later run loads when a metaclass declaration names it, and the class
// declared with it is translated by it.
TEST(PluginE2E, MetaclassSourceBecomesAPlugInThatTranslatesClasses)
{
    Sandbox box;
    Result built = TranslateNamer(box, {"-mNamer", "--private--no-static-initialization"});
    ASSERT_EQ(0, built.status) << built.err;
    EXPECT_NE(std::string::npos, built.err.find("EXECUTING: g++ g++ -fPIC -shared -o Namer-init.so Namer-init.cc\n"))
        << built.err;
    for (const std::string library : {"Namer", "Namer-init"}) {
        ASSERT_TRUE(box.Exists(library + ".so")) << library;
        EXPECT_EQ(Kestrum::LibtoolArchive(library), box.Read(library + ".la"));
    }

    box.CopyFixture("named.cc", "named.cc");
    Result r = box.Ksc({"-v", "--private--libtool-plugins", "-d-std=c++98", "--", "-std=c++98", "named.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("\nLoad Namer-init.la.. Load Namer.la.. Initialize.. Done.\n")) << r.err;
    for (const std::string& line : r.registrations)
        EXPECT_EQ(std::string::npos, line.find("Namer")) << line;
    EXPECT_EQ(std::string::npos, r.err.find("[MetaclassRegistration(Namer)]")) << r.err;
    Result run = box.Run(box.Path("a.out"), {});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("Point\n", run.out);
}

// What the translation of a metaclass source leaves for an outer build
// driver: the registration object unless told otherwise, and with an outer
// driver the init file uncompiled, with the two lines that name it.
TEST(PluginE2E, MetaclassSourceForAnOuterBuildDriver)
{
    const struct {
        std::vector<std::string> options;
        bool registration;
        bool externalDriver;
    } cases[] = {
        {{"-E"}, true, false},
        {{"-E", "--private--no-static-initialization"}, false, false},
        {{"-E", "-mNamer", "--private--external-driver"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.back());
        Sandbox box;
        Result r = TranslateNamer(box, c.options);
        ASSERT_EQ(0, r.status) << r.err;
        const std::string translated = box.Read("Namer.ii");
        EXPECT_NE(std::string::npos, translated.find("static Class* _sym1_1(Ptree* def, Ptree* marg)\n{\n"
                                                     "    Class* c = new Namer;\n"));
        EXPECT_EQ(c.registration,
                  translated.find("MetaclassRegistration _sym2_2(\"Namer\", _sym1_1,\n    Namer::Initialize, 0);") !=
                      std::string::npos);
        const std::string attention = "#attn-external-driver compile-plugin-init Namer-init.cc Namer-init\n"
                                      "#attn-external-driver plugin-name Namer\n";
        EXPECT_EQ(c.externalDriver, r.err.find(attention) != std::string::npos) << r.err;
        EXPECT_EQ(c.externalDriver, box.Exists("Namer-init.cc"));
        EXPECT_FALSE(box.Exists("Namer-init.so"));
        EXPECT_EQ(std::string::npos, r.err.find("-shared"));
    }
}

// A faulty metaclass definition is reported at its line and translated all
// the same; the run succeeds, since none of the reports is fatal.
TEST(PluginE2E, FaultyMetaclassDefinitionIsReportedAtItsLine)
{
    Sandbox box;
    box.Write("Bad.cc", "class Environment; class Ptree;\n"
                        "class Class { public: virtual ~Class(); };\n"
                        "\n"
                        "class Bad : public Class {\n"
                        "public:\n"
                        "    bool Initialize();\n"
                        "    void Finalize();\n"
                        "    virtual void f() { }\n"
                        "};\n");
    Result r = box.Ksc({"-E", "-mBad", "--private--external-driver", "Bad.cc"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("EXECUTING: g++ g++ -D__kestrum -E -o <tmp>/Bad.ksc -x c++ Bad.cc\n"
              "Bad.cc:4: Finalize() is obsolete.  Use FinalizeInstance() in Bad\n\n"
              "Bad.cc:4: Initialize() must be static in Bad\n\n"
              "#attn-external-driver compile-plugin-init Bad-init.cc Bad-init\n"
              "#attn-external-driver plugin-name Bad\n"
              "Bad.cc:4: a metaclass should include at least one not-inlined virtual function: Bad\n\n",
              r.err);
    const std::string translated = box.Read("Bad.ii");
    EXPECT_NE(std::string::npos, translated.find("void kesx_register_Bad()")) << translated;
    EXPECT_EQ(std::string::npos, translated.find("static bool Initialize() { return 1; }")) << translated;
}

namespace {

// Copies the example plug-in CallTracer and its program counter.cc into the
// sandbox.
void CopyExamplePlugin(Sandbox& box)
{
    for (const char* file : {"CallTracer.h", "CallTracer.cc", "counter.cc"}) {
        Result r = box.Run("cp", {std::string(KSC_EXAMPLE_PLUGINS) + "/" + file, box.Path(file)});
        ASSERT_EQ(0, r.status) << r.err;
    }
}

// ksc -m<name> on a metaclass source in the sandbox, against the protocol
// headers, as the guide builds plug-ins (or with other options).
void BuildWithKsc(Sandbox& box, const std::string& name, const std::string& source,
                  const std::vector<std::string>& options = {"--private--no-static-initialization"})
{
    std::vector<std::string> args = options;
    args.insert(args.begin(), "-m" + name);
    args.insert(args.end(), {"-d-std=c++98", std::string("-I") + KSC_PUBLIC_INCLUDE_DIR, "--", "-std=c++98", source});
    Result r = box.Ksc(args);
    ASSERT_EQ(0, r.status) << r.err;
    for (const std::string& library : {name, name + "-init"}) {
        EXPECT_TRUE(box.Exists(library + ".so")) << library;
        EXPECT_EQ(Kestrum::LibtoolArchive(library), box.Read(library + ".la")) << library;
    }
}

const char* const tracedCounter = "call Counter::Add\n"
                                  "call Counter::Twice\n"
                                  "call Counter::Add\n"
                                  "call Counter::Add\n"
                                  "call Counter::Count\n"
                                  "count 5\n";

}  // namespace

// The example plug-in, built by ksc alone (it writes the library
// descriptors too), is loaded by the metaclass declaration of the program or
// beforehand with -S, and traces every call of a member function of the
// class it translates, also calls by name inside member functions.
TEST(PluginE2E, ExamplePlugInBuiltByKscTracesMemberCalls)
{
    Sandbox box;
    CopyExamplePlugin(box);
    BuildWithKsc(box, "CallTracer", "CallTracer.cc");
    const struct {
        std::vector<std::string> load;
        const char* loadLine;  // the verbose loading line, after the registrations
    } cases[] = {
        {{"-v", "--private--libtool-plugins"}, "ksc: translating `<tmp>/counter.ksc' into `<tmp>/counter.ii'\n\n"
                                               "Load CallTracer-init.la.. Load CallTracer.la.. Initialize.. Done.\n"},
        {{"-v", "--private--libtool-plugins", "-SCallTracer"},
         "Load CallTracer-init.la.. Load CallTracer.la.. Initialize.. Done.\n[Preprocess... "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load.back());
        box.Run("rm", {"-f", box.Path("a.out")});
        std::vector<std::string> args = c.load;
        args.insert(args.end(), {"-d-std=c++98", "--", "-std=c++98", "counter.cc"});
        Result r = box.Ksc(args);
        ASSERT_EQ(0, r.status) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.loadLine)) << r.err;
        Result run = box.Run(box.Path("a.out"), {});
        EXPECT_EQ(0, run.status);
        EXPECT_EQ(tracedCounter, run.out);
    }
}

// Without plug-ins enabled the declaration loads nothing: the class is
// reported and left as written, its calls untraced.
TEST(PluginE2E, DeclaredPlugInIsNotLoadedWithoutLibtoolPlugins)
{
    Sandbox box;
    CopyExamplePlugin(box);
    BuildWithKsc(box, "CallTracer", "CallTracer.cc");
    Result r = box.Ksc({"-d-std=c++98", "--", "-std=c++98", "counter.cc"});
    EXPECT_NE(std::string::npos, r.err.find("counter.cc:7: the metaclass is not loaded: CallTracer\n")) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("Load ")) << r.err;
    Result run = box.Run(box.Path("a.out"), {});
    EXPECT_EQ("count 5\n", run.out);
}

// -l lists a plug-in loaded with -S among the registered metaclasses.
TEST(PluginE2E, ListsALoadedPlugIn)
{
    Sandbox box;
    CopyExamplePlugin(box);
    BuildWithKsc(box, "CallTracer", "CallTracer.cc");
    std::set<std::string> expected = Listed(box.Ksc({"-l"}));
    expected.insert("CallTracer");
    Result r = box.Ksc({"-l", "-SCallTracer", "--private--libtool-plugins"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(expected, Listed(r));
}

// A plug-in metaclass derived from another plug-in: its init library loads
// the base first, and the derived library, which refers to the base's
// virtual table and member functions, resolves them in the base's library.
TEST(PluginE2E, DerivedPlugInLoadsItsBasePlugInFirst)
{
    Sandbox box;
    CopyExamplePlugin(box);
    box.CopyFixture("named-tracer.cc", "named-tracer.cc");
    box.CopyFixture("named-counter.cc", "named-counter.cc");
    BuildWithKsc(box, "CallTracer", "CallTracer.cc");
    BuildWithKsc(box, "NamedTracer", "named-tracer.cc");
    EXPECT_NE(std::string::npos,
              box.Read("NamedTracer-init.cc").find("  Kestrum::LoadMetaclass(const_cast<char*>(\"CallTracer\"));\n"));

    Result r = box.Ksc({"-v", "--private--libtool-plugins", "-d-std=c++98", "--", "-std=c++98", "named-counter.cc"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("Load NamedTracer-init.la.. Load CallTracer-init.la.. "
                                            "Load CallTracer.la.. Initialize.. Done.\n"
                                            "Load NamedTracer.la.. Initialize.. Done.\n"))
        << r.err;
    Result run = box.Run(box.Path("a.out"), {});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(0u, run.out.find("call Counter::Add\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\nNamedTracer 3\n")) << run.out;
}

namespace {

// How often text occurs in where.
int Occurrences(const std::string& where, const std::string& text)
{
    int count = 0;
    for (std::string::size_type at = where.find(text); at != std::string::npos; at = where.find(text, at + 1))
        ++count;
    return count;
}

}  // namespace

// Plug-ins built by ksc -m with its default options, whose initializers
// register keywords: each library registers its metaclass both from its
// static registration object and from its entry point, and the derived one
// sees its base through the base's header. Every metaclass is registered,
// and its initializer run, once; the keywords then make classes instances
// of the plug-ins.
TEST(PluginE2E, KeywordPlugInsBuiltWithDefaultsRegisterOnce)
{
    Sandbox box;
    box.CopyFixture("stamper-metaclass.h", "Stamper.h");
    box.CopyFixture("stamper-metaclass.cc", "Stamper.cc");
    box.CopyFixture("loud-stamper-metaclass.cc", "LoudStamper.cc");
    BuildWithKsc(box, "Stamper", "Stamper.cc", {});
    // The derived plug-in's build leaves the base's init file alone.
    box.Run("rm", {box.Path("Stamper-init.cc")});
    BuildWithKsc(box, "LoudStamper", "LoudStamper.cc", {});
    EXPECT_FALSE(box.Exists("Stamper-init.cc"));

    box.Write("point.cc", "#include <cstdio>\n"
                          "stamped class Point { public: int x; };\n"
                          "int main() { std::printf(\"%s\\n\", Point::Stamp()); return 0; }\n");
    box.Write("alarm.cc", "#include <cstdio>\n"
                          "stamped class Point { public: int x; };\n"
                          "loud class Alarm { public: int level; };\n"
                          "int main() { std::printf(\"%s\\n%s\\n\", Point::Stamp(), Alarm::Stamp()); return 0; }\n");
    const struct {
        const char* plugin;
        const char* program;
        std::vector<std::string> registered;
        const char* output;
    } cases[] = {
        {"Stamper", "point.cc", {"Stamper"}, "Point by Stamper\n"},
        {"LoudStamper", "alarm.cc", {"Stamper", "LoudStamper"}, "Point by Stamper\nAlarm by LoudStamper\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        box.Run("rm", {"-f", box.Path("a.out")});
        Result r = box.Ksc({"--private--libtool-plugins", std::string("-S") + c.plugin, "-d-std=c++98", "--",
                            "-std=c++98", c.program});
        ASSERT_EQ(0, r.status) << r.err;
        std::string err;
        for (const std::string& line : r.registrations)
            err += line + "\n";
        err += r.err;
        EXPECT_EQ(std::string::npos, err.find("already used")) << err;
        for (const std::string& name : c.registered) {
            EXPECT_EQ(1, Occurrences(err, "[MetaclassRegistration(" + name + ")]\n")) << err;
            EXPECT_EQ(1, Occurrences(err, "," + name + "]\n")) << err;
        }
        Result run = box.Run(box.Path("a.out"), {});
        EXPECT_EQ(0, run.status);
        EXPECT_EQ(c.output, run.out);
    }
}
