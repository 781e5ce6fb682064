/*
 * Compares the encoded template arguments of a pattern with those of a use, works out what the
 * template parameters stand for, and answers Yes, No, or Unsure when neither can be shown. Split
 * cuts the encoded text into arguments; Match checks the list sizes and passes the lists to
 * MatchList, which has MatchType compare them in pairs. MatchType hands over to Deduce,
 * MatchValues or MatchNames, and nested template instances lead back to MatchList one level
 * deeper. These helpers take both cursors by reference and, on Yes, leave them behind the matched
 * text. The bindings collect in deduced_ and bound_.
 */
#include "SpecializationMatch.h"

#include <cstring>

#include "Bind.h"
#include "EncodingUtil.h"
#include "Environment.h"
#include "TypeInfo.h"
#include "ValueArgument.h"
#include "parser/Encoding.h"

namespace Kestrum {

namespace {

// Template arguments nested deeper than this are not compared.
const int MaxMatchDepth = 16;

// strchr also finds the terminating null of its list, so without the first test the end of a
// string would count as a type code.
bool IsBaseTypeCode(char c)
{
    return c != '\0' && std::strchr("bcdfijlrsvw", c) != 0;
}

// The number of bytes of the built-in type code at p: one, or two for the
// types of C++11 and later (char16_t, char32_t, char8_t, nullptr_t); 0 for
// any other code.
int BuiltInTypeLength(const char* p)
{
    if (IsBaseTypeCode(*p))
        return 1;
    // The second byte is read only after a D, so a string that ends at p is not overrun, and it is
    // tested for null because strchr would find that too.
    return p[0] == 'D' && p[1] != '\0' && std::strchr("sinu", p[1]) != 0 ? 2 : 0;
}

// A code that begins a type other than a name: a prefix or a built-in type.
bool IsTypeCode(const char* p)
{
    return EncodingUtil::IsPrefixCode(*p) || BuiltInTypeLength(p) > 0;
}

// The encoded name wchar_t.
const char WcharName[] = "\x87wchar_t";
// This is 8: the length byte 0x87 and seven letters. sizeof gives 9, as it counts the terminating
// null.
const std::size_t WcharNameLength = sizeof WcharName - 1;

// Whether the name at p is wchar_t, read as a name (unless the lexer is
// told that it is a keyword) and declared as nothing else in scope: the
// built-in type "w".
bool IsWcharName(const char* p, Environment* scope)
{
    // The length byte takes part in the comparison, so a longer name such as wchar_type, which
    // starts with 0x8a, does not match although only 8 bytes are compared.
    return std::strncmp(p, WcharName, WcharNameLength) == 0
        && TypeInfo::LookupTypeBind(const_cast<char*>(p), scope) == 0;
}

// A class or enum entry that is no template instance: a type of its own.
bool IsPlainType(Bind* b)
{
    return b != 0 && (b->What() == Bind::isClassName || b->What() == Bind::isEnumName)
        && b->InstanceScope() == 0;
}

// Whether the name at p, resolved in scope, is a class, an enum or a class
// template instance (whatever its arguments).
bool NamesClassOrEnum(const char* p, Environment* scope)
{
    // GetBaseName can move the scope it is given along the qualifiers, so it gets a copy and the
    // lookup below still starts from scope.
    Environment* qualifiers = scope;
    int len;
    const char* last = EncodingUtil::GetBaseName(const_cast<char*>(p), len, qualifiers);
    if (last != 0 && *last == 'T')
        return true;
    Bind* b = TypeInfo::LookupTypeBind(const_cast<char*>(p), scope);
    return b != 0 && (b->What() == Bind::isClassName || b->What() == Bind::isEnumName);
}

// Whether two entries name the same class or enum; Unsure when that cannot
// be told.
SpecializationMatch::Result SameType(Bind* x, Bind* y)
{
    if (x == 0 || y == 0)
        return SpecializationMatch::Unsure;
    if (x == y)
        return SpecializationMatch::Yes;
    // Two different entries may share a metaobject; they are the same type only if their instance
    // scopes agree too. If those differ, at least one entry is not plain, and the answer falls
    // through to Unsure.
    Class* cx = x->ClassMetaobject();
    Class* cy = y->ClassMetaobject();
    if (cx != 0 && cx == cy && x->InstanceScope() == y->InstanceScope())
        return SpecializationMatch::Yes;
    if (IsPlainType(x) && IsPlainType(y))
        return SpecializationMatch::No;
    return SpecializationMatch::Unsure;
}

}

// The parameters are encoded names, length byte first, such as 0x81 T. Entry i of deduced_ and
// bound_ belongs to parameter i. Match does not clear them, so a new match needs a new object.
SpecializationMatch::SpecializationMatch(const std::vector<std::string>& params)
    : params_(params), deduced_(params.size()), bound_(params.size(), false)
{
}

// opaque holds the encoded parameter names of the other pattern when two patterns are ordered.
SpecializationMatch::SpecializationMatch(const std::vector<std::string>& params,
                                         const std::vector<std::string>& opaque)
    : params_(params), opaque_(opaque), deduced_(params.size()), bound_(params.size(), false)
{
}

// Each piece keeps the scope its names are to be read in. On failure, out may still hold the
// pieces cut so far.
bool SpecializationMatch::Split(const char* args, int len, Environment* scope,
                                std::vector<Argument>& out)
{
    out.clear();
    return scope != 0 && AppendTypes(args, args + len, scope, true, out);
}

bool SpecializationMatch::AppendTypes(const char* from, const char* end, Environment* scope,
                                      bool expand, std::vector<Argument>& out)
{
    for (const char* p = from; p < end;) {
        const char* next = TypeInfo::SkipType(const_cast<char*>(p), scope);
        // A next equal to p would loop forever, and one beyond end means that the last type runs
        // over the end of the list.
        if (next == 0 || next > end || next == p)
            return false;
        if (!expand || !ExpandPack(p, next, scope, out)) {
            Argument a;
            a.type.assign(p, next - p);
            a.scope = scope;
            out.push_back(a);
        }
        p = next;
    }
    return true;
}

// Replaces the expansion of a bare pack name by the elements of the pack. Dp 0x82 Ts takes five
// bytes, so next must be p + 3 + 2. A longer expansion, or a name with no known pack, returns
// false, and AppendTypes then keeps the expansion as one argument.
bool SpecializationMatch::ExpandPack(const char* p, const char* next, Environment* scope,
                                     std::vector<Argument>& out)
{
    if (p[0] != 'D' || p[1] != 'p')
        return false;
    unsigned char n = static_cast<unsigned char>(p[2]);
    // Filled apart from out, so a pack that fails halfway leaves nothing behind in the result.
    std::vector<Argument> elements;
    if (n <= 0x80 || p + 3 + (n - 0x80) != next || !BoundPack(p + 2, scope, elements))
        return false;
    out.insert(out.end(), elements.begin(), elements.end());
    return true;
}

// A pack is known when its name is bound as a typedef whose type is Dk, a length byte and the
// elements in a row. For Dk 0x82 ic, end is pack + 3 + 2 and the elements are i and c.
bool SpecializationMatch::BoundPack(const char* name, Environment* scope,
                                    std::vector<Argument>& out)
{
    Bind* bound = TypeInfo::LookupTypeBind(const_cast<char*>(name), scope);
    const char* pack = bound != 0 && bound->What() == Bind::isTypedefName
                           ? bound->GetEncodedType()
                           : 0;
    if (pack == 0 || pack[0] != 'D' || pack[1] != 'k')
        return false;
    // The elements are read in the scope recorded with the entry, if there is one, because the
    // pack may have been bound elsewhere than it is used.
    Environment* in = bound->TypeScope() != 0 ? bound->TypeScope() : scope;
    const char* end = pack + 3 + (static_cast<unsigned char>(pack[2]) - 0x80);
    return AppendTypes(pack + 3, end, in, false, out);
}

// MatchValues compares bytes, so equal values must first have the same form. Match does not do
// this for its own lists; a value not in the Dv form gives Unsure there when it meets another
// value.
void SpecializationMatch::WorkOutValues(std::vector<Argument>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i)
        if (ValueArgument::IsWrittenValue(args[i].type.c_str()))
            ValueArgument::Canonical(args[i].type, args[i].scope);
}

