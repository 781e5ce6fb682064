// The metaobject of a class template: a class metaobject that also keeps the
// whole template declaration and is asked about explicit instantiations.
#ifndef KESTRUM_TEMPLATECLASS_H
#define KESTRUM_TEMPLATECLASS_H

#include "Class.h"

namespace Kestrum {

class TemplateClass : public Class {
public:
    // A metaobject with every field empty; InitializeInstance makes it usable.
    TemplateClass();

    // Sets the metaobject up for the template declaration def: the class
    // part from the class specification inside it.
    void InitializeInstance(Ptree* def, Ptree* margs);
    // "TemplateClass".
    char* MetaclassName();
    // True: instances of this metaclass stand for class templates.
    bool AcceptTemplate();
    // An explicit instantiation of the template. Default: spec unchanged.
    virtual Ptree* TranslateInstantiation(Environment* env, Ptree* spec);

    // Per-metaclass initialisation: true.
    static bool Initialize();
    // The class specification inside the template declaration def, or def
    // itself when there is none.
    static Ptree* GetClassInTemplate(Ptree* def);

    // The whole template declaration: template < params > declaration.
    Ptree* TemplateDefinition();
    // The template parameter list.
    Ptree* TemplateArguments();

protected:
    Ptree* template_definition;
};

}

#endif
