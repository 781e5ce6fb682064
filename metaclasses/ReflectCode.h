// The code that Reflect appends to a class, and the support code it
// writes into the unit, as text: shared by the metaclasses that reflect
// their classes (Reflect, ReflectObservable). Header only, like the rest of
// the library's helpers.
#ifndef KESTRUM_LIBRARY_REFLECTCODE_H
#define KESTRUM_LIBRARY_REFLECTCODE_H

#include <sstream>
#include <string>

#include "DataMembers.h"
#include <kestrum/Kestrum.h>
#include "ReflectSupport.h"
#include "StandardNames.h"
#include "WhereDeclared.h"

namespace KestrumLibrary {

class ReflectCode {
public:
    // assignment is the statement by which from_json gives out_ the object
    // read_ that it read.
    explicit ReflectCode(Kestrum::Class* c, const char* assignment = "out_ = read_;")
        : class_(c), members_(c), self_(c->Name()->ToString()), assignment_(assignment)
    {
    }

    // Whether the unit included what the code needs; reports it otherwise.
    // std::endl comes with <ostream>, std::ws with <istream>; <sstream>
    // brings both, and std::string with them.
    bool HeadersIncluded(Kestrum::Environment* env)
    {
        if (StandardNameDeclared(env, "endl") && StandardNameDeclared(env, "ws"))
            return true;
        Kestrum::Class::ErrorMessage(env, "a Reflect class needs <sstream> included before it: ", class_->Name(),
                                     class_->Name());
        return false;
    }

    // Writes the support code before the class unless the unit has it. The
    // parts for std::vector and std::map go in when their headers are in;
    // their declarations come first, so that every overload sees the others.
    void WriteSupport(Kestrum::Environment* env)
    {
        static bool written = false;
        if (written)
            return;
        bool vectors = StandardNameDeclared(env, "vector");
        bool maps = StandardNameDeclared(env, "map");
        std::string code = "\n";
        if (vectors)
            code += reflectVectorDeclarations;
        if (maps)
            code += reflectMapDeclarations;
        code += reflectSupport;
        if (vectors)
            code += reflectVectorSupport;
        if (maps)
            code += reflectMapSupport;
        Kestrum::Class::InsertBeforeToplevel(env, Kestrum::Ptree::Make("%s", code.c_str()));
        written = true;
    }

    // The public members appended to the class.
    std::string Members() { return "\npublic:\n" + Description() + Visitor() + Printing() + Writing() + Reading(); }

private:
    static std::string Quoted(const std::string& text)
    {
        std::string quoted = "\"";
        for (std::string::size_type i = 0; i < text.size(); ++i) {
            if (text[i] == '"' || text[i] == '\\')
                quoted += '\\';
            quoted += text[i];
        }
        return quoted + "\"";
    }

    static std::string Number(int n)
    {
        std::ostringstream text;
        text << n;
        return text.str();
    }

    std::string Description()
    {
        std::string names, types, bases;
        for (int i = 0; i < members_.Count(); ++i) {
            names += Quoted(members_.Name(i)) + ", ";
            types += Quoted(TypeText(members_.Nth(i))) + ", ";
        }
        int baseCount = 0;
        for (; Kestrum::Ptree* base = class_->NthBaseClassName(baseCount); ++baseCount)
            bases += Quoted(base->ToString()) + ", ";
        return "    static const char* reflect_name() { return " + Quoted(self_) + "; }\n"
               "    static int reflect_field_count() { return " + Number(members_.Count()) + "; }\n" +
               Table("reflect_field_name", names, members_.Count()) +
               Table("reflect_field_type", types, members_.Count()) +
               "    static int reflect_base_count() { return " + Number(baseCount) + "; }\n" +
               Table("reflect_base_name", bases, baseCount);
    }

    // A static function returning the i-th of the texts, or null.
    static std::string Table(const char* function, const std::string& texts, int count)
    {
        return std::string("    static const char* ") + function + "(int i_) {\n"
               "        static const char* const texts_[] = {" + texts + "0};\n"
               "        return i_ >= 0 && i_ < " + Number(count) + " ? texts_[i_] : 0;\n    }\n";
    }

