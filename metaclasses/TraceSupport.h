// The run-time support of Trace classes as code text, written once into
// each translation unit that has a Trace class: the call depth, the scope
// that logs a call on entry, and the printing of argument values, which
// prints what has an operator<< and "?" for the rest. It needs <ostream>
// (or <iostream>) only, and compiles in every dialect from C++98 on.
#ifndef KESTRUM_LIBRARY_TRACESUPPORT_H
#define KESTRUM_LIBRARY_TRACESUPPORT_H

namespace KestrumLibrary {

const char* const traceSupport =
    "\nnamespace kestrum_trace {\n"
    "namespace detail {\n"
    "struct No { char c[2]; };\n"
    "struct Any { template <class T> Any(const T&) { } };\n"
    "No operator<<(std::ostream&, const Any&);\n"
    "char Test(std::ostream&);\n"
    "No Test(No);\n"
    "// Whether os << value compiles: the operator above, taken only when no\n"
    "// other one fits, answers No.\n"
    "template <class T> struct Printable {\n"
    "    static std::ostream& Stream();\n"
    "    static const T& Value();\n"
    "    enum { value = sizeof(Test(Stream() << Value())) == 1 };\n"
    "};\n"
    "template <bool printable> struct Printer {\n"
    "    template <class T> static void Print(std::ostream& os, const T& value) { os << value; }\n"
    "};\n"
    "template <> struct Printer<false> {\n"
    "    template <class T> static void Print(std::ostream& os, const T&) { os << '?'; }\n"
    "};\n"
    "}\n"
    "template <class T> void Print(std::ostream& os, const T& value)\n"
    "{\n"
    "    detail::Printer<detail::Printable<T>::value>::Print(os, value);\n"
    "}\n"
    "inline void Print(std::ostream& os, const char* value) { os << '\"' << value << '\"'; }\n"
    "inline void Print(std::ostream& os, char* value) { os << '\"' << value << '\"'; }\n"
    "inline void Print(std::ostream& os, bool value) { os << (value ? \"true\" : \"false\"); }\n"
    "template <class C, class T, class A> void Print(std::ostream& os, const std::basic_string<C, T, A>& value)\n"
    "{\n"
    "    os << '\"' << value << '\"';\n"
    "}\n"
    "inline int& Depth()\n"
    "{\n"
    "    static int depth = 0;\n"
    "    return depth;\n"
    "}\n"
    "// Logs one call, indented by the depth of the calls around it:\n"
    "// Class::f(a=1, b=\"x\").\n"
    "class Scope {\n"
    "public:\n"
    "    Scope(std::ostream& os, const char* function) : os_(os), first_(true), entered_(false)\n"
    "    {\n"
    "        for (int i = 0; i < Depth(); ++i) os_ << \"  \";\n"
    "        os_ << function << '(';\n"
    "    }\n"
    "    template <class T> void Argument(const char* name, const T& value)\n"
    "    {\n"
    "        if (!first_) os_ << \", \";\n"
    "        first_ = false;\n"
    "        os_ << name << '=';\n"
    "        Print(os_, value);\n"
    "    }\n"
    "    void Enter()\n"
    "    {\n"
    "        os_ << \")\\n\";\n"
    "        os_.flush();\n"
    "        ++Depth();\n"
    "        entered_ = true;\n"
    "    }\n"
    "    ~Scope() { if (entered_) --Depth(); }\n"
    "private:\n"
    "    Scope(const Scope&);\n"
    "    Scope& operator=(const Scope&);\n"
    "    std::ostream& os_;\n"
    "    bool first_;\n"
    "    bool entered_;\n"
    "};\n"
    "}\n";

}  // namespace KestrumLibrary

#endif
