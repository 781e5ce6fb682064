// The building stages of ksc: preprocess, translate, compile and link one
// source file with the external compiler driver, and the file names they use.
#ifndef KESTRUM_DRIVER_H
#define KESTRUM_DRIVER_H

#include <iosfwd>
#include <string>
#include <vector>

namespace Kestrum {

class ErrorLog;
class MetaclassLoader;
class MetacompilerConfiguration;
class Program;
class ProgramFromStdin;
class RunInputs;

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
// MakeTempFilename(path, suffix), unless that is one of inputs: then
// ".kestrum" goes before the suffix. When that is an input too, a fatal
// message to log (ChooseOutputName): no stage ever writes over an input.
std::string OutputNameFor(const char* path, const char* suffix, const RunInputs& inputs, ErrorLog& log);
// Where the translation of file goes. When the compiler runs on it, it is
// an intermediate: MakeTempFilename(file, ".ii") in the run's private
// directory. Otherwise (-E) it is the output asked for, in the current
// directory: OutputNameFor(file, ".ii") with the run's inputs and file.
std::string TranslatedFileName(const std::string& file, const MetacompilerConfiguration& config);
// Writes library + ".la", the libtool descriptor of library + ".so", beside it,
// through the checks of every output. A descriptor that would replace an
// input is fatal; one that cannot be written ends the process with status
// 1, as an init file that cannot be created does.
void WriteLibtoolArchive(const std::string& library, const MetacompilerConfiguration& config);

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
void ProcessStdin(std::ostream& os, const MetacompilerConfiguration& config);
// The parts of ProcessStdin: reads and translates the whole standard input
// into program (a tenth error ends ksc with status 1) ...
void TranslateStdin(ProgramFromStdin& program, const MetacompilerConfiguration& config);
// ... and writes the translated program, then the code that metaobjects and
// metaclasses append (Class::FinalizeAll, the registry's FinalizeAll).
void WriteTranslation(Program& program, std::ostream& out, const char* name);

}

#endif
