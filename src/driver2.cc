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
#include "parser/ErrorLog.h"
#include "parser/Lex.h"
#include "parser/Parser.h"
#include "parser/ProgramFile.h"
#include "parser/ProgramFromStdin.h"
#include "parser/Ptree.h"

namespace Kestrum {

namespace {

std::string SystemError() { return std::string(" (") + std::strerror(errno) + ")"; }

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
    char* destName = IntermediateFileName(src.c_str(), ".ii", config.SourceFileName());
    const std::string dest(destName);
    delete[] destName;
    // A directory opens as a stream but has no text; pipes and other
    // streams are read through.
    struct stat status;
    if (stat(src.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        ReportFatal(config, "`" + src + "' is not a regular file");
    std::ifstream in(src.c_str(), std::ios::in | std::ios::binary);
    if (!in)
        ReportFatal(config, "cannot open `" + src + "' for reading" + SystemError());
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
        std::ofstream out(dest.c_str(), std::ios::out | std::ios::trunc);
        if (!out)
            ReportFatal(config, "cannot open `" + dest + "' for writting" + SystemError());
        WriteTranslation(program, out, dest.c_str());
        out.close();
        if (!out)
            ReportFatal(config, "cannot write `" + dest + "'" + SystemError());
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
    if (parser->SyntaxErrorsFound())
        ReportFatal(config, "parse errors, exiting");
}

void ProcessStdin(std::ostream& os, const MetacompilerConfiguration& config)
{
    ProgramFromStdin program;
    try {
        ParseKestrum(&program, config);
    } catch (const TooManyErrorsException&) {
        std::cerr << "ksc: too many errors" << std::endl;
        std::exit(1);
    }
    WriteTranslation(program, os, "stdout");
}

}
