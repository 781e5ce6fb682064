#include "TemplateInstance.h"

#include <cstring>

#include "Bind.h"
#include "ConstantExpression.h"
#include "EncodingUtil.h"
#include "Environment.h"
#include "PtreeTypeUtil.h"
#include "ScopedCount.h"
#include "TemplateClass.h"
#include "TypeInfo.h"
#include "ValueArgument.h"
#include "parser/Encoding.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

using namespace PtreeUtil;

std::map<std::string, Bind*> TemplateInstance::made_;
int TemplateInstance::depth_ = 0;
int TemplateInstance::count_ = 0;
int TemplateInstance::refusals_ = 0;
int TemplateInstance::uncertain_ = 0;

namespace {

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

// The kinds of template parameters that instances bind.
enum ParameterKind { NoKind, TypeKind, ValueKind, TemplateKind, PackKind };

// A template parameter: a type parameter [class T], [typename T],
// [class T = type] or one without a name ([class], [class 0 = type]); a
// value parameter [[int] [N]], [E [N]], [[int] [0]] or [[int] [N] = value];
// or a template parameter [template < ... > [class C]] with [= [name 0]]
// after it. name receives its name (null for none), default_arg its default
// (a type-id, or for a value the expression) and declarator, for a value,
// its declarator. NoKind for packs and whatever cannot be read.
ParameterKind ReadParameter(Ptree* param, Ptree*& name, Ptree*& default_arg, Ptree*& declarator)
{
    name = 0;
    default_arg = 0;
    declarator = 0;
    if (param == 0 || param->IsLeaf())
        return NoKind;
    Ptree* key = First(param);
    int len = Length(param);
    ParameterKind kind = TypeKind;
    Ptree* named = param;
    if (Eq(key, "template")) {
        // The inner parameter list is not compared: a template argument is
        // taken as it is named.
        named = Nth(param, 4);
        if (named == 0 || named->IsLeaf() || !Eq(First(named), "class"))
            return NoKind;
        kind = TemplateKind;
        if (len == 7 && Eq(Nth(param, 5), '='))
            default_arg = Nth(param, 6);
        else if (len != 5)
            return NoKind;
        len = Length(named);
    } else if (!key->IsLeaf() || !(Eq(key, "class") || Eq(key, "typename"))) {
        // [[int] [N]], or [[int] [0]] for one without a name.
        declarator = Second(param);
        if (declarator == 0 || declarator->IsLeaf() || Length(declarator) != 1
            || declarator->GetEncodedType() == 0)
            return NoKind;
        Ptree* leaf = First(declarator);
        if (leaf != 0 && (!leaf->IsLeaf() || Eq(leaf, "...")))
            return NoKind;
        name = leaf;
        if (len == 4 && Eq(Third(param), '='))
            default_arg = Nth(param, 3);
        return len == 2 || default_arg != 0 ? ValueKind : NoKind;
    }
    name = Second(named);
    if (kind == TypeKind && len == 3 && Eq(name, "...")) {
        // A pack of types [class ... Ts].
        name = Third(named);
        return name != 0 && name->IsLeaf() ? PackKind : NoKind;
    }
    if (name != 0 && (!name->IsLeaf() || Eq(name, "...")))
        return NoKind;
    if (kind == TypeKind && len == 4 && Eq(Third(named), '='))
        default_arg = Nth(named, 3);
    return len <= 2 || default_arg != 0 ? kind : NoKind;
}

// The encoded names of the parameters of a specialization; false when one
// of them cannot be read or has no name.
bool ParameterNames(Ptree* params, std::vector<std::string>& names)
{
    for (Ptree* rest = params; rest != 0 && !rest->IsLeaf(); rest = ListTail(rest, 2)) {
        Ptree* name;
        Ptree* default_arg;
        Ptree* declarator;
        if (ReadParameter(rest->Car(), name, default_arg, declarator) == NoKind || name == 0)
            return false;
        names.push_back(PtreeTypeUtil::EncodedName(name));
    }
    return true;
}

// The parameter at rest of a template's definition, its default taken from
// the parameter at declared (of an earlier declaration, or null) when the
// definition gives none.
ParameterKind ReadParameterOf(Ptree* rest, Ptree* declared, Ptree*& name, Ptree*& default_arg,
                              Ptree*& declarator)
{
    ParameterKind kind = ReadParameter(rest->Car(), name, default_arg, declarator);
    if (kind == NoKind || default_arg != 0 || declared == 0 || declared->IsLeaf())
        return kind;
    Ptree* other_name;
    Ptree* other_declarator;
    if (ReadParameter(declared->Car(), other_name, default_arg, other_declarator) != kind)
        default_arg = 0;
    return kind;
}

// The parameter list of an earlier declaration of the primary template c,
// when it names its parameters as c's definition does (its defaults may
// then be read among them); null otherwise.
Ptree* DeclaredParameters(BindTemplateClass* primary, Class* c)
{
    TemplateClass* t = dynamic_cast<TemplateClass*>(c);
    Ptree* declared = primary->DeclaredParameters();
    std::vector<std::string> names;
    std::vector<std::string> declared_names;
    if (t == 0 || declared == 0 || !ParameterNames(t->TemplateArguments(), names)
        || !ParameterNames(declared, declared_names) || names != declared_names)
        return 0;
    return declared;
}

// The encoded name of the base in a base specifier, its values marked;
// empty when it has none.
std::string BaseName(Ptree* spec)
{
    Ptree* name = spec != 0 && !spec->IsLeaf() ? Last(spec)->Car() : spec;
    if (name != 0 && name->IsLeaf())
        return PtreeTypeUtil::EncodedName(name);
    char* encoded = name != 0 ? ValueArgument::Mark(name->GetEncodedName(), name) : 0;
    return encoded != 0 ? std::string(encoded) : std::string();
}

// Whether the qualifiers of the encoded name (of the type of the alias
// template alias) are plain names, none of them one of its parameters.
bool PlainQualifiers(const char* encoded, BindAliasTemplate* alias)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(encoded);
    if (*p != 'Q')
        return true;
    if (p[1] < 0x80)
        return false;
    int components = p[1] - 0x80;
    p += 2;
    for (int i = 0; i < components - 1; ++i) {
        if (*p < 0x80 || std::memchr(p + 1, '\0', *p - 0x80) != 0)
            return false;
        std::size_t size = 1 + (*p - 0x80);
        if (alias->IsParameter(std::string(reinterpret_cast<const char*>(p), size)))
            return false;
        p += size;
    }
    return true;
}

