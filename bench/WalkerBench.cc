// Speed of the base walker over a translation unit that nothing changes:
// the C++98 standard headers, preprocessed by g++ and parsed once.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "StandardHeaders.h"
#include "TextProgram.h"
#include "Walker.h"
#include "parser/CerrErrorLog.h"
#include "parser/Lex.h"
#include "parser/Parser.h"
#include "parser/Ptree.h"

using namespace Kestrum;

namespace {

struct Unit {
    Parser* parser;
    std::vector<Ptree*> decls;
};

// Preprocesses and parses the headers once for all benchmarks.
Unit& StandardHeaders()
{
    static Unit* unit = 0;
    if (unit != 0)
        return *unit;
    unit = new Unit();
    const std::string text =
        KscTestSupport::PreprocessCxx98(KscTestSupport::StandardHeadersSource());
    if (!text.empty()) {
        Lex* lex = new Lex(new TextProgram(text, "headers.cc"), true, true);
        unit->parser = new Parser(lex, *new CerrErrorLog());
        Ptree* def;
        while (unit->parser->rProgram(def))
            unit->decls.push_back(def);
    }
    return *unit;
}

void BM_WalkUnchangedStandardHeaders(benchmark::State& state)
{
    Unit& unit = StandardHeaders();
    if (unit.decls.empty()) {
        state.SkipWithError("the standard headers could not be preprocessed or parsed");
        return;
    }
    for (auto _ : state) {
        Walker w(unit.parser);
        size_t unchanged = 0;
        for (Ptree* def : unit.decls)
            unchanged += w.Translate(def) == def;
        benchmark::DoNotOptimize(unchanged);
    }
    state.counters["declarations"] = static_cast<double>(unit.decls.size());
}

}

BENCHMARK(BM_WalkUnchangedStandardHeaders)->Unit(benchmark::kMillisecond);
