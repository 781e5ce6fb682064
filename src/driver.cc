#include "driver.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "DynamicMopMetaclassLoader.h"
#include "GenericMsg.h"
#include "InfoMsg.h"
#include "LibtoolArchive.h"
#include "MetacompilerConfiguration.h"
#include "TheMetaclassRegistry.h"
#include "driverfiles.h"
#include "parser/ErrorLog.h"
#include "parser/ProgramFromStdin.h"

namespace Kestrum {

const char* const compilerName = "g++";

void ReportFatal(const MetacompilerConfiguration& config, const std::string& text)
{
    config.ErrorLog().Report(GenericMsg(Msg::Fatal, SourceLocation(), text));
}

namespace {

// MakeTempFilename as a string.
std::string TempFilename(const char* path, const char* suffix)
{
    char* name = MakeTempFilename(path, suffix);
    std::string file(name);
    delete[] name;
    return file;
}

// The library that -m<name> asks for: <name>.so in the current directory.
std::string SharedLibraryFile(const MetacompilerConfiguration& config)
{
    return TempFilename(config.SharedLibraryName().c_str(), ".so");
}

// After a step that built the library of -m<name>: <name>.la beside it.
void DescribeSharedLibrary(const MetacompilerConfiguration& config)
{
    WriteLibtoolArchive(TempFilename(config.SharedLibraryName().c_str(), ""), config);
}

// The file that the compiler makes with args from input (empty for a link):
// the value of the last -o, else <stem>.o with -c, else a.out.
std::string CompilerOutput(const std::vector<std::string>& args, const std::string& input)
{
    std::string output;
    bool compileOnly = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            output = args[++i];
        else if (args[i].compare(0, 2, "-o") == 0 && args[i].size() > 2)
            output = args[i].substr(2);
        else if (args[i] == "-c")
            compileOnly = true;
    }
    if (!output.empty())
        return output;
    return compileOnly && !input.empty() ? TempFilename(input.c_str(), ".o") : "a.out";
}

// Refuses a compile or link step whose output would replace an input.
void CheckCompilerOutput(const std::vector<std::string>& args, const std::string& input,
                         const MetacompilerConfiguration& config)
{
    CheckNotAnInput(CompilerOutput(args, input), InputsOf(&config), config.ErrorLog());
}

void AppendAll(std::vector<std::string>& args, MetacompilerConfiguration::Iterator it)
{
    for (; !it.AtEnd(); it.Advance())
        args.push_back(it.Get());
}

// Waits for the child; a failed command ends ksc with status 1 (exit
// removes the run's intermediate files).
void WaitForChild(pid_t child)
{
    int status;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            Temporaries::SetChild(0);
            perror("cannot wait for a compiler");
            std::exit(1);
        }
    Temporaries::SetChild(0);
    if (status != 0)
        std::exit(1);
}

// Forks; the child runs exec, the parent waits for it. Buffered output is
// flushed first so that the child does not write it a second time.
template <typename Exec>
void RunChild(Exec exec)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // While the child is started the signals that end a run wait, so that
    // the handler always knows the child to stop before it cleans up.
    Temporaries::BlockSignals(true);
    pid_t child = fork();
    if (child < 0) {
        Temporaries::BlockSignals(false);
        perror("cannot invoke a compiler");
        std::exit(1);
    }
    if (child == 0) {
        Temporaries::ResetSignalsInChild();
        Temporaries::BlockSignals(false);
        exec();
        _exit(127);  // not reached: exec does not return
    }
    Temporaries::SetChild(child);
    Temporaries::BlockSignals(false);
    WaitForChild(child);
}

// The verbose echo of a building step, then the command in a child process.
void RunStep(const char* stepName, std::vector<std::string>& args, const MetacompilerConfiguration& config)
{
    if (config.VerboseMode()) {
        std::cerr << '[' << stepName << "... ";
        ShowCommandLine(args);
        std::cerr << "]\n";
    }
    RunChild([&args] { ExecVp(args[0], args); });
}

// The translation of program on the standard output, after what std::cout
// holds (the trees of -s). It is made whole first, so that a fatal error in
// the finalisation code writes none of it, then written through a checked
// buffer: a failed write is fatal, "cannot write `standard output' (reason)".
void WriteStandardOutput(Program& program, const MetacompilerConfiguration& config)
{
    std::ostringstream translation;
    WriteTranslation(program, translation, "stdout");
    std::cout.flush();
    if (!std::cout)
        ReportFatal(config, "cannot write `standard output'" + SystemReason(errno));
    DescriptorBuffer buffer(STDOUT_FILENO);
    const std::string text = translation.str();
    buffer.sputn(text.data(), static_cast<std::streamsize>(text.size()));
    if (!buffer.Flush())
        ReportFatal(config, "cannot write `standard output'" + SystemReason(buffer.Error()));
}