// Whether the parameter list (of a primary template) ends in a pack and has
// no defaults: then an argument list has exactly the arguments written,
// and a specialization's pattern of another length never matches it.
bool ExactLength(Ptree* list)
{
    bool pack = false;
    for (Ptree* rest = list; rest != 0 && !rest->IsLeaf(); rest = ListTail(rest, 2)) {
        Ptree* param = rest->Car();
        Ptree* name;
        Ptree* default_arg;
        Ptree* declarator;
        ReadParameter(param, name, default_arg, declarator);
        if (default_arg != 0)
            return false;
        pack = TemplateInstance::IsPack(param);
    }
    return pack;
}

// Leaves of a base specifier looked at for parameter names, at most.
const int MaxBaseLeaves = 256;

// Whether the tree holds a leaf spelled as the simple name (encoded)
// name; leaves counts down the leaves that may still be looked at.
bool HoldsName(Ptree* tree, const std::string& name, int& leaves)
{
    if (tree == 0 || leaves <= 0)
        return false;
    if (tree->IsLeaf()) {
        --leaves;
        return PtreeTypeUtil::EncodedName(tree) == name;
    }
    return HoldsName(tree->Car(), name, leaves) || HoldsName(tree->Cdr(), name, leaves);
}

// Whether a base specifier of the class template c names one of its
// parameters (so that C++ does not look names up in it where c is defined);
// a specifier too long to look through counts as naming none.
bool NamesParameter(Ptree* base, Class* c)
{
    TemplateClass* t = dynamic_cast<TemplateClass*>(c);
    std::vector<std::string> names;
    if (t == 0 || !ParameterNames(t->TemplateArguments(), names))
        return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        int leaves = MaxBaseLeaves;
        if (HoldsName(base, names[i], leaves))
            return true;
    }
    return false;
}

