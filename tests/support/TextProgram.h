// A source buffer holding a given text in memory, for front-end tests, benchmarks and fuzzing.
#ifndef KESTRUM_TESTS_TEXTPROGRAM_H
#define KESTRUM_TESTS_TEXTPROGRAM_H

#include <cstring>
#include <string>

#include "parser/Program.h"

namespace TestKit {

class TextProgram : public Kestrum::Program {
public:
    explicit TextProgram(const std::string& text, const char* name = "unknown") : Program(name)
    {
        buf = new char[text.size() + 1];
        std::memcpy(buf, text.data(), text.size());
        buf[text.size()] = '\0';
        size = static_cast<unsigned>(text.size());
        index = 0;
    }
    ~TextProgram() { delete[] buf; }

    char* At(unsigned offset) { return buf + offset; }
    char* Text() { return buf; }

    int Directive(unsigned i, int line_number, unsigned& filename, int& filename_length)
    {
        return ReadLineDirective(i, line_number, filename, filename_length);
    }
};

}  // namespace TestKit

#endif