// Filter mode. The output is checked against the inputs (the standard
// input among them) first, and opened only when the whole input has been
// read and translated; every write to it is checked. Standard output is
// named "standard output" in the messages.
void ProcessStdinInto(const MetacompilerConfiguration& config)
{
    const RunInputs inputs = InputsOf(&config);
    const std::string output = config.OutputFileName();
    if (output.empty()) {
        const std::string replaced = inputs.FindDescriptor(1);
        if (!replaced.empty())
            ReportFatal(config, ReplacedInputMessage("standard output", replaced));
    } else {
        CheckNotAnInput(output, inputs, config.ErrorLog());
    }
    ProgramFromStdin program;
    TranslateStdin(program, config);
    if (output.empty()) {
        WriteStandardOutput(program, config);
        return;
    }
    OutputFile file(output);
    if (!file.Open())
        ReportFatal(config, "cannot open `" + output + "' for writing");
    WriteTranslation(program, file.Stream(), "stdout");
    if (!file.Commit())
        ReportFatal(config, "cannot write `" + output + "'" + SystemReason(errno));
}

// Removes the run's private directory when the run ends, however it ends.
class IntermediatesRemoved {
public:
    IntermediatesRemoved() = default;
    IntermediatesRemoved(const IntermediatesRemoved&) = delete;
    IntermediatesRemoved& operator=(const IntermediatesRemoved&) = delete;
    ~IntermediatesRemoved() { PrivateDirectory::Remove(); }
};

// The path of name in the run's private directory; fatal when the
// directory cannot be made.
std::string PrivateFile(const std::string& name, const MetacompilerConfiguration& config)
{
    const std::string path = PrivateDirectory::File(name);
    if (path.empty())
        ReportFatal(config, "cannot make a private directory in `" + PrivateDirectory::Parent() + "'" +
                                SystemReason(errno));
    CheckNotAnInput(path, InputsOf(&config), config.ErrorLog());
    return path;
}

}  // namespace


void Compile(const MetacompilerConfiguration& config)
{
    const std::string src = config.SourceFileName();
    if (src.empty()) {
        if (config.NumOfObjectFiles() == 0)
            ProcessStdinInto(config);
        else
            RunLinker(config);
        return;
    }
    const IntermediatesRemoved removed;
    std::string out;
    if (config.DoPreprocess()) {
        const char* cpp = RunPreprocessor(src.c_str(), config);
        out = RunKestrum(cpp, config);
        unlink(cpp);
        Temporaries::Drop(cpp);
        delete[] cpp;
    } else {
        out = RunKestrum(src, config);
    }
    if (config.DoCompile())
        RunCompiler(src.c_str(), out.c_str(), config);
}

const char* RunPreprocessor(const char* src, const MetacompilerConfiguration& config)
{
    const std::string file = PrivateFile(TempFilename(src, ".ksc"), config);
    char* cpp = new char[file.size() + 1];
    std::memcpy(cpp, file.c_str(), file.size() + 1);
    std::vector<std::string> args;
    args.push_back(config.CompilerCommand());
    const std::vector<std::string>& cppOptions = config.CppOptions();
    args.insert(args.end(), cppOptions.begin(), cppOptions.end());
    if (config.RecognizeKscExtensions())
        args.push_back("-D__kestrum");
    for (const char* arg : {"-E", "-o", static_cast<const char*>(cpp), "-x", "c++", src})
        args.push_back(arg);
    RunStep("Preprocess", args, config);
    return cpp;
}

void RunCompiler(const char*, const char* file, const MetacompilerConfiguration& config)
{
    std::vector<std::string> args;
    args.push_back(config.CompilerCommand());
    AppendAll(args, config.CcOptions());
    if (!config.SharedLibraryName().empty()) {
        args.push_back("-fPIC");
        args.push_back("-shared");
        if (config.MakeExecutable()) {
            args.push_back("-o");
            args.push_back(SharedLibraryFile(config));
        } else {
            args.push_back("-c");
        }
    } else if (!config.MakeExecutable()) {
        args.push_back("-c");
    }
    if (config.PreprocessTwice()) {
        args.push_back("-x");
        args.push_back("c++");
    }
    args.push_back(file);
    CheckCompilerOutput(args, file, config);
    RunStep("Compile", args, config);
    if (!config.SharedLibraryName().empty() && config.MakeExecutable())
        DescribeSharedLibrary(config);
}

