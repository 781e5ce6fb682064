// The standard library walked with a probing metaclass on every class: the
// test metaclasses Probe and TemplateProbe check that each member hook is
// called on the metaobject of a class that has the member, and change
// nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Sandbox.h"
#include "StandardHeaders.h"

using namespace TestKit;

namespace {

const std::vector<std::string> kProbeEverything = {"-Mdefault=Probe",
                                                   "-Mdefault-template=TemplateProbe"};

// The lines of err that the probe wrote ("probe: ...").
std::vector<std::string> ProbeLines(const std::string& err)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 7, "probe: ") == 0)
            lines.push_back(line);
    return lines;
}

// The counts of the probe's last line "probe: C checked, U unchecked, W wrong".
struct ProbeCounts {
    long checked = -1, unchecked = -1, wrong = -1;
};

ProbeCounts Counts(const std::string& line)
{
    ProbeCounts c;
    std::sscanf(line.c_str(), "probe: %ld checked, %ld unchecked, %ld wrong", &c.checked,
                &c.unchecked, &c.wrong);
    return c;
}

}  // namespace

// Every header of the library in C++98, C++17 and C++20, then a program keeping
// its objects in the library's containers: ksc neither fails nor calls a
// hook with the wrong metaobject, and what it writes is what it writes
// without the probe.
TEST(LibraryProbeE2E, EveryHeaderWalkedWithAProbeOnEveryClass)
{
    struct Case {
        std::string dialect;
        std::vector<std::string> headers;
    };
    std::vector<std::string> cxx20 = Cxx20Headers();
    for (const std::string& h : Cxx17Headers())
        cxx20.push_back(h);
    for (const Case& c : {Case{"c++98", Cxx98Headers()}, Case{"c++17", Cxx17Headers()},
                          Case{"c++20", cxx20}}) {
        SCOPED_TRACE(c.dialect);
        Sandbox box;
        box.CopyFixture("probe-program.h", "probe-program.h");
        std::string unit = "metaclass Settings KtProbeSettings;\nclass KtProbeSettings { };\n";
        for (const std::string& h : c.headers)
            unit += "#include <" + h + ">\n";
        box.Write("unit.cc", unit + "#include \"probe-program.h\"\n");

        std::vector<std::string> plainArgs = {"-E", "-d-std=" + c.dialect, "unit.cc"};
        Result plain = box.KscTest(plainArgs);
        ASSERT_EQ(0, plain.status) << plain.err.substr(0, 2000);
        EXPECT_TRUE(ProbeLines(plain.err).empty());
        const std::string plainText = box.Read("unit.ii");

        std::vector<std::string> probeArgs = kProbeEverything;
        probeArgs.insert(probeArgs.end(), plainArgs.begin(), plainArgs.end());
        Result probed = box.KscTest(probeArgs);
        ASSERT_EQ(0, probed.status) << probed.err.substr(0, 2000);
        std::vector<std::string> lines = ProbeLines(probed.err);
        ASSERT_FALSE(lines.empty()) << probed.err;
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            ADD_FAILURE() << lines[i];
        ProbeCounts counts = Counts(lines.back());
        EXPECT_EQ(0, counts.wrong) << lines.back();
        EXPECT_GT(counts.checked, 0) << lines.back();
        EXPECT_TRUE(plainText == box.Read("unit.ii"))
            << "the probe changed the translation";
    }
}

// Names easy to take for members of another class: an enumerator of a
// scoped enumeration at namespace scope in a default member initializer;
// the class's own name inside a nested class defined outside its class,
// when a namespace around it has a template of that name; a namespace's
// variable named with its namespace in a member function; the result of a
// class's operator; and a class template's parameter named as a class
// outside it. Every hook is checked, none is on the wrong class, and the
// program runs.
TEST(LibraryProbeE2E, NamesFromOtherScopesAreNotTakenForMembers)
{
    Sandbox box;
    box.CopyFixture("probe-scopes.cc", "probe-scopes.cc");
    std::vector<std::string> args = kProbeEverything;
    args.push_back("probe-scopes.cc");
    Result r = box.KscTest(args);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::vector<std::string>{"probe: 19 checked, 0 unchecked, 0 wrong"}, ProbeLines(r.err));
    Result run = box.Run(box.Path("a.out"), {});
    EXPECT_EQ(0, run.status);
}
