#include "Bind.h"

#include "TypeInfo.h"

namespace Kestrum {

char* Bind::GetEncodedType() { return 0; }
bool Bind::IsType() { return true; }
Class* Bind::ClassMetaobject() { return 0; }
void Bind::SetClassMetaobject(Class*) {}

BindVarName::BindVarName(char* t) : type(t) {}
Bind::Kind BindVarName::What() { return isVarName; }
void BindVarName::GetType(TypeInfo& t, Environment* e) { t.Set(type, e); }
char* BindVarName::GetEncodedType() { return type; }
bool BindVarName::IsType() { return false; }

BindDeducedVarName::BindDeducedVarName(char* declared_type, const TypeInfo& deduced)
    : BindVarName(declared_type), deduced_(deduced)
{
}
void BindDeducedVarName::GetType(TypeInfo& t, Environment*) { t = deduced_; }

BindTypedefName::BindTypedefName(char* t) : type(t) {}
Bind::Kind BindTypedefName::What() { return isTypedefName; }
void BindTypedefName::GetType(TypeInfo& t, Environment* e) { t.Set(type, e); }
char* BindTypedefName::GetEncodedType() { return type; }

BindClassName::BindClassName(Class* c) : metaobject(c) {}
Bind::Kind BindClassName::What() { return isClassName; }
void BindClassName::GetType(TypeInfo& t, Environment*) { t.Set(metaobject); }
Class* BindClassName::ClassMetaobject() { return metaobject; }
void BindClassName::SetClassMetaobject(Class* c) { metaobject = c; }

BindEnumName::BindEnumName(char* t, Ptree* spec) : type(t), specification(spec) {}
Bind::Kind BindEnumName::What() { return isEnumName; }
void BindEnumName::GetType(TypeInfo& t, Environment* e) { t.Set(type, e); }
Ptree* BindEnumName::GetSpecification() { return specification; }

BindTemplateClass::BindTemplateClass(Class* c) : metaobject(c) {}
Bind::Kind BindTemplateClass::What() { return isTemplateClass; }
void BindTemplateClass::GetType(TypeInfo& t, Environment*) { t.Set(metaobject); }
Class* BindTemplateClass::ClassMetaobject() { return metaobject; }
void BindTemplateClass::SetClassMetaobject(Class* c) { metaobject = c; }

BindTemplateFunction::BindTemplateFunction(Ptree* d) : decl(d) {}
Bind::Kind BindTemplateFunction::What() { return isTemplateFunction; }
void BindTemplateFunction::GetType(TypeInfo& t, Environment*) { t.Unknown(); }
bool BindTemplateFunction::IsType() { return false; }
Ptree* BindTemplateFunction::GetDecl() { return decl; }

}
