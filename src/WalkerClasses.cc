// Walker: class specifications, templates and the choice of class
// metaobjects, with the scopes of class bodies.
//
// A metaclass is looked for, in this order: the metaclass of metaclasses for
// the built-in metaclass names, a metaclass declaration for the class, a user
// keyword written before the class key, the metaclass of the base classes,
// the default metaclass, and finally plain Class (TemplateClass for class
// templates).
#include "Walker.h"

#include <cstring>
#include <string>

#include "Bind.h"
#include "Environment.h"
#include "Class.h"
#include "Metaclass.h"
#include "PtreeTypeUtil.h"
#include "TemplateClass.h"
#include "TheMetaclassRegistry.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/TheErrorLog.h"
#include "parser/PtreeUtil.h"
#include "parser/PtreeNodes.h"

namespace Kestrum {

using namespace PtreeUtil;

// A class specification is a class definition (class key first) or a user
// keyword followed by one; returns the definition and sets userkey.
Ptree* Walker::SplitUserKeyword(Ptree* spec, Ptree*& userkey)
{
    Ptree* head = First(spec);
    if (head != 0 && head->IsLeaf()) {
        userkey = 0;
        return spec;
    }
    userkey = head;
    return Rest(spec);
}

void Walker::NewScope(Class* c)
{
    NewScope();
    if (c == 0)
        return;
    c->SetEnvironment(env);
    RecordInjectedClassName(c);
    // Inside a class template the parameters hide the names around it.
    TemplateClass* t = c->AcceptTemplate() ? dynamic_cast<TemplateClass*>(c) : 0;
    if (t != 0 && t->TemplateDefinition() != 0)
        env->RecordTemplateParameters(t->TemplateArguments());
}

// Inside its body a class's own name names the class as a type, whatever a
// scope around it declares under that name (class path::iterator inside a
// namespace that has a template iterator). Templates and their
// specializations keep the template's entry.
void Walker::RecordInjectedClassName(Class* c)
{
    if (c->AcceptTemplate())
        return;
    Ptree* name = PtreeTypeUtil::UnqualifiedName(c->Name());
    if (name != 0)
        env->RecordInjectedClassName(name, c);
}

// Base clause : spec , spec ...; the class name is the last element of each
// spec. Scopes of bases with a metaobject are searched after the class's own.
void Walker::RecordBaseclassEnv(Ptree* bases)
{
    Ptree* rest = Rest(bases);
    while (rest != 0) {
        Ptree* spec = rest->Car();
        if (spec != 0 && !spec->IsLeaf()) {
            Class* metaobject = env->LookupClassMetaobject(Last(spec)->Car());
            Environment* scope = metaobject != 0 ? metaobject->GetEnvironment() : 0;
            if (scope != 0)
                env->AddBaseclassEnv(scope);
        }
        rest = Rest(rest);
        rest = Rest(rest);
    }
}

Ptree* Walker::TranslateClassSpec(Ptree* spec)
{
    Ptree* userkey;
    Ptree* class_def = SplitUserKeyword(spec, userkey);
    Class* metaobject = 0;
    if (Length(class_def) == 4)
        metaobject = MakeClassMetaobject(spec, userkey, class_def);
    char* encoded_name = spec->GetEncodedName();
    if (encoded_name == 0)
        encoded_name = class_def->GetEncodedName();
    env->RecordClassName(encoded_name, metaobject);
    return TranslateClassSpec(spec, userkey, class_def, metaobject);
}

namespace {

// A metaclass named by the run (the default metaclasses) that cannot be made
// ends the translation.
Class* NewDefaultMetaobject(const char* name, Ptree* def, const char* what)
{
    Class* metaobject = TheMetaclassRegistry().New(name, def, 0);
    if (metaobject == 0)
        TheErrorLog().Report(MopMsg(Msg::Fatal, std::string(what) + name));
    return metaobject;
}

}

Class* Walker::MakeClassMetaobject(Ptree* def, Ptree* userkey, Ptree* class_def)
{
    Class* metaobject = LookupMetaclass(def, userkey, class_def, false);
    if (metaobject == 0 && default_metaclass != 0)
        metaobject = NewDefaultMetaobject(default_metaclass, class_def,
                                          "the default metaclass cannot be loaded: ");
    if (metaobject != 0) {
        if (!metaobject->AcceptTemplate())
            return metaobject;
        ErrorMessage("the specified metaclass is for templates.", 0, def);
    }
    metaobject = new Class;
    metaobject->InitializeInstance(class_def, 0);
    return metaobject;
}

Ptree* Walker::TranslateClassSpec(Ptree* spec, Ptree*, Ptree* class_def, Class* metaobject)
{
    if (metaobject == 0)
        return spec;
    Ptree* body = Nth(class_def, 3);
    Ptree* body2 = TranslateClassBody(body, Third(class_def), metaobject);
    if (body == body2)
        return spec;
    return new PtreeClassSpec(First(spec), ShallowSubst(body2, body, Rest(spec)), 0,
                              spec->GetEncodedName());
}

Ptree* Walker::TranslateTemplateDecl(Ptree* def)
{
    Ptree* body = Nth(def, 4);
    Ptree* class_spec = PtreeTypeUtil::GetClassTemplateSpec(body);
    if (class_spec != 0)
        return TranslateTemplateClass(def, class_spec);
    if (body != 0 && body->IsA(ntConceptDef))   // constraints are not walked
        return def;
    if (body != 0 && body->IsA(ntAliasDecl)) {   // template < params > using name = type ;
        env->RecordAliasName(body, Third(def));
        return def;
    }
    return TranslateTemplateFunction(def, body);
}

Ptree* Walker::TranslateTemplateClass(Ptree* temp_def, Ptree* class_spec)
{
    Ptree* userkey;
    Ptree* class_def = SplitUserKeyword(class_spec, userkey);
    Class* metaobject = 0;
    if (Length(class_def) == 4)
        metaobject = MakeTemplateClassMetaobject(temp_def, userkey, class_def);
    env->RecordTemplateClass(class_spec, metaobject, Third(temp_def));
    Ptree* class_spec2 = TranslateClassSpec(class_spec, userkey, class_def, metaobject);
    if (class_spec == class_spec2)
        return temp_def;
    return new PtreeTemplateDecl(First(temp_def), Subst(class_spec2, class_spec, Rest(temp_def)));
}

Class* Walker::MakeTemplateClassMetaobject(Ptree* def, Ptree* userkey, Ptree* class_def)
{
    Class* metaobject = LookupMetaclass(def, userkey, class_def, true);
    if (metaobject == 0 && default_template_metaclass != 0)
        metaobject = NewDefaultMetaobject(default_template_metaclass, def,
                                          "the default template metaclass cannot be loaded: ");
    if (metaobject != 0) {
        if (metaobject->AcceptTemplate())
            return metaobject;
        ErrorMessage("the specified metaclass is not for templates.", 0, def);
    }
    metaobject = new TemplateClass;
    metaobject->InitializeInstance(def, 0);
    return metaobject;
}

Ptree* Walker::TranslateTemplateFunction(Ptree* temp_def, Ptree* fun)
{
    env->RecordTemplateFunction(temp_def, fun);
    return temp_def;
}

Ptree* Walker::TranslateTemplateInstantiation(Ptree* inst_spec)
{
    Ptree* full_class_spec = First(inst_spec);
    Ptree* userkey;
    Ptree* class_spec = SplitUserKeyword(full_class_spec, userkey);
    Class* metaobject = MakeTemplateInstantiationMetaobject(full_class_spec, userkey, class_spec);
    return TranslateTemplateInstantiation(inst_spec, userkey, class_spec, metaobject);
}

// An explicit instantiation names a class template: class_spec is
// class-key [name < args >] ... The template's own metaobject answers when it
// takes templates; otherwise an uninitialised TemplateClass does, which only
// answers AcceptTemplate and TranslateInstantiation.
Class* Walker::MakeTemplateInstantiationMetaobject(Ptree* full_class_spec, Ptree*,
                                                   Ptree* class_spec)
{
    Ptree* name = Second(class_spec);
    if (name != 0 && !name->IsLeaf())
        name = First(name);
    Bind* bind = 0;
    if (name == 0 || !env->Lookup(name, bind) || bind == 0)
        return 0;
    if (bind->What() == Bind::isTemplateClass) {
        Class* metaobject = bind->ClassMetaobject();
        if (metaobject != 0) {
            if (metaobject->AcceptTemplate())
                return metaobject;
            ErrorMessage("the specified metaclass is not for templates.", 0, full_class_spec);
        }
    } else {
        ErrorMessage("not declarated as a template class?!?", 0, full_class_spec);
    }
    return new TemplateClass;
}

Ptree* Walker::TranslateTemplateInstantiation(Ptree* inst_spec, Ptree*, Ptree* class_spec,
                                              Class* metaobject)
{
    if (metaobject == 0)
        return inst_spec;
    Ptree* class_spec2 = TranslateClassSpec(class_spec);
    if (class_spec == class_spec2)
        return inst_spec;
    return class_spec2;
}

// class_def is key name bases body; a metaclass declaration has the metaclass
// name at element 1 and its arguments at element 4; a user keyword is
// keyword ( arguments ).
Class* Walker::LookupMetaclass(Ptree* def, Ptree* userkey, Ptree* class_def, bool is_template)
{
    Ptree* class_name = Second(class_def);
    if (Metaclass::IsBuiltinMetaclass(class_name)) {
        Class* metaobject = new Metaclass;
        metaobject->InitializeInstance(def, 0);
        return metaobject;
    }

    Ptree* mdecl = env->LookupMetaclass(class_name);
    if (mdecl != 0) {
        Ptree* mclass = Second(mdecl);
        Class* metaobject = TheMetaclassRegistry().New(mclass, def, Nth(mdecl, 4));
        if (metaobject == 0)
            ErrorMessage("the metaclass is not loaded: ", mclass, class_def);
        else if (userkey != 0)
            ErrorMessage("the metaclass declaration conflicts with the keyword: ", mclass,
                         class_def);
        return metaobject;
    }

    if (userkey != 0) {
        Ptree* keyword = First(userkey);
        Ptree* mclass = Environment::LookupClasskeyword(keyword);
        if (mclass != 0) {
            Class* metaobject = TheMetaclassRegistry().New(mclass, class_def, Third(userkey));
            if (metaobject == 0)
                ErrorMessage("the metaclass associated with the keyword is not loaded: ",
                             userkey, class_def);
            return metaobject;
        }
        ErrorMessage("invalid keyword: ", userkey, class_def);
    }

    return LookupBaseMetaclass(def, class_def, is_template);
}

// A class inherits the metaclass of its first base with a metaobject, without
// that metaclass's arguments; bases of different metaclasses conflict.
Class* Walker::LookupBaseMetaclass(Ptree* def, Ptree* class_def, bool is_template)
{
    Ptree* bases = Third(class_def);
    if (bases == 0)
        return 0;
    Class* kept = 0;
    for (Ptree* rest = Rest(bases); rest != 0; rest = Rest(rest)) {
        Ptree* spec = rest->Car();
        rest = rest->Cdr();
        if (spec == 0)
            continue;
        Ptree* name = spec->IsLeaf() ? spec : Last(spec)->Car();
        Class* metaobject = env->LookupClassMetaobject(name);
        if (metaobject == 0)
            continue;
        if (kept == 0)
            kept = metaobject;
        else if (std::strcmp(kept->MetaclassName(), metaobject->MetaclassName()) != 0) {
            ErrorMessage("inherited metaclasses conflict: ", Second(class_def), class_def);
            return 0;
        }
        if (rest == 0)
            break;
    }
    if (kept == 0 || kept->AcceptTemplate() != is_template)
        return 0;
    return TheMetaclassRegistry().New(kept->MetaclassName(), def, 0);
}

}
