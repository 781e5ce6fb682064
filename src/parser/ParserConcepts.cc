// The rules for C++20 constraints: concept definitions, requires-clauses,
// requires-expressions and constrained placeholder types. What they read
// is kept as written (PtreeAsWritten) and never walked.
#include "parser/Parser.h"

#include <cstring>

#include "parser/Encoding.h"
#include "parser/Lex.h"
#include "parser/ListBuilder.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "parser/Token.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

// Whether the token at `at' is the C++20 keyword word (concept, requires,
// consteval, constinit, co_await, co_yield, co_return).
bool Parser::isCxx20Keyword(const char* word, int at)
{
    Token tk;
    return lex->LookAhead(at, tk) == Cxx20Keyword && int(std::strlen(word)) == tk.len
        && std::strncmp(tk.ptr, word, tk.len) == 0;
}

// concept-definition: concept name = constraint-expression ;, as
// PtreeAsWritten(ntConceptDef)[concept name = expr ;].
bool Parser::rConceptDef(Ptree*& def)
{
    Token tk;
    lex->GetToken(tk);
    Ptree *name, *eq, *exp, *semicolon;
    if (!Expect(Identifier, name) || !Expect('=', eq) || !rExpression(exp)
        || !Expect(';', semicolon))
        return false;
    def = new PtreeAsWritten(ntConceptDef, new LeafReserved(tk),
                             List(name, eq, exp, semicolon));
    return true;
}

// [requires-clause]: a requires-clause when `requires' follows, else null.
bool Parser::optRequiresClause(Ptree*& clause)
{
    clause = 0;
    return !isCxx20Keyword("requires") || rRequiresClause(clause);
}

// requires-clause: requires constraint-logical-or-expression, as
// PtreeAsWritten(ntRequiresClause)[requires expr].
bool Parser::rRequiresClause(Ptree*& clause)
{
    Token tk;
    lex->GetToken(tk);
    Ptree* exp;
    if (!rConstraintExpr(exp, OpLogicalOr))
        return false;
    clause = new PtreeAsWritten(ntRequiresClause, new LeafReserved(tk), List(exp));
    return true;
}

// constraint-logical-or-expression (op OpLogicalOr) or
// constraint-logical-and-expression (op OpLogicalAnd): primaries joined by
// the operator, as PtreeInfixExpr[left op right] growing to the left.
bool Parser::rConstraintExpr(Ptree*& exp, int op)
{
    if (op == OpLogicalOr ? !rConstraintExpr(exp, OpLogicalAnd) : !rConstraintPrimary(exp))
        return false;
    while (lex->LookAhead(0) == op) {
        Ptree *oper, *right;
        Expect(op, oper);
        if (op == OpLogicalOr ? !rConstraintExpr(right, OpLogicalAnd)
                              : !rConstraintPrimary(right))
            return false;
        exp = new PtreeInfixExpr(exp, List(oper, right));
    }
    return true;
}

// The operand of a requires-clause: ( expression ) or a fold, a requires-expression,
// a literal or a name, without a call or brace list after it (what follows
// belongs to the declaration: requires C<T> (T x), requires C<T> { body });
// a `<' after a name always starts template arguments here. GNU's type
// traits (__is_trivially_copyable(T)) are called like functions.
bool Parser::rConstraintPrimary(Ptree*& exp)
{
    Nesting nesting(this);
    Token tk;
    switch (lex->LookAhead(0)) {
    case '(':   // a parenthesized expression or a fold
        return rPrimaryExpr(exp);
    case NumberConst:
        lex->GetToken(tk);
        exp = new Leaf(tk);
        return true;
    case Cxx20Keyword:
        return isCxx20Keyword("requires") && rRequiresExpr(exp);
    default: {
        Encoding encode;
        if (!rNameParts(exp, encode, false))
            return false;
        exp = WrapName(exp, encode);
        if (lex->LookAhead(0) != '(' || !exp->IsLeaf() || exp->GetLength() < 3
            || std::strncmp(exp->GetPosition(), "__", 2) != 0)
            return true;
        Ptree* args;
        if (!rBracketedCall(args, '(', ')', true))
            return false;
        exp = new PtreeFuncallExpr(exp, args);
        return true;
    }
    }
}

