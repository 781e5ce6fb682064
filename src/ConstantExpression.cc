/*
 * Folds an expression tree to a long by recursive descent. Evaluate handles the operator nodes and
 * passes leaves and names on to Literal and EvaluateName; EvaluateName finds a binding and may
 * enter Evaluate again with that constant's initializer. Failure travels up as false, and value
 * has a meaning only after true. The recursion shares the static counters depth_ and steps_, so
 * the limits hold for a whole chain of names and not for a single call.
 */
#include "ConstantExpression.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Bind.h"
#include "EncodingUtil.h"
#include "Environment.h"
#include "PtreeTypeUtil.h"
#include "ScopedCount.h"
#include "SpecializationMatch.h"
#include "TypeInfo.h"
#include "ValueArgument.h"
#include "parser/Ptree.h"
#include "parser/PtreeKinds.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

using namespace PtreeUtil;

// Number of Evaluate and EvaluateName calls under way; 0 means that the next call starts a new
// evaluation.
int ConstantExpression::depth_ = 0;
int ConstantExpression::steps_ = 0;

// Callers raise depth_ only after this returns true, so 32 nested calls pass and the next is
// refused. A name in an expression costs two levels and two steps, one in Evaluate and one in
// EvaluateName.
bool ConstantExpression::Step()
{
    if (depth_ == 0)
        steps_ = 0;
    return depth_ < MaxDepth && ++steps_ <= MaxSteps;
}

bool ConstantExpression::Evaluate(Ptree* e, Environment* scope, long& value)
{
    if (e == 0 || scope == 0 || !Step())
        return false;
    ScopedCount deeper(depth_);
    if (e->IsLeaf()) {
        // Literals go first, since true and false are leaves like any name. A leaf that has no
        // encoded name either, such as a floating literal, is not known.
        if (Literal(e, value))
            return true;
        std::string name = PtreeTypeUtil::EncodedName(e);
        return !name.empty() && EvaluateName(name.c_str(), scope, value);
    }
    long left;
    long right;
    switch (e->What()) {
    case ntName: {
        // Values among the name's own template arguments (X<N - 1>::value)
        // are worked out too.
        char* name = ValueArgument::Mark(e->GetEncodedName(), e);
        return name != 0 && EvaluateName(name, scope, value);
    }
    case ntParenExpr:
        return Evaluate(Second(e), scope, value);
    case ntUnaryExpr:
        return Evaluate(Second(e), scope, left) && Unary(First(e), left, value);
    case ntInfixExpr:
        // The left operand must be known even where the right one alone would decide: x && false
        // stays unknown when x is.
        if (!Evaluate(First(e), scope, left))
            return false;
        // The right operand of && and || is not needed when the left one
        // decides.
        if ((Eq(Second(e), "&&") && left == 0) || (Eq(Second(e), "||") && left != 0)) {
            // Gives 0 for 0 && x and 1 for 3 || x, also when x itself has no value, as in 0 && 1 /
            // 0.
            value = left != 0;
            return true;
        }
        return Evaluate(Third(e), scope, right) && Infix(Second(e), left, right, value);
    case ntSizeofExpr:
        // sizeof...(Ts): the number of arguments of a pack bound in scope.
        return Eq(Second(e), "...") && PackSize(Nth(e, 3), scope, value);
    case ntCondExpr:
        // In [c ? a : b] the branches are elements 2 and 4. Only the chosen one is evaluated, so
        // the other may be unknown without spoiling the result.
        return Length(e) == 5 && Evaluate(First(e), scope, left)
            && Evaluate(left != 0 ? Third(e) : Nth(e, 4), scope, value);
    case ntFstyleCast:
        // bool(e), int(e): [type ( [e] )]
        return Length(Third(e)) == 1 && Evaluate(First(Third(e)), scope, left)
            && Convert(e->GetEncodedType(), left, value);
    // A call for which NamedCastTarget finds no target type is not known, whatever its arguments
    // are.
    case ntFuncallExpr:
        // static_cast<bool>(e) and the other named casts: [fun ( [e] )]
        return Length(Third(e)) == 1 && PtreeTypeUtil::NamedCastTarget(First(e)) != 0
            && Evaluate(First(Third(e)), scope, left)
            && Convert(PtreeTypeUtil::NamedCastTarget(First(e)), left, value);
    default:
        return false;
    }
}

