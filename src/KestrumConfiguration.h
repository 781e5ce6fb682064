// The configuration of one run of ksc, filled from the command line by
// ParseCommandLine and read by the stages as a MetacompilerConfiguration.
#ifndef KESTRUM_KESTRUMCONFIGURATION_H
#define KESTRUM_KESTRUMCONFIGURATION_H

#include <string>
#include <vector>

#include "MetacompilerConfiguration.h"

namespace Kestrum {

class KestrumConfiguration : public MetacompilerConfiguration {
public:
    // A cursor over one of the string lists of the configuration.
    class IteratorImpl : public MetacompilerConfiguration::IteratorIface {
    public:
        IteratorImpl(std::vector<std::string>::const_iterator iter,
                     std::vector<std::string>::const_iterator end)
            : iter_(iter), end_(end) {}
        std::string Get() const;
        bool AtEnd() const;
        void Advance();
        MetacompilerConfiguration::IteratorIface* Clone() const;

    private:
        std::vector<std::string>::const_iterator iter_;
        std::vector<std::string>::const_iterator end_;
    };

    explicit KestrumConfiguration(Kestrum::ErrorLog& log);

    bool VerboseMode() const { return verboseMode_; }
    bool LibtoolPlugins() const { return libtoolPlugins_; }
    bool MakeSharedLibrary() const { return makeSharedLibrary_; }
    std::string SharedLibraryName() const { return sharedLibraryName_; }
    bool ExternalDriver() const { return externalDriver_; }
    bool StaticInitialization() const { return staticInitialization_; }
    bool DoCompile() const { return doCompile_; }
    bool DoTranslate() const { return doTranslate_; }
    bool DoPreprocess() const { return doPreprocess_; }
    bool PreprocessTwice() const { return preprocessTwice_; }
    bool MakeExecutable() const { return makeExecutable_; }
    bool RecognizeKscExtensions() const { return recognizeKscExtensions_; }
    bool WcharSupport() const { return wcharSupport_; }
    bool PrintMetaclasses() const { return printMetaclasses_; }
    std::string SourceFileName() const { return sourceFileName_; }
    std::string OutputFileName() const { return outputFileName_; }
    int NumOfObjectFiles() const { return numOfObjectFiles_; }
    std::string CompilerCommand() const { return compilerCommand_; }
    std::string PreprocessorCommand() const { return preprocessorCommand_; }
    std::string LinkerCommand() const { return linkerCommand_; }
    bool ShowProgram() const { return showProgram_; }
    Kestrum::ErrorLog& ErrorLog() const { return errorLog_; }
    MetacompilerConfiguration::Iterator CcOptions() const;
    const std::vector<std::string>& CppOptions() const { return cc2Options_; }
    MetacompilerConfiguration::Iterator Metaclasses() const;

    // Only main asks: -V was given.
    bool ShowVersion() const { return showVersion_; }
    // Only main asks: --help was given.
    bool ShowHelp() const { return showHelp_; }

    void SetVerboseMode(bool value) { verboseMode_ = value; }
    void SetLibtoolPlugins(bool value) { libtoolPlugins_ = value; }
    void SetDoPreprocess(bool value) { doPreprocess_ = value; }
    void SetSharedLibraryName(const std::string& name) { sharedLibraryName_ = name; }
    void SetMakeSharedLibrary(bool value) { makeSharedLibrary_ = value; }
    void SetPreprocessTwice(bool value) { preprocessTwice_ = value; }
    void SetMakeExecutable(bool value) { makeExecutable_ = value; }
    void SetRecognizeKscExtensions(bool value) { recognizeKscExtensions_ = value; }
    void SetWcharSupport(bool value) { wcharSupport_ = value; }
    void SetExternalDriver(bool value) { externalDriver_ = value; }
    void SetStaticInitialization(bool value) { staticInitialization_ = value; }
    void SetDoCompile(bool value) { doCompile_ = value; }
    void SetDoTranslate(bool value) { doTranslate_ = value; }
    void SetSourceFileName(const std::string& name) { sourceFileName_ = name; }
    void SetOutputFileName(const std::string& name) { outputFileName_ = name; }
    void SetCompilerCommand(const std::string& command) { compilerCommand_ = command; }
    void SetLinkerCommand(const std::string& command) { linkerCommand_ = command; }
    void SetPreprocessorCommand(const std::string& command) { preprocessorCommand_ = command; }
    void SetPrintMetaclasses(bool value) { printMetaclasses_ = value; }
    void SetShowProgram(bool value) { showProgram_ = value; }
    void SetShowVersion(bool value) { showVersion_ = value; }
    void SetShowHelp(bool value) { showHelp_ = value; }