// The encoded type of a type-id [type-specifier declarator].
char* TypeIdEncoding(Ptree* type_id)
{
    Ptree* decl = Second(type_id);
    return decl != 0 ? decl->GetEncodedType() : 0;
}

// The encoded argument bytes of the template name of a specialization,
// its values marked.
unsigned char* PatternArguments(Class* s, int& len)
{
    len = 0;
    Ptree* spec = s->Definition();
    char* encoded = spec != 0 ? ValueArgument::Mark(spec->GetEncodedName(), s->Name()) : 0;
    if (encoded == 0 || *encoded != 'T')
        return 0;
    return EncodingUtil::GetTemplateArguments(reinterpret_cast<unsigned char*>(encoded + 1), len);
}

// Whether the argument is a value: a value written in the use, or the name
// of a variable or constant (a value parameter of an enclosing template).
bool IsValue(const SpecializationMatch::Argument& arg)
{
    return ValueArgument::IsWrittenValue(arg.type.c_str())
        || ConstantExpression::NamesConstant(arg.type.c_str(), arg.scope);
}

// The argument a value parameter's default gives: the value it was bound to
// in params, where defaults are worked out as the parameters are bound.
std::string DefaultValue(Environment* params, Ptree* name, Ptree* default_arg)
{
    Bind* bind;
    if (name != 0 && params->LookupTop(name->GetPosition(), name->GetLength(), bind)) {
        BindValueName* value = dynamic_cast<BindValueName*>(bind);
        return value != 0 ? ValueArgument::Known(value->Value()) : std::string("*");
    }
    // An unnamed parameter is bound to nothing: its default is worked out
    // here.
    std::string code = ValueArgument::Expression(default_arg);
    ValueArgument::Canonical(code, params);
    return code;
}

// Whether every argument is known where it is read: one that names an
// unknown type (a parameter of a template being defined) makes no instance.
// Values are worked out on the way: a value argument becomes its value
// (or "*" when that is not known).
bool Known(std::vector<SpecializationMatch::Argument>& args, int depth = 0);

// Whether the name at p (in scope) is a class template instance whose
// template is known and whose arguments are known, though the instance
// itself could not be made: it is still a type of its own, which
// specializations can be matched against.
bool NamesKnownInstance(const char* p, Environment* scope, int depth)
{
    Environment* templates = scope;
    int len;
    char* last = EncodingUtil::GetBaseName(const_cast<char*>(p), len, templates);
    unsigned char* name = last != 0 && *last == 'T' ? reinterpret_cast<unsigned char*>(last + 1) : 0;
    Bind* bind;
    if (name == 0 || templates == 0 || depth >= TemplateInstance::MaxDepth
        || !templates->LookupType(reinterpret_cast<char*>(name + 1), *name - 0x80, bind)
        || dynamic_cast<BindTemplateClass*>(bind) == 0 || dynamic_cast<BindAliasTemplate*>(bind) != 0
        || bind->ClassMetaobject() == 0)
        return false;
    int args_len;
    unsigned char* args = EncodingUtil::GetTemplateArguments(name, args_len);
    std::vector<SpecializationMatch::Argument> split;
    return args != 0
        && SpecializationMatch::Split(reinterpret_cast<char*>(args), args_len, scope, split)
        && Known(split, depth + 1);
}

