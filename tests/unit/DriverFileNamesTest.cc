#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "CerrCapture.h"
#include "TempDirTest.h"
#include "driver.h"
#include "driverfiles.h"
#include "parser/CerrErrorLog.h"
#include "parser/ErrorLog.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

std::string Take(char* name)
{
    std::string text(name);
    delete[] name;
    return text;
}

// Runs the test inside a fresh empty directory.
class InTempDir : public TempDirTest {
protected:
    static void Touch(const char* name) { Write(name, "x"); }
};

}  // namespace

TEST(MakeTempFilename, KeepsTheLastComponentCutAtItsLastDot)
{
    const struct {
        const char *path, *suffix, *result;
    } cases[] = {
        {"foo.cc", ".ksc", "foo.ksc"},
        {"dir/foo.cc", ".ii", "foo.ii"},
        {"/a/b.c/foo", ".ii", "foo.ii"},
        {"a.b/c.d/foo.tar.gz", ".ii", "foo.tar.ii"},
        {"foo", ".so", "foo.so"},
        {"Bar", ".so", "Bar.so"},
        {".hidden", ".ii", ".ii"},
        {"foo.", ".ii", "foo.ii"},
        {"dir/", ".ii", ".ii"},
        {"", ".so", ".so"},
        {"x.ksc", ".ksc", "x.ksc"},
        {"foo.cc", "", "foo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, Take(MakeTempFilename(c.path, c.suffix))) << c.path << " + " << c.suffix;
    EXPECT_STREQ("foo.ii", KestrumOutputFileName("src/foo.ksc"));
}

// The translation of -E goes beside the current directory's name for it,
// or to the fallback name when that is an input; the names are compared by
// identity, so another spelling, a hard link or a symlink counts the same.
TEST_F(InTempDir, OutputNamesNeverDenoteAnInput)
{
    Touch("y.ii");
    Touch("z.ii");
    Touch("w.ii");
    mkdir("sub", 0755);
    Touch("sub/v.ii");
    ASSERT_EQ(0, link("z.ii", "hard.ii"));
    ASSERT_EQ(0, symlink("w.ii", "soft.ii"));
    const struct {
        const char *path, *suffix, *input, *result;
    } cases[] = {
        {"y.ksc", ".ii", "y.ii", "y.kestrum.ii"},     // translating the preprocessed y.ii
        {"y.ii", ".ii", "y.ii", "y.kestrum.ii"},      // translating y.ii directly (-n)
        {"y.ii", ".ii", "./y.ii", "y.kestrum.ii"},    // the same file, named otherwise
        {"hard.ii", ".ii", "z.ii", "hard.kestrum.ii"},  // a hard link to the input
        {"soft.ii", ".ii", "w.ii", "soft.kestrum.ii"},  // a symlink to the input
        {"z.cc", ".ii", "y.ii", "z.ii"},              // z.ii exists but is no input
        {"sub/v.ii", ".ii", "sub/v.ii", "v.ii"},      // the input in another directory
        {"q.cc", ".ii", "", "q.ii"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.input);
        RunInputs inputs;
        inputs.AddFile(c.input);
        CerrErrorLog log;
        EXPECT_EQ(c.result, OutputNameFor(c.path, c.suffix, inputs, log));
    }
}

// When the fallback name is an input too (a.kestrum.ii a symlink to the
// source a.ii), nothing is chosen: a fatal message names the last name.
TEST_F(InTempDir, AFallbackNameThatIsAnInputIsFatal)
{
    Touch("a.ii");
    ASSERT_EQ(0, symlink("a.ii", "a.kestrum.ii"));
    RunInputs inputs;
    inputs.AddFile("a.ii");
    CerrCapture capture;
    CerrErrorLog log;
    EXPECT_THROW(OutputNameFor("a.ii", ".ii", inputs, log), FatalErrorException);
    EXPECT_EQ("ksc: refusing to write `a.kestrum.ii': it is the input `a.ii'\n\n", capture.Text());
    EXPECT_EQ("x", Read("a.ii"));
}