    // The visitor is taken and given back by value, as std::for_each does,
    // so that a lambda or a function object with state works in every
    // dialect.
    std::string Visitor()
    {
        std::string calls = members_.Each("v_(\"$\", $); ", "");
        return "    template <class V_> V_ for_each_field(V_ v_) { " + calls + "return v_; }\n"
               "    template <class V_> V_ for_each_field(V_ v_) const { " + calls + "return v_; }\n";
    }

    // function(os_, "member", prefix member, first) for each member.
    std::string EachMember(const char* function, const char* prefix)
    {
        std::string calls;
        for (int i = 0; i < members_.Count(); ++i)
            calls += std::string("kestrum_reflect::") + function + "(os_, \"" + members_.Name(i) + "\", " + prefix +
                     members_.Name(i) + ", " + (i == 0 ? "true" : "false") + "); ";
        return calls;
    }

    std::string Printing()
    {
        return "    friend std::ostream& operator<<(std::ostream& os_, const " + self_ + "& v_) { os_ << \"" + self_ +
               "{\"; " + EachMember("PrintMember", "v_.") + "return os_ << '}'; }\n";
    }

    std::string Writing()
    {
        return "    void write_json(std::ostream& os_) const { os_ << '{'; " + EachMember("WriteMember", "") +
               "os_ << '}'; }\n"
               "    std::string to_json() const { std::ostringstream os_; write_json(os_); return os_.str(); }\n";
    }

    // from_json reads into a copy and assigns it only when the whole text
    // was read: a failed reading leaves the object as it was.
    std::string Reading()
    {
        std::string keys =
            members_.Each("if (key_ == \"$\") { if (!kestrum_reflect::ReadJson(r_, $)) return false; } else ", "");
        return "    bool kesx_read_json(kestrum_reflect::Reader& r_) {\n"
               "        if (!r_.Open('{', \"an object\")) return false;\n"
               "        if (r_.Next('}')) return r_.Leave();\n"
               "        do {\n"
               "            std::string key_;\n"
               "            if (!r_.String(key_) || !r_.Expect(':', \"':'\")) return false;\n"
               "            " + keys + "return r_.Fail(\"unknown member \\\"\" + key_ + \"\\\" of " + self_ + "\");\n"
               "        } while (r_.Next(','));\n"
               "        return r_.Close('}', \"',' or '}'\");\n"
               "    }\n"
               "    static bool from_json(const std::string& text_, " + self_ + "& out_, std::string& error_) {\n"
               "        kestrum_reflect::Reader r_(text_);\n"
               "        " + self_ + " read_(out_);\n"
               "        if (!read_.kesx_read_json(r_) || !r_.End()) { error_ = r_.Error(); return false; }\n"
               "        " + assignment_ + "\n"
               "        return true;\n"
               "    }\n";
    }

    // The type of a data member as written in the source: the type of the
    // declaration and the part of the member's declarator before its name
    // (the * of int x, *y).
    std::string TypeText(Kestrum::Member& m)
    {
        std::string name = m.Name()->ToString();
        Kestrum::Ptree* leaf = 0;
        Kestrum::Ptree* declaration = DeclarationOf(class_, name, false, leaf);
        Kestrum::Ptree* type = Kestrum::PtreeUtil::Second(declaration);
        char* from = Kestrum::PtreeUtil::LeftMost(type);
        char* to = Kestrum::PtreeUtil::RightMost(type);
        if (from == 0 || to == 0)
            return "?";
        std::string text(from, to);
        for (Kestrum::Ptree* p = Kestrum::PtreeUtil::Third(declaration); p != 0; p = p->Cdr())
            if (LeafNamed(p->Car(), name) == leaf && Kestrum::PtreeUtil::LeftMost(p->Car()) != 0)
                for (const char* c = Kestrum::PtreeUtil::LeftMost(p->Car()); c < leaf->GetPosition(); ++c)
                    if (*c != ' ' && *c != '\t' && *c != '\n')
                        text += *c;
        return text;
    }

    Kestrum::Class* class_;
    DataMembers members_;
    std::string self_;
    std::string assignment_;
};

}  // namespace KestrumLibrary

#endif
