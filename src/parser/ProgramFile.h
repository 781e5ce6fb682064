// The source buffer filled with the whole content of an input file at
// construction.
#ifndef KESTRUM_PARSER_PROGRAMFILE_H
#define KESTRUM_PARSER_PROGRAMFILE_H

#include <fstream>

#include "Program.h"

namespace Kestrum {

class ProgramFile : public Program {
public:
    // Reads all of f; filename is the name used where no line marker gives
    // one. A stream that cannot be read at all is a fatal error.
    ProgramFile(std::ifstream& f, const char* filename);
    ~ProgramFile();
};

}

#endif
