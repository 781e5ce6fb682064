/*
 * Splits a template declaration in two: the base class is set up from the class specification
 * inside it, and the whole declaration is kept for reading the parameter list.
 */
#include "TemplateClass.h"

#include "PtreeTypeUtil.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

TemplateClass::TemplateClass() : template_definition(0) {}

void TemplateClass::InitializeInstance(Ptree* def, Ptree*)
{
    Class::InitializeInstance(GetClassInTemplate(def), 0);
    template_definition = def;
}

Ptree* TemplateClass::GetClassInTemplate(Ptree* def)
{
    // In template < params > declaration, counted from 0, the declaration is element 4.
    Ptree* spec = PtreeTypeUtil::GetClassTemplateSpec(PtreeUtil::Nth(def, 4));
    return spec != 0 ? spec : def;
}

char* TemplateClass::MetaclassName()
{
    // The cast only fits the return type; callers must not write to the literal.
    return const_cast<char*>("TemplateClass");
}

bool TemplateClass::AcceptTemplate()
{
    return true;
}

Ptree* TemplateClass::TranslateInstantiation(Environment*, Ptree* spec)
{
    return spec;
}

bool TemplateClass::Initialize()
{
    return true;
}

Ptree* TemplateClass::TemplateDefinition()
{
    return template_definition;
}

Ptree* TemplateClass::TemplateArguments()
{
    return PtreeUtil::Third(template_definition);
}

}
