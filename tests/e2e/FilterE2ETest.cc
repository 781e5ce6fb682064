/*
 * Runs ksc as a filter, feeding it source text on standard input in a fresh sandbox and comparing
 * exit status, both output streams and files with exact expectations.
 */
#include <gtest/gtest.h>

#include "Sandbox.h"

using namespace TestKit;

namespace {

RunOptions Input(const std::string& text)
{
    RunOptions options;
    options.input = text;
    return options;
}

}  // namespace

// Without a source file ksc translates its standard input to its standard
// output; the closing line marker names "stdout".
TEST(FilterE2E, StandardInputIsWrittenBackWithLineMarkers)
{
    const struct {
        std::vector<std::string> args;
        std::string input, output;
    } cases[] = {
        {{}, "int x;\nint y;\n", "int x;\nint y;\n\n# 5 \"stdout\"\n"},
        {{}, "", "\n# 3 \"stdout\"\n"},
        {{}, "int x;", "int x;\n# 3 \"stdout\"\n"},
        {{}, "# 1 \"a.cc\"\nint x;\n", "# 1 \"a.cc\"\nint x;\n\n# 5 \"stdout\"\n"},
        {{"-p"}, "int x;\n", "int x;\n\n# 4 \"stdout\"\n"},
        {{"-v", "-E", "-c"}, "int x;\n", "int x;\n\n# 4 \"stdout\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Sandbox box;
        Result r = box.Ksc(c.args, Input(c.input));
        EXPECT_EQ(0, r.status);
        EXPECT_EQ(c.output, r.out);
        // The empty() test must come first, since args[0] does not exist in the cases without
        // options.
        EXPECT_EQ(c.args.empty() || c.args[0] != "-v" ? "" : "ksc: done.\n\n", r.err);
        EXPECT_TRUE(box.Files().empty());
    }
}

TEST(FilterE2E, OutputFileReplacesStandardOutput)
{
    Sandbox box;
    // Longer than the new output (30 bytes against 21), so a leftover tail would fail the
    // comparison below.
    box.Write("out.ii", "old content that is truncated\n");
    Result r = box.Ksc({"--private--output", "out.ii"}, Input("int x;\n"));
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("", r.err);
    EXPECT_EQ("int x;\n\n# 4 \"stdout\"\n", box.Read("out.ii"));
}

TEST(FilterE2E, UnwritableOutputFileIsFatal)
{
    Sandbox box;
    // nodir is never created, so opening the file fails.
    Result r = box.Ksc({"--private--output", "nodir/out.ii"}, Input("int x;\n"));
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("ksc: cannot open `nodir/out.ii' for writing\n\nfatal error\n", r.err);
    EXPECT_EQ("", r.out);
}

TEST(FilterE2E, InputOfTheBufferSizeIsRefused)
{
    Sandbox box;
    // Exactly 1,048,576 bytes.
    Result r = box.Ksc({}, Input(std::string(0x100000, ';')));
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("ProgramFromStdin: sorry, out of memory\n", r.err);
}
