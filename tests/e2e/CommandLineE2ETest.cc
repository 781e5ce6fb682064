/*
 * Runs ksc with command lines that should stop early and checks its status, both output streams
 * and the files around it. A table drives the first test, with a new sandbox for each row; the
 * second test covers the accepted side of the limit on -M options.
 */
#include <gtest/gtest.h>

#include "Sandbox.h"

using namespace TestKit;

namespace {

// Labels a failing row: {"-c", "bar.o"} gives "ksc -c bar.o". Arguments are not quoted.
std::string Describe(const std::vector<std::string>& args)
{
    std::string text = "ksc";
    for (const std::string& arg : args)
        text += " " + arg;
    return text;
}

const char* const versionText = "ksc (Kestrum) 2.8\n\n\n";

}  // namespace

// Runs that end in the command line: nothing is preprocessed, compiled or
// written, whatever files are present. --help writes the usage text on the
// standard output and succeeds; an unknown option writes it on the error
// stream and fails.
TEST(CommandLineE2E, EndsBeforeAnyStage)
{
    // The order of the options matters in these rows: "-V" before "-x" prints the version and
    // succeeds, while "-x" before "-V" fails with the usage text.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
        // Rows that leave this out expect an empty standard output.
        std::string out = "";
    } cases[] = {
        {{"-V"}, 0, versionText},
        {{"-V", "-x"}, 0, versionText},
        {{"-v", "-V", "a.cc", "b.cc"}, 0, versionText},
        {{"-x", "-V"}, 1, usageText},
        {{"--help"}, 0, "", usageText},
        {{"--help", "-x", "a.cc", "b.cc"}, 0, "", usageText},
        {{"-c", "--help", "-V", "a.cc"}, 0, "", usageText},
        {{"-V", "--help"}, 0, versionText},
        {{"-x", "--help"}, 1, usageText},
        {{"--helpx"}, 1, usageText},
        {{"-x"}, 1, usageText},
        {{"a.cc", "-d"}, 1, usageText},
        {{"-gdwarf", "a.cc"}, 1, usageText},
        {{"-"}, 1, usageText},
        {{"-c", "bar.o"}, 0, "Kestrum: no source file.\n"},
        {{"-E", "bar.o", "baz.o"}, 0, "Kestrum: no source file.\n"},
        {{"-p", "bar.o"}, 0, "Kestrum: no source file.\n"},
        {{"a.cc", "b.cc"}, 1, "ksc: multiple source files not allowed\n\n"},
        {{"--private--output"}, 1, "ksc: missing argument to `--output'\n\n"},
        {{"a.cc", "-S"}, 1, "ksc: missing argument to `-S'\n\n"},
        {{"-M1", "-M2", "-M3", "-M4", "-M5", "-M6", "-M7", "-M8", "-M9", "a.cc"}, 1,
         "ksc: too many `-M' options\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        Sandbox box;
        // Both sources exist in every row, so a failure cannot come from a missing file.
        box.CopyFixture("hello.cc", "a.cc");
        box.CopyFixture("hello.cc", "b.cc");
        // Taken after the fixtures are copied, so that any difference later comes from ksc.
        const auto before = box.Files();
        Result r = box.Ksc(c.args);
        EXPECT_EQ(c.status, r.status);
        EXPECT_EQ(c.err, r.err);
        EXPECT_EQ(c.out, r.out);
        EXPECT_EQ(before, box.Files());
    }
}

TEST(CommandLineE2E, EightMetaobjectOptionsAreAccepted)
{
    Sandbox box;
    box.CopyFixture("hello.cc", "a.cc");
    // Eight named options plus a bare -M pass, while nine named ones are refused above.
    Result r = box.Ksc({"-M1", "-M2", "-M3=x", "-M4", "-M5", "-M6", "-M7", "-M8", "-M", "-E", "a.cc"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(box.Exists("a.ii"));
}
