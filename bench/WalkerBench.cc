// Speed of the base walker over a translation unit that nothing changes:
// the C++98 standard headers, preprocessed by g++ and parsed once.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "ParsedText.h"
#include "StandardHeaders.h"
#include "Walker.h"
#include "parser/Ptree.h"

using namespace Kestrum;

namespace {

// Preprocesses and parses the headers once for all benchmarks.
const TestKit::ParsedText& StandardHeaders()
{
    static const TestKit::ParsedText unit(
        TestKit::PreprocessCxx98(TestKit::StandardHeadersSource()));
    return unit;
}

void BM_WalkUnchangedStandardHeaders(benchmark::State& state)
{
    const TestKit::ParsedText& unit = StandardHeaders();
    if (unit.Defs().empty()) {
        state.SkipWithError("the standard headers could not be preprocessed or parsed");
        return;
    }
    for (auto _ : state) {
        Walker w(unit.GetParser());
        size_t unchanged = 0;
        for (Ptree* def : unit.Defs())
            unchanged += w.Translate(def) == def;
        benchmark::DoNotOptimize(unchanged);
    }
    state.counters["declarations"] = static_cast<double>(unit.Defs().size());
}

}

BENCHMARK(BM_WalkUnchangedStandardHeaders)->Unit(benchmark::kMillisecond);
