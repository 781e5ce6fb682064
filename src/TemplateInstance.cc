#include "TemplateInstance.h"

#include <cstring>

#include "Bind.h"
#include "EncodingUtil.h"
#include "Environment.h"
#include "TemplateClass.h"
#include "TypeInfo.h"
#include "parser/Encoding.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

using namespace PtreeUtil;

std::map<std::string, Bind*> TemplateInstance::made_;
int TemplateInstance::depth_ = 0;
int TemplateInstance::count_ = 0;

namespace {

// The depth of nested instance making, kept while one is made.
class Nesting {
public:
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }

private:
    int& depth_;
};

void AppendPointer(std::string& key, const void* p)
{
    key.append(reinterpret_cast<const char*>(&p), sizeof p);
}

char* Copy(const std::string& s)
{
    char* copy = new char[s.size() + 1];
    std::memcpy(copy, s.c_str(), s.size() + 1);
    return copy;
}

// The encoded simple name of a leaf.
std::string EncodedName(Ptree* leaf)
{
    if (leaf == 0 || !leaf->IsLeaf() || leaf->GetLength() > Encoding::MaxBlockLength)
        return std::string();
    return std::string(1, static_cast<char>(0x80 + leaf->GetLength()))
        + std::string(leaf->GetPosition(), leaf->GetLength());
}

// A type parameter [class T], [typename T], [class T = type] or one without
// a name ([class], [class 0 = type]): its name (null for none), and its
// default type; false for other kinds of parameters.
bool TypeParameter(Ptree* param, Ptree*& name, Ptree*& default_type)
{
    name = 0;
    default_type = 0;
    if (param == 0 || param->IsLeaf())
        return false;
    Ptree* key = First(param);
    if (!(Eq(key, "class") || Eq(key, "typename")))
        return false;
    int len = Length(param);
    name = Second(param);
    if (name != 0 && (!name->IsLeaf() || Eq(name, "...")))
        return false;
    if (len == 4 && Eq(Third(param), '='))
        default_type = Nth(param, 3);
    return len <= 2 || default_type != 0;
}

// The encoded names of the type parameters of a specialization; false when
// it has a parameter of another kind.
bool ParameterNames(Ptree* params, std::vector<std::string>& names)
{
    for (Ptree* rest = params; rest != 0 && !rest->IsLeaf(); rest = ListTail(rest, 2)) {
        Ptree* name;
        Ptree* default_type;
        if (!TypeParameter(rest->Car(), name, default_type) || name == 0)
            return false;
        names.push_back(EncodedName(name));
    }
    return true;
}

// The encoded type of a type-id [type-specifier declarator].
char* TypeIdEncoding(Ptree* type_id)
{
    Ptree* decl = Second(type_id);
    return decl != 0 ? decl->GetEncodedType() : 0;
}

// The encoded argument bytes of the template name of a specialization.
unsigned char* PatternArguments(Class* s, int& len)
{
    len = 0;
    Ptree* spec = s->Definition();
    char* encoded = spec != 0 ? spec->GetEncodedName() : 0;
    if (encoded == 0 || *encoded != 'T')
        return 0;
    return EncodingUtil::GetTemplateArguments(reinterpret_cast<unsigned char*>(encoded + 1), len);
}

// Whether every argument is known where it is read: one that names an
// unknown type (a parameter of a template being defined) makes no instance.
bool Known(const std::vector<SpecializationMatch::Argument>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const char* p = args[i].type.c_str();
        while (EncodingUtil::IsPrefixCode(*p))
            ++p;
        if (EncodingUtil::IsNameCode(p)
            && TypeInfo::LookupTypeBind(const_cast<char*>(p), args[i].scope) == 0)
            return false;
    }
    return true;
}

// The scope that encloses the definition of the class template c.
Environment* OuterScope(Class* c)
{
    Environment* scope = c->GetEnvironment();
    return scope != 0 ? scope->GetOuterEnvironment() : 0;
}

}

Bind* TemplateInstance::Instantiate(BindTemplateClass* primary, char* args, int len,
                                    Environment* scope, Environment* outer)
{
    if (primary == 0 || args == 0 || scope == 0
        || (primary->ClassMetaobject() == 0 && primary->Specializations().empty()))
        return 0;
    std::string key;
    AppendPointer(key, primary);
    key.append(args, len);
    AppendPointer(key, scope);
    AppendPointer(key, outer);
    std::map<std::string, Bind*>::iterator known = made_.find(key);
    if (known != made_.end())
        return known->second;
    if (depth_ >= MaxDepth || count_ >= MaxInstances)
        return 0;
    ++count_;
    // An instance asked for while it is being made (a template that names
    // itself among its own bases or defaults) has none; so has one whose
    // arguments cannot be read, every time it is asked for.
    made_[key] = 0;
    // Reading the arguments may make instances of their own.
    Nesting nesting(depth_);
    std::vector<Argument> split;
    if (!SpecializationMatch::Split(args, len, scope, split) || !Known(split))
        return 0;
    Bind* made = Make(primary, split, outer);
    made_[key] = made;
    return made;
}

