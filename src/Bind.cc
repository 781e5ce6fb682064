/*
 * Answers what type a name in a scope binds, written into a TypeInfo from an encoded type, a class
 * metaobject or a type deduced earlier. Encoded types are read in the environment the caller
 * passes, unless the entry carries a scope of its own. Alias templates take one of two paths:
 * Instantiate splices the arguments into the encoded text, while InstantiateIn leaves the text
 * alone and binds the parameters in a new scope. Both keep their results, failures included, in
 * one map of instances.
 */
#include "Bind.h"

#include <algorithm>
#include <cstring>

#include "Environment.h"
#include "SpecializationMatch.h"
#include "TemplateInstance.h"
#include "TypeInfo.h"

namespace Kestrum {

// Entry kinds override just the queries they can answer. IsType is true unless overridden, so an
// entry kind that names no type has to override it, as variables and function templates do.
char* Bind::GetEncodedType() { return 0; }
bool Bind::IsType() { return true; }
Class* Bind::ClassMetaobject() { return 0; }
void Bind::SetClassMetaobject(Class*) {}
Environment* Bind::InstanceScope() { return 0; }
Environment* Bind::TypeScope() { return 0; }

BindVarName::BindVarName(char* t, Ptree* declarator, Ptree* body)
    : type(t), declarator_(declarator), body_(body)
{
}
Bind::Kind BindVarName::What() { return isVarName; }
void BindVarName::GetType(TypeInfo& t, Environment* e) { t.Set(type, e); }
char* BindVarName::GetEncodedType() { return type; }
bool BindVarName::IsType() { return false; }

BindValueName::BindValueName(char* type, long value) : BindVarName(type), value_(value) {}

BindDeducedVarName::BindDeducedVarName(char* declared_type, const TypeInfo& deduced)
    : BindVarName(declared_type), deduced_(deduced)
{
}
// Ignores the environment: deduced_ was settled before the entry was made, so the answer is the
// same wherever the name is found.
void BindDeducedVarName::GetType(TypeInfo& t, Environment*) { t = deduced_; }

BindTypedefName::BindTypedefName(char* t) : type(t), scope_(0) {}
BindTypedefName::BindTypedefName(char* t, Environment* scope) : type(t), scope_(scope) {}
Bind::Kind BindTypedefName::What() { return isTypedefName; }
// The entry's own scope wins over the caller's, so that a name in a template argument is not taken
// for a like-named one visible where the typedef is used.
void BindTypedefName::GetType(TypeInfo& t, Environment* e) { t.Set(type, scope_ != 0 ? scope_ : e); }
char* BindTypedefName::GetEncodedType() { return type; }
Environment* BindTypedefName::TypeScope() { return scope_; }

BindClassName::BindClassName(Class* c) : metaobject(c) {}
Bind::Kind BindClassName::What() { return isClassName; }
void BindClassName::GetType(TypeInfo& t, Environment*) { t.Set(metaobject); }
Class* BindClassName::ClassMetaobject() { return metaobject; }
void BindClassName::SetClassMetaobject(Class* c) { metaobject = c; }

BindEnumName::BindEnumName(char* t, Ptree* spec) : type(t), specification(spec) {}
Bind::Kind BindEnumName::What() { return isEnumName; }
void BindEnumName::GetType(TypeInfo& t, Environment* e) { t.Set(type, e); }
Ptree* BindEnumName::GetSpecification() { return specification; }

BindTemplateClass::BindTemplateClass(Class* c) : metaobject(c), declared_params_(0), declared_in_(0) {}
Bind::Kind BindTemplateClass::What() { return isTemplateClass; }
void BindTemplateClass::GetType(TypeInfo& t, Environment*) { t.Set(metaobject); }
Class* BindTemplateClass::ClassMetaobject() { return metaobject; }
void BindTemplateClass::SetClassMetaobject(Class* c) { metaobject = c; }
void BindTemplateClass::AddSpecialization(Class* c) { specializations_.push_back(c); }
void BindTemplateClass::SetDeclaredParameters(Ptree* params, Environment* scope)
{
    // The first list given is kept and later ones are ignored. List and scope are set together,
    // since the one has to be read in the other.
    if (declared_params_ == 0) {
        declared_params_ = params;
        declared_in_ = scope;
    }
}

BindTemplateInstance::BindTemplateInstance(Class* metaobject, Environment* scope,
                                           BindTemplateClass* primary)
    : BindClassName(metaobject), scope_(scope), primary_(primary)
{
}
// The metaobject belongs to the template or specialization and is shared by its instances; the
// scope passed with it is what tells one instance from another.
void BindTemplateInstance::GetType(TypeInfo& t, Environment*) { t.SetInstance(ClassMetaobject(), scope_); }
Environment* BindTemplateInstance::InstanceScope() { return scope_; }

namespace {

bool IsBuiltInTypeCode(unsigned char c)
{
    // strchr also finds the terminating zero of its string, so the end of an encoding has to be
    // ruled out first.
    return c != 0 && std::strchr("bcdfijlrsvwe?", c) != 0;
}

// Copies one encoded type from p to out with every simple name replaced by
// the argument of the parameter it names; false at anything else that is
// a name, or that cannot be read.
bool SubstituteType(const unsigned char*& p, const std::vector<std::string>& params,
                    const std::vector<std::string>& args, std::string& out)
{
    // Modifier letters are copied and the loop goes on to the type they apply to; a built-in code
    // or a parameter ends it. With T (0x81 'T') bound to "i", the text 'P' 'C' 0x81 'T' comes out
    // as "PCi".
    for (;;) {
        unsigned char c = *p;
        if (std::strchr("CVSUPROAGH", c) != 0 && c != 0) {
            out += static_cast<char>(c);
            ++p;
        } else if (c == 'F') {
            // The types up to '_' are read by recursion, then the loop goes on with the type after
            // it: "Fi_v" is copied as it stands.
            out += 'F';
            ++p;
            while (*p != '_')
                if (*p == 0 || !SubstituteType(p, params, args, out))
                    return false;
            out += '_';
            ++p;
        } else if (c == 'D' && std::strchr("ansipu", p[1]) != 0 && p[1] != 0) {
            // These codes are two characters long. Each is a whole type except "Dp", after which
            // the loop reads the type that follows.
            out.append(reinterpret_cast<const char*>(p), 2);
            p += 2;
            if (p[-1] != 'p')
                return true;
        } else if (IsBuiltInTypeCode(c)) {
            out += static_cast<char>(c);
            ++p;
            return true;
        } else if (c > 0x80) {
            // The first byte is 0x80 plus the length, and stays in name because params keep it
            // too: after 0x83 come three characters, and name is four bytes long.
            std::string name(reinterpret_cast<const char*>(p), 1 + (c - 0x80));
            for (std::size_t i = 0; i < params.size(); ++i)
                if (params[i] == name) {
                    out += args[i];
                    p += name.size();
                    return true;
                }
            // Any other name needs a scope to be understood, which spliced text cannot carry.
            return false;
        } else {
            return false;
        }
    }
}

}

BindAliasTemplate::BindAliasTemplate(const std::vector<std::string>& params, char* type,
                                     Environment* scope, Ptree* list)
    : BindTemplateClass(0), params_(params), type_(type), scope_(scope), list_(list)
{
}

bool BindAliasTemplate::IsParameter(const std::string& name) const
{
    return std::find(params_.begin(), params_.end(), name) != params_.end();
}

Bind* BindAliasTemplate::Instantiate(char* args, int len, Environment* e)
{
    std::string key(args, len);
    std::map<std::string, Bind*>::iterator known = instances_.find(key);
    // A null stored by an earlier failure is returned too, without another try.
    if (known != instances_.end())
        return known->second;
    Bind* result = 0;
    std::vector<std::string> values;
    char* end = args + len;
    for (char* p = args; p != 0 && p < end;) {
        char* next = TypeInfo::SkipType(p, e);
        if (next == 0 || next > end)
            break;
        values.push_back(std::string(p, next - p));
        p = next;
    }
    std::string out;
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(type_);
    // There must be exactly one argument for each parameter, as defaults are not filled in here,
    // and type_ must be used up: text left after a complete type makes the instance fail.
    if (values.size() == params_.size() && SubstituteType(cursor, params_, values, out)
        && *cursor == '\0') {
        // The typedef keeps the pointer, so the text is copied out of the local string.
        char* type = new char[out.size() + 1];
        std::memcpy(type, out.c_str(), out.size() + 1);
        result = new BindTypedefName(type);
    }
    instances_[key] = result;
    return result;
}

Bind* BindAliasTemplate::InstantiateIn(char* args, int len, Environment* use, Environment* scope)
{
    std::string key(args, len);
    // The same argument text can mean different types in different scopes, so the addresses of
    // both scopes are part of the key.
    key.append(reinterpret_cast<const char*>(&use), sizeof use);
    key.append(reinterpret_cast<const char*>(&scope), sizeof scope);
    std::map<std::string, Bind*>::iterator known = instances_.find(key);
    if (known != instances_.end())
        return known->second;
    std::vector<SpecializationMatch::Argument> values;
    Bind* result = 0;
    if (list_ != 0) {
        // Value parameters and defaults are bound as a class template's are.
        Environment* params = SpecializationMatch::Split(args, len, use, values)
                                  ? TemplateInstance::BindParameterList(list_, values, true, scope)
                                  : 0;
        // type_ is passed on unchanged; reading it in params is what turns the parameter names
        // into the arguments.
        result = params != 0 ? new BindTypedefName(type_, params) : 0;
    } else if (SpecializationMatch::Split(args, len, use, values) && values.size() == params_.size()) {
        Environment* params = new Environment(scope);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The length byte is dropped and no terminator is added, so AddEntry gets the length
            // as well: 0x81 'T' is entered as "T" with length 1.
            char* name = new char[params_[i].size()];
            std::memcpy(name, params_[i].data() + 1, params_[i].size() - 1);
            char* value = new char[values[i].type.size() + 1];
            std::memcpy(value, values[i].type.c_str(), values[i].type.size() + 1);
            // Each argument keeps the scope Split found for it, so its names are not looked up
            // among the parameters.
            params->AddEntry(name, static_cast<int>(params_[i].size() - 1),
                             new BindTypedefName(value, values[i].scope));
        }
        result = new BindTypedefName(type_, params);
    }
    instances_[key] = result;
    return result;
}

BindTemplateFunction::BindTemplateFunction(Ptree* d) : decl(d) {}
Bind::Kind BindTemplateFunction::What() { return isTemplateFunction; }
void BindTemplateFunction::GetType(TypeInfo& t, Environment*) { t.Unknown(); }
bool BindTemplateFunction::IsType() { return false; }
Ptree* BindTemplateFunction::GetDecl() { return decl; }

}
