// libFuzzer entry point: arbitrary bytes are translated as ksc translates a
// preprocessed unit: the class walker chooses each class's metaobject (the
// demonstration metaclasses compiled in are chosen by metaclass declarations)
// and calls its hooks, the source buffer records the changes, and the
// translation is written with the code that finalisation appends.
//
// One process translates many units, so what a run of ksc starts without is
// reset before each one: the error counts of the process-wide log, the list
// of class metaobjects and comments the lexer kept. Metaclasses named in the
// input that are not compiled in are not loaded.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "Class.h"
#include "ClassArray.h"
#include "KestrumConfiguration.h"
#include "QuietDiagnostics.h"
#include "TextProgram.h"
#include "driver.h"
#include "parser/CerrErrorLog.h"
#include "parser/ErrorLog.h"
#include "parser/Lex.h"
#include "parser/MetaclassLoader.h"
#include "parser/TheErrorLog.h"

using namespace Kestrum;
using TestKit::TextProgram;

namespace {

// The state of a new process, as far as one unit's translation changed it.
void StartAsANewProcess()
{
    if (CerrErrorLog* log = dynamic_cast<CerrErrorLog*>(&TheErrorLog()))
        *log = CerrErrorLog();
    if (ClassArray* classes = Class::AllClasses())
        classes->Clear();
    // The lexer's comment list is shared by every lexer: a new one empties it.
    TextProgram nothing("", "fuzz.cc");
    Lex(&nothing, true, true).GetComments();
}

void Translate(const std::string& text)
{
    // Trees point into the source buffer and the walker remembers the first
    // parser it met: like ksc, the fuzzer keeps both alive for the whole
    // process.
    TextProgram* program = new TextProgram(text, "fuzz.cc");
    CerrErrorLog* log = new CerrErrorLog();
    KestrumConfiguration config(*log);
    config.SetDoTranslate(true);
    NullMetaclassLoader loader;
    std::ostringstream out;
    try {
        ParseKestrum(program, config, loader);
        WriteTranslation(*program, out, "fuzz.ii");
    } catch (const FatalErrorException&) {
    } catch (const TooManyErrorsException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzKit::SilenceDiagnostics();
    StartAsANewProcess();
    Translate(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
