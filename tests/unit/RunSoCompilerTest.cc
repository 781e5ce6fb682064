#include <gtest/gtest.h>

#include <ltdl.h>
#include <unistd.h>

#include <string>

#include "CerrCapture.h"
#include "KestrumConfiguration.h"
#include "LibtoolArchive.h"
#include "TempDirTest.h"
#include "driver.h"
#include "parser/CerrErrorLog.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// Runs the test inside a fresh directory holding a plug-in init file.
class RunSoCompilerTest : public TempDirTest {
protected:
    CerrErrorLog log_;
    KestrumConfiguration config_{log_};
};

}  // namespace

TEST_F(RunSoCompilerTest, BuildsTheLibraryBesideTheInitFile)
{
    Write("Meta-init.cc", "extern \"C\" char* kesx_init_Meta() { return 0; }\n");
    config_.SetVerboseMode(true);
    CerrCapture capture;
    RunSoCompiler("Meta-init.cc", config_);
    // The child's EXECUTING line goes to the real standard error stream.
    EXPECT_EQ("[Compile...  g++ -fPIC -shared -o Meta-init.so Meta-init.cc]\n", capture.Text());
    EXPECT_EQ(0, access("Meta-init.so", R_OK));
}

// The descriptor written beside the library is what libltdl opens to reach
// the library and its init entry point.
TEST_F(RunSoCompilerTest, DescribesTheLibraryForLibltdl)
{
    Write("Meta-init.cc", "extern \"C\" char* kesx_init_Meta() { return 0; }\n");
    {
        CerrCapture capture;
        RunSoCompiler("Meta-init.cc", config_);
    }
    EXPECT_EQ(LibtoolArchive("Meta-init"), Read("Meta-init.la"));
    ASSERT_EQ(0, lt_dlinit());
    lt_dlhandle handle = lt_dlopen("./Meta-init.la");
    ASSERT_NE(nullptr, handle) << lt_dlerror();
    EXPECT_NE(nullptr, lt_dlsym(handle, "kesx_init_Meta"));
    lt_dlclose(handle);
    lt_dlexit();
}

TEST_F(RunSoCompilerTest, QuietUnlessVerbose)
{
    Write("Meta-init.cc", "int x;\n");
    CerrCapture capture;
    RunSoCompiler("Meta-init.cc", config_);
    EXPECT_EQ("", capture.Text());
    EXPECT_EQ(0, access("Meta-init.so", R_OK));
}

TEST_F(RunSoCompilerTest, FailingCompilerEndsTheProcessWithStatusOne)
{
    Write("Bad-init.cc", "this is not C++\n");
    EXPECT_EXIT(RunSoCompiler("Bad-init.cc", config_), testing::ExitedWithCode(1),
                "EXECUTING: g\\+\\+ g\\+\\+ -fPIC -shared -o Bad-init.so Bad-init.cc\n");
    EXPECT_NE(0, access("Bad-init.la", F_OK));
}