// Folds the arguments from first on into the form that BoundPack takes apart: i and c become Dk
// 0x82 ic, and no arguments at all become Dk 0x80 with a null scope.
bool SpecializationMatch::Pack(const std::vector<Argument>& args, std::size_t first,
                               Argument& pack)
{
    // A single argument that is already a pack is taken as it stands, so packs are not nested.
    if (args.size() == first + 1 && args[first].type.compare(0, 2, "Dk") == 0) {
        pack = args[first];
        return true;
    }
    std::string body;
    Environment* scope = first < args.size() ? args[first].scope : 0;
    for (std::size_t i = first; i < args.size(); ++i) {
        // An Argument has one scope for its whole text, so arguments read in different scopes
        // cannot be joined. A pack standing among other arguments is refused as well.
        if (args[i].scope != scope || args[i].type.compare(0, 2, "Dk") == 0)
            return false;
        body += args[i].type;
    }
    // The size has to fit into the single length byte written below.
    if (body.size() > static_cast<std::size_t>(Encoding::MaxBlockLength))
        return false;
    pack.type = std::string("Dk") + static_cast<char>(0x80 + body.size()) + body;
    pack.scope = scope;
    return true;
}

// Recognises a pattern argument that is just Dp and a parameter name: if Ts is a parameter, Dp
// 0x82 Ts gives its index. The null test after the name keeps out expansions with more text.
int SpecializationMatch::PackParameterAt(const char* p) const
{
    if (p[0] != 'D' || p[1] != 'p')
        return -1;
    int param = ParameterAt(p + 2);
    return param >= 0 && p[2 + params_[param].size()] == '\0' ? param : -1;
}

