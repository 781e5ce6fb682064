// The translation stage: reads a preprocessed file or the standard input,
// has every top-level declaration parsed and translated, and writes the
// translated program.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "Class.h"
#include "ClassWalker.h"
#include "DynamicMopMetaclassLoader.h"
#include "InfoMsg.h"
#include "MetacompilerConfiguration.h"
#include "TheMetaclassRegistry.h"
#include "driver.h"
#include "driverfiles.h"
#include "parser/ErrorLog.h"
#include "parser/Lex.h"
#include "parser/Parser.h"
#include "parser/ProgramFile.h"
#include "parser/ProgramFromStdin.h"
#include "parser/Ptree.h"

namespace Kestrum {

namespace {

std::string KestrumOutputName(const std::string& src)
{
    const char* name = KestrumOutputFileName(src.c_str());
    const std::string dest(name);
    delete[] name;
    return dest;
}

void ReportProgress(const std::string& src, const std::string& dest, const MetacompilerConfiguration& config)
{
    if (!config.VerboseMode())
        return;
    if (config.DoTranslate())
        config.ErrorLog().Report(InfoMsg("translating `" + src + "' into `" + dest + "'"));
    else
        config.ErrorLog().Report(InfoMsg("parsing `" + src + "'"));
}

}  // namespace

void WriteTranslation(Program& program, std::ostream& out, const char* name)
{
    program.Write(out, name);
    Class::FinalizeAll(out);
    TheMetaclassRegistry().FinalizeAll(out);
}

std::string RunKestrum(const std::string& src, const MetacompilerConfiguration& config)
{
    // Only a translation writes a file (and has its name checked).
    const std::string dest = config.DoTranslate() ? TranslatedFileName(src, config) : KestrumOutputName(src);
    // A directory opens as a stream but has no text; pipes and other
    // streams are read through.
    struct stat status;
    if (stat(src.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        ReportFatal(config, "`" + src + "' is not a regular file");
    std::ifstream in(src.c_str(), std::ios::in | std::ios::binary);
    if (!in)
        ReportFatal(config, "cannot open `" + src + "' for reading" + SystemReason(errno));
    // Until a line marker names a file, positions belong to the source file
    // given on the command line (the text read itself when it was not
    // preprocessed). The name must outlive every tree: it is never freed.
    const std::string source = config.SourceFileName().empty() ? src : config.SourceFileName();
    char* sourceName = new char[source.size() + 1];
    std::memcpy(sourceName, source.c_str(), source.size() + 1);
    ProgramFile program(in, sourceName);
    ReportProgress(src, dest, config);
    try {
        ParseKestrum(&program, config);
    } catch (const TooManyErrorsException&) {
        ReportFatal(config, "too many errors");
    }
    if (config.DoTranslate()) {
        // Written under a temporary name and renamed into place only when
        // the finalisation code is written too: a fatal error on the way
        // (the OutputFile is destroyed as the exception passes) leaves no
        // translated file, and never a half-written one.
        OutputFile out(dest);
        if (!out.Open())
            ReportFatal(config, "cannot open `" + dest + "' for writting" + SystemReason(errno));
        WriteTranslation(program, out.Stream(), dest.c_str());
        if (!out.Commit())
            ReportFatal(config, "cannot write `" + dest + "'" + SystemReason(errno));
    }
    return dest;
}

void ParseKestrum(Program* prog, const MetacompilerConfiguration& config)
{
    DynamicMopMetaclassLoader loader;
    ParseKestrum(prog, config, loader);
}

void ParseKestrum(Program* prog, const MetacompilerConfiguration& config, MetaclassLoader& loader)
{
    // The walkers keep the first parser for the messages of metaobjects, and
    // finalisation reports after the last declaration: the lexer and the
    // parser live until the process ends, like the trees.
    Lex* lex = new Lex(prog, config.WcharSupport(), config.RecognizeKscExtensions());
    Parser* parser = new Parser(lex, config.ErrorLog());
    ClassWalker walker(parser);
    parser->InstallMetaclassLoader(&loader);
    Ptree* def;
    while (parser->rProgram(def)) {
        if (config.ShowProgram())
            def->Display(std::cout);
        if (!config.DoTranslate())
            continue;
        Ptree* def2 = walker.Translate(def);
        Ptree* before = walker.GetInsertedPtree();
        Ptree* after = walker.GetAppendedPtree();
        prog->Insert(def, before, after);
        if (def2 != def)
            prog->MinimumSubst(def2, def);
    }
    if (config.ShowProgram()) {
        std::cout.flush();
        if (!std::cout)
            ReportFatal(config, "cannot write `standard output'" + SystemReason(errno));
    }
    if (parser->SyntaxErrorsFound())
        ReportFatal(config, "parse errors, exiting");
}

void TranslateStdin(ProgramFromStdin& program, const MetacompilerConfiguration& config)
{
    try {
        ParseKestrum(&program, config);
    } catch (const TooManyErrorsException&) {
        std::cerr << "ksc: too many errors" << std::endl;
        std::exit(1);
    }
}

void ProcessStdin(std::ostream& os, const MetacompilerConfiguration& config)
{
    ProgramFromStdin program;
    TranslateStdin(program, config);
    WriteTranslation(program, os, "stdout");
}

}
