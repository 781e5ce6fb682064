#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempDirTest.h"
#include "driver.h"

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

TEST_F(InTempDir, IntermediateNamesNeverDenoteTheSource)
{
    Touch("x.ksc");
    Touch("y.ii");
    Touch("z.ksc");
    mkdir("sub", 0755);
    Touch("sub/w.ksc");
    const struct {
        const char *path, *suffix, *source, *result;
    } cases[] = {
        {"x.ksc", ".ksc", "x.ksc", "x.kestrum.ksc"},      // preprocessing x.ksc
        {"./x.ksc", ".ksc", "./x.ksc", "x.kestrum.ksc"},  // the same file, named otherwise
        {"y.ksc", ".ii", "y.ii", "y.kestrum.ii"},         // translating the preprocessed y.ii
        {"y.ii", ".ii", "y.ii", "y.kestrum.ii"},          // translating y.ii directly (-n)
        {"x.kestrum.ksc", ".ii", "x.ksc", "x.kestrum.ii"},
        {"z.cc", ".ksc", "z.cc", "z.ksc"},  // z.ksc exists but is not the source
        {"sub/w.ksc", ".ksc", "sub/w.ksc", "w.ksc"},  // source in another directory
        {"q.cc", ".ii", "", "q.ii"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, Take(IntermediateFileName(c.path, c.suffix, c.source))) << c.path << " " << c.source;
}
