// The metaclass Value (see Value.h). Its first virtual function defined
// here, out of line, is followed by the plug-in's registration entry point
// when ksc -mValue translates this file.
#include "Value.h"

#include <cstring>

#include "DataMembers.h"
#include "DeclaredMetaclass.h"
#include "StandardNames.h"

using KestrumLibrary::DataMembers;

// A class derived from a Value class has the metaclass by inheritance only;
// it is left as written (declare it Value to make it a value of its own).
void Value::TranslateClass(Environment* env)
{
    if (!KestrumLibrary::DeclaredMetaclass(env, this) || !AcceptsMembers(env))
        return;
    DataMembers members(this);
    bool hasReference = false;
    for (int i = 0; i < members.Count(); ++i)
        hasReference = hasReference || members.IsReference(i);
    std::string code = Comparisons();
    if (!hasReference)
        code += Swap();
    // std::hash exists from C++11 on, and only once a standard header
    // declared it; the specialization is written only then.
    bool hashed = KestrumLibrary::StandardNameDeclared(env, "hash");
    if (hashed)
        code += Hash();
    AppendMember(Ptree::Make("%s", code.c_str()));
    if (!hashed)
        return;
    TypeInfo self;
    self.Set(this);
    AppendAfterToplevel(env, Ptree::Make("\nnamespace std {\ntemplate <> struct hash<%p> {\n"
                                         "    std::size_t operator()(const %p& value) const { return value.hash_value(); }\n"
                                         "};\n}\n",
                                         self.FullTypeName(), self.FullTypeName()));
}

// Pointers and references compare and hash by address, which is rarely what
// a value means; they are taken only when -MValue=shallow says so.
bool Value::AcceptsMembers(Environment* env)
{
    char* option = 0;
    if (LookupCmdLineOption("Value", option) && option != 0 && std::strcmp(option, "shallow") == 0)
        return true;
    DataMembers members(this);
    bool accepted = true;
    for (int i = 0; i < members.Count(); ++i)
        if (members.IsPointerOrReference(i)) {
            ErrorMessage(env, "a Value class has a pointer or reference member (allowed by -MValue=shallow): ",
                         members.Nth(i).Name(), members.Where(i));
            accepted = false;
        }
    return accepted;
}

std::string Value::Comparisons()
{
    DataMembers members(this);
    std::string self = Name()->ToString();
    std::string unused = members.Count() == 0 ? "(void)other_; " : "";
    return "\npublic:\n"
           "    bool operator==(const " + self + "& other_) const { " + unused + "return true" +
           members.Each(" && $ == other_.$", "") + "; }\n"
           "    bool operator!=(const " + self + "& other_) const { return !(*this == other_); }\n"
           "    bool operator<(const " + self + "& other_) const {\n        " + unused +
           members.Each("if ($ < other_.$) return true; if (other_.$ < $) return false;\n        ", "") +
           "return false;\n    }\n";
}

// A member swap and the free swap found by argument-dependent lookup.
std::string Value::Swap()
{
    DataMembers members(this);
    std::string self = Name()->ToString();
    std::string unused = members.Count() == 0 ? "(void)other_; " : "";
    return "    void swap(" + self + "& other_) { using std::swap; " + unused + members.Each("swap($, other_.$); ", "") +
           "}\n"
           "    friend void swap(" + self + "& a_, " + self + "& b_) { a_.swap(b_); }\n";
}

std::string Value::Hash()
{
    DataMembers members(this);
    return "    std::size_t hash_value() const { std::size_t h_ = 0; " + members.Each("kesx_hash_combine(h_, $); ", "") +
           "return h_; }\n"
           "    template <class T_> static void kesx_hash_combine(std::size_t& h_, const T_& v_) {\n"
           "        h_ ^= std::hash<T_>()(v_) + 0x9e3779b9u + (h_ << 6) + (h_ >> 2);\n    }\n";
}
