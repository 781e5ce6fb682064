// The metaclass Reflect (see Reflect.h). Its first virtual function defined
// here, out of line, is followed by the plug-in's registration entry point
// when ksc -mReflect translates this file.
#include "Reflect.h"

#include <sstream>

#include "DataMembers.h"
#include "DeclaredMetaclass.h"
#include "ReflectSupport.h"
#include "StandardNames.h"
#include "WhereDeclared.h"

using KestrumLibrary::DataMembers;

namespace {

// Whether the support code is in the translation unit.
bool supportWritten = false;

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] == '"' || text[i] == '\\')
            quoted += '\\';
        quoted += text[i];
    }
    return quoted + "\"";
}

std::string Number(int n)
{
    std::ostringstream text;
    text << n;
    return text.str();
}

}  // namespace

// A class derived from a Reflect class has the metaclass by inheritance
// only; it is left as written (declare it Reflect to describe its own
// members).
void Reflect::TranslateClass(Environment* env)
{
    if (!KestrumLibrary::DeclaredMetaclass(env, this) || !HeadersIncluded(env))
        return;
    WriteSupport(env);
    std::string code = "\npublic:\n" + Description() + Visitor() + Printing() + Writing() + Reading();
    AppendMember(Ptree::Make("%s", code.c_str()));
}

// std::endl comes with <ostream>, std::ws with <istream>; <sstream>
// brings both, and std::string with them.
bool Reflect::HeadersIncluded(Environment* env)
{
    if (KestrumLibrary::StandardNameDeclared(env, "endl") && KestrumLibrary::StandardNameDeclared(env, "ws"))
        return true;
    ErrorMessage(env, "a Reflect class needs <sstream> included before it: ", Name(), Name());
    return false;
}

// The parts for std::vector and std::map go in when their headers are in;
// their declarations come first, so that every overload sees the others.
void Reflect::WriteSupport(Environment* env)
{
    if (supportWritten)
        return;
    bool vectors = KestrumLibrary::StandardNameDeclared(env, "vector");
    bool maps = KestrumLibrary::StandardNameDeclared(env, "map");
    std::string code = "\n";
    if (vectors)
        code += KestrumLibrary::reflectVectorDeclarations;
    if (maps)
        code += KestrumLibrary::reflectMapDeclarations;
    code += KestrumLibrary::reflectSupport;
    if (vectors)
        code += KestrumLibrary::reflectVectorSupport;
    if (maps)
        code += KestrumLibrary::reflectMapSupport;
    InsertBeforeToplevel(env, Ptree::Make("%s", code.c_str()));
    supportWritten = true;
}

std::string Reflect::Description()
{
    DataMembers members(this);
    std::string names, types, bases;
    for (int i = 0; i < members.Count(); ++i) {
        names += Quoted(members.Name(i)) + ", ";
        types += Quoted(TypeText(members.Nth(i))) + ", ";
    }
    int baseCount = 0;
    for (; Ptree* base = NthBaseClassName(baseCount); ++baseCount)
        bases += Quoted(base->ToString()) + ", ";
    return "    static const char* reflect_name() { return " + Quoted(Name()->ToString()) + "; }\n"
           "    static int reflect_field_count() { return " + Number(members.Count()) + "; }\n" +
           Table("reflect_field_name", names, members.Count()) + Table("reflect_field_type", types, members.Count()) +
           "    static int reflect_base_count() { return " + Number(baseCount) + "; }\n" +
           Table("reflect_base_name", bases, baseCount);
}

std::string Reflect::Table(const char* function, const std::string& texts, int count)
{
    return std::string("    static const char* ") + function + "(int i_) {\n"
           "        static const char* const texts_[] = {" + texts + "0};\n"
           "        return i_ >= 0 && i_ < " + Number(count) + " ? texts_[i_] : 0;\n    }\n";
}