Bind* TemplateInstance::Make(BindTemplateClass* primary, const std::vector<Argument>& args,
                             Environment* outer)
{
    // Specializations are matched against the whole argument list, the
    // primary template's defaults filled in.
    Class* general = primary->ClassMetaobject();
    std::vector<Argument> full = args;
    Environment* general_params = 0;
    if (general != 0) {
        general_params = BindParameters(general, args, true, outer);
        if (general_params == 0 || !FillDefaults(general, general_params, full))
            return 0;
    }
    std::vector<Argument> deduced;
    Class* chosen = Choose(primary, full, args.size(), deduced);
    Environment* members = chosen != 0 ? chosen->GetEnvironment() : 0;
    if (members == 0)
        return 0;
    Environment* params =
        chosen == general ? general_params : BindParameters(chosen, deduced, false, outer);
    if (params == 0)
        return 0;
    Environment* instance = Environment::MakeInstanceScope(members, params, chosen);
    Bind* bind = new BindTemplateInstance(chosen, instance);
    // The template's own name, used inside it, is this instance.
    Ptree* name = chosen->Name();
    if (name != 0 && !name->IsLeaf())
        name = First(name);
    if (name != 0 && name->IsLeaf())
        params->AddEntry(name->GetPosition(), name->GetLength(), bind);
    if (!AddBases(chosen, params, instance))
        return 0;
    return bind;
}

bool TemplateInstance::FillDefaults(Class* c, Environment* params, std::vector<Argument>& args)
{
    TemplateClass* t = dynamic_cast<TemplateClass*>(c);
    std::size_t n = 0;
    for (Ptree* rest = t->TemplateArguments(); rest != 0 && !rest->IsLeaf();
         rest = ListTail(rest, 2), ++n) {
        if (n < args.size())
            continue;
        Ptree* name;
        Ptree* default_type;
        char* type = TypeParameter(rest->Car(), name, default_type) && default_type != 0
                         ? TypeIdEncoding(default_type)
                         : 0;
        if (type == 0)
            return false;
        Argument a;
        a.type = type;
        a.scope = params;
        args.push_back(a);
    }
    return true;
}

Class* TemplateInstance::Choose(BindTemplateClass* primary, const std::vector<Argument>& args,
                                std::size_t given, std::vector<Argument>& deduced)
{
    Class* chosen = 0;
    const std::vector<Class*>& specializations = primary->Specializations();
    for (std::size_t i = 0; i < specializations.size(); ++i) {
        std::vector<Argument> these;
        SpecializationMatch::Result r = MatchSpecialization(specializations[i], args, given, these);
        if (r == SpecializationMatch::Unsure || (r == SpecializationMatch::Yes && chosen != 0))
            return 0;
        if (r == SpecializationMatch::Yes) {
            chosen = specializations[i];
            deduced = these;
        }
    }
    if (chosen != 0)
        return chosen;
    deduced = args;
    return primary->ClassMetaobject();
}

SpecializationMatch::Result TemplateInstance::MatchSpecialization(
    Class* s, const std::vector<Argument>& args, std::size_t given, std::vector<Argument>& deduced)
{
    TemplateClass* t = dynamic_cast<TemplateClass*>(s);
    std::vector<std::string> names;
    int len;
    unsigned char* pattern_args = PatternArguments(s, len);
    Environment* outer = OuterScope(s);
    std::vector<Argument> pattern;
    if (t == 0 || pattern_args == 0 || outer == 0 || !ParameterNames(t->TemplateArguments(), names)
        || !SpecializationMatch::Split(reinterpret_cast<char*>(pattern_args), len, outer, pattern))
        return SpecializationMatch::Unsure;
    SpecializationMatch match(names);
    SpecializationMatch::Result r = match.Match(pattern, args, given);
    if (r == SpecializationMatch::Yes)
        for (std::size_t i = 0; i < names.size(); ++i)
            deduced.push_back(match.Deduced(i));
    return r;
}

Environment* TemplateInstance::BindParameters(Class* c, const std::vector<Argument>& args,
                                              bool primary, Environment* outer)
{
    TemplateClass* t = dynamic_cast<TemplateClass*>(c);
    if (outer == 0)
        outer = OuterScope(c);
    if (t == 0 || outer == 0)
        return 0;
    Environment* params = new Environment(outer);
    std::size_t n = 0;
    for (Ptree* rest = t->TemplateArguments(); rest != 0 && !rest->IsLeaf();
         rest = ListTail(rest, 2), ++n) {
        Ptree* name;
        Ptree* default_type;
        if (!TypeParameter(rest->Car(), name, default_type))
            return 0;
        if (name == 0 && (n < args.size() || default_type != 0))
            continue;
        std::string encoded = EncodedName(name);
        if (encoded.empty())
            return 0;
        Bind* value;
        if (n < args.size())
            value = new BindTypedefName(Copy(args[n].type), args[n].scope);
        else if (primary && default_type != 0 && TypeIdEncoding(default_type) != 0)
            value = new BindTypedefName(TypeIdEncoding(default_type), params);
        else
            return 0;
        params->AddEntry(Copy(encoded.substr(1)), static_cast<int>(encoded.size() - 1), value);
    }
    return n >= args.size() ? params : 0;
}

bool TemplateInstance::AddBases(Class* c, Environment* params, Environment* instance)
{
    Ptree* bases = c->BaseClasses();
    for (Ptree* rest = Rest(bases); rest != 0; rest = Rest(Rest(rest))) {
        Ptree* spec = rest->Car();
        Ptree* name = spec != 0 && !spec->IsLeaf() ? Last(spec)->Car() : spec;
        std::string leaf_name;
        char* encoded = 0;
        if (name != 0 && name->IsLeaf()) {
            leaf_name = EncodedName(name);
            encoded = leaf_name.empty() ? 0 : const_cast<char*>(leaf_name.c_str());
        } else if (name != 0) {
            encoded = name->GetEncodedName();
        }
        if (encoded == 0)
            return false;
        TypeInfo t;
        t.Set(Copy(encoded), params);
        Environment* scope = t.MemberScope();
        if (scope == 0)
            return false;
        instance->AddBaseclassEnv(scope);
    }
    return true;
}

}