// Whether the name at p, read in scope, names something that is no type: a
// variable or a variable template (is_copy_constructible_v<T>), whose value
// is not worked out.
bool NamesNonType(const char* p, Environment* scope)
{
    Environment* where = scope;
    int len;
    const char* last = EncodingUtil::GetBaseName(const_cast<char*>(p), len, where);
    if (last == 0 || where == 0)
        return false;
    if (*last == 'T') {
        unsigned char* name = reinterpret_cast<unsigned char*>(const_cast<char*>(last + 1));
        if (!Encoding::IsSimpleName(name))
            return false;
        last = reinterpret_cast<char*>(name + 1);
        len = *name - 0x80;
    }
    Bind* bind;
    return where->LookupAll(last, len, bind) && bind != 0 && !bind->IsType();
}

bool Known(std::vector<SpecializationMatch::Argument>& args, int depth)
{
    SpecializationMatch::WorkOutValues(args);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string& type = args[i].type;
        if (ValueArgument::IsValueCode(type.c_str()))
            continue;
        const char* p = type.c_str();
        while (EncodingUtil::IsPrefixCode(*p))
            ++p;
        if (EncodingUtil::IsNameCode(p)
            && TypeInfo::LookupTypeBind(const_cast<char*>(p), args[i].scope) == 0
            && (p != type.c_str() || !ValueArgument::Canonical(type, args[i].scope))
            && !NamesKnownInstance(p, args[i].scope, depth)) {
            if (p != type.c_str() || !NamesNonType(p, args[i].scope))
                return false;
            type = "*";
        }
    }
    return true;
}

// A known value given for a bool parameter of the parameter list is
// converted as C++ converts it (2 is true), so that it compares equal with
// the true written in a pattern.
void ConvertToBool(Ptree* list, std::vector<SpecializationMatch::Argument>& args)
{
    std::size_t n = 0;
    for (Ptree* rest = list; rest != 0 && !rest->IsLeaf() && n < args.size();
         rest = ListTail(rest, 2), ++n) {
        Ptree* name;
        Ptree* default_arg;
        Ptree* declarator;
        long value;
        if (ReadParameter(rest->Car(), name, default_arg, declarator) == ValueKind
            && std::strcmp(declarator->GetEncodedType(), "b") == 0
            && args[n].type.compare(0, 2, "Dv") == 0
            && ValueArgument::ValueOf(args[n].type.c_str(), args[n].scope, value) && value != 0
            && value != 1)
            args[n].type = ValueArgument::Known(1);
    }
}

// The entry of a value parameter of the given encoded type: a constant
// when its value is known.
Bind* ValueParameter(char* type, bool known, long value)
{
    if (!known)
        return new BindVarName(type);
    if (type != 0 && type[0] == 'b' && type[1] == '\0')
        value = value != 0;
    return new BindValueName(type, value);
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
    if (depth_ >= MaxDepth || count_ >= MaxInstances) {
        ++refusals_;
        return 0;
    }
    ++count_;
    // An instance asked for while it is being made (a template that names
    // itself among its own bases or defaults) has none; so has one whose
    // arguments cannot be read, every time it is asked for.
    made_[key] = 0;
    // Reading the arguments may make instances of their own.
    ScopedCount nesting(depth_);
    std::vector<Argument> split;
    if (!SpecializationMatch::Split(args, len, scope, split) || !Known(split))
        return 0;
    Bind* made = Make(primary, split, outer);
    made_[key] = made;
    return made;
}

bool TemplateInstance::ParameterNamesOf(Ptree* list, std::vector<std::string>& names)
{
    return ParameterNames(list, names);
}