// The visitor is taken and given back by value, as std::for_each does, so
// that a lambda or a function object with state works in every dialect.
std::string Reflect::Visitor()
{
    DataMembers members(this);
    std::string calls = members.Each("v_(\"$\", $); ", "");
    return "    template <class V_> V_ for_each_field(V_ v_) { " + calls + "return v_; }\n"
           "    template <class V_> V_ for_each_field(V_ v_) const { " + calls + "return v_; }\n";
}

std::string Reflect::Printing()
{
    DataMembers members(this);
    std::string self = Name()->ToString();
    std::string fields;
    for (int i = 0; i < members.Count(); ++i)
        fields += "kestrum_reflect::PrintMember(os_, \"" + members.Name(i) + "\", v_." + members.Name(i) + ", " +
                  (i == 0 ? "true" : "false") + "); ";
    return "    friend std::ostream& operator<<(std::ostream& os_, const " + self + "& v_) { os_ << \"" + self +
           "{\"; " + fields + "return os_ << '}'; }\n";
}

std::string Reflect::Writing()
{
    DataMembers members(this);
    std::string fields;
    for (int i = 0; i < members.Count(); ++i)
        fields += "kestrum_reflect::WriteMember(os_, \"" + members.Name(i) + "\", " + members.Name(i) + ", " +
                  (i == 0 ? "true" : "false") + "); ";
    return "    void write_json(std::ostream& os_) const { os_ << '{'; " + fields + "os_ << '}'; }\n"
           "    std::string to_json() const { std::ostringstream os_; write_json(os_); return os_.str(); }\n";
}

// from_json reads into a copy and assigns it only when the whole text was
// read: a failed reading leaves the object as it was.
std::string Reflect::Reading()
{
    DataMembers members(this);
    std::string self = Name()->ToString();
    std::string keys =
        members.Each("if (key_ == \"$\") { if (!kestrum_reflect::ReadJson(r_, $)) return false; } else ", "");
    return "    bool kesx_read_json(kestrum_reflect::Reader& r_) {\n"
           "        if (!r_.Open('{', \"an object\")) return false;\n"
           "        if (r_.Next('}')) return r_.Leave();\n"
           "        do {\n"
           "            std::string key_;\n"
           "            if (!r_.String(key_) || !r_.Expect(':', \"':'\")) return false;\n"
           "            " + keys + "return r_.Fail(\"unknown member \\\"\" + key_ + \"\\\" of " + self + "\");\n"
           "        } while (r_.Next(','));\n"
           "        return r_.Close('}', \"',' or '}'\");\n"
           "    }\n"
           "    static bool from_json(const std::string& text_, " + self + "& out_, std::string& error_) {\n"
           "        kestrum_reflect::Reader r_(text_);\n"
           "        " + self + " read_(out_);\n"
           "        if (!read_.kesx_read_json(r_) || !r_.End()) { error_ = r_.Error(); return false; }\n"
           "        out_ = read_;\n"
           "        return true;\n"
           "    }\n";
}

// As written in the source: the type of the declaration (from, to) and the
// part of the member's declarator before its name (the * of int x, *y).
std::string Reflect::TypeText(Member& m)
{
    std::string name = m.Name()->ToString();
    Ptree* leaf = 0;
    Ptree* declaration = KestrumLibrary::DeclarationOf(this, name, false, leaf);
    Ptree* type = PtreeUtil::Second(declaration);
    char* from = PtreeUtil::LeftMost(type);
    char* to = PtreeUtil::RightMost(type);
    if (from == 0 || to == 0)
        return "?";
    std::string text(from, to);
    for (Ptree* p = PtreeUtil::Third(declaration); p != 0; p = p->Cdr())
        if (KestrumLibrary::LeafNamed(p->Car(), name) == leaf && PtreeUtil::LeftMost(p->Car()) != 0)
            for (const char* c = PtreeUtil::LeftMost(p->Car()); c < leaf->GetPosition(); ++c)
                if (*c != ' ' && *c != '\t' && *c != '\n')
                    text += *c;
    return text;
}
