// Gives every test of the unit-test binary a fresh count of errors in
// TheErrorLog(), as a new run of ksc has, so that the errors reported by the
// tests before it cannot make its own errors the tenth of the process.
#include <gtest/gtest.h>

#include "parser/CerrErrorLog.h"
#include "parser/TheErrorLog.h"

namespace TestKit {
namespace {

class FreshErrorLog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        if (auto* log = dynamic_cast<Kestrum::CerrErrorLog*>(&Kestrum::TheErrorLog()))
            *log = Kestrum::CerrErrorLog();
    }
};

// Listeners are appended before main runs the tests; gtest owns and deletes
// the listener.
const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshErrorLog);
    return true;
}();

}  // namespace
}  // namespace TestKit
