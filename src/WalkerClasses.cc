// Walker: class specifications, templates and the choice of class
// metaobjects, with the scopes of class bodies.
//
// The base walker chooses no metaobjects (MakeClassMetaobject and the like
// give null; the class walker makes them). A class is then recorded in its
// scope with a null metaobject and its specification comes back unchanged.
#include "Walker.h"

#include "Bind.h"
#include "Environment.h"
#include "Class.h"
#include "PtreeTypeUtil.h"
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
    if (c != 0)
        c->SetEnvironment(env);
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

Class* Walker::MakeClassMetaobject(Ptree*, Ptree*, Ptree*)
{
    return 0;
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
    return TranslateTemplateFunction(def, body);
}

Ptree* Walker::TranslateTemplateClass(Ptree* temp_def, Ptree* class_spec)
{
    Ptree* userkey;
    Ptree* class_def = SplitUserKeyword(class_spec, userkey);
    Class* metaobject = 0;
    if (Length(class_def) == 4)
        metaobject = MakeTemplateClassMetaobject(temp_def, userkey, class_def);
    env->RecordTemplateClass(class_spec, metaobject);
    Ptree* class_spec2 = TranslateClassSpec(class_spec, userkey, class_def, metaobject);
    if (class_spec == class_spec2)
        return temp_def;
    return new PtreeTemplateDecl(First(temp_def), Subst(class_spec2, class_spec, Rest(temp_def)));
}

Class* Walker::MakeTemplateClassMetaobject(Ptree*, Ptree*, Ptree*)
{
    return 0;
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

// An explicit instantiation must name a known class template.
Class* Walker::MakeTemplateInstantiationMetaobject(Ptree* full_class_spec, Ptree*,
                                                   Ptree* class_spec)
{
    Ptree* name = Second(class_spec);
    if (name != 0 && !name->IsLeaf())
        name = First(name);
    Bind* bind = 0;
    if (name == 0 || !env->Lookup(name, bind) || bind == 0)
        return 0;
    if (bind->What() != Bind::isTemplateClass)
        ErrorMessage("not declarated as a template class?!?", 0, full_class_spec);
    return 0;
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

Class* Walker::LookupMetaclass(Ptree*, Ptree*, Ptree*, bool)
{
    return 0;
}

Class* Walker::LookupBaseMetaclass(Ptree*, Ptree*, bool)
{
    return 0;
}

}
