// The run-time support of Invariant classes as code text, written once into
// each translation unit that has an Invariant class: the guard that checks
// an object's invariant when the expression that used it ends, and the
// report of a broken one. It uses the core language only (the report is
// written with write(2), the process ended with __builtin_abort), so that it
// needs no header and compiles in every dialect from C++98 on.
#ifndef KESTRUM_LIBRARY_INVARIANTSUPPORT_H
#define KESTRUM_LIBRARY_INVARIANTSUPPORT_H

namespace KestrumLibrary {

const char* const invariantSupport =
    "\nextern \"C\" __typeof__((char*)0 - (char*)0) write(int, const void*, __typeof__(sizeof 0));\n"
    "namespace kestrum_invariant {\n"
    "inline void Put(const char* text)\n"
    "{\n"
    "    __typeof__(sizeof 0) length = 0;\n"
    "    while (text[length] != '\\0') ++length;\n"
    "    if (write(2, text, length) < 0) return;\n"
    "}\n"
    "// file:line: invariant of Class broken after member\n"
    "inline void Fail(const char* file, int line, const char* name, const char* member)\n"
    "{\n"
    "    char digits[12];\n"
    "    int at = sizeof digits - 1;\n"
    "    digits[at] = '\\0';\n"
    "    do { digits[--at] = static_cast<char>('0' + line % 10); line /= 10; } while (line > 0 && at > 0);\n"
    "    Put(file); Put(\":\"); Put(digits + at); Put(\": invariant of \"); Put(name);\n"
    "    Put(\" broken after \"); Put(member); Put(\"\\n\");\n"
    "    __builtin_abort();\n"
    "}\n"
    "template <class T> struct Plain { typedef T Type; };\n"
    "template <class T> struct Plain<T&> { typedef T Type; };\n"
    "// The guards alive, innermost first.\n"
    "struct Guard {\n"
    "    const void* object;\n"
    "    Guard* outer;\n"
    "};\n"
    "inline Guard*& Innermost()\n"
    "{\n"
    "    static Guard* innermost = 0;\n"
    "    return innermost;\n"
    "}\n"
    "// Lives until the end of the full expression that uses the object, then\n"
    "// checks its invariant, unless a guard of an enclosing use of the same\n"
    "// object (r.f(r.g())) is alive: that one checks after its own member.\n"
    "template <class S> class After : private Guard {\n"
    "public:\n"
    "    After(S& object, const char* file, int line, const char* name, const char* member)\n"
    "        : object_(object), file_(file), line_(line), name_(name), member_(member)\n"
    "    {\n"
    "        this->object = __builtin_addressof(object);\n"
    "        outer = Innermost();\n"
    "        Innermost() = this;\n"
    "    }\n"
    "    ~After()\n"
    "    {\n"
    "        Innermost() = outer;\n"
    "        for (Guard* g = outer; g != 0; g = g->outer)\n"
    "            if (g->object == object) return;\n"
    "        if (!object_.Invariant()) Fail(file_, line_, name_, member_);\n"
    "    }\n"
    "    S& Object() const { return object_; }\n"
    "private:\n"
    "    After(const After&);\n"
    "    After& operator=(const After&);\n"
    "    S& object_;\n"
    "    const char* file_;\n"
    "    int line_;\n"
    "    const char* name_;\n"
    "    const char* member_;\n"
    "};\n"
    "}\n";

}  // namespace KestrumLibrary

#endif