// requires-expression: requires [( parameters )] { requirement ... }, as
// PtreeAsWritten(ntRequiresExpr)[requires [( params )] [{ [req ...] }]],
// the parameter part null when there is none.
bool Parser::rRequiresExpr(Ptree*& exp)
{
    Nesting nesting(this);
    Token tk;
    lex->GetToken(tk);
    Ptree* params = 0;
    if (lex->LookAhead(0) == '(' && !rParameterClause(params))
        return false;
    Ptree *open, *close;
    if (!Expect('{', open))
        return false;
    ListBuilder requirements;
    while (lex->LookAhead(0) != '}') {
        Ptree* requirement;
        if (!rRequirement(requirement))
            return false;
        requirements.Append(requirement);
    }
    Expect('}', close);
    exp = new PtreeAsWritten(ntRequiresExpr, new LeafReserved(tk),
                             List(params, List(open, requirements.Get(), close)));
    return true;
}

// requirement: a type requirement [typename name ;], a compound one
// [{ expr } noexcept -> type-constraint ;] (noexcept and the return part
// optional), a nested one [requires expr ;] or a simple one [expr ;].
bool Parser::rRequirement(Ptree*& req)
{
    Token tk;
    int t = lex->LookAhead(0, tk);
    ListBuilder parts;
    if (t == CLASS && tk.len == 8 && tk.ptr[0] == 't') {   // typename
        Ptree* name;
        Encoding encode;
        lex->GetToken(tk);
        parts.Append(new Leaf(tk));
        if (!rName(name, encode))
            return false;
        parts.Append(name);
    }
    else if (t == '{') {
        if (!rCompoundRequirement(parts))
            return false;
    }
    else if (isCxx20Keyword("requires")) {
        Ptree* exp;
        lex->GetToken(tk);
        parts.Append(new LeafReserved(tk));
        if (!rExpression(exp))
            return false;
        parts.Append(exp);
    }
    else {
        Ptree* exp;
        if (!rCommaExpression(exp))
            return false;
        parts.Append(exp);
    }
    if (!Take(';', &parts))
        return false;
    req = parts.Get();
    return true;
}

// { expr } [noexcept] [-> type-constraint], appended to parts.
bool Parser::rCompoundRequirement(ListBuilder& parts)
{
    Ptree* exp;
    if (!Take('{', &parts) || !rCommaExpression(exp))
        return false;
    parts.Append(exp);
    if (!Take('}', &parts))
        return false;
    if (lex->LookAhead(0) == NOEXCEPT && !Take(NOEXCEPT, &parts))
        return false;
    if (lex->LookAhead(0) != OpArrow)
        return true;
    Ptree* type;
    Take(OpArrow, &parts);
    if (!rTypeName(type))
        return false;
    parts.Append(type);
    return true;
}

// A placeholder constrained by the name just read (C auto, C<int> auto,
// C decltype(auto)): name becomes [name auto] or [name decltype-part] and
// the encoding that of the placeholder alone.
bool Parser::optPlaceholder(Ptree*& name, Encoding& encode)
{
    int t = lex->LookAhead(0);
    if (t == AUTO) {
        Token tk;
        lex->GetToken(tk);
        name = List(name, new LeafAUTO(tk));
        encode.Clear();
        encode.Auto();
        return true;
    }
    if (t != DECLTYPE || lex->LookAhead(1) != '(' || lex->LookAhead(2) != AUTO
        || lex->LookAhead(3) != ')')
        return true;
    Ptree* decltype_auto;
    if (!rTypeofName(decltype_auto))
        return false;
    name = List(name, decltype_auto);
    encode.Clear();
    EncodeDecltype(decltype_auto, encode);
    return true;
}

}
