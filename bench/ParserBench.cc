// Parsing speed: a synthetic translation unit of growing size (the time per
// byte must stay flat) and the preprocessed standard library headers.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "StandardHeaders.h"
#include "TextProgram.h"
#include "parser/CerrErrorLog.h"
#include "parser/Lex.h"
#include "parser/Parser.h"

using namespace Kestrum;
using TestKit::TextProgram;

namespace {

// One unit of declarations, statements and expressions; every copy has its
// own names.
std::string Chunk(int i)
{
    // The unit uses Base, f and std::vector without declaring them, so it is input for parsing
    // alone and not a program that would compile. The index goes into the namespace and the class,
    // struct, enum and function names, while red, green and blue repeat but stay inside their own
    // n0, n1 and so on.
    std::ostringstream os;
    os << "namespace n" << i << " {\n"
       << "template<class T, int N = 3> class Box" << i << " : public Base<T> {\n"
       << "public:\n"
       << "    Box" << i << "(const T& v) : value(v), count(0) { }\n"
       << "    virtual ~Box" << i << "() { }\n"
       << "    const T& get() const { return value; }\n"
       << "    template<class U> U as() const { return static_cast<U>(value); }\n"
       << "    Box" << i << "& operator=(const Box" << i << "& o) { value = o.value; return *this; }\n"
       << "private:\n"
       << "    T value; int count; static const int limit = N * 2;\n"
       << "};\n"
       << "struct Point" << i << " { int x, y; double w[4]; Point" << i << "* next; };\n"
       << "enum Color" << i << " { red, green = 2, blue };\n"
       << "int compute" << i << "(int a, const char* s, std::vector<int>& v, ...) {\n"
       << "    int total = 0, *p = &total;\n"
       << "    for (int k = 0; k < a; ++k) { total += (k * 3 + a) % 7; if (k & 1) continue; }\n"
       << "    while (*s) { if (*s == 'x') break; ++s; }\n"
       << "    switch (a) { case 1: total = -total; break; default: total <<= 1; }\n"
       << "    std::vector<int>::iterator it = v.begin();\n"
       << "    Point" << i << "* q = new Point" << i << "; q->x = (int)total; delete q;\n"
       << "    try { total = a > 0 ? f(a, total) : sizeof(Point" << i << "); }\n"
       << "    catch (const std::exception& e) { throw; }\n"
       << "    return *p + (v.size() > 2 ? v[1] : 0);\n"
       << "}\n"
       << "}\n";
    return os.str();
}

// Joins chunks 0 to chunks - 1. The size is not exactly proportional to the count, because index
// 1000 takes more characters than index 7; the benchmark therefore reports its size in bytes.
std::string SyntheticUnit(int chunks)
{
    std::string text;
    for (int i = 0; i < chunks; ++i)
        text += Chunk(i);
    return text;
}

// Parses the whole text; the number of top-level definitions.
int ParseAll(const std::string& text)
{
    // Each object holds a pointer or reference to an earlier one, so the declaration order
    // matters: the parser is destroyed first and the text source last. Building them anew on each
    // call puts the lexer's work inside the measured time too.
    TextProgram program(text);
    Lex lex(&program, false, true);
    CerrErrorLog log;
    Parser parser(&lex, log);
    Ptree* def;
    int n = 0;
    while (parser.rProgram(def))
        ++n;
    // An error turns the count into -1, which callers test with n < 0, so a text with no
    // definitions gives 0 and is not taken for a failure.
    return parser.SyntaxErrorsFound() ? -1 : n;
}

void BM_ParseSynthetic(benchmark::State& state)
{
    // Built before the timed loop, so that assembling the text does not count as parsing time.
    std::string text = SyntheticUnit(int(state.range(0)));
    for (auto _ : state) {
        int n = ParseAll(text);
        if (n < 0) {
            state.SkipWithError("syntax errors in the synthetic unit");
            break;
        }
        // Keeps the compiler from discarding a parse whose result is otherwise unused.
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // The complexity variable is the length in bytes, not the number of chunks, so the linear fit
    // registered below is a fit of time per byte.
    state.SetComplexityN(int64_t(text.size()));
}
// The multiplier of 4 gives five sizes: 16, 64, 256, 1024 and 4096 chunks.
BENCHMARK(BM_ParseSynthetic)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_ParseStandardHeaders(benchmark::State& state)
{
    // The library may call this function several times while it settles the iteration count; being
    // static, the text is preprocessed only on the first call.
    static const std::string text =
        TestKit::PreprocessCxx98(TestKit::StandardHeadersSource());
    if (text.empty()) {
        state.SkipWithError("g++ -E failed");
        return;
    }
    for (auto _ : state) {
        int n = ParseAll(text);
        if (n < 0) {
            state.SkipWithError("syntax errors in the standard headers");
            break;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseStandardHeaders)->Unit(benchmark::kMillisecond);

}  // namespace