bool TemplateInstance::IsCurrentInstance(Bind* bind, const char* args, int len)
{
    BindTemplateInstance* instance = dynamic_cast<BindTemplateInstance*>(bind);
    Class* c = instance != 0 ? instance->ClassMetaobject() : 0;
    TemplateClass* t = dynamic_cast<TemplateClass*>(c);
    std::vector<std::string> names;
    if (t == 0 || instance->Primary() == 0 || c != instance->Primary()->ClassMetaobject()
        || !ParameterNames(t->TemplateArguments(), names))
        return false;
    std::string own;
    for (std::size_t i = 0; i < names.size(); ++i)
        own += names[i];
    return own.size() == static_cast<std::size_t>(len) && own.compare(0, own.size(), args, len) == 0;
}

bool TemplateInstance::IsPack(Ptree* param)
{
    Ptree* name;
    Ptree* default_arg;
    Ptree* declarator;
    if (ReadParameter(param, name, default_arg, declarator) == PackKind)
        return true;
    // [class ...] or [typename ...]: a pack without a name.
    return param != 0 && !param->IsLeaf() && Length(param) == 2 && Eq(Second(param), "...")
        && (Eq(First(param), "class") || Eq(First(param), "typename"));
}

Bind* TemplateInstance::Named(Bind* bind, char* args, int len, Environment* scope,
                              Environment* outer)
{
    BindTemplateClass* primary = dynamic_cast<BindTemplateClass*>(bind);
    if (primary == 0 && bind->InstanceScope() != 0) {
        if (IsCurrentInstance(bind, args, len))
            return bind;
        primary = static_cast<BindTemplateInstance*>(bind)->Primary();
        outer = EnclosingInstance(bind->InstanceScope());
    }
    return primary != 0 ? Instantiate(primary, args, len, scope, outer) : 0;
}

Environment* TemplateInstance::EnclosingInstance(Environment* instance)
{
    Environment* params = instance->GetOuterEnvironment();
    Environment* made_in = params != 0 ? params->GetOuterEnvironment() : 0;
    return made_in != 0 && made_in->IsInstanceScope() ? made_in : 0;
}

