// Captures what is written to std::cerr while it exists, for tests to compare.
#ifndef KSC_TESTS_SUPPORT_CERRCAPTURE_H
#define KSC_TESTS_SUPPORT_CERRCAPTURE_H

#include <iostream>
#include <sstream>
#include <string>

namespace TestKit {

class CerrCapture {
public:
    CerrCapture() : old_(std::cerr.rdbuf(buf_.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(old_); }
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;

    std::string Text() const { return buf_.str(); }

private:
    std::ostringstream buf_;
    std::streambuf* old_;
};

}  // namespace TestKit

#endif