// Compares the arguments before a trailing pack in pairs, then binds the pack to the rest. Without
// a pack, surplus actual arguments are not looked at, so callers must settle beforehand whether
// the sizes may differ.
SpecializationMatch::Result SpecializationMatch::MatchList(const std::vector<Argument>& pattern,
                                                           const std::vector<Argument>& actual,
                                                           int depth)
{
    int pack = pattern.empty() ? -1 : PackParameterAt(pattern.back().type.c_str());
    std::size_t fixed = pack >= 0 ? pattern.size() - 1 : pattern.size();
    // Even an empty pack needs the arguments before it, so too few of them rule the pattern out;
    // without a pack the answer stays open.
    if (actual.size() < fixed)
        return pack >= 0 ? No : Unsure;
    Result result = Yes;
    for (std::size_t i = 0; i < fixed && result != No; ++i) {
        const char* p = pattern[i].type.c_str();
        const char* a = actual[i].type.c_str();
        Result r = MatchType(p, pattern[i].scope, a, actual[i].scope, depth);
        // A Yes covers only the text that was consumed; a rest on either side means the two types
        // were not compared whole.
        if (r == Yes && (*p != '\0' || *a != '\0'))
            r = Unsure;
        // Unsure does not end the loop, because a later No is final and takes its place.
        if (r != Yes)
            result = r;
    }
    if (pack < 0 || result == No)
        return result;
    Argument packed;
    if (!Pack(actual, fixed, packed))
        return Unsure;
    std::size_t param = static_cast<std::size_t>(pack);
    // A pack that is already bound is compared by text and scope only, so two spellings of the
    // same types give Unsure here, while Deduce would compare the types.
    if (bound_[param] && (deduced_[param].type != packed.type || deduced_[param].scope != packed.scope))
        return Unsure;
    bound_[param] = true;
    deduced_[param] = packed;
    return result;
}

