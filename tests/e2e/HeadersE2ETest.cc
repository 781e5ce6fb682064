#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Sandbox.h"

using namespace TestKit;

namespace fs = std::filesystem;

namespace {

const std::string srcDir = KSC_INCLUDE_DIR;
const std::string parserDir = srcDir + "/parser";

// The headers of one directory, as include names relative to the include
// root ("Class.h", "parser/Ptree.h"), sorted so the unit is stable.
std::vector<std::string> HeadersIn(const std::string& dir, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".h")
            names.push_back(prefix + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> AllHeaders()
{
    std::vector<std::string> names = HeadersIn(srcDir, "");
    for (const std::string& name : HeadersIn(parserDir, "parser/"))
        names.push_back(name);
    return names;
}

std::string UnitIncluding(const std::vector<std::string>& headers)
{
    std::string unit;
    for (const std::string& name : headers)
        unit += "#include \"" + name + "\"\n";
    return unit;
}

// A metaclass's translation unit meets the headers twice: ksc parses it,
// then the compiler builds it. Both run on unit.cc in the sandbox, with the
// given include directories (by default the source tree's).
struct UnitChecks {
    Result ksc;
    Result gxx;
    std::string kscEcho;  // the only line ksc should write
};

UnitChecks CheckUnit(Sandbox& box, const std::string& unit,
                     const std::vector<std::string>& includeDirs = {srcDir, parserDir})
{
    box.Write("unit.cc", unit);
    std::vector<std::string> includes;
    std::string echoedIncludes;
    for (const std::string& dir : includeDirs) {
        includes.push_back("-I" + dir);
        echoedIncludes += " -I" + dir;
    }
    UnitChecks checks;
    std::vector<std::string> kscArgs = {"-p", "-d-std=c++98"};
    kscArgs.insert(kscArgs.end(), includes.begin(), includes.end());
    kscArgs.push_back("unit.cc");
    checks.ksc = box.Ksc(kscArgs);
    std::vector<std::string> gxxArgs = {"-std=c++98", "-pedantic-errors", "-fsyntax-only"};
    gxxArgs.insert(gxxArgs.end(), includes.begin(), includes.end());
    gxxArgs.push_back("unit.cc");
    checks.gxx = box.Run("g++", gxxArgs);
    checks.kscEcho =
        "EXECUTING: g++ g++ -std=c++98" + echoedIncludes + " -D__kestrum -E -o <tmp>/unit.ksc -x c++ unit.cc\n";
    return checks;
}

}  // namespace

// Every header of the library is classic C++: ksc itself parses a unit that
// includes all of them without a syntax error, and g++ accepts it as C++98.
TEST(HeadersE2E, EveryHeaderParsesAsClassicCxx)
{
    std::vector<std::string> headers = AllHeaders();
    for (const char* expected : {"Class.h", "Walker.h", "parser/Ptree.h", "parser/Parser.h"})
        ASSERT_NE(headers.end(), std::find(headers.begin(), headers.end(), expected)) << expected;

    Sandbox box;
    UnitChecks checks = CheckUnit(box, UnitIncluding(headers));
    EXPECT_EQ(0, checks.ksc.status) << checks.ksc.err;
    EXPECT_EQ(checks.kscEcho, checks.ksc.err);
    EXPECT_EQ("", checks.ksc.out);
    EXPECT_FALSE(box.Exists("unit.ii"));
    EXPECT_EQ(0, checks.gxx.status) << checks.gxx.err;
    EXPECT_EQ("", checks.gxx.err);
}

// A header that slips into newer C++ is caught by the compiler check: ksc
// itself reads C++11 and later, so an in-class member initialiser passes
// its parse but not g++ in the C++98 dialect.
TEST(HeadersE2E, ANewerConstructIsRejectedByTheCompilerCheck)
{
    Sandbox box;
    UnitChecks checks = CheckUnit(box, UnitIncluding({"parser/Ptree.h"}) + "struct Newer { int count{0}; };\n");
    EXPECT_EQ(0, checks.ksc.status) << checks.ksc.err;
    EXPECT_NE(0, checks.gxx.status);
    EXPECT_NE(std::string::npos, checks.gxx.err.find("non-static data member initializers")) << checks.gxx.err;
}

// A metaclass source needs one header for the whole protocol: a small
// metaclass that introspects, changes its class, rewrites calls, registers a
// keyword and itself, and reports a message, includes only
// <kestrum/Kestrum.h>, and both ksc and g++ accept it with nothing but the
// staged include root of the installed headers on the include path.
TEST(HeadersE2E, AMetaclassSourceNeedsOnlyTheProtocolHeader)
{
    Sandbox box;
    box.CopyFixture("call-counter.cc", "call-counter.cc");
    const std::string source = box.Read("call-counter.cc");
    ASSERT_NE(std::string::npos, source.find("#include <kestrum/Kestrum.h>\n"));
    ASSERT_EQ(1u, std::count(source.begin(), source.end(), '#'));
    UnitChecks checks = CheckUnit(box, source, {KSC_PUBLIC_INCLUDE_DIR});
    EXPECT_EQ(0, checks.ksc.status) << checks.ksc.err;
    EXPECT_EQ(checks.kscEcho, checks.ksc.err);
    EXPECT_EQ(0, checks.gxx.status) << checks.gxx.err;
    EXPECT_EQ("", checks.gxx.err);
}
