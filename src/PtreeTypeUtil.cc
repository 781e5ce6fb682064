#include "PtreeTypeUtil.h"

#include <cctype>

#include "EncodingUtil.h"
#include "parser/Encoding.h"
#include "parser/Ptree.h"
#include "parser/PtreeDeclarator.h"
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

// The parts of a declarator that stand before the declared name: "*", "&",
// cv-qualifiers and member pointers such as [A :: *].
bool IsPtrOperator(Ptree* p)
{
    if (p == nullptr)
        return false;
    if (p->IsLeaf())
        return PtreeUtil::Eq(p, '*') || PtreeUtil::Eq(p, '&') || IsCvQualifier(p);
    Ptree* last = PtreeUtil::Last(p);
    return last != nullptr && !last->IsLeaf() && PtreeUtil::Eq(last->Car(), '*');
}

// A parenthesized inner declarator ["(" inner ")"].
bool IsParenthesized(Ptree* p)
{
    return p != nullptr && !p->IsLeaf() && PtreeUtil::Eq(p->Car(), '(');
}

// The elements of an abstract declarator with `name` put where the declared
// name goes: after the pointer operators, inside the innermost parentheses,
// before array bounds and parameter lists. Cells behind that place are shared.
Ptree* InsertName(Ptree* elements, Ptree* name)
{
    if (elements == nullptr || elements->IsLeaf())
        return PtreeUtil::Cons(name, elements == nullptr ? nullptr : PtreeUtil::List(elements));
    Ptree* head = elements->Car();
    if (IsPtrOperator(head))
        return PtreeUtil::Cons(head, InsertName(elements->Cdr(), name));
    if (IsParenthesized(head)) {
        Ptree* inner = InsertName(PtreeUtil::Second(head), name);
        Ptree* group = PtreeUtil::Cons(head->Car(), PtreeUtil::Cons(inner, PtreeUtil::ListTail(head, 2)));
        return PtreeUtil::Cons(group, elements->Cdr());
    }
    return PtreeUtil::Cons(name, elements);
}

// A copy of the unnamed declarator `decl` that declares `name`.
Ptree* NameDeclarator(PtreeDeclarator* decl, Ptree* name)
{
    bool empty = decl->Car() == nullptr && decl->Cdr() == nullptr;
    Ptree* elements = InsertName(empty ? nullptr : decl, name);
    Encoding encodedName;
    encodedName.SimpleName(name);
    PtreeDeclarator* named = new PtreeDeclarator(elements, decl->GetEncodedType(), encodedName.Get(), name);
    named->SetComments(decl->GetComments());
    return named;
}

}  // namespace

// The parameter is rebuilt around its own declarator rather than from the
// encoded type, which has no array bounds, no default argument and no tree
// for non-type template arguments. The encoded type is the fallback when `d`
// is not an element of `arg`.
Ptree* FillArgumentName(Ptree* arg, Ptree* d, int arg_name)
{
    if (!IsKind(d, ntDeclarator))
        return arg;
    PtreeDeclarator* decl = static_cast<PtreeDeclarator*>(d);
    if (decl->Name() != nullptr)
        return arg;
    Ptree* name = Ptree::Make(TheArgumentName(), arg_name);
    for (Ptree* cell = arg; cell != nullptr && !cell->IsLeaf(); cell = cell->Cdr()) {
        Ptree* next = cell->Cdr();
        if (next != nullptr && !next->IsLeaf() && next->Car() == d)
            return PtreeUtil::Cons(cell->Car(), PtreeUtil::Cons(NameDeclarator(decl, name), next->Cdr()));
    }
    unsigned char* type = reinterpret_cast<unsigned char*>(decl->GetEncodedType());
    if (type == nullptr)
        return arg;
    return Encoding::MakePtree(type, name);
}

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

namespace {

// The first leaf of list after its key that is a name: [class ... T = x]
// gives T; null when an `=' or nothing comes first.
Ptree* NameAfterKey(Ptree* list)
{
    for (Ptree* rest = PtreeUtil::Rest(list); rest != 0 && !rest->IsLeaf(); rest = rest->Cdr()) {
        Ptree* p = rest->Car();
        if (p == 0 || PtreeUtil::Eq(p, "..."))
            continue;
        return p->IsLeaf() && !PtreeUtil::Eq(p, '=') ? p : 0;
    }
    return 0;
}

}  // namespace

bool IsIdentifierLeaf(Ptree* p)
{
    if (p == 0 || !p->IsLeaf() || p->GetLength() == 0)
        return false;
    unsigned char c = static_cast<unsigned char>(p->GetPosition()[0]);
    return std::isalpha(c) || c == '_';
}

std::string EncodedName(Ptree* leaf)
{
    if (leaf == 0 || !leaf->IsLeaf() || leaf->GetLength() > Encoding::MaxBlockLength)
        return std::string();
    return std::string(1, static_cast<char>(0x80 + leaf->GetLength()))
        + std::string(leaf->GetPosition(), leaf->GetLength());
}

Ptree* UnqualifiedName(Ptree* name)
{
    if (name == 0 || name->IsLeaf())
        return name;
    Ptree* last = 0;
    for (Ptree* rest = name; rest != 0; rest = rest->Cdr()) {
        Ptree* component = rest->Car();
        if (component == 0 || !component->IsLeaf())
            return 0;   // a template-id
        last = component;
    }
    return PtreeUtil::Eq(last, "::") ? 0 : last;
}

Ptree* TemplateParameterName(Ptree* param)
{
    if (param == 0 || param->IsLeaf())
        return 0;
    Ptree* key = PtreeUtil::First(param);
    if (PtreeUtil::Eq(key, "template")) {
        Ptree* named = PtreeUtil::Nth(param, 4);
        return named != 0 && !named->IsLeaf() ? NameAfterKey(named) : 0;
    }
    if (PtreeUtil::Eq(key, "class") || PtreeUtil::Eq(key, "typename"))
        return NameAfterKey(param);
    Ptree* declarator = PtreeUtil::Second(param);
    if (declarator == 0 || !declarator->IsA(ntDeclarator))
        return 0;
    Ptree* name = static_cast<PtreeDeclarator*>(declarator)->Name();
    return name != 0 && name->IsLeaf() ? name : 0;
}

namespace {

bool IsNamedCast(Ptree* keyword)
{
    return PtreeUtil::Eq(keyword, "static_cast") || PtreeUtil::Eq(keyword, "dynamic_cast")
        || PtreeUtil::Eq(keyword, "const_cast") || PtreeUtil::Eq(keyword, "reinterpret_cast");
}

}

// The one template argument ends the encoded name of static_cast<type>.
char* NamedCastTarget(Ptree* fun)
{
    if (fun == 0 || fun->IsLeaf() || !IsNamedCast(PtreeUtil::First(fun)))
        return 0;
    char* encoded = fun->GetEncodedName();
    if (encoded == 0 || *encoded != 'T')
        return 0;
    int len;
    unsigned char* args =
        EncodingUtil::GetTemplateArguments(reinterpret_cast<unsigned char*>(encoded + 1), len);
    if (args == 0 || len <= 0 || args[len] != '\0')
        return 0;
    return reinterpret_cast<char*>(args);
}

}
}
