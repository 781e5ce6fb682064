// The constructs of real programs beyond classic C++ (GNU extensions, the
// lexing of literals and names, declarations in every order and form),
// each in a minimal case: the case parses, ksc -E writes it back byte for
// byte, and a complete program compiles and runs after translation.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "Sandbox.h"

using namespace TestKit;

namespace {

// Plain aggregate of pointers to string literals, filled by brace initialization in the order
// name, source, output. The literals live as long as the program, so the copies that gtest makes
// of a Case stay valid.
struct Case {
    // Serves twice: PrintTo shows it in messages, and the suite instantiation turns it into the
    // last part of the test's name. It must therefore stay non-empty and differ from the other
    // names even after punctuation and spaces have become underscores.
    const char* name;
    // Written to unit.cc as it stands and compared byte for byte with what comes back, so the
    // spacing and the order of specifiers in it are part of the test. With no preprocessing there
    // are no macros either, and a program that prints has to declare printf itself.
    const char* source;
    // What the program prints, when the case is a complete program; else
    // null.
    const char* output;
};

// The cases are read as they are (ksc -n) and the translation is compiled
// as preprocessed text, so they include no headers.
const Case kCases[] = {
    // GNU extensions and lexing.
    {"labels as values",
     "extern \"C\" int printf(const char*, ...);\n"
     "int step(int i) {\n"
     "    static void* t[] = { &&a, &&b };\n"
     "    goto *t[i];\n"
     "a: return 10;\n"
     "b: return 20;\n"
     "}\n"
     "int main() { printf(\"%d %d\\n\", step(0), step(1)); }\n",
     "10 20\n"},
    {"statement expression",
     "extern \"C\" int printf(const char*, ...);\n"
     "int f() { return 2; }\n"
     "int main() { int x = ({ int y = f(); y + 1; }); printf(\"%d\\n\", x); }\n",
     "3\n"},
    {"designated initializers",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct S { int x, y; };\n"
     "struct T { S s; int a[2]; };\n"
     "int main() {\n"
     "    S s = { .x = 1, .y = 2 };\n"
     "    T t = { .s = { .x = 3 }, .a = { [0] = 4, [1] = 5 } };\n"
     "    printf(\"%d %d %d %d %d\\n\", s.x, s.y, t.s.x, t.a[0], t.a[1]);\n"
     "}\n",
     "1 2 3 4 5\n"},
    {"concatenated prefixed and raw strings",
     "extern \"C\" int printf(const char*, ...);\n"
     "const wchar_t* w = L\"x\" L\"y\";\n"
     "const char16_t* u = u\"x\" u\"y\";\n"
     "const char* e = \"x\" u8\"y\";\n"
     "const char* r1 = R\"(x)\" \"y\";\n"
     "const char* r2 = \"y\" R\"(x)\";\n"
     "int main() { printf(\"%d %d %s %s %s\\n\", int(w[1] == L'y'), int(u[1] == u'y'), e, r1,\n"
     "                   r2); }\n",
     "1 1 xy xy yx\n"},
    {"string pieces separated by a line marker", "const char* s = \"a\"\n# 1 \"x.cc\"\n\"b\";\n",
     nullptr},
    {"universal character names in identifiers",
     "extern \"C\" int printf(const char*, ...);\n"
     "int \\U000065e5 = 1;\n"
     "int a\\u00e9 = 2;\n"
     "int main() { printf(\"%d\\n\", \\U000065e5 + a\\u00e9); }\n",
     "3\n"},
    {"__attribute after declarators",
     "void f() __attribute((noreturn));\n"
     "struct __attribute((packed)) P { int x __attribute((aligned(4))); };\n"
     "int g(int a __attribute((unused))) { int y __attribute((unused)) = 1; return y; }\n",
     nullptr},
    {"namespace alias in a function body",
     "extern \"C\" int printf(const char*, ...);\n"
     "namespace A { int x = 4; }\n"
     "int main() { namespace B = A; printf(\"%d\\n\", B::x); }\n",
     "4\n"},
    // Declarations.
    {"specifiers in any order",
     "extern \"C\" int printf(const char*, ...);\n"
     "int static f(int);\n"
     "const static int x = 1;\n"
     "int constexpr y = 2;\n"
     "struct Q { void virtual g() {} int mutable m; };\n"
     "int extern z;\n"
     "unsigned static u = 3;\n"
     "int z = 4;\n"
     "int static f(int i) { return i; }\n"
     "int main() { printf(\"%d\\n\", f(x) + y + z + int(u)); }\n",
     "10\n"},
    {"unnamed class with bases",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct B { int b; };\n"
     "class : public B { public: int c; } x;\n"
     "int main() { x.b = 1; x.c = 2; printf(\"%d\\n\", x.b + x.c); }\n",
     "3\n"},
    {"parameter packs that are not last",
     "template<class... T> void f(T... a, int);\n"
     "template<class... T> void g(T..., int);\n",
     nullptr},
    {"explicit instantiations",
     "extern \"C\" int printf(const char*, ...);\n"
     "template<class T> T get(T t) { return t; }\n"
     "template<class T> struct V { void f() {} };\n"
     "struct L { template<class T> auto get() const -> int { return sizeof(T); } };\n"
     "extern template int get<int>(int);\n"
     "template int get<int>(int);\n"
     "template void V<int>::f();\n"
     "template auto L::get<int>() const -> int;\n"
     "int main() { printf(\"%d %d\\n\", get(5), L().get<char>()); }\n",
     "5 1\n"},
    // Templates and expressions.
    {"array types and subscripts as template arguments",
     "extern \"C\" int printf(const char*, ...);\n"
     "template<class T> struct U { char* p; U(char* q) : p(q) {} ~U() { delete[] p; } };\n"
     "template<class T> struct C { static const int v = sizeof(T); };\n"
     "constexpr int a[2] = {1, 2};\n"
     "template<int N> int g() { return N; }\n"
     "template<int N> struct E { int n = N; };\n"
     "int main(int argc, char**) {\n"
     "    U<char[]>(new char[argc]);\n"
     "    U<char[]> p(new char[argc]);\n"
     "    printf(\"%d %d %d\\n\", C<int[3]>::v, g<a[1]>(), E<a[0]>{}.n);\n"
     "}\n",
     "12 2 1\n"},
    {"variable templates in expressions",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct Vec { int size() const { return 3; } int operator[](int i) const { return i; } };\n"
     "template<class T> Vec v;\n"
     "template<class T> int w = sizeof(T);\n"
     "int main() {\n"
     "    bool b = (w<int> > 0) && w<char> == 1;\n"
     "    printf(\"%d %d %d %d\\n\", v<int>.size(), v<int>[1], w<int> + 1, int(b));\n"
     "}\n",
     "3 1 5 1\n"},
    {"conditions that declare",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct S { int v; S(int x) : v(x) {} operator bool() const { return v != 0; } };\n"
     "struct T { operator bool() const { return true; } };\n"
     "int main() {\n"
     "    int n = 0;\n"
     "    if (S const& s = S(1)) n += s.v;\n"
     "    if (const S& s = S(2)) n += s.v;\n"
     "    if (T m{}) n += 10;\n"
     "    while (int const x = n - 13) n += x > 0 ? -1 : 1;\n"
     "    while (int x{0}) n = x;\n"
     "    printf(\"%d\\n\", n);\n"
     "}\n",
     "13\n"},
    {"explicit template arguments on operator names",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct F {\n"
     "    template<class T> int operator()(int v) { return sizeof(T) + v; }\n"
     "    int g() { return operator()<short>(1); }\n"
     "};\n"
     "int main() { F f; printf(\"%d %d\\n\", f.operator()<char>(1), f.g()); }\n",
     "2 3\n"},
    // C++20, read as far as written back (the cases need <compare> and
    // <coroutine> to compile).
    {"three-way comparison",
     "struct P { int x; auto operator<=>(const P&) const = default; };\n"
     "bool f(P a, P b) { return (a <=> b) < 0; }\n",
     nullptr},
    {"coroutine keywords",
     "struct task;\n"
     "task f() { int x = co_await g(); co_yield x + 1; co_return; }\n"
     "task h() { co_return 1 + 2; }\n",
     nullptr},
};

// gtest finds this function by argument-dependent lookup, so it must stay in the namespace of Case
// and keep this signature. Without it gtest would fall back to dumping the bytes of the struct,
// which are only pointers.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

// The fixture holds no state; it only ties the Case parameter to the test. Whatever a case needs
// is made in the test body.
class RealCodeE2E : public ::testing::TestWithParam<Case> {};

TEST_P(RealCodeE2E, ParsesComesBackUnchangedAndRuns)
{
    const Case& c = GetParam();
    // A new directory for each case, so that the fixed names unit.cc, unit.ii and unit cannot meet
    // leftovers of another case. The destructor removes it on the early returns as well, including
    // those of ASSERT_EQ.
    Sandbox box;
    box.Write("unit.cc", c.source);
    // Here -n skips preprocessing and -E stops after translation, which leaves the result in
    // unit.ii.
    Result e = box.Ksc({"-n", "-E", "unit.cc"});
    ASSERT_EQ(0, e.status) << e.err;
    // Sandbox::Ksc has already moved the leading registration lines out of err, so text that
    // remains is a message about the source, and even a warning fails the case.
    EXPECT_EQ("", e.err);
    // The output is the source plus a closing line marker. A source of two lines, for example,
    // must be followed by an empty line and then # 5 "unit.ii".
    EXPECT_EQ(Unchanged(c.source, "unit.ii"), box.Read("unit.ii"));
    // Cases without an expected output lack a main or need headers to compile, so the comparison
    // of the text is all that can be checked.
    if (c.output == nullptr)
        return;
    // The .ii suffix makes g++ take the file as C++ that is already preprocessed. The names are
    // relative because Run starts programs inside the sandbox, and -w keeps the unusual constructs
    // from filling err with warnings.
    Result built = box.Run("g++", {"-w", "-o", "unit", "unit.ii"});
    ASSERT_EQ(0, built.status) << built.err;
    // The full path is needed: execvp looks up a name without a slash in PATH, not in the current
    // directory.
    Result run = box.Run(box.Path("unit"), {});
    // The programs let main run off its end, which C++ defines as returning 0. A crash shows up
    // here as 128 plus the signal number.
    EXPECT_EQ(0, run.status);
    // The output also proves that the construct kept its meaning. In "conditions that declare" the
    // three ifs add 1, 2 and 10, so n is 13, n - 13 is 0, neither while body runs, and 13 is
    // printed.
    EXPECT_EQ(c.output, run.out);
}

// ValuesIn copies the table, so a new row in kCases becomes a test without further changes here.
// The lambda supplies readable names in place of the running numbers gtest would use.
INSTANTIATE_TEST_SUITE_P(Cases, RealCodeE2E, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // gtest accepts only letters, digits and underscores in a test name
                             // and refuses duplicates, so "three-way comparison" becomes
                             // three_way_comparison.
                             std::string name;
                             // The cast inside the loop is needed because isalnum is undefined for
                             // negative values, which a plain char outside ASCII can have.
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });
