// The source buffer that reads the standard input lazily, one character for
// each Get that reaches the end of what has been read so far.
#ifndef KESTRUM_PARSER_PROGRAMFROMSTDIN_H
#define KESTRUM_PARSER_PROGRAMFROMSTDIN_H

#include "Program.h"

namespace Kestrum {

class ProgramFromStdin : public Program {
public:
    // Capacity of the buffer; the text and its terminating NUL must fit.
    enum { BufferSize = 0x100000 };

    ProgramFromStdin();
    ~ProgramFromStdin();

    // Ends the process with status 1 once the buffer is full.
    char Get();

protected:
    unsigned buf_size;
};

}

#endif