    void AddCcOption(const std::string& option) { ccOptions_.push_back(option); }
    void AddCc2Option(const std::string& option) { cc2Options_.push_back(option); }
    void AddCppOption(const std::string& option) { cc2Options_.push_back(option); }
    void AddMetaclass(const std::string& name) { metaclasses_.push_back(name); }
    void AddObjectFile() { ++numOfObjectFiles_; }

    // Records one -M argument (without the -M) in the metaobjects' option
    // store; the first '=' of text is overwritten to split key and value.
    void RecordCmdOption(char* text);

private:
    Kestrum::ErrorLog& errorLog_;
    bool verboseMode_;
    bool libtoolPlugins_;
    bool doPreprocess_;
    bool preprocessTwice_;
    bool makeExecutable_;
    bool makeSharedLibrary_;
    bool recognizeKscExtensions_;
    bool wcharSupport_;
    bool staticInitialization_;
    bool doCompile_;
    bool showProgram_;
    bool externalDriver_;
    bool doTranslate_;
    bool showVersion_;
    bool showHelp_;
    bool printMetaclasses_;
    int numOfObjectFiles_;
    std::string sourceFileName_;
    std::string sharedLibraryName_;
    std::string outputFileName_;
    std::string compilerCommand_;
    std::string preprocessorCommand_;
    std::string linkerCommand_;
    std::vector<std::string> ccOptions_;
    std::vector<std::string> cc2Options_;
    std::vector<std::string> metaclasses_;
};

// An argument that looks like an option of ksc but is none.
class UnknownCliOptionException {
public:
    explicit UnknownCliOptionException(const std::string& name) : name_(name) {}
    const std::string& GetName() const { return name_; }

private:
    std::string name_;
};

// Fills config from argv[1..argc-1]. Throws UnknownCliOptionException for an
// unknown option; fatal mistakes are reported to config.ErrorLog(), which
// throws FatalErrorException. Splits the text of -M arguments in place.
void ParseCommandLine(int argc, char** argv, KestrumConfiguration& config);

// Classifies an argument that is not an option: the source file, or an
// object file / compiler argument.
void ParseCcOptions(const std::string& arg, KestrumConfiguration& config);

// The last option among args that names a C++ dialect (-std=X, --std=X,
// -ansi), as written; "" when there is none.
std::string DialectOption(const std::vector<std::string>& args);
// The dialect that such an option names, g++'s synonyms made one: c++03 is
// c++98, c++0x c++11, c++1y c++14, c++1z c++17, c++2a c++20 (gnu++ alike),
// and -ansi is c++98.
std::string DialectName(const std::string& option);
// One dialect, given once (the closing rule of ParseCommandLine): a dialect
// named only for the preprocessor (-d-std=X, or -std=X after the source) is
// appended to the compiler's arguments, one named only for the compiler
// (-std=X after "--", before the source) to the preprocessor's; two
// different dialects are a fatal command-line error (status 1).
void UnifyDialects(KestrumConfiguration& config);

bool streq(const char* a, const char* b);
// True when text begins with prefix.
bool strpref(const char* prefix, const char* text);

}

#endif
