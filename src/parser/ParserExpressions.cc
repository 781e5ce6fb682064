// Expression rules, from the comma expression down to primary expressions,
// with casts, sizeof, typeid, throw, new, delete and names in expressions.
#include "parser/Parser.h"

#include <cstddef>
#include <cstring>

#include "parser/Backtrack.h"
#include "parser/Encoding.h"
#include "parser/Lex.h"
#include "parser/ListBuilder.h"
#include "parser/ParserMemo.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "parser/Token.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

// The left-associative binary levels, loosest first; each one's operands are
// parsed by the next level and those of the last one by rCastExpr.
enum BinaryLevel {
    kLogicalOr, kLogicalAnd, kInclusiveOr, kExclusiveOr, kAnd, kEquality,
    kRelational, kShift, kAdditive, kMultiply, kPm, kNumBinaryLevels
};

bool IsLevelOperator(int level, const Token& tk, bool temp_args)
{
    int t = tk.kind;
    switch (level) {
    case kLogicalOr: return t == OpLogicalOr;
    case kLogicalAnd: return t == OpLogicalAnd;
    case kInclusiveOr: return t == '|';
    case kExclusiveOr: return t == '^';
    case kAnd: return t == '&';
    case kEquality: return t == OpEquality;
    // Inside a template argument `>' closes the argument list.
    case kRelational: return t == OpRelational || t == '<' || (t == '>' && !temp_args);
    // There `>>' closes two argument lists.
    case kShift: return t == OpShift && !(temp_args && tk.ptr[0] == '>');
    case kAdditive: return t == '+' || t == '-';
    case kMultiply: return t == '*' || t == '/' || t == '%';
    case kPm: return t == OpMemberPointer;
    default: return false;
    }
}

// Tokens that never start a cast-expression (rCastExpr fails on them at
// once).
bool CannotStartOperand(int t)
{
    switch (t) {
    case '\0': case ')': case ']': case '}': case ';': case ',': case ':': case '?': case '=':
    case '/': case '%': case '^': case '|': case '<': case '>': case '.':
    case OpCompoundAssign: case OpShift: case OpEquality: case OpRelational:
    case OpLogicalOr: case OpLogicalAnd: case OpArrow: case OpMemberPointer: case OpEllipsis:
        return true;
    default:
        return false;
    }
}

// Tokens on which a type name fails at once: rTypeSpecifier takes
// qualifiers, built-in type keywords, class, enum and auto specifiers, and
// names, which start with `::', decltype, typeof, template, an identifier,
// `~' or operator.
bool CannotStartTypeName(int t)
{
    switch (t) {
    case CONST: case VOLATILE: case CHAR: case INT: case SHORT: case LONG: case SIGNED:
    case UNSIGNED: case FLOAT: case DOUBLE: case VOID: case BOOLEAN: case WCHAR: case CHAR16:
    case CHAR32: case AUTO: case CLASS: case STRUCT: case UNION: case UserKeyword: case ENUM:
    case OpScope: case TYPEOF: case DECLTYPE: case TEMPLATE: case Identifier: case '~':
    case OPERATOR:
        return false;
    default:
        return true;
    }
}

}

bool Parser::rCommaExpression(Ptree*& exp)
{
    if (!rExpression(exp))
        return false;
    while (lex->LookAhead(0) == ',') {
        Ptree *comma, *right;
        Expect(',', comma);
        if (!rExpression(right))
            return false;
        exp = new PtreeCommaExpr(exp, List(comma, right));
    }
    return true;
}

bool Parser::rExpression(Ptree*& exp)
{
    Ptree* left;
    if (!rConditionalExpr(left))
        return false;
    int t = lex->LookAhead(0);
    if (t != '=' && t != OpCompoundAssign) {
        exp = left;
        return true;
    }
    Nesting nesting(this);
    Token tk;
    lex->GetToken(tk);
    Ptree* right;
    if (!rInitializerClause(right))   // x = {1, 2}
        return false;
    exp = new PtreeAssignExpr(left, List(new Leaf(tk), right));
    return true;
}

// With temp_args, a `>' ends the expression (a template argument or the
// default of a template parameter).
bool Parser::rConditionalExpr(Ptree*& exp, bool temp_args)
{
    if (!rLogicalOrExpr(exp, temp_args))
        return false;
    if (lex->LookAhead(0) != '?')
        return true;
    Nesting nesting(this);
    Ptree *question, *then, *colon, *otherwise;
    Expect('?', question);
    if (!rCommaExpression(then) || !Expect(':', colon)
        || !rConditionalExpr(otherwise, temp_args))
        return false;
    exp = new PtreeCondExpr(exp, List(question, then, colon, otherwise));
    return true;
}

bool Parser::rLogicalOrExpr(Ptree*& exp, bool temp_args)
{
    return rBinaryExpr(exp, kLogicalOr, temp_args);
}