// Compares the whole encoded name, length byte included: at 0x81 T, n is 2. A first byte of 0x80
// or less starts no name, and text after the name is ignored.
int SpecializationMatch::ParameterAt(const char* p) const
{
    unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 0x80)
        return -1;
    std::size_t n = 1 + (c - 0x80);
    for (std::size_t i = 0; i < params_.size(); ++i)
        if (params_[i].size() == n && std::memcmp(params_[i].data(), p, n) == 0)
            return static_cast<int>(i);
    return -1;
}

// Keeps the spelling of an alias template instance before MatchType resolves it. An alias may
// ignore its arguments, so the resolved type no longer shows whether they name existing types;
// WellFormed can tell that from the spelling.
void SpecializationMatch::NoteAliasCheck(const char* p, Environment* penv)
{
    if (!EncodingUtil::IsNameCode(p))
        return;
    Environment* scope = penv;
    int len;
    const char* last = EncodingUtil::GetBaseName(const_cast<char*>(p), len, scope);
    if (last == 0 || *last != 'T' || scope == 0)
        return;
    unsigned char* name = reinterpret_cast<unsigned char*>(const_cast<char*>(last + 1));
    Bind* bind;
    if (!Encoding::IsSimpleName(name)
        || !scope->LookupType(reinterpret_cast<char*>(name + 1), *name - 0x80, bind)
        || bind->What() != Bind::isTypedefName)
        return;
    // scope may have followed the qualifiers to the template, so the check records penv, in which
    // the whole spelling is read.
    Argument check;
    check.type.assign(p, last + len - p);
    check.scope = penv;
    alias_checks_.push_back(check);
}

// Tells whether the arguments of an alias instance exist, not what the alias stands for. A single
// No decides, an empty list gives Yes, and text that cannot be split gives Unsure.
SpecializationMatch::Result SpecializationMatch::WellFormed(const std::string& alias,
                                                            Environment* scope)
{
    Environment* templates = scope;
    int len;
    char* last = EncodingUtil::GetBaseName(const_cast<char*>(alias.c_str()), len, templates);
    int args_len;
    unsigned char* args = last != 0 && *last == 'T'
                              ? EncodingUtil::GetTemplateArguments(
                                    reinterpret_cast<unsigned char*>(last + 1), args_len)
                              : 0;
    std::vector<Argument> split;
    if (args == 0 || !Split(reinterpret_cast<char*>(args), args_len, scope, split))
        return Unsure;
    Result result = Yes;
    for (std::size_t i = 0; i < split.size() && result != No; ++i) {
        Result r = Exists(split[i].type.c_str(), scope);
        if (r != Yes)
            result = r;
    }
    return result;
}

// Prefixes are dropped because only the type beneath them has to be found. A failed lookup alone
// is no proof of absence, so it gives No in just one case, at the end.
SpecializationMatch::Result SpecializationMatch::Exists(const char* type, Environment* scope)
{
    while (EncodingUtil::IsPrefixCode(*type))
        ++type;
    if (BuiltInTypeLength(type) > 0)
        return Yes;
    if (!EncodingUtil::IsNameCode(type))
        return Unsure;
    if (TypeInfo::LookupTypeBind(const_cast<char*>(type), scope) != 0)
        return Yes;
    // A member that an instance (whose bases are all known) lacks.
    Environment* qualifiers = scope;
    int len;
    char* last = EncodingUtil::GetBaseName(const_cast<char*>(type), len, qualifiers);
    Bind* bind;
    Environment* where;
    // A member called Type also starts with T; in an instance, a length byte of 0x80 or more
    // follows the T.
    bool instance = last != 0 && *last == 'T' && static_cast<unsigned char>(last[1]) >= 0x80;
    // No needs a qualifier that leads into an instance scope with its members recorded; elsewhere
    // the missing name could simply be unknown.
    if (last != 0 && !instance && qualifiers != 0 && qualifiers != scope
        && qualifiers->IsInstanceScope() && qualifiers->MembersRecorded(MaxMatchDepth)
        && !qualifiers->LookupMember(last, len, bind, where))
        return No;
    return Unsure;
}

