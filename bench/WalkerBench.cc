// Speed of the base walker over a translation unit that nothing changes:
// the C++98 standard headers, preprocessed by g++ and parsed once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Walker.h"
#include "parser/CerrErrorLog.h"
#include "parser/Lex.h"
#include "parser/Parser.h"
#include "parser/ProgramFile.h"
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
    char base[] = "/tmp/walkerbenchXXXXXX";
    int fd = mkstemp(base);
    if (fd >= 0)
        close(fd);
    std::string source = std::string(base) + ".cc";
    std::string output = std::string(base) + ".ii";
    {
        std::ofstream f(source.c_str());
        const char* headers[] = {"iostream", "string", "vector", "list", "map", "set", "deque",
                                 "algorithm", "sstream", "fstream", "iomanip", "memory", "utility",
                                 "functional", "iterator", "stdexcept", "cstdio", "cstdlib",
                                 "cstring", "cmath", "ctime", "cctype", "cassert"};
        for (const char* h : headers)
            f << "#include <" << h << ">\n";
    }
    std::string command = "g++ -E -std=c++98 -x c++ " + source + " -o " + output;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(output.c_str());
        ProgramFile* program = new ProgramFile(in, "headers.cc");
        Lex* lex = new Lex(program, true, true);
        unit->parser = new Parser(lex, *new CerrErrorLog());
        Ptree* def;
        while (unit->parser->rProgram(def))
            unit->decls.push_back(def);
    }
    std::remove(source.c_str());
    std::remove(output.c_str());
    std::remove(base);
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