bool Parser::rLogicalAndExpr(Ptree*& exp, bool temp_args)
{
    return rBinaryExpr(exp, kLogicalAnd, temp_args);
}

bool Parser::rInclusiveOrExpr(Ptree*& exp, bool temp_args)
{
    return rBinaryExpr(exp, kInclusiveOr, temp_args);
}

bool Parser::rExclusiveOrExpr(Ptree*& exp, bool temp_args)
{
    return rBinaryExpr(exp, kExclusiveOr, temp_args);
}

bool Parser::rAndExpr(Ptree*& exp, bool temp_args)
{
    return rBinaryExpr(exp, kAnd, temp_args);
}

bool Parser::rEqualityExpr(Ptree*& exp, bool temp_args)
{
    return rBinaryExpr(exp, kEquality, temp_args);
}

bool Parser::rRelationalExpr(Ptree*& exp, bool temp_args)
{
    return rBinaryExpr(exp, kRelational, temp_args);
}

bool Parser::rShiftExpr(Ptree*& exp)
{
    return rBinaryExpr(exp, kShift, false);
}

bool Parser::rAdditiveExpr(Ptree*& exp)
{
    return rBinaryExpr(exp, kAdditive, false);
}

bool Parser::rMultiplyExpr(Ptree*& exp)
{
    return rBinaryExpr(exp, kMultiply, false);
}

bool Parser::rPmExpr(Ptree*& exp)
{
    return rBinaryExpr(exp, kPm, false);
}

// One binary level: operands of the next level joined left to right. The
// template-argument flag matters down to the shift level only.
bool Parser::rBinaryExpr(Ptree*& exp, int level, bool temp_args)
{
    int next = level + 1;
    bool next_temp_args = next <= kShift && temp_args;
    if (next == kNumBinaryLevels ? !rCastExpr(exp) : !rBinaryExpr(exp, next, next_temp_args))
        return false;
    Token tk;
    for (;;) {
        lex->LookAhead(0, tk);
        if (!IsLevelOperator(level, tk, temp_args))
            break;
        lex->GetToken(tk);
        Ptree* right;
        if (next == kNumBinaryLevels ? !rCastExpr(right)
                                     : !rBinaryExpr(right, next, next_temp_args))
            return false;
        Ptree* rest = List(new Leaf(tk), right);
        if (level == kPm)
            exp = new PtreePmExpr(exp, rest);
        else
            exp = new PtreeInfixExpr(exp, rest);
    }
    return true;
}

// cast-expr: ( type-name ) cast-expr, a PtreeCastExpr [( type ) operand]; or a unary-expr.
bool Parser::rCastExpr(Ptree*& exp)
{
    if (lex->LookAhead(0) != '(' || !isCastAhead())
        return rUnaryExpr(exp);

    // (T)x: a parenthesised type name followed by an operand.
    ReadingProbe probe(this);
    Backtrack cast(lex, memo_);
    Ptree *open, *tname, *close, *operand;
    Expect('(', open);
    if (rTypeName(tname) && Expect(')', close)) {
        Nesting nesting(this);
        if (rCastExpr(operand)) {
            exp = new PtreeCastExpr(open, List(tname, close, operand));
            return true;
        }
    }
    cast.Abandon();
    Remember(ParserMemo::kCast, cast.Position(), 0, probe);
    return rUnaryExpr(exp);
}

// At `(': whether a cast may start here. Not where no type name can start
// (rTypeName fails on the first token), nor where the reading failed before,
// nor where the token after the closing parenthesis cannot start an operand:
// a type name read up to the `)' ends at that parenthesis, as every reading
// of a group does that skips no tokens. A short parenthesis is looked
// through at once, a long one scanned once with all the groups in it
// (ScanGroup).
bool Parser::isCastAhead()
{
    if (CannotStartTypeName(lex->LookAhead(1)))
        return false;
    const int shortParenthesis = 32;
    int depth = 0;
    bool skips = false;
    for (int i = 1; i <= shortParenthesis; ++i) {
        int t = lex->LookAhead(i);
        if (t == '\0')
            return skips && !KnownToFail(ParserMemo::kCast);
        if (t == '(' || t == '[' || t == '{') {
            skips = skips || t == '{';
            ++depth;
        }
        else if (t == ')' || t == ']' || t == '}') {
            if (depth-- == 0) {
                if (!skips && CannotStartOperand(lex->LookAhead(i + 1)))
                    return false;
                return !KnownToFail(ParserMemo::kCast);
            }
        }
    }
    const ParserMemo::Group& group = ScanGroup(0);
    if (!group.skips && (group.tokens == 0 || CannotStartOperand(group.next)))
        return false;
    return !KnownToFail(ParserMemo::kCast);
}