// Makes the same test as ParameterAt, but against the parameters of the other pattern.
bool SpecializationMatch::IsOpaque(const char* p) const
{
    unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 0x80)
        return false;
    std::size_t n = 1 + (c - 0x80);
    for (std::size_t i = 0; i < opaque_.size(); ++i)
        if (opaque_[i].size() == n && std::memcmp(opaque_[i].data(), p, n) == 0)
            return true;
    return false;
}

// Binds one parameter to the whole type at a: pattern 0x81 T against i gives T = i and moves p by
// 2 and a by 1. Prefixes common to both sides are gone by then, so the parameter gets what
// remains.
SpecializationMatch::Result SpecializationMatch::Deduce(std::size_t param, const char*& p,
                                                        const char*& a, Environment* aenv)
{
    const char* end = TypeInfo::SkipType(const_cast<char*>(a), aenv);
    if (end == 0)
        return Unsure;
    std::string type(a, end - a);
    // The matcher made here has no parameters, so it compares plain types; its doubled parentheses
    // keep the declaration from being read as that of a function. Both local cursors must reach
    // the end, or a Yes becomes Unsure.
    if (bound_[param] && (deduced_[param].type != type || deduced_[param].scope != aenv)) {
        // Deduced twice: the two types must be the same.
        SpecializationMatch same((std::vector<std::string>()));
        const char* first = deduced_[param].type.c_str();
        const char* second = type.c_str();
        Result r = same.MatchType(first, deduced_[param].scope, second, aenv, 0);
        if (r != Yes || *first != '\0' || *second != '\0')
            return r == Yes ? Unsure : r;
    }
    // A second spelling of the same type replaces the first, together with its scope, since the
    // text can be read only in the scope it came from.
    bound_[param] = true;
    deduced_[param].type = type;
    deduced_[param].scope = aenv;
    p += params_[param].size();
    a = end;
    return Yes;
}

SpecializationMatch::Result SpecializationMatch::Match(const std::vector<Argument>& pattern,
                                                       const std::vector<Argument>& actual,
                                                       std::size_t given, bool exact)
{
    // A pattern that leaves defaulted arguments out has the defaults there,
    // worked out from the arguments before them: when those match, so do
    // the defaults, unless the use gave arguments of its own in their place.
    bool pack = !pattern.empty() && PackParameterAt(pattern.back().type.c_str()) >= 0;
    // With exact set, defaults get no allowance and a different length is No at once. A trailing
    // pack is exempt because it can take a varying number of arguments.
    if (!pack && exact && pattern.size() != actual.size())
        return No;
    // Take a pattern of 1 argument, 2 actual ones and exact unset. If given is 1, only the first
    // pair is compared and the second argument counts as the default; if given is 2, the use wrote
    // the second itself and the result is Unsure.
    if (!pack
        && (pattern.size() > actual.size() || (pattern.size() < actual.size() && given > pattern.size())))
        return Unsure;
    Result result = MatchList(pattern, actual, 0);
    // A parameter that no argument has fixed would leave the specialization without a value for
    // it, so Yes requires all of them bound.
    for (std::size_t i = 0; result == Yes && i < bound_.size(); ++i)
        if (!bound_[i])
            result = Unsure;
    return result;
}

