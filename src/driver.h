// The building stages of ksc: preprocess, translate, compile and link one
// source file with the external compiler driver, and the file names they use.
#ifndef KESTRUM_DRIVER_H
#define KESTRUM_DRIVER_H

#include <iosfwd>
#include <string>
#include <vector>

namespace Kestrum {

class MetaclassLoader;
class MetacompilerConfiguration;
class Program;

// The compiler that builds the init file of a metaclass plug-in.
extern const char* const compilerName;

// Runs the stages that the configuration asks for.
void Compile(const MetacompilerConfiguration& config);
// Preprocesses src; returns the name of the preprocessed file.
const char* RunPreprocessor(const char* src, const MetacompilerConfiguration& config);
// Compiles (and links) the translated file; src is the source as given.
void RunCompiler(const char* src, const char* file, const MetacompilerConfiguration& config);
// Links the object files named on the command line.
void RunLinker(const MetacompilerConfiguration& config);
// Builds a shared library from the generated plug-in init file.
void RunSoCompiler(const char* file, const MetacompilerConfiguration& config);

// Echo the command on std::cerr and replace the calling process with it.
void ExecVp(const char* path, char* const* argv);
void ExecVp(const std::string& path, std::vector<std::string>& args);
// The arguments separated by single spaces, then a line end, on std::cerr.
void ShowCommandLine(const std::vector<std::string>& args);

// The last component of path without its last extension, followed by
// suffix; a new array that the caller owns.
char* MakeTempFilename(const char* path, const char* suffix);
// The translated file for src: MakeTempFilename(src, ".ii").
const char* KestrumOutputFileName(const char* src);
// MakeTempFilename(path, suffix), unless that names the file source itself:
// then ".kestrum" goes before the suffix, so that no stage ever writes over
// or removes the source.
char* IntermediateFileName(const char* path, const char* suffix, const std::string& source);

// Reports a fatal message without location to the run's log, which throws.
void ReportFatal(const MetacompilerConfiguration& config, const std::string& text);

// main's helpers for -l and -S.
void PrintMetaclasses(const MetacompilerConfiguration& config);
void LoadMetaclasses(const MetacompilerConfiguration& config);

// The translation stage.
std::string RunKestrum(const std::string& src, const MetacompilerConfiguration& config);
void ParseKestrum(Program* prog, const MetacompilerConfiguration& config);
// The same, with loader asked for the metaclasses that declarations name.
void ParseKestrum(Program* prog, const MetacompilerConfiguration& config, MetaclassLoader& loader);
// The translated program, then the code that metaobjects and metaclasses
// append.
void WriteTranslation(Program& program, std::ostream& out, const char* name);
void ProcessStdin(std::ostream& os, const MetacompilerConfiguration& config);

}

#endif
