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
#include "parser/ErrorLog.h"

namespace Kestrum {

const char* const compilerName = "g++";

void ReportFatal(const MetacompilerConfiguration& config, const std::string& text)
{
    config.ErrorLog().Report(GenericMsg(Msg::Fatal, SourceLocation(), text));
}

namespace {

bool SameFile(const char* a, const char* b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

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
    WriteLibtoolArchive(TempFilename(config.SharedLibraryName().c_str(), ""));
}

void AppendAll(std::vector<std::string>& args, MetacompilerConfiguration::Iterator it)
{
    for (; !it.AtEnd(); it.Advance())
        args.push_back(it.Get());
}

// Waits for the child; a failed command ends ksc with status 1 and leaves
// the intermediate files in place.
void WaitForChild(pid_t child)
{
    int status;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            perror("cannot wait for a compiler");
            std::exit(1);
        }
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
    pid_t child = fork();
    if (child < 0) {
        perror("cannot invoke a compiler");
        std::exit(1);
    }
    if (child == 0) {
        exec();
        _exit(127);  // not reached: exec does not return
    }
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

void ProcessStdinInto(const MetacompilerConfiguration& config)
{
    const std::string output = config.OutputFileName();
    if (output.empty()) {
        ProcessStdin(std::cout, config);
        return;
    }
    std::ofstream file(output.c_str(), std::ios::out | std::ios::trunc);
    if (!file)
        ReportFatal(config, "cannot open `" + output + "' for writing");
    ProcessStdin(file, config);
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
    std::string out;
    if (config.DoPreprocess()) {
        const char* cpp = RunPreprocessor(src.c_str(), config);
        out = RunKestrum(cpp, config);
        unlink(cpp);
        delete[] cpp;
    } else {
        out = RunKestrum(src, config);
    }
    if (config.DoCompile())
        RunCompiler(src.c_str(), out.c_str(), config);
}

const char* RunPreprocessor(const char* src, const MetacompilerConfiguration& config)
{
    const char* cpp = IntermediateFileName(src, ".ksc", src);
    std::vector<std::string> args;
    args.push_back(config.CompilerCommand());
    const std::vector<std::string>& cppOptions = config.CppOptions();
    args.insert(args.end(), cppOptions.begin(), cppOptions.end());
    if (config.RecognizeKscExtensions())
        args.push_back("-D__kestrum");
    for (const char* arg : {"-E", "-o", cpp, "-x", "c++", src})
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
    RunStep("Link", args, config);
    if (config.MakeSharedLibrary() && !config.SharedLibraryName().empty())
        DescribeSharedLibrary(config);
}

void RunSoCompiler(const char* file, const MetacompilerConfiguration& config)
{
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
    WriteLibtoolArchive(TempFilename(file, ""));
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

char* IntermediateFileName(const char* path, const char* suffix, const std::string& source)
{
    char* name = MakeTempFilename(path, suffix);
    if (!SameFile(name, source.c_str()))
        return name;
    delete[] name;
    return MakeTempFilename(path, (std::string(".kestrum") + suffix).c_str());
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
