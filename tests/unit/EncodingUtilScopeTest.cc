/*
 * Checks how encoded names are resolved against nested scopes: which part is the base name, and in
 * which environment it should be looked up. The fixture builds one file scope with namespaces,
 * classes, typedefs, an enumeration and templates, and the tests start from it or from a scope
 * nested inside it. The environment is passed by reference, so a call both reads the starting
 * scope and replaces it with the result, and each case needs a fresh copy of the pointer.
 */
#include <gtest/gtest.h>

#include "EncodingUtil.h"
#include "Environment.h"
#include "SemanticTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// file { namespace N { namespace M {} }  class K { class Inner {}; };
//        class X; typedef K TK; typedef int TI; template <...> class V; }
class EncodingUtilScopeTest : public ::testing::Test {
protected:
    // The cast selects the constructor that takes a Walker; a bare nullptr would fit the one
    // taking an enclosing Environment just as well.
    EncodingUtilScopeTest() : file(new Environment(static_cast<Walker*>(nullptr)))
    {
        n = Namespace(file, "N");
        m = Namespace(n, "M");
        k_body = metaobjects.Define(file, "K");
        inner_body = metaobjects.Define(k_body, "Inner");
        // X is known as a class but has no metaobject, hence no body to search, unlike K, which is
        // defined with one.
        file->AddEntry(Keep("X"), 1, new BindClassName(0));
        Typedef(file, "TK", N("K"));
        Typedef(file, "TI", "i");
        Enum(file, "E");
        v_body = new Environment(file);
        // V is recorded with a metaobject whose environment is v_body, W with none, so the tests
        // can tell a known template with a scope from one without.
        file->RecordTemplateClass(ClassSpec("V"), metaobjects.Make("V", v_body));
        file->RecordTemplateClass(ClassSpec("W"), nullptr);
        // Two levels below the file scope, so names declared there are found only by searching
        // outward.
        block = new Environment(new Environment(file));
    }

    TestMetaobjects metaobjects;
    Environment* file;
    Environment* n;
    Environment* m;
    Environment* k_body;
    Environment* inner_body;
    Environment* v_body;
    Environment* block;
};

}  // namespace

TEST_F(EncodingUtilScopeTest, BaseNameAndTheScopeItBelongsTo)
{
    struct Case {
        const char* what;
        std::string encoding;
        std::string base;  // "<null>" when there is none
        Environment* scope;
    };
    const std::string vector_int = T("V", "i");
    // An unresolved qualifier sets the scope to null but still yields the base name, and a known
    // component after it does not bring the scope back. Class X leaves the starting scope in
    // place. A template in last position is returned whole, with its T, length bytes and
    // arguments.
    const Case cases[] = {
        {"simple name", N("x"), "x", block},
        {"global scope", Q({"", N("B")}), "B", file},
        {"namespace", Q({N("N"), N("x")}), "x", n},
        {"nested namespace", Q({N("N"), N("M"), N("x")}), "x", m},
        {"globally qualified namespace", Q({"", N("N"), N("M"), N("x")}), "x", m},
        {"class with metaobject", Q({N("K"), N("f")}), "f", k_body},
        {"nested class", Q({N("K"), N("Inner"), N("g")}), "g", inner_body},
        {"typedef of a class", Q({N("TK"), N("f")}), "f", k_body},
        {"typedef of int", Q({N("TI"), N("f")}), "f", nullptr},
        {"class without metaobject", Q({N("X"), N("f")}), "f", block},
        // An enumeration is no scope to look its enumerators up in.
        {"enum", Q({N("E"), N("red")}), "red", nullptr},
        {"unknown qualifier", Q({N("Unknown"), N("x")}), "x", nullptr},
        {"unknown then known", Q({N("Unknown"), N("K"), N("x")}), "x", nullptr},
        {"template with metaobject", Q({T("V", "i"), N("size")}), "size", v_body},
        {"template without metaobject", Q({T("W", "i"), N("size")}), "size", nullptr},
        {"template instance last", vector_int, vector_int, block},
        {"qualified template last", Q({N("N"), vector_int}), vector_int, n},
        {"one component", Q({N("x")}), "x", block},
        {"not a name", "i", "<null>", block},
        {"pointer", "P" + N("x"), "<null>", block},
        {"bad component", Q({"i", N("x")}), "<null>", block},
        {"global scope last", Q({N("N"), ""}), "<null>", n},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Environment* e = block;
        // Preset to an impossible length, so the zero expected without a base name must come from
        // the call.
        int len = -1;
        char* base = EncodingUtil::GetBaseName(Keep(c.encoding), len, e);
        EXPECT_EQ(base == nullptr ? "<null>" : std::string(base, len), c.base);
        if (base == nullptr) {
            EXPECT_EQ(len, 0);
        }
        EXPECT_EQ(e, c.scope);
    }

    Environment* e = block;
    int len = -1;
    EXPECT_EQ(EncodingUtil::GetBaseName(nullptr, len, e), nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(e, block);

    // Without a starting scope only the global-scope byte stays unresolved.
    e = nullptr;
    EXPECT_STREQ(EncodingUtil::GetBaseName(Keep(Q({"", N("B")})), len, e), "B");
    EXPECT_EQ(e, nullptr);
}

TEST_F(EncodingUtilScopeTest, ResolveTypedefNameOfOneComponent)
{
    struct Case {
        const char* name;
        Environment* from;
        Environment* expected;
    };
    // The bare name V gives back the starting scope; v_body is reached through the template form,
    // as the next test shows. M is found from its enclosing namespace but not from the block,
    // because the search goes outward and not into namespaces.
    const Case cases[] = {
        {"K", block, k_body},
        {"TK", block, k_body},
        {"TI", block, nullptr},
        {"X", block, block},
        {"E", block, nullptr},
        {"V", block, block},
        {"N", block, n},
        {"M", block, nullptr},
        {"M", n, m},
        {"Unknown", block, nullptr},
        {"K", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodingUtil::ResolveTypedefName(c.from, Keep(c.name), static_cast<int>(std::strlen(c.name))),
                  c.expected)
            << c.name;
    }
}

TEST_F(EncodingUtilScopeTest, TemplateComponentSizeAndScope)
{
    struct Case {
        std::string component;  // after the "T"
        Environment* from;
        int size;
        Environment* scope;
    };
    const std::string known = T("V", "Pc").substr(1);
    const std::string unknown = T("Z", "i" + N("K")).substr(1);
    // The size covers name and arguments with their length bytes, so {1}W{1}i is 4. It is reported
    // even when the scope becomes null; a size of 0 means the bytes are no template component.
    const Case cases[] = {
        {known, file, static_cast<int>(known.size()), v_body},
        {known, block, static_cast<int>(known.size()), v_body},
        {T("W", "i").substr(1), file, 4, nullptr},
        {unknown, file, static_cast<int>(unknown.size()), nullptr},
        {T("K", "i").substr(1), file, 4, k_body},
        {known, nullptr, static_cast<int>(known.size()), nullptr},
        {"i", file, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        Environment* e = c.from;
        // Extra bytes follow the component, so the size has to come from the length bytes and not
        // from the end of the string.
        std::string bytes = c.component + "rest";
        EXPECT_EQ(EncodingUtil::GetBaseNameIfTemplate(reinterpret_cast<unsigned char*>(Keep(bytes)), e), c.size);
        EXPECT_EQ(e, c.scope);
    }
}