bool Parser::rUnaryExpr(Ptree*& exp)
{
    int t = lex->LookAhead(0);
    switch (t) {
    case '*': case '&': case '+': case '-': case '!': case '~': case OpIncDec: {
        Nesting nesting(this);
        Token tk;
        lex->GetToken(tk);
        Ptree* right;
        if (!rCastExpr(right))
            return false;
        exp = new PtreeUnaryExpr(new Leaf(tk), List(right));
        return true;
    }
    case OpLogicalAnd:
        return rLabelAddress(exp);
    case SIZEOF:
        return rSizeofExpr(exp);
    case NOEXCEPT: {   // noexcept(e): the same shape as sizeof(e)
        Token tk;
        lex->GetToken(tk);
        Ptree *open, *operand, *close;
        if (!Expect('(', open) || !rCommaExpression(operand) || !Expect(')', close))
            return false;
        exp = new PtreeSizeofExpr(new LeafReserved(tk), List(open, operand, close));
        return true;
    }
    case THROW:
        return rThrowExpr(exp);
    default:
        if (isAllocateExpr(t))
            return rAllocateExpr(exp);
        if (isGnuComplexPart() || (t == Cxx20Keyword && isCxx20Keyword("co_await")))
            return rPrefixKeywordExpr(exp, &Parser::rCastExpr);
        // co_yield takes an assignment expression or a brace list.
        if (t == Cxx20Keyword && isCxx20Keyword("co_yield"))
            return rPrefixKeywordExpr(exp, &Parser::rInitializeExpr);
        return rPostfixExpr(exp);
    }
}

// GNU's label as a value: && identifier, as PtreeUnaryExpr[&& [label]].
bool Parser::rLabelAddress(Ptree*& exp)
{
    Token tk;
    lex->GetToken(tk);
    Ptree* label;
    if (!Expect(Identifier, label))
        return false;
    exp = new PtreeUnaryExpr(new Leaf(tk), List(label));
    return true;
}

// GNU's operators on complex numbers, __real__ z and __imag__ z, which the
// lexer returns as identifiers.
bool Parser::isGnuComplexPart()
{
    Token tk;
    lex->LookAhead(0, tk);
    return IsIdentifierText(tk, "__real__") || IsIdentifierText(tk, "__imag__");
}

// keyword operand, the operand read by rule: __real__ z, __imag__ z,
// co_await e, co_yield e; as PtreeUnaryExpr[keyword [operand]].
bool Parser::rPrefixKeywordExpr(Ptree*& exp, ElementRule rule)
{
    Nesting nesting(this);
    Token tk;
    lex->GetToken(tk);
    Ptree* operand;
    if (!(this->*rule)(operand))
        return false;
    exp = new PtreeUnaryExpr(new Leaf(tk), List(operand));
    return true;
}

bool Parser::rThrowExpr(Ptree*& exp)
{
    Nesting nesting(this);
    Token tk;
    if (lex->GetToken(tk) != THROW)
        return false;
    Ptree* operand = 0;
    int t = lex->LookAhead(0);
    if (t != ':' && t != ';' && !rExpression(operand))
        return false;
    exp = new PtreeThrowExpr(new LeafReserved(tk), List(operand));
    return true;
}

// sizeof-expr: sizeof ( type-name ), sizeof unary-expr or sizeof...( name ), a
// PtreeSizeofExpr [sizeof ( type )], [sizeof operand] or [sizeof ... ( name )].
bool Parser::rSizeofExpr(Ptree*& exp)
{
    Nesting nesting(this);
    Token tk;
    if (lex->GetToken(tk) != SIZEOF)
        return false;
    if (lex->LookAhead(0) == OpEllipsis) {   // sizeof...(Ts)
        Ptree *dots, *open, *name, *close;
        Expect(OpEllipsis, dots);
        if (!Expect('(', open) || !Expect(Identifier, name) || !Expect(')', close))
            return false;
        exp = new PtreeSizeofExpr(new Leaf(tk), List(dots, open, name, close));
        return true;
    }
    if (lex->LookAhead(0) == '(' && !KnownToFail(ParserMemo::kSizeofType)) {
        ReadingProbe probe(this);
        Backtrack type(lex, memo_);
        Ptree *open, *tname, *close;
        Expect('(', open);
        if (rTypeName(tname) && Expect(')', close)) {
            exp = new PtreeSizeofExpr(new Leaf(tk), List(open, tname, close));
            return true;
        }
        type.Abandon();
        Remember(ParserMemo::kSizeofType, type.Position(), 0, probe);
    }
    Ptree* operand;
    if (!rUnaryExpr(operand))
        return false;
    exp = new PtreeSizeofExpr(new Leaf(tk), List(operand));
    return true;
}

