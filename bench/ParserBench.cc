// Parsing speed: a synthetic translation unit of growing size (the time per
// byte must stay flat) and the preprocessed standard library headers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <unistd.h>

#include "parser/CerrErrorLog.h"
#include "parser/Lex.h"
#include "parser/Parser.h"
#include "parser/Program.h"

using namespace Kestrum;

namespace {

class StringProgram : public Program {
public:
    explicit StringProgram(const std::string& text) : Program("bench")
    {
        buf = new char[text.size() + 1];
        std::memcpy(buf, text.data(), text.size());
        buf[text.size()] = '\0';
        size = static_cast<unsigned>(text.size());
        index = 0;
    }
    ~StringProgram() { delete[] buf; }
};

// One unit of declarations, statements and expressions; every copy has its
// own names.
std::string Chunk(int i)
{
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
    StringProgram program(text);
    Lex lex(&program, false, true);
    CerrErrorLog log;
    Parser parser(&lex, log);
    Ptree* def;
    int n = 0;
    while (parser.rProgram(def))
        ++n;
    return parser.SyntaxErrorsFound() ? -1 : n;
}

void BM_ParseSynthetic(benchmark::State& state)
{
    std::string text = SyntheticUnit(int(state.range(0)));
    for (auto _ : state) {
        int n = ParseAll(text);
        if (n < 0) {
            state.SkipWithError("syntax errors in the synthetic unit");
            break;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetComplexityN(int64_t(text.size()));
}
BENCHMARK(BM_ParseSynthetic)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The standard headers named below, preprocessed as C++98 by g++.
std::string PreprocessedHeaders()
{
    const char* source =
        "#include <iostream>\n#include <string>\n#include <vector>\n#include <list>\n"
        "#include <map>\n#include <set>\n#include <deque>\n#include <algorithm>\n"
        "#include <sstream>\n#include <fstream>\n#include <iomanip>\n#include <memory>\n"
        "#include <utility>\n#include <functional>\n#include <iterator>\n#include <stdexcept>\n"
        "#include <cstdio>\n#include <cstdlib>\n#include <cstring>\n#include <cmath>\n"
        "#include <ctime>\n#include <cctype>\n#include <cassert>\n";
    char name[] = "/tmp/ksc-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        return "";
    FILE* f = fdopen(fd, "w");
    std::fputs(source, f);
    std::fclose(f);
    std::string cmd = std::string("g++ -E -std=c++98 -x c++ ") + name + " 2>/dev/null";
    std::string text;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0)
            text.append(chunk, n);
        pclose(p);
    }
    std::remove(name);
    return text;
}

void BM_ParseStandardHeaders(benchmark::State& state)
{
    static const std::string text = PreprocessedHeaders();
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
