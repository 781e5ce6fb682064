// The translation stage: reads a preprocessed file or the standard input,
// has every top-level declaration parsed and translated, and writes the
// translated program.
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

// The name of a file buffer until a line marker names the real file.
char unknownFileName[] = "unknown";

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

// The translated program, then the code that metaobjects and metaclasses
// append.
void WriteTranslation(Program& program, std::ostream& out, const char* name)
{
    program.Write(out, name);
    Class::FinalizeAll(out);
    TheMetaclassRegistry().FinalizeAll(out);
}

}  // namespace

std::string RunKestrum(const std::string& src, const MetacompilerConfiguration& config)
{
    char* destName = IntermediateFileName(src.c_str(), ".ii", config.SourceFileName());
    const std::string dest(destName);
    delete[] destName;
    std::ifstream in(src.c_str(), std::ios::in | std::ios::binary);
    if (!in)
        ReportFatal(config, "cannot open `" + src + "' for reading" + SystemError());
    ProgramFile program(in, unknownFileName);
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
    Lex lex(prog, config.WcharSupport(), config.RecognizeKscExtensions());
    Parser parser(&lex, config.ErrorLog());
    ClassWalker walker(&parser);
    DynamicMopMetaclassLoader loader;
    parser.InstallMetaclassLoader(&loader);
    Ptree* def;
    while (parser.rProgram(def)) {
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
    if (parser.SyntaxErrorsFound())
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
