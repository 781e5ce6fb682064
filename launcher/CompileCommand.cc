/*
 * Sorts g++ arguments into preprocessor options, compiler options, dependency options and inputs,
 * and tells whether the launcher can translate the command. The constructor walks the arguments
 * once: TakeOption classifies an option through OptionTable and hands most of them to Route, while
 * TakeInput stores C++ sources and counts other inputs. The accessors work from that state. Source
 * and the default file names read the first source, so they need a command that has one, which
 * Translatable guarantees.
 */
#include "CompileCommand.h"

namespace KscLaunch {

namespace {

// The comparison is case-sensitive: ".C" counts as C++ and ".c" does not.
const char* const cxxExtensions[] = {".cc", ".cp", ".cxx", ".cpp", ".CPP", ".c++", ".C"};

std::string Extension(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type dot = path.rfind('.');
    // A dot before the last slash belongs to a directory, so "a.d/file" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return path.substr(dot);
}

// The name without its directory and its last extension.
std::string Stem(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The path with its last extension replaced by suffix, as g++ names a
// dependency file after the object.
std::string ReplaceExtension(const std::string& path, const std::string& suffix)
{
    const std::string ext = Extension(path);
    return path.substr(0, path.size() - ext.size()) + suffix;
}

}  // namespace

CompileCommand::CompileCommand(const std::vector<std::string>& args) { Sort(args); }

void CompileCommand::Sort(const std::vector<std::string>& args)
{
    for (std::vector<std::string>::size_type i = 0; i < args.size(); ++i) {
        // A lone "-" has size 1 and is taken as an input, not an option.
        if (args[i].size() > 1 && args[i][0] == '-')
            TakeOption(args, i);
        else
            TakeInput(args[i]);
    }
}

// Takes the option at i and, when its value is the next argument, moves i onto that value so that
// Sort does not take it for an input. "-Idir" has name length 2 and gives the value "dir" and one
// word; "-I" followed by "dir" gives the same value and two words. With no argument left, the
// value stays empty.
void CompileCommand::TakeOption(const std::vector<std::string>& args, std::vector<std::string>::size_type& i)
{
    const std::string& arg = args[i];
    const OptionInfo info = OptionTable::Lookup(arg);
    std::vector<std::string> words(1, arg);
    std::string value;
    if (info.takesValue) {
        if (arg.size() > info.nameLength)
            value = arg.substr(info.nameLength);
        else if (i + 1 < args.size())
            words.push_back(value = args[++i]);
    }
    switch (info.kind) {
    case OptionKind::Output:
        // Returning before Route keeps -o out of every option list; a later -o replaces an earlier
        // one.
        output_ = value;
        return;
    case OptionKind::Language:
        // TakeInput consults language_ as each input arrives, so -x affects only the inputs after
        // it, and "-x none" goes back to judging by extension.
        language_ = value == "none" ? "" : value;
        return;
    case OptionKind::CompileOnly:
        compileOnly_ = true;
        // Once seen, -S stays in force even if -c follows. Both options still reach compile_
        // through Route.
        assemble_ = assemble_ || arg == "-S";
        break;
    case OptionKind::Preprocessed:
        preprocessed_ = true;
        break;
    case OptionKind::Dependency:
        makeDepend_ = makeDepend_ || arg == "-MD" || arg == "-MMD";
        userDepend_ = userDepend_ || arg == "-MMD";
        // Comparing three characters covers the separate and the joined form, "-MT x" and "-MTx".
        explicitTarget_ = explicitTarget_ || arg.compare(0, 3, "-MT") == 0 || arg.compare(0, 3, "-MQ") == 0;
        break;
    default:
        break;
    }
    Route(info.kind, words);
}

// Dependency options go to their own list only, Preprocess to preprocess_, Shared to both
// preprocess_ and compile_, and all other kinds that get here, Link included, to compile_. The
// words of one option are inserted together, so a separate value stays behind its name.
void CompileCommand::Route(OptionKind kind, const std::vector<std::string>& words)
{
    if (kind == OptionKind::Dependency) {
        dependency_.insert(dependency_.end(), words.begin(), words.end());
        return;
    }
    if (kind == OptionKind::Preprocess || kind == OptionKind::Shared)
        preprocess_.insert(preprocess_.end(), words.begin(), words.end());
    if (kind != OptionKind::Preprocess)
        compile_.insert(compile_.end(), words.begin(), words.end());
}

void CompileCommand::TakeInput(const std::string& arg)
{
    if (IsCxxInput(arg))
        sources_.push_back(arg);
    else
        ++otherInputs_;
}

bool CompileCommand::IsCxxInput(const std::string& arg) const
{
    // Standard input is refused even under "-x c++"; it then counts as another input, which makes
    // Translatable false.
    if (arg == "-")
        return false;
    if (!language_.empty())
        return language_ == "c++";
    const std::string ext = Extension(arg);
    for (const char* cxx : cxxExtensions)
        if (ext == cxx)
            return true;
    return false;
}

bool CompileCommand::Translatable() const
{
    return compileOnly_ && !preprocessed_ && sources_.size() == 1 && otherInputs_ == 0;
}

std::string CompileCommand::Refusal() const
{
    // Past this test the command is compile-only and has a source, so it failed Translatable
    // either through a second source or through another input, as in "-c a.cc b.c".
    if (Translatable() || sources_.empty() || !compileOnly_ || preprocessed_)
        return "";
    if (sources_.size() > 1)
        return "several C++ sources in one compile command";
    return "C++ sources compiled together with other inputs";
}

std::string CompileCommand::Output() const
{
    if (!output_.empty())
        return output_;
    // Stem drops the directory, so "src/a.cc" gives "a.o" in the current directory.
    return Stem(Source()) + (assemble_ ? ".s" : ".o");
}

// Accepts "-MF file" and "-MFfile". Without either, the name follows -o, "out/a.o" giving
// "out/a.d", or else the source, "src/a.cc" giving "a.d".
std::string CompileCommand::DependencyFile() const
{
    for (std::vector<std::string>::size_type i = 0; i < dependency_.size(); ++i) {
        const std::string& option = dependency_[i];
        if (option == "-MF" && i + 1 < dependency_.size())
            return dependency_[i + 1];
        if (option.compare(0, 3, "-MF") == 0 && option.size() > 3)
            return option.substr(3);
    }
    return output_.empty() ? Stem(Source()) + ".d" : ReplaceExtension(output_, ".d");
}

std::vector<std::string> CompileCommand::DependencyOptions() const
{
    // Options such as -MF or -MP alone do not ask for a dependency file here; -MD or -MMD must be
    // present.
    if (!makeDepend_)
        return {};
    std::vector<std::string> options{userDepend_ ? "-MMD" : "-MD", "-MF", DependencyFile()};
    for (std::vector<std::string>::size_type i = 0; i < dependency_.size(); ++i) {
        const std::string& option = dependency_[i];
        // These were already put at the front in explicit form, so the given ones are left out; a
        // separate -MF also skips the value behind it.
        if (option == "-MD" || option == "-MMD" || option.compare(0, 3, "-MF") == 0) {
            i += option == "-MF" ? 1 : 0;
            continue;
        }
        options.push_back(option);
    }
    // Names the object from Output() as the make target unless the command chose one; -MQ also
    // quotes characters that are special to make.
    if (!explicitTarget_) {
        options.push_back("-MQ");
        options.push_back(Output());
    }
    return options;
}

}  // namespace KscLaunch