// typeid-expr: typeid ( type-name ) or typeid ( expression ), a PtreeTypeidExpr
// [typeid ( type )] or [typeid [( expr )]].
bool Parser::rTypeidExpr(Ptree*& exp)
{
    Nesting nesting(this);
    char* start = lex->Save();
    Token tk;
    if (lex->GetToken(tk) != TYPEID || lex->LookAhead(0) != '(')
        return false;
    char* pos = lex->Save();
    Ptree *open, *operand, *close;
    if (!KnownToFail(ParserMemo::kTypeidType)) {
        ReadingProbe probe(this);
        Expect('(', open);
        if (rTypeName(operand) && Expect(')', close)) {
            exp = new PtreeTypeidExpr(new Leaf(tk), List(open, operand, close));
            return true;
        }
        lex->Restore(pos);
        Remember(ParserMemo::kTypeidType, pos, 0, probe);
    }
    Expect('(', open);
    if (rExpression(operand) && Expect(')', close)) {
        exp = new PtreeTypeidExpr(new Leaf(tk), List(List(open, operand, close)));
        return true;
    }
    lex->Restore(start);
    return false;
}

bool Parser::isAllocateExpr(int t)
{
    if (t == UserKeyword)
        return true;
    if (t == OpScope)
        t = lex->LookAhead(1);
    return t == NEW || t == DELETE;
}

// allocate-expr: [userkey | ::] new [( placement )] type [( init )], a
// PtreeNewExpr [[head] new placement type init]; [::] delete [[ ]] operand, a
// PtreeDeleteExpr [delete operand] in its plain form.
bool Parser::rAllocateExpr(Ptree*& exp)
{
    Nesting nesting(this);
    Ptree* head = 0;
    bool modifier = false;
    int t = lex->LookAhead(0);
    if (t == OpScope)
        Expect(OpScope, head);
    else if (t == UserKeyword) {
        if (!rUserdefKeyword(head))
            return false;
        modifier = true;
    }

    Token tk;
    t = lex->GetToken(tk);
    Ptree* keyword = new LeafReserved(tk);
    Ptree* elements = head == 0 ? List(keyword) : List(head, keyword);
    if (t == DELETE && !modifier) {
        if (lex->LookAhead(0) == '[') {
            Ptree *open, *close;
            Expect('[', open);
            if (!Expect(']', close))
                return false;
            elements = Nconc(elements, List(open, close));
        }
        Ptree* operand;
        if (!rCastExpr(operand))
            return false;
        elements = Snoc(elements, operand);
        exp = new PtreeDeleteExpr(First(elements), Rest(elements));
        return true;
    }
    if (t == NEW) {
        Ptree* atype;
        if (!rAllocateType(atype))
            return false;
        elements = Nconc(elements, atype);
        exp = new PtreeNewExpr(First(elements), Rest(elements));
        return true;
    }
    return false;
}

// After `new (': a parenthesised type, new (T) or new (T)(args), when the
// parenthesis cannot be a placement. False leaves the lexer anywhere.
bool Parser::rParenthesizedNewType(Ptree*& atype, Ptree* open)
{
    Ptree *tname, *close;
    if (!rTypeName(tname) || !Expect(')', close))
        return false;
    Ptree* type_part = List(open, tname, close);
    if (lex->LookAhead(0) != '(') {
        atype = List(0, type_part);
        return !isTypeSpecifier();
    }
    Ptree* init;
    if (!rAllocateInitializer(init) || lex->LookAhead(0) == '(')
        return false;
    atype = List(0, type_part, init);
    return true;
}

bool Parser::rAllocateType(Ptree*& atype)
{
    Ptree* placement = 0;
    if (lex->LookAhead(0) == '(') {
        Ptree *open, *args, *close;
        Expect('(', open);
        char* pos = lex->Save();
        if (rParenthesizedNewType(atype, open))
            return true;
        lex->Restore(pos);
        if (!rFunctionArguments(args) || !Expect(')', close))
            return false;
        placement = List(open, args, close);
    }

    Ptree* type_part;
    if (lex->LookAhead(0) == '(') {
        Ptree *open, *tname, *close;
        Expect('(', open);
        if (!rTypeName(tname) || !Expect(')', close))
            return false;
        type_part = List(open, tname, close);
    }
    else {
        Encoding type_encode;
        Ptree *tname, *decl;
        if (!rTypeSpecifier(tname, false, type_encode) || !rNewDeclarator(decl, type_encode))
            return false;
        type_part = List(tname, decl);
    }
    atype = List(placement, type_part);

    if (lex->LookAhead(0) == '{') {   // new T{args}
        Ptree* init;
        if (!rInitializeExpr(init))
            return false;
        atype = Snoc(atype, init);
    }
    else if (lex->LookAhead(0) == '(') {
        Ptree* init;
        if (!rAllocateInitializer(init))
            return false;
        atype = Snoc(atype, init);
    }
    return true;
}