void RunLinker(const MetacompilerConfiguration& config)
{
    if (!config.DoCompile() || !config.MakeExecutable()) {
        std::cerr << "Kestrum: no source file.\n";
        return;
    }
    std::vector<std::string> args;
    args.push_back(config.CompilerCommand());
    AppendAll(args, config.CcOptions());
    if (config.MakeSharedLibrary()) {
        args.push_back("-fPIC");
        args.push_back("-shared");
        if (!config.SharedLibraryName().empty()) {
            args.push_back("-o");
            args.push_back(SharedLibraryFile(config));
        }
    }
    CheckCompilerOutput(args, "", config);
    RunStep("Link", args, config);
    if (config.MakeSharedLibrary() && !config.SharedLibraryName().empty())
        DescribeSharedLibrary(config);
}

void RunSoCompiler(const char* file, const MetacompilerConfiguration& config)
{
    RunInputs inputs = InputsOf(&config);
    inputs.AddFile(file);
    CheckNotAnInput(TempFilename(file, ".so"), inputs, config.ErrorLog());
    char* const argv[] = {const_cast<char*>(compilerName), const_cast<char*>("-fPIC"),
                          const_cast<char*>("-shared"), const_cast<char*>("-o"),
                          MakeTempFilename(file, ".so"), const_cast<char*>(file), nullptr};
    if (config.VerboseMode()) {
        std::cerr << "[Compile... ";
        for (char* const* arg = argv; *arg != nullptr; ++arg)
            std::cerr << ' ' << *arg;
        std::cerr << "]\n";
    }
    RunChild([&argv] { ExecVp(compilerName, argv); });
    delete[] argv[4];
    WriteLibtoolArchive(TempFilename(file, ""), config);
}

void ExecVp(const char* path, char* const* argv)
{
    std::cerr << "EXECUTING: " << path;
    for (char* const* arg = argv; *arg != nullptr; ++arg)
        std::cerr << ' ' << *arg;
    std::cerr << std::endl;
    execvp(path, argv);
    perror("cannot invoke a compiler");
    _exit(127);
}

void ExecVp(const std::string& path, std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    ExecVp(path.c_str(), argv.data());
}

void ShowCommandLine(const std::vector<std::string>& args)
{
    const char* separator = "";
    for (const std::string& arg : args) {
        std::cerr << separator << arg;
        separator = " ";
    }
    std::cerr << std::endl;
}

char* MakeTempFilename(const char* path, const char* suffix)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    const std::size_t stemLength = dot != nullptr ? dot - name : std::strlen(name);
    const std::size_t suffixLength = std::strlen(suffix);
    char* result = new char[stemLength + suffixLength + 1];
    std::memcpy(result, name, stemLength);
    std::memcpy(result + stemLength, suffix, suffixLength + 1);
    return result;
}

const char* KestrumOutputFileName(const char* src) { return MakeTempFilename(src, ".ii"); }

std::string OutputNameFor(const char* path, const char* suffix, const RunInputs& inputs, ErrorLog& log)
{
    return ChooseOutputName({TempFilename(path, suffix), TempFilename(path, (std::string(".kestrum") + suffix).c_str())},
                            inputs, log);
}

std::string TranslatedFileName(const std::string& file, const MetacompilerConfiguration& config)
{
    if (config.DoCompile())
        return PrivateFile(TempFilename(file.c_str(), ".ii"), config);
    RunInputs inputs = InputsOf(&config);
    inputs.AddFile(file);
    return OutputNameFor(file.c_str(), ".ii", inputs, config.ErrorLog());
}

void WriteLibtoolArchive(const std::string& library, const MetacompilerConfiguration& config)
{
    const std::string file = library + ".la";
    CheckNotAnInput(file, InputsOf(&config), config.ErrorLog());
    OutputFile out(file);
    bool written = out.Open();
    if (written) {
        out.Stream() << LibtoolArchive(library);
        written = out.Commit();
    }
    if (!written) {
        std::perror(file.c_str());
        std::exit(1);
    }
}

void PrintMetaclasses(const MetacompilerConfiguration& config)
{
    std::ostringstream names;
    TheMetaclassRegistry().PrintAllMetaclasses(names);
    config.ErrorLog().Report(InfoMsg("loaded metaclasses: " + names.str()));
}

void LoadMetaclasses(const MetacompilerConfiguration& config)
{
    // Names already registered (built in, or loaded as the base of an
    // earlier one) are skipped.
    const DynamicMopMetaclassLoader loader;
    for (MetacompilerConfiguration::Iterator it = config.Metaclasses(); !it.AtEnd(); it.Advance())
        loader.LoadMetaclass(it.Get().c_str());
}

}
