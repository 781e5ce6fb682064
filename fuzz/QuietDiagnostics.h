// Keeps the translator's diagnostics off a fuzzer's output.
#ifndef KESTRUM_FUZZ_QUIETDIAGNOSTICS_H
#define KESTRUM_FUZZ_QUIETDIAGNOSTICS_H

#include <iostream>

namespace FuzzKit {

// Diagnostics are part of normal operation when fuzzing; sanitizer reports
// are written to the file descriptor directly and still appear.
inline void SilenceDiagnostics()
{
    static bool done = false;
    if (!done) {
        std::cerr.setstate(std::ios::badbit);
        done = true;
    }
}

}  // namespace FuzzKit

#endif