bool Parser::rNewDeclarator(Ptree*& decl, Encoding& encode)
{
    Ptree* d = 0;
    if (lex->LookAhead(0) != '[' && !optPtrOperator(d, encode))
        return false;
    while (lex->LookAhead(0) == '[') {
        Ptree *open, *exp, *close;
        Expect('[', open);
        if (!rExpression(exp) || !Expect(']', close))
            return false;
        encode.Array();
        d = Nconc(d, List(open, exp, close));
    }
    if (d == 0)
        decl = new PtreeDeclarator(encode.Get());
    else
        decl = new PtreeDeclarator(d, encode.Get());
    return true;
}

bool Parser::rAllocateInitializer(Ptree*& init)
{
    Ptree *open, *close;
    if (!Expect('(', open))
        return false;
    Ptree* args = 0;
    if (lex->LookAhead(0) != ')' && !rCommaList(args, &Parser::rInitializeExpr))
        return false;
    if (!Expect(')', close))
        return false;
    init = List(open, args, close);
    return true;
}

bool Parser::rPostfixExpr(Ptree*& exp)
{
    if (!rPrimaryExpr(exp))
        return false;
    for (;;) {
        Ptree* rest;
        switch (lex->LookAhead(0)) {
        case '[':
            if (!rBracketedCall(rest, '[', ']', false))
                return false;
            break;
        case '(': {
            Nesting nesting(this);
            Ptree *open, *args, *close;
            Expect('(', open);
            if (!rCallArguments(args) || !Expect(')', close))
                return false;
            exp = new PtreeFuncallExpr(exp, List(open, args, close));
            continue;
        }
        case OpIncDec: {
            Ptree* op;
            Expect(OpIncDec, op);
            exp = new PtreePostfixExpr(exp, List(op));
            continue;
        }
        case '.':
        case OpArrow:
            if (!rMemberAccess(exp))
                return false;
            continue;
        default:
            return true;
        }
        exp = new PtreeArrayExpr(exp, rest);
    }
}

// open arguments close: a call's argument list, or with args false the
// comma expression of a subscript.
bool Parser::rBracketedCall(Ptree*& exp, int open, int close, bool args)
{
    Nesting nesting(this);
    Ptree *op, *list = 0, *cp;
    if (!Expect(open, op))
        return false;
    if (args ? !rFunctionArguments(list) : !rCommaExpression(list))
        return false;
    if (!Expect(close, cp))
        return false;
    exp = List(op, list, cp);
    return true;
}

// member-access: obj.name or obj->name, a PtreeDotMemberExpr or
// PtreeArrowMemberExpr [obj op name]; or a user statement on an object, a
// PtreeUserStatementExpr [obj op keyword rest...].
bool Parser::rMemberAccess(Ptree*& exp)
{
    Token tk;
    int op = lex->GetToken(tk);
    Ptree* op_leaf = new Leaf(tk);
    int t = lex->LookAhead(0);
    Ptree* rest;
    if (t == UserKeyword || t == UserKeyword2 || t == UserKeyword3) {
        if (!rUserdefStatement(rest))
            return false;
        exp = new PtreeUserStatementExpr(exp, Cons(op_leaf, rest));
        return true;
    }
    if (!rVarName(rest))
        return false;
    if (op == '.')
        exp = new PtreeDotMemberExpr(exp, List(op_leaf, rest));
    else
        exp = new PtreeArrowMemberExpr(exp, List(op_leaf, rest));
    return true;
}