// The kind of binding decides how the value is found: stored in the binding, encoded in a typedef
// name's type, or worked out from a variable's initializer. p must not be null, as its first byte
// is read at once.
bool ConstantExpression::EvaluateName(const char* p, Environment* scope, long& value)
{
    if (scope == 0 || !EncodingUtil::IsNameCode(p) || !Step())
        return false;
    ScopedCount deeper(depth_);
    Bind* bind;
    Environment* where;
    bool member;
    if (!LookupName(p, scope, bind, where, member))
        return false;
    if (BindValueName* known = dynamic_cast<BindValueName*>(bind)) {
        value = known->Value();
        return true;
    }
    if (bind != 0 && bind->What() == Bind::isTypedefName) {
        char* type = bind->GetEncodedType();
        // Names inside the encoded value belong to the scope the binding carries; the scope of the
        // lookup serves only when it carries none.
        Environment* in = bind->TypeScope() != 0 ? bind->TypeScope() : scope;
        return type != 0 && ValueArgument::IsValueCode(type)
            && ValueArgument::ValueOf(type, in, value);
    }
    // A constant named through its class, or a member of the scope itself
    // (another constant of the class whose initializer is being worked
    // out), is worked out from its initializer, read in the class (or
    // instance) it was found in. Variables found further out are not
    // followed: their initializers would be read in the wrong scope.
    BindVarName* var = dynamic_cast<BindVarName*>(bind);
    // A variable without initializer gives a null tree, which Evaluate refuses. Constants that
    // name each other in a circle end at the depth limit.
    return member && var != 0 && Evaluate(Initializer(var->Declarator()), where, value);
}

// Evaluates nothing and takes no steps, so a constant counts even when its value cannot be worked
// out. A type found under the name settles the answer before variables are looked at.
bool ConstantExpression::NamesConstant(const char* p, Environment* scope)
{
    if (scope == 0 || !EncodingUtil::IsNameCode(p))
        return false;
    if (Bind* type = TypeInfo::LookupTypeBind(const_cast<char*>(p), scope)) {
        char* encoded = type->What() == Bind::isTypedefName ? type->GetEncodedType() : 0;
        return encoded != 0 && ValueArgument::IsValueCode(encoded);
    }
    Bind* bind;
    Environment* where;
    bool member;
    return LookupName(p, scope, bind, where, member) && bind != 0
        && bind->What() == Bind::isVarName;
}

bool ConstantExpression::LookupName(const char* p, Environment* scope, Bind*& bind,
                                    Environment*& where, bool& member)
{
    bind = 0;
    where = scope;
    int len;
    char* last = EncodingUtil::GetBaseName(const_cast<char*>(p), len, where);
    if (last == 0 || where == 0 || *last == 'T')
        return false;
    // On success where moves from the scope the qualifiers led to, to the one that holds the name;
    // on failure it stays as it was.
    member = where->LookupMember(last, len, bind, where);
    // A qualified name gets no second chance in the scopes further out, which its qualifiers have
    // ruled out.
    return member || (*p != 'Q' && scope->LookupAll(last, len, bind));
}

bool ConstantExpression::PackSize(Ptree* name, Environment* scope, long& value)
{
    std::string encoded = PtreeTypeUtil::EncodedName(name);
    std::vector<SpecializationMatch::Argument> elements;
    if (encoded.empty() || !SpecializationMatch::BoundPack(encoded.c_str(), scope, elements))
        return false;
    // A bound pack without elements gives 0, a known value and no failure.
    value = static_cast<long>(elements.size());
    return true;
}

// Takes integer literals only; anything left over after the digits makes it fail, so 1.5 stops at
// the point and 09 at the 9.
bool ConstantExpression::Literal(Ptree* leaf, long& value)
{
    if (Eq(leaf, "true") || Eq(leaf, "false")) {
        value = Eq(leaf, "true");
        return true;
    }
    const char* text = leaf->GetPosition();
    int len = leaf->GetLength();
    if (len <= 0 || text[0] < '0' || text[0] > '9' || len > 40)
        return false;
    // Digit separators are dropped here: 1'000 is read as 1000.
    std::string digits;
    for (int i = 0; i < len; ++i)
        if (text[i] != '\'')
            digits += text[i];
    // Suffixes (u, l, ll, z) do not change the value.
    while (!digits.empty() && std::strchr("uUlLzZ", digits[digits.size() - 1]) != 0)
        digits.erase(digits.size() - 1);
    // With 0x1F the base is 16 and reading starts at 1F, giving 31; 017 is octal and gives 15; a
    // lone 0 stays decimal. A bare 0x is too short for the hexadecimal case, falls to octal and
    // fails at the x.
    int base = 10;
    std::size_t start = 0;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) {
        base = 2;
        start = 2;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        start = 2;
    } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;
    }
    char* end;
    unsigned long v = std::strtoul(digits.c_str() + start, &end, base);
    if (*end != '\0' || digits.size() == start)
        return false;
    value = static_cast<long>(v);
    return true;
}