// Walks both encodings in step and strips one equal prefix code per round, until a parameter,
// value, name or built-in type decides.
SpecializationMatch::Result SpecializationMatch::MatchType(const char*& p, Environment* penv,
                                                           const char*& a, Environment* aenv,
                                                           int depth)
{
    // depth grows by one for each template instance entered through MatchTemplateNames; prefixes
    // do not count.
    if (depth > MaxMatchDepth)
        return Unsure;
    for (;;) {
        // A pack expansion is no single type: when ordering two patterns, a
        // parameter does not match the other's pack; otherwise the pack was
        // not known.
        if (a[0] == 'D' && a[1] == 'p')
            return opaque_.empty() ? Unsure : No;
        // A parameter of the other pattern is a type of its own, which no
        // type written in this pattern is; only a parameter matches it.
        bool opaque = IsOpaque(a);
        // An opaque name is not resolved, as aenv might hold an unrelated typedef of the same
        // name.
        if (!opaque)
            a = TypeInfo::ResolveTypedefs(const_cast<char*>(a), aenv);
        // Tested before p is resolved, so a parameter is not mistaken for a type of that name in
        // penv.
        int param = ParameterAt(p);
        if (param >= 0)
            return Deduce(static_cast<std::size_t>(param), p, a, aenv);
        if (opaque)
            return No;
        if (ValueArgument::IsValueCode(p) || ValueArgument::IsValueCode(a))
            return MatchValues(p, a);
        NoteAliasCheck(p, penv);
        p = TypeInfo::ResolveTypedefs(const_cast<char*>(p), penv);
        if (p == 0 || a == 0)
            return Unsure;
        bool pw = IsWcharName(p, penv);
        bool aw = IsWcharName(a, aenv);
        if (pw || aw) {
            // wchar_t written as a name is the built-in type w.
            const char* other = pw ? a : p;
            // One side may be the 8-byte name and the other the one-byte code w, so each cursor
            // advances by its own length.
            bool same = (pw && aw) || *other == 'w';
            if (same) {
                p += pw ? WcharNameLength : 1;
                a += aw ? WcharNameLength : 1;
                return Yes;
            }
            return IsTypeCode(other)
                           || NamesClassOrEnum(other, pw ? aenv : penv)
                       ? No
                       : Unsure;
        }
        if (EncodingUtil::IsNameCode(p) || EncodingUtil::IsNameCode(a)) {
            if (EncodingUtil::IsNameCode(p) && EncodingUtil::IsNameCode(a))
                return MatchNames(p, penv, a, aenv, depth);
            // A class, an enum or an instance is never a built-in type, a
            // pointer or a reference.
            const char* name = EncodingUtil::IsNameCode(p) ? p : a;
            Environment* scope = EncodingUtil::IsNameCode(p) ? penv : aenv;
            // A name that leads to no known class or enum could still stand for the type on the
            // other side.
            return NamesClassOrEnum(name, scope) ? No : Unsure;
        }
        int built_in = BuiltInTypeLength(p);
        if (built_in > 0 && built_in == BuiltInTypeLength(a)
            && std::memcmp(p, a, static_cast<std::size_t>(built_in)) == 0) {
            p += built_in;
            a += built_in;
            return Yes;
        }
        // Ds and Di share their first byte, so comparing that byte is not enough; the test of
        // built_in brings such pairs here, where two type codes give No.
        if (*p != *a || built_in > 0)
            return IsTypeCode(p) && IsTypeCode(a) ? No : Unsure;
        // Equal codes that are neither built-in types nor prefixes are not taken apart, so their
        // equality is left open.
        if (!EncodingUtil::IsPrefixCode(*p))
            return Unsure;
        ++p;
        ++a;
    }
}

SpecializationMatch::Result SpecializationMatch::MatchValues(const char*& p, const char*& a)
{
    // Only two values both known are compared; "*" and expressions not
    // worked out could be any value.
    bool known = p[0] == 'D' && p[1] == 'v' && a[0] == 'D' && a[1] == 'v';
    const char* pend = known ? TypeInfo::SkipType(const_cast<char*>(p), 0) : 0;
    const char* aend = known ? TypeInfo::SkipType(const_cast<char*>(a), 0) : 0;
    if (pend == 0 || aend == 0)
        return Unsure;
    // The length test comes first, which also keeps memcmp within both values.
    bool same = pend - p == aend - a && std::memcmp(p, a, pend - p) == 0;
    p = pend;
    a = aend;
    return same ? Yes : No;
}

