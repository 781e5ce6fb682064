/*
 * Turns the argument vector of ksc into the settings of one run. ParseCommandLine walks the
 * arguments with a cursor; the first matching rule of a table changes the configuration, and what
 * no rule takes becomes the source file or an entry in one of two argument lists. The source file
 * divides those lists: arguments before it go to one, arguments after it to the other, which
 * CppOptions also returns. Once the walk is over, settings that depend on each other are
 * reconciled, because that needs the complete lists.
 */
#include "KestrumConfiguration.h"

#include <cstring>

#include "Class.h"
#include "CliErrorMsg.h"
#include "GenericMsg.h"
#include "parser/ErrorLog.h"

namespace Kestrum {

std::string KestrumConfiguration::IteratorImpl::Get() const { return *iter_; }

// Get and Advance act on iter_ unchecked, so callers must see false here before using either.
bool KestrumConfiguration::IteratorImpl::AtEnd() const { return iter_ == end_; }

void KestrumConfiguration::IteratorImpl::Advance() { ++iter_; }

MetacompilerConfiguration::IteratorIface* KestrumConfiguration::IteratorImpl::Clone() const
{
    // The copy starts at the current position and then advances independently of this one.
    return new IteratorImpl(iter_, end_);
}

// The defaults describe a full run: preprocess once, translate, compile and make an executable,
// with g++ as all three tools.
KestrumConfiguration::KestrumConfiguration(Kestrum::ErrorLog& log)
    : errorLog_(log),
      verboseMode_(false),
      libtoolPlugins_(false),
      doPreprocess_(true),
      preprocessTwice_(false),
      makeExecutable_(true),
      makeSharedLibrary_(false),
      recognizeKscExtensions_(true),
      wcharSupport_(false),
      staticInitialization_(true),
      doCompile_(true),
      showProgram_(false),
      externalDriver_(false),
      doTranslate_(true),
      showVersion_(false),
      showHelp_(false),
      printMetaclasses_(false),
      numOfObjectFiles_(0),
      compilerCommand_("g++"),
      preprocessorCommand_("g++"),
      linkerCommand_("g++")
{
}

MetacompilerConfiguration::Iterator KestrumConfiguration::CcOptions() const
{
    // The iterators point into the live vector, so adding a compiler option during a walk can
    // invalidate them.
    return Iterator(new IteratorImpl(ccOptions_.begin(), ccOptions_.end()));
}

MetacompilerConfiguration::Iterator KestrumConfiguration::Metaclasses() const
{
    return Iterator(new IteratorImpl(metaclasses_.begin(), metaclasses_.end()));
}

void KestrumConfiguration::RecordCmdOption(char* text)
{
    // A bare -M leaves nothing to record.
    if (*text == '\0')
        return;
    // Only the first '=' splits: "a=b=c" becomes key "a" and value "b=c", while "a" alone gives a
    // null value.
    char* value = std::strchr(text, '=');
    if (value != nullptr)
        *value++ = '\0';
    if (!Class::RecordCmdLineOption(text, value))
        errorLog_.Report(CliErrorMsg("too many `-M' options"));
}

bool streq(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool strpref(const char* prefix, const char* text)
{
    // Comparing just the length of prefix lets a text equal to it match; a shorter text differs at
    // its terminator.
    return std::strncmp(prefix, text, std::strlen(prefix)) == 0;
}

namespace {

bool HasSourceExtension(const std::string& arg)
{
    static const char* const extensions[] = {".cc", ".C", ".c", ".mc", ".cxx", ".cpp", ".ii", ".i", ".ksc"};
    // A leading dash rules an argument out, so "-x.cc" after "--" is not taken for the source
    // file.
    if (arg.empty() || arg[0] == '-')
        return false;
    std::string::size_type dot = arg.rfind('.');
    if (dot == std::string::npos)
        return false;
    // The extension runs from the last dot and is compared with case: "a.b.cc" gives ".cc" and
    // matches, "a.CC" does not.
    const std::string extension = arg.substr(dot);
    for (const char* known : extensions)
        if (extension == known)
            return true;
    return false;
}

// Where option processing goes after one argument.
enum class Outcome { Next, EndOfOptions, Stop };

// The argument vector with the position of the option being processed.
struct ArgCursor {
    int argc;
    char** argv;
    // Shared by the main loop and TakeValue, so a value consumed by an option is not processed
    // again as an argument.
    int index;
    KestrumConfiguration& config;

    // Consumes and returns the argument after the current option; a missing
    // one is a fatal command-line error.
    const char* TakeValue(const char* optionName)
    {
        if (index + 1 >= argc) {
            config.ErrorLog().Report(
                CliErrorMsg(std::string("missing argument to `") + optionName + "'"));
            // A fatal report does not return; never read past the vector.
            throw FatalErrorException();
        }
        // For "-S Foo a.cc" the index moves from 1 to 2 here, and the loop's own step then goes to
        // 3, the source file.
        return argv[++index];
    }
};

enum class Match { Equals, BeginsWith, BeginsWithAndLonger };

// One row of the option table. The apply functions capture nothing, so they convert to plain
// function pointers and reach the configuration through the cursor.
struct OptionRule {
    Match match;
    const char* text;
    // rest is the argument after the matched text.
    Outcome (*apply)(ArgCursor& cursor, char* rest);
};

bool Matches(const OptionRule& rule, const char* arg)
{
    switch (rule.match) {
    case Match::Equals:
        return streq(rule.text, arg);
    case Match::BeginsWith:
        return strpref(rule.text, arg);
    case Match::BeginsWithAndLonger:
        // A bare "-d" fails this test and falls through to the last rule, which throws for an
        // unknown option.
        return strpref(rule.text, arg) && std::strlen(arg) > std::strlen(rule.text);
    }
    return false;
}

// The options of ksc; the first rule that matches an argument decides.
const OptionRule optionRules[] = {
    {Match::Equals, "--", [](ArgCursor&, char*) { return Outcome::EndOfOptions; }},
    {Match::Equals, "--private--external-driver",
     [](ArgCursor& c, char*) { c.config.SetExternalDriver(true); return Outcome::Next; }},
    {Match::Equals, "--private--libtool-plugins",
     [](ArgCursor& c, char*) { c.config.SetLibtoolPlugins(true); return Outcome::Next; }},
    {Match::Equals, "--private--no-static-initialization",
     [](ArgCursor& c, char*) { c.config.SetStaticInitialization(false); return Outcome::Next; }},
    {Match::Equals, "-E", [](ArgCursor& c, char*) { c.config.SetDoCompile(false); return Outcome::Next; }},
    {Match::Equals, "--private--output",
     [](ArgCursor& c, char*) { c.config.SetOutputFileName(c.TakeValue("--output")); return Outcome::Next; }},
    {Match::Equals, "-g", [](ArgCursor& c, char*) { c.config.AddCcOption("-g"); return Outcome::Next; }},
    {Match::Equals, "-n", [](ArgCursor& c, char*) { c.config.SetDoPreprocess(false); return Outcome::Next; }},
    {Match::BeginsWith, "-m",
     [](ArgCursor& c, char* rest) {
         // The rest of the argument is the library's name: "-mfoo.so" gives "foo.so".
         c.config.SetMakeSharedLibrary(true);
         c.config.SetSharedLibraryName(rest);
         return Outcome::Next;
     }},
    {Match::Equals, "-P", [](ArgCursor& c, char*) { c.config.SetPreprocessTwice(true); return Outcome::Next; }},
    {Match::Equals, "-p", [](ArgCursor& c, char*) { c.config.SetDoTranslate(false); return Outcome::Next; }},
    {Match::Equals, "-C",
     [](ArgCursor& c, char*) {
         c.config.AddCppOption("-C");
         c.config.SetPreprocessTwice(true);
         return Outcome::Next;
     }},
    {Match::Equals, "-c", [](ArgCursor& c, char*) { c.config.SetMakeExecutable(false); return Outcome::Next; }},
    {Match::Equals, "-l", [](ArgCursor& c, char*) { c.config.SetPrintMetaclasses(true); return Outcome::Next; }},
    {Match::BeginsWith, "-S",
     [](ArgCursor& c, char* rest) {
         // The name may be joined or separate, "-SFoo" or "-S Foo"; the next argument is consumed
         // only when nothing follows the letter.
         c.config.AddMetaclass(*rest != '\0' ? rest : c.TakeValue("-S"));
         return Outcome::Next;
     }},
    {Match::Equals, "-s", [](ArgCursor& c, char*) { c.config.SetShowProgram(true); return Outcome::Next; }},
    {Match::Equals, "-v", [](ArgCursor& c, char*) { c.config.SetVerboseMode(true); return Outcome::Next; }},
    {Match::Equals, "-V", [](ArgCursor& c, char*) { c.config.SetShowVersion(true); return Outcome::Stop; }},
    {Match::Equals, "--help", [](ArgCursor& c, char*) { c.config.SetShowHelp(true); return Outcome::Stop; }},
    {Match::Equals, "--regular-c++",
     [](ArgCursor& c, char*) { c.config.SetRecognizeKscExtensions(false); return Outcome::Next; }},
    {Match::BeginsWith, "-D",
     [](ArgCursor& c, char*) { c.config.AddCppOption(c.argv[c.index]); return Outcome::Next; }},
    {Match::BeginsWith, "-I",
     [](ArgCursor& c, char*) { c.config.AddCppOption(c.argv[c.index]); return Outcome::Next; }},
    {Match::BeginsWithAndLonger, "-d",
     [](ArgCursor& c, char* rest) { c.config.AddCppOption(rest); return Outcome::Next; }},
    {Match::BeginsWith, "-M",
     [](ArgCursor& c, char* rest) { c.config.RecordCmdOption(rest); return Outcome::Next; }},
    {Match::Equals, "-w", [](ArgCursor& c, char*) { c.config.SetWcharSupport(true); return Outcome::Next; }},
    {Match::BeginsWith, "-",
     [](ArgCursor& c, char*) -> Outcome { throw UnknownCliOptionException(c.argv[c.index]); }},
};

Outcome ProcessArgument(ArgCursor& cursor)
{
    char* arg = cursor.argv[cursor.index];
    // Table order matters: the last rule matches anything starting with a dash, so a new option
    // must be placed above it.
    for (const OptionRule& rule : optionRules)
        if (Matches(rule, arg))
            return rule.apply(cursor, arg + std::strlen(rule.text));
    // Only arguments without a leading dash get here; dashed ones meant for the compiler have to
    // follow "--".
    ParseCcOptions(arg, cursor.config);
    return Outcome::Next;
}

}  // namespace

void ParseCommandLine(int argc, char** argv, KestrumConfiguration& config)
{
    // Starts at 1 because argv[0] is the program's name.
    ArgCursor cursor = {argc, argv, 1, config};
    for (; cursor.index < argc; ++cursor.index) {
        Outcome outcome = ProcessArgument(cursor);
        // Leaves the remaining arguments unread and skips the closing steps below, so a dialect
        // conflict is not reported with -V or --help.
        if (outcome == Outcome::Stop)
            return;
        if (outcome == Outcome::EndOfOptions) {
            // After "--" the option table is bypassed: "-g" here is passed on as written, not
            // interpreted.
            for (++cursor.index; cursor.index < argc; ++cursor.index)
                ParseCcOptions(argv[cursor.index], config);
            break;
        }
    }
    // Done after the loop so that the position of -p among the options makes no difference.
    if (!config.DoTranslate())
        config.SetDoCompile(false);
    UnifyDialects(config);
}

std::string DialectOption(const std::vector<std::string>& args)
{
    std::string option;
    // There is no early exit, so a later dialect option replaces an earlier one, as it does for
    // g++.
    for (const std::string& arg : args)
        if (arg.compare(0, 5, "-std=") == 0 || arg.compare(0, 6, "--std=") == 0 || arg == "-ansi")
            option = arg;
    return option;
}

std::string DialectName(const std::string& option)
{
    // This option has no '=' to cut at, so it is handled before the name is extracted.
    if (option == "-ansi")
        return "c++98";
    std::string name = option.substr(option.find('=') + 1);
    static const char* const synonyms[][2] = {
        {"c++03", "c++98"}, {"c++0x", "c++11"}, {"c++1y", "c++14"}, {"c++1z", "c++17"},
        {"c++2a", "c++20"}, {"c++2b", "c++23"}, {"c++2c", "c++26"},
    };
    for (const auto& synonym : synonyms) {
        if (name == synonym[0])
            return synonym[1];
        // Skipping the leading 'c' turns the pair "c++1y", "c++14" into "gnu++1y", "gnu++14", so
        // one table serves both families. GNU names stay distinct from the plain ones.
        if (name == std::string("gnu") + (synonym[0] + 1))
            return std::string("gnu") + (synonym[1] + 1);
    }
    return name;
}

void UnifyDialects(KestrumConfiguration& config)
{
    std::vector<std::string> ccOptions;
    for (MetacompilerConfiguration::Iterator it = config.CcOptions(); !it.AtEnd(); it.Advance())
        ccOptions.push_back(it.Get());
    const std::string compiler = DialectOption(ccOptions);
    const std::string preprocessor = DialectOption(config.CppOptions());
    // When neither side names a dialect, no branch applies and the tools keep their defaults.
    if (compiler.empty() && !preprocessor.empty()) {
        config.AddCcOption(preprocessor);
    } else if (preprocessor.empty() && !compiler.empty()) {
        config.AddCppOption(compiler);
    } else if (!compiler.empty() && DialectName(compiler) != DialectName(preprocessor)) {
        config.ErrorLog().Report(CliErrorMsg("conflicting dialects: `" + preprocessor + "' for the preprocessor, `" +
                                             compiler + "' for the compiler"));
        throw FatalErrorException();  // not reached: a fatal report does not return
    }
}

void ParseCcOptions(const std::string& arg, KestrumConfiguration& config)
{
    if (HasSourceExtension(arg)) {
        // The name doubles as the marker that a source was seen; a second source file is fatal.
        if (config.SourceFileName().empty())
            config.SetSourceFileName(arg);
        else
            config.ErrorLog().Report(
                GenericMsg(Msg::Fatal, SourceLocation(), "multiple source files not allowed"));
        return;
    }
    config.AddObjectFile();
    // With "-- -O2 a.cc -lm", -O2 goes to the compiler's first list and -lm, coming after the
    // source, to the list shared with the preprocessor.
    if (config.SourceFileName().empty())
        config.AddCcOption(arg);
    else
        config.AddCc2Option(arg);
}

}
