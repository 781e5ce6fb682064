// libFuzzer entry point: arbitrary bytes go through the lexer, the parser
// and the base walker one top-level declaration at a time, as the
// translation stage takes them; rebuilt declarations are recorded in the
// source buffer, which then writes the program back.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "QuietDiagnostics.h"
#include "TextProgram.h"
#include "Walker.h"
#include "parser/CerrErrorLog.h"
#include "parser/ErrorLog.h"
#include "parser/Lex.h"
#include "parser/Parser.h"
#include "parser/Ptree.h"

using namespace Kestrum;
using TestKit::TextProgram;

namespace {

void Translate(const std::string& text)
{
    // The walker remembers the first parser it met for later messages, and
    // trees point into the source buffer: like ksc, the fuzzer keeps both
    // alive for the whole process.
    TextProgram* program = new TextProgram(text, "fuzz.cc");
    Lex* lex = new Lex(program, true, true);
    CerrErrorLog* log = new CerrErrorLog();
    Parser* parser = new Parser(lex, *log);
    Walker walker(parser);
    try {
        Ptree* def;
        while (parser->rProgram(def)) {
            Ptree* def2 = walker.Translate(def);
            if (def2 != def)
                program->MinimumSubst(def2, def);
        }
    } catch (const FatalErrorException&) {
        return;
    } catch (const TooManyErrorsException&) {
        return;
    }
    std::ostringstream out;
    program->Write(out, "fuzz.ii");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzKit::SilenceDiagnostics();
    Translate(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