// Negation goes through unsigned long because negating LONG_MIN as a signed value is undefined.
bool ConstantExpression::Unary(Ptree* op, long operand, long& value)
{
    if (Eq(op, '!'))
        value = operand == 0;
    else if (Eq(op, '-'))
        value = static_cast<long>(0UL - static_cast<unsigned long>(operand));
    else if (Eq(op, '+'))
        value = operand;
    else if (Eq(op, '~'))
        value = ~operand;
    else
        return false;
    return true;
}

// The guards for division and shifts must stay ahead of the branches that compute them, or a zero
// divisor would reach the division.
bool ConstantExpression::Infix(Ptree* op, long l, long r, long& value)
{
    // Sums, differences, products and left shifts are computed in this type, where overflow wraps
    // instead of being undefined.
    typedef unsigned long U;
    if (op == 0 || !op->IsLeaf())
        return false;
    std::string o(op->GetPosition(), op->GetLength());
    if (o == "&&") value = l != 0 && r != 0;
    else if (o == "||") value = l != 0 || r != 0;
    else if (o == "==") value = l == r;
    else if (o == "!=") value = l != r;
    else if (o == "<") value = l < r;
    else if (o == ">") value = l > r;
    else if (o == "<=") value = l <= r;
    else if (o == ">=") value = l >= r;
    else if (o == "+") value = static_cast<long>(U(l) + U(r));
    else if (o == "-") value = static_cast<long>(U(l) - U(r));
    else if (o == "*") value = static_cast<long>(U(l) * U(r));
    else if (o == "&") value = l & r;
    else if (o == "|") value = l | r;
    else if (o == "^") value = l ^ r;
    // A division by zero or one that overflows, and shifts out of range,
    // are no constants.
    else if ((o == "/" || o == "%") && (r == 0 || (r == -1 && l == LONG_MIN)))
        return false;
    else if (o == "/") value = l / r;
    else if (o == "%") value = l % r;
    else if ((o == "<<" || o == ">>") && (r < 0 || r > 62))
        return false;
    else if (o == "<<") value = static_cast<long>(U(l) << r);
    else if (o == ">>") value = l >> r;
    else
        return false;
    return true;
}

// Only bool changes the operand: 5 becomes 1. For the integer types the value is kept or refused,
// never wrapped, so 300 to unsigned char fails instead of giving 44.
bool ConstantExpression::Convert(const char* type, long operand, long& value)
{
    if (type == 0)
        return false;
    if (std::strcmp(type, "b") == 0) {
        value = operand != 0;
        return true;
    }
    // Other integer types keep the value when it is in their range (the
    // narrower of char's two possible ranges for plain char).
    static const struct {
        const char* code;
        // Both bounds are inclusive. The widest unsigned types end at LONG_MAX, the largest value
        // that a long can carry.
        long low;
        long high;
    } ranges[] = {
        {"c", 0, SCHAR_MAX},    {"Sc", SCHAR_MIN, SCHAR_MAX}, {"Uc", 0, UCHAR_MAX},
        {"s", SHRT_MIN, SHRT_MAX}, {"Us", 0, USHRT_MAX},      {"i", INT_MIN, INT_MAX},
        {"Ui", 0, static_cast<long>(UINT_MAX)}, {"l", LONG_MIN, LONG_MAX}, {"Ul", 0, LONG_MAX},
        {"j", LONG_MIN, LONG_MAX}, {"Uj", 0, LONG_MAX},
    };
    for (std::size_t i = 0; i < sizeof ranges / sizeof ranges[0]; ++i)
        if (std::strcmp(type, ranges[i].code) == 0) {
            if (operand < ranges[i].low || operand > ranges[i].high)
                return false;
            value = operand;
            return true;
        }
    return false;
}

// Walks the declarator's own level and does not descend into nested lists. For [N = 4] it stops at
// the = and returns the 4.
Ptree* ConstantExpression::Initializer(Ptree* declarator)
{
    for (Ptree* rest = declarator; rest != 0 && !rest->IsLeaf(); rest = rest->Cdr())
        if (Eq(rest->Car(), '=') && rest->Cdr() != 0 && !rest->Cdr()->IsLeaf())
            return Second(rest);
    return 0;
}

}