// Both ends are found first, so the cursors can be moved past the whole names whatever the
// comparison answers.
SpecializationMatch::Result SpecializationMatch::MatchNames(const char*& p, Environment* penv,
                                                            const char*& a, Environment* aenv,
                                                            int depth)
{
    const char* pend = TypeInfo::SkipName(const_cast<char*>(p), penv);
    const char* aend = TypeInfo::SkipName(const_cast<char*>(a), aenv);
    if (pend == 0 || aend == 0)
        return Unsure;
    // Template instances are compared by their template and arguments,
    // wherever their qualifiers lead.
    Environment* ptemplates = penv;
    Environment* atemplates = aenv;
    int len;
    const char* plast = EncodingUtil::GetBaseName(const_cast<char*>(p), len, ptemplates);
    const char* alast = EncodingUtil::GetBaseName(const_cast<char*>(a), len, atemplates);
    bool ptemplate = plast != 0 && *plast == 'T';
    bool atemplate = alast != 0 && *alast == 'T';
    Result r;
    // Two instances whose template scope is missing on either side do not get here; they end in
    // the last branch and are compared by their entries.
    if (ptemplate && atemplate && ptemplates != 0 && atemplates != 0)
        r = MatchTemplateNames(plast, ptemplates, penv, alast, atemplates, aenv, depth);
    else if (ptemplate != atemplate)
        // An instance is no class of its own.
        r = IsPlainType(TypeInfo::LookupTypeBind(const_cast<char*>(ptemplate ? a : p),
                                                 ptemplate ? aenv : penv))
                ? No
                : Unsure;
    else
        r = SameType(TypeInfo::LookupTypeBind(const_cast<char*>(p), penv),
                     TypeInfo::LookupTypeBind(const_cast<char*>(a), aenv));
    p = pend;
    a = aend;
    return r;
}

// Two template instances, X<args> and Y<args> (the templates looked up in
// ptemplates and atemplates, the arguments read in penv and aenv): the same
// template, and their arguments match one by one.
SpecializationMatch::Result SpecializationMatch::MatchTemplateNames(
    const char* p, Environment* ptemplates, Environment* penv, const char* a,
    Environment* atemplates, Environment* aenv, int depth)
{
    // The byte after the T is the length byte of the template name. LookupType takes the bare text
    // and its length, hence the step of one and the subtraction of 0x80.
    unsigned char* pname = reinterpret_cast<unsigned char*>(const_cast<char*>(p + 1));
    unsigned char* aname = reinterpret_cast<unsigned char*>(const_cast<char*>(a + 1));
    Bind* ptemplate = 0;
    Bind* atemplate = 0;
    if (!ptemplates->LookupType(reinterpret_cast<char*>(pname + 1), *pname - 0x80, ptemplate)
        || !atemplates->LookupType(reinterpret_cast<char*>(aname + 1), *aname - 0x80, atemplate))
        return Unsure;
    // Different entries give No only for two class templates that both have a metaobject. An alias
    // template is bound as a typedef and leaves the answer open.
    if (ptemplate != atemplate)
        return ptemplate->What() == Bind::isTemplateClass && atemplate->What() == Bind::isTemplateClass
                       && ptemplate->ClassMetaobject() != 0 && atemplate->ClassMetaobject() != 0
                   ? No
                   : Unsure;
    int plen;
    int alen;
    unsigned char* pargs = EncodingUtil::GetTemplateArguments(pname, plen);
    unsigned char* aargs = EncodingUtil::GetTemplateArguments(aname, alen);
    std::vector<Argument> pattern;
    std::vector<Argument> actual;
    if (pargs == 0 || aargs == 0
        || !Split(reinterpret_cast<char*>(pargs), plen, penv, pattern)
        || !Split(reinterpret_cast<char*>(aargs), alen, aenv, actual))
        return Unsure;
    WorkOutValues(pattern);
    WorkOutValues(actual);
    // Unlike Match, this allows for no default arguments: one argument against two is Unsure,
    // unless a trailing pack in the pattern takes up the difference.
    bool pack = !pattern.empty() && PackParameterAt(pattern.back().type.c_str()) >= 0;
    if (!pack && pattern.size() != actual.size())
        return Unsure;
    // The same object carries on, so parameters inside the arguments bind in the same table: X<T>
    // against X<i> binds T to i.
    return MatchList(pattern, actual, depth + 1);
}

}
