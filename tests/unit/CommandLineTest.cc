/*
 * Runs ParseCommandLine on argument vectors and compares the KestrumConfiguration it fills with
 * what each vector should give. A case states only its changes from the defaults; both sides are
 * turned into one text, so a setting changed by accident shows up too. Refused vectors must end in
 * an exception, which either carries the unknown option or follows a message on the error stream.
 * The -M options go to a store shared by the whole process instead of the configuration, so what
 * one parse records is still there in the next. The last tests cover the string, iterator and
 * dialect helpers on their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CerrCapture.h"
#include "Class.h"
#include "KestrumConfiguration.h"
#include "parser/CerrErrorLog.h"
#include "parser/ErrorLog.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// A writable argument vector, as main receives it. Never freed: the -M store
// keeps pointers into it.
class Args {
public:
    // Builds the layout main gets: the program name at index 0, the arguments from index 1, and a
    // null pointer at the end.
    Args(std::initializer_list<const char*> args)
    {
        Add("ksc");
        for (const char* arg : args)
            Add(arg);
        argv_.push_back(nullptr);
    }
    // The closing null is in the vector but not in the count: Args{} holds two entries and reports
    // 1.
    int argc() const { return static_cast<int>(argv_.size()) - 1; }
    char** argv() { return argv_.data(); }

private:
    // String literals may not be written to, and the parser cuts an -M option at its '=' in place,
    // so each argument is copied to the heap with room for the terminating zero.
    void Add(const char* text) { argv_.push_back(strcpy(new char[strlen(text) + 1], text)); }
    std::vector<char*> argv_;
};

// The iterator comes by value, so running it to the end leaves the caller's own iterator where it
// was.
std::vector<std::string> Strings(MetacompilerConfiguration::Iterator it)
{
    std::vector<std::string> all;
    for (; !it.AtEnd(); it.Advance())
        all.push_back(it.Get());
    return all;
}

std::string Join(const std::vector<std::string>& items)
{
    std::string text = "[";
    // The text is longer than 1 once something follows the bracket, and from then on a space goes
    // in front: A and B give [A B], no items give [].
    for (const std::string& item : items)
        text += (text.size() > 1 ? " " : "") + item;
    return text + "]";
}

// Every setting of a configuration, so that a case can state the ones it
// expects to differ from the defaults and have all others checked too.
struct Settings {
    // These initial values are the expected defaults. DefaultsWithoutArguments compares them with
    // a configuration parsed from no arguments, so a changed default has to be changed here as
    // well.
    bool verbose = false, libtool = false, preprocess = true, twice = false, executable = true;
    bool sharedLibrary = false, extensions = true, wchar = false, staticInit = true, compile = true;
    bool show = false, externalDriver = false, translate = true, version = false, help = false;
    bool printMetaclasses = false;
    int objects = 0;
    std::string source, library, output;
    std::vector<std::string> cc, cpp, metaclasses;

    // A new setting needs a field, a line here and a place in Describe; if one is left out, the
    // comparison does not notice that setting.
    static Settings Of(const KestrumConfiguration& c)
    {
        Settings s;
        s.verbose = c.VerboseMode();
        s.libtool = c.LibtoolPlugins();
        s.preprocess = c.DoPreprocess();
        s.twice = c.PreprocessTwice();
        s.executable = c.MakeExecutable();
        s.sharedLibrary = c.MakeSharedLibrary();
        s.extensions = c.RecognizeKscExtensions();
        s.wchar = c.WcharSupport();
        s.staticInit = c.StaticInitialization();
        s.compile = c.DoCompile();
        s.show = c.ShowProgram();
        s.externalDriver = c.ExternalDriver();
        s.translate = c.DoTranslate();
        s.version = c.ShowVersion();
        s.help = c.ShowHelp();
        s.printMetaclasses = c.PrintMetaclasses();
        s.objects = c.NumOfObjectFiles();
        s.source = c.SourceFileName();
        s.library = c.SharedLibraryName();
        s.output = c.OutputFileName();
        // Compiler options and metaclasses are handed out as iterators and have to be collected,
        // while the preprocessor options are already a vector.
        s.cc = Strings(c.CcOptions());
        s.cpp = c.CppOptions();
        s.metaclasses = Strings(c.Metaclasses());
        return s;
    }

    // Puts all fields into one string, so that a single EXPECT_EQ compares them together and a
    // failure prints both sides in full. Flags appear as 0 or 1.
    std::string Describe() const
    {
        std::ostringstream os;
        os << "verbose=" << verbose << " libtool=" << libtool << " preprocess=" << preprocess
           << " twice=" << twice << " executable=" << executable << " sharedLibrary=" << sharedLibrary
           << " extensions=" << extensions << " wchar=" << wchar << " staticInit=" << staticInit
           << " compile=" << compile << " show=" << show << " externalDriver=" << externalDriver
           << " translate=" << translate << " version=" << version << " help=" << help
           << " printMetaclasses=" << printMetaclasses
           << "\nobjects=" << objects << " source=" << source << " library=" << library << " output=" << output
           << "\ncc=" << Join(cc) << " cpp=" << Join(cpp) << " metaclasses=" << Join(metaclasses);
        return os.str();
    }
};

struct Case {
    // The list only refers to the literals written in the table, so a case must be used while its
    // table still exists.
    std::initializer_list<const char*> args;
    // Called with a Settings holding the defaults; it sets what the arguments should change and
    // leaves the rest alone.
    std::function<void(Settings&)> expect;  // changes from the defaults
};

// Gives the command line as it would be typed, so that a failure inside a loop names its case.
std::string Describe(std::initializer_list<const char*> args)
{
    std::string text = "ksc";
    for (const char* arg : args)
        text += std::string(" ") + arg;
    return text;
}

}  // namespace

TEST(CommandLine, DefaultsWithoutArguments)
{
    CerrErrorLog log;
    KestrumConfiguration config(log);
    // The configuration refers to the log it was given and makes no copy, so the log is declared
    // first and outlives it.
    EXPECT_EQ(&log, &config.ErrorLog());
    EXPECT_EQ("g++", config.CompilerCommand());
    EXPECT_EQ("g++", config.PreprocessorCommand());
    EXPECT_EQ("g++", config.LinkerCommand());
    Args args{};
    // Only the program name is passed, with an argc of 1, so nothing may differ from the defaults.
    ParseCommandLine(args.argc(), args.argv(), config);
    EXPECT_EQ(Settings().Describe(), Settings::Of(config).Describe());
}

// The table also fixes how values are attached. -S takes the rest of its own argument or, if that
// is empty, the next one whatever it looks like, so -S -v names a metaclass -v. -m takes only the
// rest of its own argument, and the last one wins: -mA followed by -m leaves the library name
// empty. -d passes on what follows it, so -dM adds M. -V and --help end the parse, so a later
// unknown option or second source file raises no error.
TEST(CommandLine, ArgumentVectorsGiveTheirConfiguration)
{
    // Position decides where a plain argument goes. One without a source suffix counts as an
    // object file and joins the compiler options before the source file, the preprocessor options
    // after it: bar.o foo.cc fills cc, foo.cc bar.o fills cpp. Arguments behind -- follow the same
    // rule, even those that look like options, so -- -O2 foo.cc counts one object and still finds
    // its source. -D and -I go to the preprocessor on either side. Suffixes are case-sensitive and
    // the last one counts: a.C is a source, foo.CC and a.cc.o are not.
    const Case cases[] = {
        {{"-p", "foo.cc"}, [](Settings& s) { s.translate = false; s.compile = false; s.source = "foo.cc"; }},
        {{"foo.cc", "-p"}, [](Settings& s) { s.translate = false; s.compile = false; s.source = "foo.cc"; }},
        {{"-E", "foo.cc"}, [](Settings& s) { s.compile = false; s.source = "foo.cc"; }},
        {{"-C", "foo.cc"}, [](Settings& s) { s.cpp = {"-C"}; s.twice = true; s.source = "foo.cc"; }},
        {{"-P"}, [](Settings& s) { s.twice = true; }},
        {{"-dM", "foo.cc"}, [](Settings& s) { s.cpp = {"M"}; s.source = "foo.cc"; }},
        {{"-S", "Meta", "foo.cc"}, [](Settings& s) { s.metaclasses = {"Meta"}; s.source = "foo.cc"; }},
        {{"-SMeta", "foo.cc"}, [](Settings& s) { s.metaclasses = {"Meta"}; s.source = "foo.cc"; }},
        {{"-SA", "-S", "B", "-SC"}, [](Settings& s) { s.metaclasses = {"A", "B", "C"}; }},
        {{"-S", "-v"}, [](Settings& s) { s.metaclasses = {"-v"}; }},
        {{"foo.cc", "bar.o"}, [](Settings& s) { s.source = "foo.cc"; s.objects = 1; s.cpp = {"bar.o"}; }},
        {{"bar.o", "foo.cc"}, [](Settings& s) { s.source = "foo.cc"; s.objects = 1; s.cc = {"bar.o"}; }},
        {{"foo.CC", "dir.old/file", "noext"},
         [](Settings& s) { s.objects = 3; s.cc = {"foo.CC", "dir.old/file", "noext"}; }},
        {{"a.C"}, [](Settings& s) { s.source = "a.C"; }},
        {{"a.c"}, [](Settings& s) { s.source = "a.c"; }},
        {{"a.mc"}, [](Settings& s) { s.source = "a.mc"; }},
        {{"a.cxx"}, [](Settings& s) { s.source = "a.cxx"; }},
        {{"a.cpp"}, [](Settings& s) { s.source = "a.cpp"; }},
        {{"a.ii"}, [](Settings& s) { s.source = "a.ii"; }},
        {{"a.i"}, [](Settings& s) { s.source = "a.i"; }},
        {{"dir/a.ksc"}, [](Settings& s) { s.source = "dir/a.ksc"; }},
        {{"a.cc.o"}, [](Settings& s) { s.objects = 1; s.cc = {"a.cc.o"}; }},
        {{"--", "-O2", "foo.cc"}, [](Settings& s) { s.cc = {"-O2"}; s.objects = 1; s.source = "foo.cc"; }},
        {{"foo.cc", "--", "-O2"}, [](Settings& s) { s.cpp = {"-O2"}; s.objects = 1; s.source = "foo.cc"; }},
        {{"--", "-x", "-V", "--"}, [](Settings& s) { s.cc = {"-x", "-V", "--"}; s.objects = 3; }},
        {{"-p", "--", "x.o"}, [](Settings& s) { s.translate = false; s.compile = false; s.cc = {"x.o"}; s.objects = 1; }},
        {{"-m", "foo.mc"}, [](Settings& s) { s.sharedLibrary = true; s.source = "foo.mc"; }},
        {{"-mBar", "foo.mc"}, [](Settings& s) { s.sharedLibrary = true; s.library = "Bar"; s.source = "foo.mc"; }},
        {{"-mA", "-mB"}, [](Settings& s) { s.sharedLibrary = true; s.library = "B"; }},
        {{"-mA", "-m"}, [](Settings& s) { s.sharedLibrary = true; s.library = ""; }},
        {{"-g", "-g"}, [](Settings& s) { s.cc = {"-g", "-g"}; }},
        {{"-n", "-c", "-l", "-s", "-v", "-w", "--regular-c++"},
         [](Settings& s) {
             // Seven options change seven flags, and none of them is passed on to the compiler or
             // the preprocessor.
             s.preprocess = false; s.executable = false; s.printMetaclasses = true; s.show = true;
             s.verbose = true; s.wchar = true; s.extensions = false;
         }},
        {{"-v", "-v"}, [](Settings& s) { s.verbose = true; }},
        {{"--private--external-driver", "--private--libtool-plugins", "--private--no-static-initialization"},
         [](Settings& s) { s.externalDriver = true; s.libtool = true; s.staticInit = false; }},
        {{"--private--output", "out.ii"}, [](Settings& s) { s.output = "out.ii"; }},
        {{"--private--output", "-v"}, [](Settings& s) { s.output = "-v"; }},
        {{"-DX", "-DY=1", "-Iinc", "-I", "-D"}, [](Settings& s) { s.cpp = {"-DX", "-DY=1", "-Iinc", "-I", "-D"}; }},
        {{"-Iinc", "foo.cc", "bar.o", "-DX"},
         [](Settings& s) { s.cpp = {"-Iinc", "bar.o", "-DX"}; s.source = "foo.cc"; s.objects = 1; }},
        {{"-V", "-x", "a.cc", "b.cc"}, [](Settings& s) { s.version = true; }},
        {{"-p", "-V"}, [](Settings& s) { s.translate = false; s.version = true; }},
        // --help, like -V, ends the command line.
        {{"--help", "-x", "a.cc", "b.cc"}, [](Settings& s) { s.help = true; }},
        {{"-v", "--help", "-V"}, [](Settings& s) { s.verbose = true; s.help = true; }},
        {{"-V", "--help"}, [](Settings& s) { s.version = true; }},
        // One dialect, given once: the side that names none gets the other's.
        {{"-d-std=c++98", "foo.cc"},
         [](Settings& s) { s.cpp = {"-std=c++98"}; s.cc = {"-std=c++98"}; s.source = "foo.cc"; }},
        {{"--", "-std=c++98", "foo.cc"},
         [](Settings& s) { s.cc = {"-std=c++98"}; s.cpp = {"-std=c++98"}; s.objects = 1; s.source = "foo.cc"; }},
        {{"foo.cc", "--", "-std=gnu++14"},
         [](Settings& s) { s.cpp = {"-std=gnu++14"}; s.cc = {"-std=gnu++14"}; s.objects = 1; s.source = "foo.cc"; }},
        {{"-d-std=c++98", "--", "-std=c++98", "foo.cc"},
         [](Settings& s) { s.cpp = {"-std=c++98"}; s.cc = {"-std=c++98"}; s.objects = 1; s.source = "foo.cc"; }},
        {{"-d-std=c++03", "--", "-std=c++98", "foo.cc"},
         [](Settings& s) { s.cpp = {"-std=c++03"}; s.cc = {"-std=c++98"}; s.objects = 1; s.source = "foo.cc"; }},
        {{"-d-std=c++11", "-d-std=c++17", "--", "-std=c++17", "foo.cc"},
         [](Settings& s) {
             // Both preprocessor options are kept in order, but only the last one sets the
             // dialect. It is c++17, the same as the compiler's, so there is no conflict and
             // nothing is copied to the other side.
             s.cpp = {"-std=c++11", "-std=c++17"}; s.cc = {"-std=c++17"}; s.objects = 1; s.source = "foo.cc";
         }},
        {{"-d-ansi", "foo.cc"}, [](Settings& s) { s.cpp = {"-ansi"}; s.cc = {"-ansi"}; s.source = "foo.cc"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        CerrErrorLog log;
        // Each case gets a new configuration, since options add to the lists and a shared one
        // would carry them into the next case.
        KestrumConfiguration config(log);
        Args args(c.args);
        ParseCommandLine(args.argc(), args.argv(), config);
        Settings expected;
        // The expected side starts from the defaults, and the case then applies its own changes.
        c.expect(expected);
        EXPECT_EQ(expected.Describe(), Settings::Of(config).Describe());
    }
}

TEST(CommandLine, UnknownOptionsThrowWithTheArgumentAsTyped)
{
    // Options without a value must match in full, so -vv and -gdwarf are unknown although -v and
    // -g exist, and -d alone is unknown because nothing follows it. The parse runs from left to
    // right and stops at the first unknown option: -x -V reports -x, while -V -x in the table
    // above is accepted.
    const struct {
        std::initializer_list<const char*> args;
        const char* name;
    } cases[] = {
        {{"-x"}, "-x"},         {{"-d"}, "-d"},         {{"-"}, "-"},
        {{"-gdwarf"}, "-gdwarf"}, {{"-Ex"}, "-Ex"},     {{"-vv"}, "-vv"},
        {{"--foo"}, "--foo"},   {{"-x", "-V"}, "-x"},   {{"foo.cc", "-c", "-q"}, "-q"},
        {{"--regular-c"}, "--regular-c"}, {{"--private--output=x"}, "--private--output=x"},
        {{"--helpme"}, "--helpme"}, {{"-help"}, "-help"}, {{"-x", "--help"}, "-x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        CerrErrorLog log;
        KestrumConfiguration config(log);
        Args args(c.args);
        try {
            ParseCommandLine(args.argc(), args.argv(), config);
            // Reached only if the parse returned normally; without it a vector that is wrongly
            // accepted would pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const UnknownCliOptionException& e) {
            EXPECT_EQ(c.name, e.GetName());
        }
    }
}

TEST(CommandLine, FatalMistakesAreWrittenThenThrown)
{
    // Dialects are compared by meaning, not by spelling: -ansi stands for c++98 and so clashes
    // with -std=c++11, while c++17 and gnu++17 count as different. The message quotes the options
    // as they were given. Two source files are refused even when another option stands between
    // them.
    const struct {
        std::initializer_list<const char*> args;
        const char* message;
    } cases[] = {
        {{"a.cc", "b.cc"}, "ksc: multiple source files not allowed\n\n"},
        {{"a.cc", "-v", "dir/b.ii"}, "ksc: multiple source files not allowed\n\n"},
        {{"--private--output"}, "ksc: missing argument to `--output'\n\n"},
        {{"a.cc", "-S"}, "ksc: missing argument to `-S'\n\n"},
        {{"-d-std=c++98", "--", "-std=c++17", "a.cc"},
         "ksc: conflicting dialects: `-std=c++98' for the preprocessor, `-std=c++17' for the compiler\n\n"},
        {{"--", "-std=gnu++17", "a.cc", "-std=c++17"},  // -std after the source is the preprocessor's
         "ksc: conflicting dialects: `-std=c++17' for the preprocessor, `-std=gnu++17' for the compiler\n\n"},
        {{"-d-ansi", "--", "-std=c++11", "a.cc"},
         "ksc: conflicting dialects: `-ansi' for the preprocessor, `-std=c++11' for the compiler\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        // The capture has to be in place before the parse, because the message is written before
        // the exception leaves ParseCommandLine.
        CerrCapture capture;
        CerrErrorLog log;
        KestrumConfiguration config(log);
        Args args(c.args);
        EXPECT_THROW(ParseCommandLine(args.argc(), args.argv(), config), FatalErrorException);
        EXPECT_EQ(c.message, capture.Text());
    }
}

// The -M store is process-wide and never emptied, so one test covers it
// from its first option to the refused ninth.
TEST(CommandLine, MetaobjectOptionsAreSplitInPlaceAndEightFit)
{
    CerrErrorLog log;
    KestrumConfiguration config(log);
    // A bare -M records nothing; the others make five pairs.
    Args args{"-Mdebug", "-Mlevel=3", "-M", "-Mpath=a=b", "-Mempty=", "-Mlevel=4", "foo.cc"};
    ParseCommandLine(args.argc(), args.argv(), config);
    EXPECT_EQ("foo.cc", config.SourceFileName());

    // The first pair recorded for a key wins: level gives 3 although level=4 follows. A value runs
    // from the first '=' to the end, so path gives a=b. Keys match in full and by case, so lev and
    // Level are not found, and the bare -M left no empty key behind.
    const struct {
        const char* key;
        bool found;
        const char* value;  // null for a key given without '='
    } lookups[] = {
        {"debug", true, nullptr}, {"level", true, "3"},      {"path", true, "a=b"},
        {"empty", true, ""},      {"Level", false, nullptr}, {"", false, nullptr},
        {"lev", false, nullptr},
    };
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.key);
        // Reset for each key, so that a value left from the lookup before cannot pass for this
        // one.
        char* value = nullptr;
        EXPECT_EQ(l.found, Class::LookupCmdLineOption(l.key, value));
        // The form without a value argument must agree with the other on whether the key is there.
        EXPECT_EQ(l.found, Class::LookupCmdLineOption(l.key));
        if (l.found) {
            // A key without '=' yields a null value, a key with nothing behind its '=' an empty
            // string; debug and empty show the two.
            if (l.value == nullptr)
                EXPECT_EQ(nullptr, value);
            else
                EXPECT_STREQ(l.value, value);
        }
    }
    // The key and value point into the argument vector, cut at the '='.
    char* value = nullptr;
    ASSERT_TRUE(Class::LookupCmdLineOption("level", value));
    // Index 2 is -Mlevel=3, behind ksc and -Mdebug. The prefix -M takes 2 characters, level 5 and
    // the '=' 1, so the value starts at offset 8. The '=' at offset 7 is now a terminating zero,
    // which is why the argument reads -Mlevel.
    EXPECT_EQ(args.argv()[2] + 8, value);
    EXPECT_STREQ("-Mlevel", args.argv()[2]);

    // Five pairs are stored already, and these add three to make eight; the bare -M again takes no
    // place.
    Args eight{"-M6", "-M", "-M7", "-M8=x"};
    ParseCommandLine(eight.argc(), eight.argv(), config);
    ASSERT_TRUE(Class::LookupCmdLineOption("8", value));
    EXPECT_STREQ("x", value);

    CerrCapture capture;
    // The store is full, so one more key is fatal, even with a new configuration or a new argument
    // vector.
    Args ninth{"-M9"};
    EXPECT_THROW(ParseCommandLine(ninth.argc(), ninth.argv(), config), FatalErrorException);
    EXPECT_EQ("ksc: too many `-M' options\n\n", capture.Text());
    // The refused key was not stored in place of an older one.
    EXPECT_FALSE(Class::LookupCmdLineOption("9"));
    // On a full store the recording function itself only returns false; the message and the
    // exception come from the command line parser.
    EXPECT_FALSE(Class::RecordCmdLineOption(eight.argv()[1], nullptr));
}

TEST(CommandLine, StringHelpers)
{
    const struct {
        const char *a, *b;
        // The order of the arguments matters for strpref, which asks whether a begins b: -d begins
        // -dM, but not the other way round. The empty string begins any string, and case counts in
        // both functions.
        bool equal, prefix;  // streq(a, b), strpref(a, b)
    } cases[] = {
        {"-d", "-d", true, true},    {"-d", "-dM", false, true}, {"-dM", "-d", false, false},
        {"", "", true, true},        {"", "x", false, true},     {"-S", "-s", false, false},
        {"abc", "abd", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(c.equal, streq(c.a, c.b));
        EXPECT_EQ(c.prefix, strpref(c.a, c.b));
    }
}

TEST(CommandLine, IteratorCopiesAdvanceIndependently)
{
    CerrErrorLog log;
    KestrumConfiguration config(log);
    config.AddMetaclass("A");
    config.AddMetaclass("B");
    config.AddMetaclass("C");
    MetacompilerConfiguration::Iterator first = config.Metaclasses();
    first.Advance();
    // The copy starts at B, where first stands, and from here on each moves alone: advancing the
    // copy to C leaves first at B.
    MetacompilerConfiguration::Iterator copy = first;
    copy.Advance();
    EXPECT_EQ("B", first.Get());
    EXPECT_EQ("C", copy.Get());
    copy.Advance();
    EXPECT_TRUE(copy.AtEnd());
    EXPECT_FALSE(first.AtEnd());
    // Assignment takes over the position too, so first jumps from B to the end.
    first = copy;
    EXPECT_TRUE(first.AtEnd());
    // An iterator over an empty list is at its end from the start, so AtEnd has to be asked before
    // the first Get.
    EXPECT_TRUE(config.CcOptions().AtEnd());
}

TEST(CommandLine, AppendersAndSetters)
{
    CerrErrorLog log;
    KestrumConfiguration config(log);
    config.AddCppOption("-DX");
    // Despite its name this appends to the preprocessor options, behind -DX, and not to the list
    // that AddCcOption fills.
    config.AddCc2Option("y.o");
    config.AddCcOption("-O2");
    // Only a count is kept; the name of an object file has to be added to an option list
    // separately.
    config.AddObjectFile();
    config.AddObjectFile();
    // The three commands are separate settings: each starts as g++ and is replaced without
    // touching the others.
    config.SetCompilerCommand("clang++");
    config.SetPreprocessorCommand("cpp");
    config.SetLinkerCommand("ld");
    EXPECT_EQ((std::vector<std::string>{"-DX", "y.o"}), config.CppOptions());
    EXPECT_EQ((std::vector<std::string>{"-O2"}), Strings(config.CcOptions()));
    EXPECT_EQ(2, config.NumOfObjectFiles());
    EXPECT_EQ("clang++", config.CompilerCommand());
    EXPECT_EQ("cpp", config.PreprocessorCommand());
    EXPECT_EQ("ld", config.LinkerCommand());
}

TEST(CommandLine, DialectOptionsAndTheirNames)
{
    // An empty string means that no dialect was named. Only -ansi or an argument that begins with
    // -std= or --std= counts, so -stdlib=libc++ and a macro whose value contains -std= are passed
    // over. Of several, the last one is returned as written.
    EXPECT_EQ("", DialectOption({}));
    EXPECT_EQ("", DialectOption({"-O2", "-stdlib=libc++", "-DX=-std=c++98"}));
    EXPECT_EQ("-std=c++11", DialectOption({"-std=c++98", "-O2", "-std=c++11"}));
    EXPECT_EQ("--std=c++14", DialectOption({"--std=c++14"}));
    EXPECT_EQ("-ansi", DialectOption({"-std=c++17", "-ansi"}));
    // Spellings of one dialect share a name, which lets the parser accept c++03 on one side and
    // c++98 on the other. Working names turn into the final ones, c++0x into c++11, and the gnu
    // variants stay apart from the plain ones.
    const struct {
        const char *option, *name;
    } names[] = {
        {"-std=c++98", "c++98"}, {"-std=c++03", "c++98"},   {"-ansi", "c++98"},       {"-std=gnu++03", "gnu++98"},
        {"-std=c++0x", "c++11"}, {"-std=gnu++0x", "gnu++11"}, {"--std=c++1y", "c++14"}, {"-std=c++1z", "c++17"},
        {"-std=gnu++1z", "gnu++17"}, {"-std=c++2a", "c++20"}, {"-std=c++17", "c++17"},  {"-std=gnu++17", "gnu++17"},
    };
    for (const auto& n : names)
        EXPECT_EQ(n.name, DialectName(n.option)) << n.option;
}