// primary-expr: a literal, this, nullptr, typeid, a lambda, ( expression ) as a
// PtreeParenExpr [( expr )], a fold, a functional cast PtreeFstyleCastExpr, or
// a name, a temporary T{...} or a user statement on a class.
bool Parser::rPrimaryExpr(Ptree*& exp)
{
    Token tk;
    switch (lex->LookAhead(0)) {
    case NumberConst: case CharConst: case StrConst: case WideCharConst: case WideStrConst:
        lex->GetToken(tk);
        exp = new Leaf(tk);
        return true;
    case THIS:
        lex->GetToken(tk);
        exp = new LeafThis(tk);
        return true;
    case NULLPTR:
        lex->GetToken(tk);
        exp = new LeafReserved(tk);
        return true;
    case TYPEID:
        return rTypeidExpr(exp);
    case Cxx20Keyword:
        return isCxx20Keyword("requires") && rRequiresExpr(exp);
    case '[':
        return rLambdaExpr(exp);
    case '(': {
        Nesting nesting(this);
        if (lex->LookAhead(1) == '{')
            return rStatementExpr(exp);
        if (lex->LookAhead(1) != OpEllipsis && !KnownToFail(ParserMemo::kParenExpr)) {
            ReadingProbe probe(this);
            Backtrack parenthesized(lex, memo_);
            Ptree *open, *inner, *close;
            Expect('(', open);
            if (rCommaExpression(inner) && Expect(')', close)) {
                exp = new PtreeParenExpr(open, List(inner, close));
                return true;
            }
            parenthesized.Abandon();
            Remember(ParserMemo::kParenExpr, parenthesized.Position(), 0, probe);
        }
        return isFoldExpr() && rFoldExpr(exp);
    }
    default:
        break;
    }

    // int(3): a functional cast to a built-in type (or class specifier), or
    // to a dependent type: typename T::type(3), typename T::type{}.
    Encoding cast_type_encode;
    Ptree* type;
    Token tk2;
    if (lex->LookAhead(0, tk2) == CLASS && tk2.len == 8 && tk2.ptr[0] == 't') {
        Ptree* name;
        lex->GetToken(tk2);
        if (!rName(name, cast_type_encode))
            return false;
        type = List(new Leaf(tk2), name);
    }
    else if (!optIntegralTypeOrClassSpec(type, cast_type_encode))
        return false;
    if (type != 0) {
        Ptree* args;
        if (lex->LookAhead(0) == '{' ? !rInitializeExpr(args)
                                     : !rBracketedCall(args, '(', ')', true))
            return false;
        exp = new PtreeFstyleCastExpr(cast_type_encode.Get(), type, args);
        return true;
    }

    if (!rVarName(exp))
        return false;
    if (lex->LookAhead(0) == '{') {   // T{1, 2}: a temporary of a named type
        Ptree* init;
        if (!rInitializeExpr(init))
            return false;
        exp = new PtreeFuncallExpr(exp, List(init));
        return true;
    }
    if (lex->LookAhead(0) != OpScope)
        return true;
    // X::forall(...) { ... }: a user statement on a class.
    Ptree *scope, *rest;
    Expect(OpScope, scope);
    if (!rUserdefStatement(rest))
        return false;
    exp = new PtreeStaticUserStatementExpr(exp, Cons(scope, rest));
    return true;
}

// GNU's statement expression: ( compound-statement ), as
// PtreeParenExpr[( [{...} )]]; the block is walked as a statement.
bool Parser::rStatementExpr(Ptree*& exp)
{
    Ptree *open, *body, *close;
    if (!Expect('(', open) || !rCompoundStatement(body) || !Expect(')', close))
        return false;
    exp = new PtreeParenExpr(open, List(body, close));
    return true;
}

// A fold expression: ( ... op e ), ( e op ... ) or ( e op ... op e2 ), as
// the list [( [parts] )].
bool Parser::rFoldExpr(Ptree*& exp)
{
    Ptree *open, *close, *parts = 0;
    if (!Expect('(', open))
        return false;
    Token tk;
    if (lex->LookAhead(0) == OpEllipsis) {
        lex->GetToken(tk);
        parts = List(new Leaf(tk));
        if (!rFoldOperator(parts))
            return false;
        Ptree* e;
        if (!rCastExpr(e))
            return false;
        parts = Snoc(parts, e);
    }
    else {
        Ptree* e;
        if (!rCastExpr(e))
            return false;
        parts = List(e);
        if (!rFoldOperator(parts) || lex->GetToken(tk) != OpEllipsis)
            return false;
        parts = Snoc(parts, new Leaf(tk));
        if (lex->LookAhead(0) != ')') {
            if (!rFoldOperator(parts) || !rCastExpr(e))
                return false;
            parts = Snoc(parts, e);
        }
    }
    if (!Expect(')', close))
        return false;
    exp = new PtreeParenExpr(open, List(parts, close));
    return true;
}

// Whether the parenthesis at the next token holds `...' at its top level.
bool Parser::isFoldExpr()
{
    return FindInParentheses(OpEllipsis, OpEllipsis, 0);
}

// The binary operator of a fold expression, appended to parts.
bool Parser::rFoldOperator(Ptree*& parts)
{
    Token tk;
    switch (lex->GetToken(tk)) {
    case '+': case '-': case '*': case '/': case '%': case '^': case '&': case '|':
    case '<': case '>': case '=': case ',': case OpCompoundAssign: case OpShift:
    case OpEquality: case OpRelational: case OpLogicalAnd: case OpLogicalOr:
    case OpMemberPointer:
        parts = Snoc(parts, new Leaf(tk));
        return true;
    default:
        return false;
    }
}

