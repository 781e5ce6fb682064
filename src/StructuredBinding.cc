/*
 * Gives each name of a structured binding a type by trying an array, then the tuple protocol, then
 * plain data members. The constructor collects the names, and their number is what the tuple size
 * or the member count must equal. Member declarations are read as encoded types, while the tuple
 * path builds encoded std names and has them looked up. Both paths pair an encoding with the scope
 * it is to be read in.
 */
#include "StructuredBinding.h"

#include <cstring>
#include <string>

#include "Class.h"
#include "ConstantExpression.h"
#include "EncodingUtil.h"
#include "ValueArgument.h"
#include "parser/Encoding.h"
#include "parser/Ptree.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

bool IsStatic(Ptree* storage)
{
    // The storage part may be a single leaf or a list, so a leaf is tested itself and then ends
    // the loop.
    for (Ptree* p = storage; p != 0; p = p->IsLeaf() ? 0 : p->Cdr()) {
        Ptree* s = p->IsLeaf() ? p : p->Car();
        if (Eq(s, "static"))
            return true;
    }
    return false;
}

// The declarators of a member declaration [storage type declarators ;]; a
// function definition (whose third element is its declarator) has none that
// hold data.
bool AppendDataDeclarators(Ptree* member, std::vector<char*>& types)
{
    // True here means only that the member adds nothing; false is kept for a declarator that
    // cannot be read.
    if (member == 0 || !member->IsA(ntDeclaration) || IsStatic(First(member)))
        return true;
    Ptree* decls = Third(member);
    if (decls == 0 || decls->IsLeaf() || decls->IsA(ntDeclarator))
        return true;
    for (Ptree* rest = decls; rest != 0; rest = ListTail(rest, 2)) {
        Ptree* d = rest->Car();
        // One unreadable declarator fails the whole class, since skipping it would shift the later
        // types onto the wrong names.
        if (d == 0 || !d->IsA(ntDeclarator))
            return false;
        char* type = d->GetEncodedType();
        if (type == 0)
            return false;
        if (*type != 'F')
            types.push_back(type);
    }
    return true;
}

}

StructuredBinding::StructuredBinding(Ptree* brackets)
{
    // Steps of two pass over the commas between the names.
    for (Ptree* p = Second(brackets); p != 0 && !p->IsLeaf(); p = ListTail(p, 2))
        if (p->Car() != 0 && p->Car()->IsLeaf())
            names_.push_back(p->Car());
}

bool StructuredBinding::DataMemberTypes(Ptree* members, std::vector<char*>& types)
{
    for (Ptree* p = members; p != 0 && !p->IsLeaf(); p = p->Cdr())
        if (!AppendDataDeclarators(p->Car(), types))
            return false;
    return true;
}

namespace {

// The encoding of ::std::<name><args>, followed by ::member when member is
// not empty; empty when a block would not fit.
std::string StdMember(const char* name, const std::string& args, const char* member)
{
    std::size_t name_len = std::strlen(name);
    std::size_t member_len = std::strlen(member);
    if (args.size() >= static_cast<std::size_t>(Encoding::MaxLength))
        return std::string();
    // Q and T mark a qualified and a template name, and counts and lengths are stored with 0x80
    // added. For tuple_size and value this gives Q, 0x84, 0x80, 0x83 std, T, 0x8a tuple_size, the
    // argument block, 0x85 value.
    std::string code = "Q";
    code += static_cast<char>(0x80 + (member_len != 0 ? 4 : 3));
    code += static_cast<char>(0x80);
    code += "\x83std";
    code += 'T';
    code += static_cast<char>(0x80 + name_len);
    code += name;
    EncodingUtil::AppendArgumentBlock(args, code);
    if (member_len != 0) {
        code += static_cast<char>(0x80 + member_len);
        code += member;
    }
    return code;
}

}

bool StructuredBinding::TupleTypes(TypeInfo init, std::vector<TypeInfo>& types) const
{
    Environment* scope;
    char* e = init.EncodedType(scope);
    if (e == 0 || scope == 0 || !EncodingUtil::IsNameCode(e))
        return false;
    std::string size = StdMember("tuple_size", e, "value");
    long count;
    if (size.empty() || !ConstantExpression::EvaluateName(size.c_str(), scope, count)
        || count != static_cast<long>(names_.size()))
        return false;
    // Collected apart, so that a failure at a later element leaves types untouched for the
    // caller's next attempt.
    std::vector<TypeInfo> elements;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::string element =
            StdMember("tuple_element", ValueArgument::Known(static_cast<long>(i)) + e, "type");
        if (element.empty())
            return false;
        // The copy outlives element, which is destroyed at the end of each pass.
        char* copy = new char[element.size() + 1];
        std::memcpy(copy, element.c_str(), element.size() + 1);
        TypeInfo t;
        t.Set(copy, scope);
        if (t.WhatIs() == UndefType)
            return false;
        elements.push_back(t);
    }
    types = elements;
    return true;
}

bool StructuredBinding::Types(TypeInfo init, std::vector<TypeInfo>& types) const
{
    if (names_.empty())
        return false;
    if (init.IsReferenceType())
        init.Dereference();
    if (init.IsArray()) {
        init.Dereference();
        if (init.WhatIs() == UndefType)
            return false;
        // For int[3] bound to [a, b, c], init is int by now and types gets it three times.
        types.assign(names_.size(), init);
        return true;
    }
    init.DecayForAuto();
    if (TupleTypes(init, types))
        return true;
    Class* c = init.ClassMetaobject();
    Environment* scope = init.MemberScope();
    std::vector<char*> encoded;
    if (c == 0 || scope == 0 || !DataMemberTypes(c->Members(), encoded)
        || encoded.size() != names_.size())
        return false;
    // Cleared only after the last check that can fail, which keeps types unchanged on false.
    types.clear();
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        TypeInfo t;
        t.Set(encoded[i], scope);
        types.push_back(t);
    }
    return true;
}

}
