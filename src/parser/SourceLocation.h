// A place in the source: a file name and a line number, or nothing at all.
#ifndef KESTRUM_PARSER_SOURCELOCATION_H
#define KESTRUM_PARSER_SOURCELOCATION_H

#include <string>

namespace Kestrum {

class SourceLocation {
public:
    enum { NONE = -1 };

    SourceLocation();
    SourceLocation(const std::string& filename, int lineNo);

    const std::string& GetFilename() const { return filename_; }
    // Only for a location that is set.
    int GetLineNo() const;
    // True when the location names a line.
    operator bool() const { return lineNo_ != NONE; }

private:
    std::string filename_;
    int lineNo_;
};

}

#endif
