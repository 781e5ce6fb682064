/*
 * Loads an opened stream into the base class's buffer, with one sized read when the stream can
 * seek and by reading through to the end otherwise. Both paths leave a NUL-terminated heap array,
 * which the destructor frees.
 */
#include "parser/ProgramFile.h"

#include <iterator>
#include <string>

#include "parser/ErrorLog.h"
#include "parser/SourceFileMsg.h"
#include "parser/TheErrorLog.h"

namespace Kestrum {

namespace {

// Positions in the text are 32-bit offsets, and the NUL needs one more.
const unsigned long long MaxTextSize = 0xfffffffeull;

void ReportUnreadable(const char* filename, const char* why)
{
    TheErrorLog().Report(SourceFileMsg(why, filename));
}

}

ProgramFile::ProgramFile(std::ifstream& f, const char* filename) : Program(filename)
{
    if (!f.is_open() || !f.good())
        ReportUnreadable(filename, "cannot read the source file");

    // Stays -1 when seeking fails, and tellg also gives -1 on failure; either way the unseekable
    // branch runs.
    std::streamoff length = -1;
    if (f.seekg(0, std::ios::end))
        length = f.tellg();
    if (length > static_cast<std::streamoff>(MaxTextSize))
        ReportUnreadable(filename, "source file too large");

    if (length >= 0 && f.seekg(0, std::ios::beg)) {
        buf = new char[static_cast<size_t>(length) + 1];
        f.read(buf, length);
        // The count actually read may be below length, for instance where text mode turns CR LF
        // into LF.
        size = static_cast<unsigned>(f.gcount());
    } else {
        // Not seekable (a pipe, say): read it through to the end.
        f.clear();
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (text.size() > MaxTextSize)
            ReportUnreadable(filename, "source file too large");
        buf = new char[text.size() + 1];
        text.copy(buf, text.size());
        size = static_cast<unsigned>(text.size());
    }
    // Scans in the base class stop at this NUL.
    buf[size] = '\0';
    index = 0;
}

ProgramFile::~ProgramFile()
{
    delete[] buf;
    buf = nullptr;
}

}
