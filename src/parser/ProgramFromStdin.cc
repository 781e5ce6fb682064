#include "parser/ProgramFromStdin.h"

#include <cstdlib>
#include <iostream>

namespace Kestrum {

ProgramFromStdin::ProgramFromStdin() : Program("stdin"), buf_size(BufferSize)
{
    // Zero-filled, so that the text beyond what has been read reads as its end.
    buf = new char[buf_size]();
    size = 0;
    index = 0;
}

ProgramFromStdin::~ProgramFromStdin()
{
    delete[] buf;
    buf = nullptr;
}

char ProgramFromStdin::Get()
{
    if (size >= buf_size) {
        std::cerr << "ProgramFromStdin: sorry, out of memory" << std::endl;
        std::exit(1);
    }
    if (index >= size) {
        char c;
        if (!std::cin.get(c))
            c = '\0';
        buf[size++] = c;
    }
    return Program::Get();
}

}