// [captures] (params) specifiers -> type { body }, as
// PtreeLambdaExpr[[ captures ] [( params ) specifiers...] body].
bool Parser::rLambdaExpr(Ptree*& exp)
{
    Ptree *open, *captures = 0, *close;
    if (!Expect('[', open))
        return false;
    while (lex->LookAhead(0) != ']') {
        Ptree* capture;
        if (!rLambdaCapture(capture))
            return false;
        captures = Snoc(captures, capture);
        if (lex->LookAhead(0) != ',')
            break;
        Ptree* comma;
        Expect(',', comma);
        captures = Snoc(captures, comma);
    }
    if (!Expect(']', close))
        return false;
    Ptree* intro = List(open, captures, close);
    if (lex->LookAhead(0) == '<') {   // []<class T> requires C<T> (T x) ...
        Ptree* head;
        if (!rLambdaTemplateHead(head))
            return false;
        intro = Snoc(intro, head);
    }

    Ptree* declarator = 0;
    if (lex->LookAhead(0) == '(' && !rParameterClause(declarator))
        return false;
    for (;;) {   // mutable, constexpr and attributes
        Token tk;
        int t = lex->LookAhead(0, tk);
        if (t == CONSTEXPR || t == MUTABLE || IsIdentifierText(tk, "mutable")) {
            lex->GetToken(tk);
            declarator = Snoc(declarator, new LeafReserved(tk));
        }
        else
            break;
    }
    if (!optThrowAndInitializers(declarator))
        return false;
    Ptree* body;
    if (!rCompoundStatement(body))
        return false;
    exp = new PtreeLambdaExpr(intro, List(declarator, body));
    return true;
}

// parameter-clause: ( [parameters] ), as [( params-or-null )], of a lambda
// or a requires-expression.
bool Parser::rParameterClause(Ptree*& clause)
{
    Ptree *open, *params = 0, *close;
    Encoding encode;
    if (!Expect('(', open))
        return false;
    if (lex->LookAhead(0) != ')' && !rArgDeclList(params, encode))
        return false;
    if (!Expect(')', close))
        return false;
    clause = List(open, params, close);
    return true;
}

// lambda-template-head: < template-params > [requires-clause], as
// [< params > clause-or-null]; it follows the captures in the introducer.
bool Parser::rLambdaTemplateHead(Ptree*& head)
{
    Ptree *open, *params, *close, *clause;
    if (!Expect('<', open) || !rTempArgList(params) || !Expect('>', close)
        || !optRequiresClause(clause))
        return false;
    head = List(open, params, close, clause);
    return true;
}

// One capture: =, &, this, *this, x, &x, x = e, &x = e, pack....
bool Parser::rLambdaCapture(Ptree*& capture)
{
    Token tk;
    int t = lex->LookAhead(0);
    capture = 0;
    if (t == '&' || t == '=' || t == '*') {
        lex->GetToken(tk);
        capture = List(new Leaf(tk));
        t = lex->LookAhead(0);
        if (t == ',' || t == ']')
            return true;
    }
    if (t == THIS) {
        lex->GetToken(tk);
        capture = Snoc(capture, new LeafThis(tk));
        return true;
    }
    Ptree* name;
    if (!Expect(Identifier, name))
        return false;
    capture = Snoc(capture, name);
    if (lex->LookAhead(0) == OpEllipsis) {
        Ptree* dots;
        Expect(OpEllipsis, dots);
        capture = Snoc(capture, dots);
    }
    if (lex->LookAhead(0) == '=' || lex->LookAhead(0) == '{' || lex->LookAhead(0) == '(') {
        Ptree *eq = 0, *init;
        if (lex->LookAhead(0) == '=')
            Expect('=', eq);
        if (!rInitializerClause(init))
            return false;
        capture = eq == 0 ? Snoc(capture, init) : Nconc(capture, List(eq, init));
    }
    return true;
}

// function-arguments: initializer-clause , ... , as [e1 , e2 ...]; nil before `)'.
bool Parser::rFunctionArguments(Ptree*& args)
{
    args = 0;
    return lex->LookAhead(0) == ')' || rArgumentList(args, ParserMemo::kFunctionArguments);
}

// An expression or a brace list: f({1, 2}).
bool Parser::rInitializerClause(Ptree*& exp)
{
    if (lex->LookAhead(0) == '{')
        return rInitializeExpr(exp);
    return rExpression(exp);
}

// `...' after an element makes it a pack expansion: e becomes [e ...].
bool Parser::optPackExpansion(Ptree*& e)
{
    if (lex->LookAhead(0) != OpEllipsis)
        return true;
    Ptree* dots;
    Expect(OpEllipsis, dots);
    e = List(e, dots);
    return true;
}

// e1 , e2 , ... each read by `rule', appended with the commas to list. An
// element followed by `...' is a pack expansion [e ...].
bool Parser::rCommaList(Ptree*& list, ElementRule rule)
{
    ListBuilder elements(list);
    for (;;) {
        Ptree* element;
        if (!(this->*rule)(element) || !optPackExpansion(element))
            return false;
        elements.Append(element);
        list = elements.Get();
        if (lex->LookAhead(0) != ',')
            return true;
        Ptree* comma;
        Expect(',', comma);
        elements.Append(comma);
        list = elements.Get();
    }
}