Environment* TemplateInstance::MemberOf(Environment* scope, const char* name, int len, Bind* bind)
{
    Bind* member;
    Environment* where;
    if (scope == 0 || !scope->IsInstanceScope() || !scope->LookupMember(name, len, member, where)
        || member != bind)
        return 0;
    return where;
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
        Ptree* declared = DeclaredParameters(primary, general);
        general_params = BindParameters(general, args, true, outer, declared);
        // BindParameters makes no scope for a class that is no template.
        Ptree* list = general_params != 0
                          ? static_cast<TemplateClass*>(general)->TemplateArguments()
                          : 0;
        if (general_params == 0 || !FillDefaults(list, declared, general_params, full))
            return 0;
        ConvertToBool(list, full);
    } else if (Ptree* declared = primary->DeclaredParameters()) {
        // A primary template only declared (its specializations defined)
        // may still give defaults; where they cannot be read, the
        // specializations are matched against the arguments written.
        Environment* params = BindParameterList(declared, args, true,
                                                outer != 0 ? outer : primary->DeclaredIn());
        std::vector<Argument> filled = args;
        if (params != 0 && FillDefaults(declared, 0, params, filled)) {
            full = filled;
            ConvertToBool(declared, full);
        }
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
    Bind* bind = new BindTemplateInstance(chosen, instance, primary);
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

bool TemplateInstance::FillDefaults(Ptree* list, Ptree* declared, Environment* params,
                                    std::vector<Argument>& args)
{
    std::size_t n = 0;
    for (Ptree* rest = list; rest != 0 && !rest->IsLeaf();
         rest = ListTail(rest, 2), declared = ListTail(declared, 2), ++n) {
        if (n < args.size())
            continue;
        Ptree* name;
        Ptree* default_arg;
        Ptree* declarator;
        ParameterKind kind = ReadParameterOf(rest, declared, name, default_arg, declarator);
        if (kind == PackKind)
            continue;
        if (kind == NoKind || default_arg == 0)
            return false;
        Argument a;
        a.scope = params;
        if (kind == ValueKind) {
            a.type = DefaultValue(params, name, default_arg);
        } else {
            char* type = TypeIdEncoding(default_arg);
            if (type == 0)
                return false;
            a.type = type;
        }
        args.push_back(a);
    }
    return true;
}

Class* TemplateInstance::Choose(BindTemplateClass* primary, const std::vector<Argument>& args,
                                std::size_t given, std::vector<Argument>& deduced)
{
    std::vector<Class*> matching;
    std::vector<std::vector<Argument> > deductions;
    const std::vector<Class*>& specializations = primary->Specializations();
    TemplateClass* general = dynamic_cast<TemplateClass*>(primary->ClassMetaobject());
    bool exact =
        ExactLength(general != 0 ? general->TemplateArguments() : primary->DeclaredParameters());
    for (std::size_t i = 0; i < specializations.size(); ++i) {
        std::vector<Argument> these;
        SpecializationMatch::Result r =
            MatchSpecialization(specializations[i], args, given, exact, these);
        if (r == SpecializationMatch::Unsure) {
            ++uncertain_;
            return 0;
        }
        if (r == SpecializationMatch::Yes) {
            matching.push_back(specializations[i]);
            deductions.push_back(these);
        }
    }
    if (matching.empty()) {
        deduced = args;
        return primary->ClassMetaobject();
    }
    int best = MostSpecialized(matching);
    if (best < 0) {
        ++uncertain_;
        return 0;
    }
    deduced = deductions[static_cast<std::size_t>(best)];
    return matching[static_cast<std::size_t>(best)];
}

int TemplateInstance::MostSpecialized(const std::vector<Class*>& matching)
{
    if (matching.size() == 1)
        return 0;
    if (matching.size() > MaxOrdered)
        return -1;
    for (std::size_t i = 0; i < matching.size(); ++i) {
        bool best = true;
        for (std::size_t j = 0; j < matching.size() && best; ++j)
            best = i == j || MoreSpecialized(matching[i], matching[j]);
        if (best)
            return static_cast<int>(i);
    }
    return -1;
}

// a is more specialized than b when b's pattern matches a's (a's parameters
// taken as types of their own) and a's pattern does not match b's.
bool TemplateInstance::MoreSpecialized(Class* a, Class* b)
{
    std::vector<std::string> a_names;
    std::vector<std::string> b_names;
    std::vector<Argument> a_pattern;
    std::vector<Argument> b_pattern;
    if (!ReadPattern(a, a_names, a_pattern) || !ReadPattern(b, b_names, b_pattern))
        return false;
    SpecializationMatch b_on_a(b_names, a_names);
    SpecializationMatch a_on_b(a_names, b_names);
    return b_on_a.Match(b_pattern, a_pattern, a_pattern.size()) == SpecializationMatch::Yes
        && a_on_b.Match(a_pattern, b_pattern, b_pattern.size()) == SpecializationMatch::No;
}

bool TemplateInstance::ReadPattern(Class* s, std::vector<std::string>& names,
                                   std::vector<Argument>& pattern)
{
    TemplateClass* t = dynamic_cast<TemplateClass*>(s);
    int len;
    unsigned char* pattern_args = PatternArguments(s, len);
    Environment* outer = OuterScope(s);
    if (t == 0 || pattern_args == 0 || outer == 0 || !ParameterNames(t->TemplateArguments(), names)
        || !SpecializationMatch::Split(reinterpret_cast<char*>(pattern_args), len, outer, pattern))
        return false;
    // The values written in the pattern are worked out where the
    // specialization is defined.
    SpecializationMatch::WorkOutValues(pattern);
    return true;
}

SpecializationMatch::Result TemplateInstance::MatchSpecialization(
    Class* s, const std::vector<Argument>& args, std::size_t given, bool exact,
    std::vector<Argument>& deduced)
{
    std::vector<std::string> names;
    std::vector<Argument> pattern;
    if (!ReadPattern(s, names, pattern))
        return SpecializationMatch::Unsure;
    SpecializationMatch match(names);
    SpecializationMatch::Result r = match.Match(pattern, args, given, exact);
    if (r != SpecializationMatch::Yes)
        return r;
    for (std::size_t i = 0; i < names.size(); ++i)
        deduced.push_back(match.Deduced(i));
    const std::vector<Argument>& checks = match.AliasChecks();
    if (checks.empty())
        return r;
    // Arguments that are not well-formed once the parameters are put in
    // make the specialization not match.
    Environment* bound = BindParameters(s, deduced, false, 0);
    for (std::size_t i = 0; i < checks.size() && r == SpecializationMatch::Yes; ++i)
        r = bound != 0 ? SpecializationMatch::WellFormed(checks[i].type, bound)
                       : SpecializationMatch::Unsure;
    return r;
}

Environment* TemplateInstance::BindParameters(Class* c, const std::vector<Argument>& args,
                                              bool primary, Environment* outer, Ptree* declared)
{
    TemplateClass* t = dynamic_cast<TemplateClass*>(c);
    if (outer == 0)
        outer = OuterScope(c);
    if (t == 0 || outer == 0)
        return 0;
    return BindParameterList(t->TemplateArguments(), args, primary, outer, declared);
}

Environment* TemplateInstance::BindParameterList(Ptree* list, const std::vector<Argument>& args,
                                                 bool primary, Environment* outer, Ptree* declared)
{
    Environment* params = new Environment(outer);
    std::size_t n = 0;
    for (Ptree* rest = list; rest != 0 && !rest->IsLeaf();
         rest = ListTail(rest, 2), declared = ListTail(declared, 2), ++n) {
        Ptree* name;
        Ptree* default_arg;
        Ptree* declarator;
        ParameterKind kind = ReadParameterOf(rest, declared, name, default_arg, declarator);
        if (kind == NoKind)
            return 0;
        if (name == 0 && (n < args.size() || default_arg != 0))
            continue;
        std::string encoded = PtreeTypeUtil::EncodedName(name);
        if (encoded.empty()
            || (n >= args.size() && kind != PackKind && !(primary && default_arg != 0)))
            return 0;
        Bind* value;
        if (kind == PackKind) {
            // The last parameter, a pack, takes the arguments left.
            Argument pack;
            if (ListTail(rest, 2) != 0 || !SpecializationMatch::Pack(args, n, pack))
                return 0;
            value = new BindTypedefName(Copy(pack.type), pack.scope);
            n = args.size();
        } else {
            value = ParameterValue(kind, n < args.size() ? &args[n] : 0, default_arg, declarator,
                                   params);
        }
        if (value == 0)
            return 0;
        params->AddEntry(Copy(encoded.substr(1)), static_cast<int>(encoded.size() - 1), value);
        if (kind == PackKind)
            return params;
    }
    return n >= args.size() ? params : 0;
}

Bind* TemplateInstance::ParameterValue(int kind, const Argument* arg, Ptree* default_arg,
                                       Ptree* declarator, Environment* params)
{
    switch (kind) {
    case ValueKind: {
        // A value: the name stands for a constant of the declared type (a
        // variable when its value is not known), so that it hides whatever
        // the scopes around have of that name.
        long value = 0;
        char* type = declarator->GetEncodedType();
        bool known;
        if (arg == 0)
            known = ConstantExpression::Evaluate(default_arg, params, value);
        else if (IsValue(*arg))
            known = ValueArgument::ValueOf(arg->type.c_str(), arg->scope, value);
        else
            return 0;
        return ValueParameter(type, known, value);
    }
    case TemplateKind: {
        // A template: the name stands for the template the argument names.
        Bind* named = arg != 0 ? TypeInfo::LookupTypeBind(const_cast<char*>(arg->type.c_str()),
                                                          arg->scope)
                               : TypeInfo::LookupTypeBind(TypeIdEncoding(default_arg), params);
        return named != 0 && named->What() == Bind::isTemplateClass ? named : 0;
    }
    default:
        if (arg != 0)
            return IsValue(*arg) ? 0 : new BindTypedefName(Copy(arg->type), arg->scope);
        char* type = TypeIdEncoding(default_arg);
        return type != 0 ? new BindTypedefName(type, params) : 0;
    }
}

bool TemplateInstance::AddBases(Class* c, Environment* params, Environment* instance)
{
    Ptree* bases = c->BaseClasses();
    for (Ptree* rest = Rest(bases); rest != 0; rest = Rest(Rest(rest))) {
        Ptree* spec = rest->Car();
        int refusals = refusals_;
        int uncertain = uncertain_;
        bool unencoded;
        Environment* scope = BaseScope(spec, params, unencoded);
        // A base left unknown by a limit, or by names that are not known,
        // leaves the instance unknown; one that names the parameters and is
        // unknown for want of a certain choice of specialization (or of an
        // encoding) only hides the names of the bases.
        if (scope != 0)
            instance->AddBaseclassEnv(scope);
        else if (refusals == refusals_ && (unencoded || uncertain != uncertain_)
                 && NamesParameter(spec, c)) {
            if (unencoded || !AddUncertainBase(spec, params, instance))
                instance->SetBasesUnknown();
        }
        else
            return false;
    }
    return true;
}

Environment* TemplateInstance::BaseScope(Ptree* spec, Environment* params, bool& unencoded)
{
    std::string encoded = BaseName(spec);
    unencoded = encoded.empty();
    if (unencoded)
        return 0;
    TypeInfo t;
    t.Set(Copy(encoded), params);
    return t.MemberScope();
}

bool TemplateInstance::AddUncertainBase(Ptree* spec, Environment* params, Environment* instance)
{
    std::string encoded = BaseName(spec);
    BindTemplateClass* base = encoded.empty() ? 0 : TemplateOf(encoded.c_str(), params);
    if (base == 0)
        return false;
    std::vector<Class*> forms = base->Specializations();
    if (base->ClassMetaobject() != 0)
        forms.push_back(base->ClassMetaobject());
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (forms[i]->BaseClasses() != 0 || forms[i]->GetEnvironment() == 0)
            return false;
    for (std::size_t i = 0; i < forms.size(); ++i)
        instance->AddUncertainBase(forms[i]->GetEnvironment());
    return true;
}

BindTemplateClass* TemplateInstance::TemplateOf(const char* encoded, Environment* scope)
{
    // An alias's type is read where the alias is defined, its parameters
    // unbound: a template named by one of them, or qualified by anything but
    // namespaces and classes, is not known there.
    BindAliasTemplate* through = 0;
    for (int step = 0; step < MaxDepth && encoded != 0 && scope != 0; ++step) {
        if (through != 0 && !PlainQualifiers(encoded, through))
            return 0;
        int len;
        char* last = EncodingUtil::GetBaseName(const_cast<char*>(encoded), len, scope);
        unsigned char* name =
            last != 0 && *last == 'T' ? reinterpret_cast<unsigned char*>(last + 1) : 0;
        if (name == 0 || scope == 0 || !Encoding::IsSimpleName(name))
            return 0;
        std::string simple(reinterpret_cast<char*>(name), 1 + (*name - 0x80));
        Bind* bind;
        if ((through != 0 && through->IsParameter(simple))
            || !scope->LookupType(simple.c_str() + 1, *name - 0x80, bind))
            return 0;
        through = dynamic_cast<BindAliasTemplate*>(bind);
        if (through == 0) {
            if (bind->InstanceScope() != 0)
                return static_cast<BindTemplateInstance*>(bind)->Primary();
            return dynamic_cast<BindTemplateClass*>(bind);
        }
        encoded = through->AliasedType();
        scope = through->DefinedIn();
    }
    return 0;
}

}
