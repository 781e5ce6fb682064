#include "PtreeTypeUtil.h"

#include "parser/Ptree.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"
#include "parser/token-names.h"

namespace Kestrum {
namespace PtreeTypeUtil {

namespace {

bool IsKind(Ptree* p, int kind) { return p != nullptr && p->What() == kind; }

bool IsCvQualifier(Ptree* p) { return IsKind(p, CONST) || IsKind(p, VOLATILE); }

bool IsClassSpec(Ptree* p) { return IsKind(p, ntClassSpec); }

bool IsEnumSpec(Ptree* p) { return IsKind(p, ntEnumSpec); }

}  // namespace

const char* TheArgumentName() { return "_arg_%d_"; }

Ptree* StripCvFromIntegralType(Ptree* integral)
{
    if (integral == nullptr || integral->IsLeaf())
        return integral;
    if (IsCvQualifier(PtreeUtil::First(integral)))
        return PtreeUtil::Second(integral);
    if (IsCvQualifier(PtreeUtil::Second(integral)))
        return PtreeUtil::First(integral);
    return integral;
}

Ptree* GetClassOrEnumSpec(Ptree* typespec)
{
    Ptree* spec = StripCvFromIntegralType(typespec);
    return IsClassSpec(spec) || IsEnumSpec(spec) ? spec : nullptr;
}

Ptree* GetClassTemplateSpec(Ptree* body)
{
    if (!PtreeUtil::Eq(PtreeUtil::Third(body), ';'))
        return nullptr;
    Ptree* spec = StripCvFromIntegralType(PtreeUtil::Second(body));
    return IsClassSpec(spec) ? spec : nullptr;
}

}
}