// call-arguments: call-argument , ... , as [a1 , a2 ...]; nil before `)'. An
// argument that cannot be an expression may be a type name: GNU's builtin
// traits take types, as in __is_assignable(T&, U).
bool Parser::rCallArguments(Ptree*& args)
{
    args = 0;
    return lex->LookAhead(0) == ')' || rArgumentList(args, ParserMemo::kCallArguments);
}

// arguments: e1 , e2 , ... as rFunctionArguments (elements read by
// rInitializerClause) or rCallArguments (by rCallArgument) read them, by
// `reading'; [e1 , e2 ...]. The list is remembered: the readings of a
// declarator and of an expression (a cast and a call) read the same list,
// and so do their readings at every level of a nesting. A list that
// rFunctionArguments read up to `)', or that rCallArguments read without a
// type name, is what the other rule reads there too.
bool Parser::rArgumentList(Ptree*& args, int reading)
{
    if (const ParserMemo::Result* known = Recall(reading)) {
        args = known->tree;
        Reuse(*known);
        return args != 0;
    }
    char* pos = lex->Save();
    ReadingProbe probe(this);
    std::size_t failedLists = memo_->failedTemplateArgs.size();
    bool call = reading == ParserMemo::kCallArguments;
    bool outer = typeArgument_;
    typeArgument_ = false;
    bool ok = rCommaList(args, call ? &Parser::rCallArgument : &Parser::rInitializerClause);
    bool typed = typeArgument_;
    typeArgument_ = outer;
    if (!ok) {
        // A failure is remembered with where it left the lexer; made again
        // it would stop elsewhere where a template argument list in it
        // failed (that list fails at once when it is read again).
        if (memo_->failedTemplateArgs.size() == failedLists)
            Remember(reading, pos, 0, probe);
        return false;
    }
    Remember(reading, pos, args, probe);
    if (call ? !typed : lex->LookAhead(0) == ')')
        Remember(call ? ParserMemo::kFunctionArguments : ParserMemo::kCallArguments, pos, args,
                 probe);
    return true;
}

// call-argument: an initializer clause followed by `,', `)' or `...', else a
// type-name [type declarator].
bool Parser::rCallArgument(Ptree*& arg)
{
    Backtrack value(lex, memo_);
    if (rInitializerClause(arg)
        && (lex->LookAhead(0) == ',' || lex->LookAhead(0) == ')' || lex->LookAhead(0) == OpEllipsis))
        return true;
    value.Abandon();
    typeArgument_ = true;
    return rTypeName(arg);
}

bool Parser::rVarName(Ptree*& name)
{
    Encoding encode;
    if (!rVarNameCore(name, encode))
        return false;
    name = WrapName(name, encode);
    return true;
}

bool Parser::rVarNameCore(Ptree*& name, Encoding& encode)
{
    return rNameParts(name, encode, true);
}

bool Parser::moreVarName()
{
    if (lex->LookAhead(0) != OpScope)
        return false;
    int t = lex->LookAhead(1);
    return t == Identifier || t == '~' || t == OPERATOR || t == TEMPLATE;
}

bool Parser::isTemplateArgs()
{
    if (lex->LookAhead(0) != '<')
        return false;
    const ParserMemo::Angles* list = ScanAngles(0);
    if (list == 0)
        return false;
    // A list closed by the first half of `>>' ends where an enclosing one
    // does: bool = is_pod_v<T>>.
    if (list->last == OpShift)
        return true;
    // After the list: a scope, a call, an empty brace list used as a value
    // (T<U>{}), or a token that cannot start an operand of `>' (a variable
    // template: is_same_v<T, U>), such as a member access or a subscript on
    // a variable template's value (v<int>.size(), v<int>[1]).
    switch (list->next[0]) {
    case OpScope: case '(': case ')': case ';': case ',': case ']': case '}':
    case OpLogicalAnd: case OpLogicalOr: case '?': case ':': case OpEquality: case OpEllipsis:
    case '.': case OpArrow: case '[':
        return true;
    case '{':
        if (!inTemplateArgValue_)
            return true;
        if (list->next[1] != '}')
            return false;
        switch (list->next[2]) {
        case ')': case ',': case '.': case ']': case OpArrow: case '(':
            return true;
        default:
            return false;
        }
    default: {
        // (v<Ts> | ...): an operator and `...' after the list make a fold
        // over a variable template.
        if (lex->LookAhead(list->tokens + 1) == OpEllipsis)
            return true;
        // v<int> + 1, (v<int> > 0): a list whose first argument is a
        // built-in type (not a functional cast to one) holds types,
        // whatever follows it.
        int after = lex->LookAhead(2);
        return IsBuiltinTypeKeyword(lex->LookAhead(1)) && after != '(' && after != '{';
    }
    }
}

}
