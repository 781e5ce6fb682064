// Test helper: redirects std::cerr into a string while it exists, so tests
// can compare the diagnostics that the error logs write.
#ifndef KESTRUM_TESTS_CERRCAPTURE_H
#define KESTRUM_TESTS_CERRCAPTURE_H

#include <iostream>
#include <sstream>
#include <string>

class CerrCapture {
public:
    CerrCapture() : old_(std::cerr.rdbuf(buf_.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(old_); }
    std::string Text() const { return buf_.str(); }

private:
    std::ostringstream buf_;
    std::streambuf* old_;
};

#endif
