// Makes the instances of class templates: for a template and its arguments,
// the primary template or the specialization they match, and the scope in
// which the instance's members are looked up with the parameters bound to
// the arguments (defaults filled in) and the bases worked out. Every
// instance is made once; depth and number are limited, and past the limits,
// or where the choice is not certain, there is no instance.
#ifndef KESTRUM_TEMPLATEINSTANCE_H
#define KESTRUM_TEMPLATEINSTANCE_H

#include <map>
#include <string>
#include <vector>

#include "SpecializationMatch.h"

namespace Kestrum {

class Bind;
class BindTemplateClass;
class Class;
class Environment;
class Ptree;
class TemplateClass;

class TemplateInstance {
public:
    // Instances made inside the making of another (through base classes,
    // defaults and the arguments themselves) are nested at most this deep.
    static const int MaxDepth = 24;
    // At most this many instances are made in one run.
    static const int MaxInstances = 100000;
    // At most this many matching partial specializations are ordered.
    static const std::size_t MaxOrdered = 8;

    // The entry of the instance of the class template primary (an entry
    // with a metaobject) for the encoded arguments args (len bytes, their
    // names looked up in scope); null when it cannot be made. outer, when
    // not null, is the scope around the template's parameters in place of
    // the scope around its definition: the instance of the class of which
    // it is a member template.
    static Bind* Instantiate(BindTemplateClass* primary, char* args, int len, Environment* scope,
                             Environment* outer = 0);
    // The instance in which the instance whose scope is given was made (it
    // is then a member template's), or null.
    static Environment* EnclosingInstance(Environment* instance);
    // The instance that the entry bind of a class template names with the
    // encoded arguments args (len bytes, their names looked up in scope);
    // outer as for Instantiate. Inside an instance, the template's own name
    // (bind being that instance's entry) with the template's parameters as
    // arguments names the instance itself (optional<_Tp> inside optional),
    // with other arguments another instance of the template. Null for an
    // entry of no class template.
    static Bind* Named(Bind* bind, char* args, int len, Environment* scope, Environment* outer);
    // The instance (scope, or the base of it) of which the template bind,
    // found under the name from scope, is a member: its instances are made
    // inside it, where the enclosing template's parameters are bound. Null
    // when scope is no instance or the template was found further out, so
    // that the names of an instance never reach into the instances of
    // templates that it merely uses.
    static Environment* MemberOf(Environment* scope, const char* name, int len, Bind* bind);
    // The scope, inside outer, that binds the template parameters of the
    // parameter list to args; when primary, defaults (of the list, or of
    // declared, the parameters of an earlier declaration) fill the missing
    // ones; a pack takes the arguments left. Null when a parameter is of a
    // kind not followed or has no argument of its kind.
    static Environment* BindParameterList(Ptree* list,
                                          const std::vector<SpecializationMatch::Argument>& args,
                                          bool primary, Environment* outer, Ptree* declared = 0);
    // Whether the template parameter is a pack of types (class... Ts, or
    // one without a name).
    static bool IsPack(Ptree* param);
    // The encoded names of the parameters of a template parameter list;
    // false when one of them cannot be read or has no name.
    static bool ParameterNamesOf(Ptree* list, std::vector<std::string>& names);
    // The number of instances refused at the limits so far.
    static int Refusals() { return refusals_; }

private:
    typedef SpecializationMatch::Argument Argument;

    static Bind* Make(BindTemplateClass* primary, const std::vector<Argument>& args,
                      Environment* outer);
    // Whether args (len bytes) are the parameters, in order, of the primary
    // template of the instance of entry bind.
    static bool IsCurrentInstance(Bind* bind, const char* args, int len);
    // The specialization of primary that args (the first given of them
    // written in the use, the rest defaults) match, primary's own metaobject
    // when none does; null when that is not certain. deduced receives the
    // arguments of the chosen template's parameters.
    static Class* Choose(BindTemplateClass* primary, const std::vector<Argument>& args,
                         std::size_t given, std::vector<Argument>& deduced);
    // Of two or more matching specializations, the one more specialized than
    // each of the others (its index); -1 when there is none.
    static int MostSpecialized(const std::vector<Class*>& matching);
    static bool MoreSpecialized(Class* a, Class* b);
    // The encoded names of the parameters of the specialization s and its
    // argument pattern; false when they cannot be read.
    static bool ReadPattern(Class* s, std::vector<std::string>& names,
                            std::vector<Argument>& pattern);
    // Whether the specialization s matches: Yes with its deduced arguments.
    // exact: the primary template takes exactly the arguments written (see
    // SpecializationMatch::Match).
    static SpecializationMatch::Result MatchSpecialization(Class* s,
                                                           const std::vector<Argument>& args,
                                                           std::size_t given, bool exact,
                                                           std::vector<Argument>& deduced);
    // The scope that binds the parameters of the template c to args;
    // defaults of the primary (of its definition, or of declared, the
    // parameters of an earlier declaration) fill the missing ones. Null when
    // a parameter is of a kind not followed (packs) or has no argument of
    // its kind.
    static Environment* BindParameters(Class* c, const std::vector<Argument>& args, bool primary,
                                       Environment* outer, Ptree* declared = 0);
    // The entry that binds a parameter of the given kind to its argument
    // arg, or when arg is null to its default; null when the argument is
    // not of the parameter's kind.
    static Bind* ParameterValue(int kind, const Argument* arg, Ptree* default_arg,
                                Ptree* declarator, Environment* params);
    // Appends to args the defaults of the parameters of the list past its
    // end (or of declared, an earlier declaration's list), read in params;
    // false when one has none. A pack takes no arguments.
    static bool FillDefaults(Ptree* list, Ptree* declared, Environment* params,
                             std::vector<Argument>& args);
    // Adds the scopes of the bases of c, named in params, to instance;
    // false when one of them is not known, except one that names c's
    // parameters and is not known for want of a certain choice of
    // specialization or of an encoding: then only the instance's own
    // members are found.
    static bool AddBases(Class* c, Environment* params, Environment* instance);
    // The scope of the base named in the base specifier spec, read in
    // params; null when it is not known, unencoded then telling whether the
    // name had no encoding.
    static Environment* BaseScope(Ptree* spec, Environment* params, bool& unencoded);
    // For a base that is not known (spec, read in params) but names an
    // instance of a class template (through alias templates) none of whose
    // forms has bases: records the forms in instance as those the base may
    // take, and answers true; false otherwise.
    static bool AddUncertainBase(Ptree* spec, Environment* params, Environment* instance);
    // The class template of which the encoded type, read in scope, is an
    // instance, through alias templates; null when that is not known.
    static BindTemplateClass* TemplateOf(const char* encoded, Environment* scope);

    static std::map<std::string, Bind*> made_;
    static int depth_;
    static int count_;
    // The number of instances refused at the limits.
    static int refusals_;
    // The number of choices of specialization that were not certain.
    static int uncertain_;
};

}

#endif
