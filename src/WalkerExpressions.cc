// Walker: expressions, argument lists and new-expressions.
#include "Walker.h"

#include "parser/PtreeArray.h"
#include "parser/PtreeUtil.h"
#include "parser/PtreeNodes.h"

namespace Kestrum {

using namespace PtreeUtil;

Ptree* Walker::TranslateComma(Ptree* exp)
{
    Ptree* left = First(exp);
    Ptree* right = Third(exp);
    Ptree* left2 = Translate(left);
    Ptree* right2 = Translate(right);
    if (left == left2 && right == right2)
        return exp;
    return new PtreeCommaExpr(left2, List(Second(exp), right2));
}

Ptree* Walker::TranslateAssign(Ptree* exp)
{
    Ptree* left = First(exp);
    Ptree* right = Third(exp);
    Ptree* left2 = Translate(left);
    Ptree* right2 = Translate(right);
    if (left == left2 && right == right2)
        return exp;
    return new PtreeAssignExpr(left2, List(Second(exp), right2));
}

Ptree* Walker::TranslateCond(Ptree* exp)
{
    Ptree* cond = First(exp);
    Ptree* then = Third(exp);
    Ptree* otherwise = Nth(exp, 4);
    Ptree* cond2 = Translate(cond);
    Ptree* then2 = Translate(then);
    Ptree* otherwise2 = Translate(otherwise);
    if (cond == cond2 && then == then2 && otherwise == otherwise2)
        return exp;
    return new PtreeCondExpr(cond2, List(Second(exp), then2, Nth(exp, 3), otherwise2));
}

Ptree* Walker::TranslateInfix(Ptree* exp)
{
    Ptree* left = First(exp);
    Ptree* right = Third(exp);
    Ptree* left2 = Translate(left);
    Ptree* right2 = Translate(right);
    if (left == left2 && right == right2)
        return exp;
    return new PtreeInfixExpr(left2, List(Second(exp), right2));
}

Ptree* Walker::TranslatePm(Ptree* exp)
{
    Ptree* left = First(exp);
    Ptree* right = Third(exp);
    Ptree* left2 = Translate(left);
    Ptree* right2 = Translate(right);
    if (left == left2 && right == right2)
        return exp;
    return new PtreePmExpr(left2, List(Second(exp), right2));
}

Ptree* Walker::TranslateCast(Ptree* exp)
{
    Ptree* operand = Nth(exp, 3);
    Ptree* operand2 = Translate(operand);
    if (operand == operand2)
        return exp;
    return new PtreeCastExpr(First(exp), List(Second(exp), Third(exp), operand2));
}

Ptree* Walker::TranslateUnary(Ptree* exp)
{
    Ptree* operand = Second(exp);
    Ptree* operand2 = Translate(operand);
    if (operand == operand2)
        return exp;
    return new PtreeUnaryExpr(First(exp), List(operand2));
}

Ptree* Walker::TranslateThrow(Ptree* exp)
{
    Ptree* operand = Second(exp);
    Ptree* operand2 = Translate(operand);
    if (operand == operand2)
        return exp;
    return new PtreeThrowExpr(First(exp), List(operand2));
}

// keyword ( x ) or keyword x: the operand is x.
static Ptree* OperandOfKeywordExpr(Ptree* exp)
{
    if (Eq(Second(exp), '('))
        return Third(exp);
    return Second(exp);
}

Ptree* Walker::TranslateSizeof(Ptree* exp)
{
    Ptree* operand = OperandOfKeywordExpr(exp);
    Ptree* operand2 = Translate(operand);
    if (operand == operand2)
        return exp;
    return new PtreeSizeofExpr(First(exp), ShallowSubst(operand2, operand, Rest(exp)));
}

Ptree* Walker::TranslateTypeid(Ptree* exp)
{
    Ptree* operand = OperandOfKeywordExpr(exp);
    Ptree* operand2 = Translate(operand);
    if (operand == operand2)
        return exp;
    return new PtreeTypeidExpr(First(exp), ShallowSubst(operand2, operand, Rest(exp)));
}

Ptree* Walker::TranslateTypeof(Ptree* exp)
{
    Ptree* operand = OperandOfKeywordExpr(exp);
    Ptree* operand2 = Translate(operand);
    if (operand == operand2)
        return exp;
    return new PtreeTypeofExpr(First(exp), ShallowSubst(operand2, operand, Rest(exp)));
}

// [::] delete [ [ ] ] operand: only the operand holds code.
Ptree* Walker::TranslateDelete(Ptree* exp)
{
    Ptree* operand = Last(exp)->Car();
    Ptree* operand2 = Translate(operand);
    if (operand == operand2)
        return exp;
    return new PtreeDeleteExpr(First(exp), ShallowSubst(operand2, operand, Rest(exp)));
}

Ptree* Walker::TranslateThis(Ptree* exp)
{
    return exp;
}

Ptree* Walker::TranslateVariable(Ptree* exp)
{
    return exp;
}

Ptree* Walker::TranslateFstyleCast(Ptree* exp)
{
    Ptree* args = Rest(exp);
    Ptree* args2 = TranslateArguments(args);
    if (args == args2)
        return exp;
    return new PtreeFstyleCastExpr(exp->GetEncodedType(), First(exp), args2);
}

Ptree* Walker::TranslateArray(Ptree* exp)
{
    Ptree* object = First(exp);
    Ptree* index = Third(exp);
    Ptree* object2 = Translate(object);
    Ptree* index2 = Translate(index);
    if (object == object2 && index == index2)
        return exp;
    return new PtreeArrayExpr(object2, List(Second(exp), index2, Nth(exp, 3)));
}

Ptree* Walker::TranslateFuncall(Ptree* exp)
{
    Ptree* fun = First(exp);
    Ptree* fun2 = Translate(fun);
    Ptree* args = Rest(exp);
    Ptree* args2 = TranslateArguments(args);
    if (fun == fun2 && args == args2)
        return exp;
    return new PtreeFuncallExpr(fun2, args2);
}

Ptree* Walker::TranslatePostfix(Ptree* exp)
{
    Ptree* operand = First(exp);
    Ptree* operand2 = Translate(operand);
    if (operand == operand2)
        return exp;
    return new PtreePostfixExpr(operand2, Rest(exp));
}

Ptree* Walker::TranslateUserStatement(Ptree* exp)
{
    return exp;
}

Ptree* Walker::TranslateStaticUserStatement(Ptree* exp)
{
    return exp;
}

// Member names are not visited: only the object expression holds code.
Ptree* Walker::TranslateDotMember(Ptree* exp)
{
    Ptree* object = First(exp);
    Ptree* object2 = Translate(object);
    if (object == object2)
        return exp;
    return new PtreeDotMemberExpr(object2, Rest(exp));
}

Ptree* Walker::TranslateArrowMember(Ptree* exp)
{
    Ptree* object = First(exp);
    Ptree* object2 = Translate(object);
    if (object == object2)
        return exp;
    return new PtreeArrowMemberExpr(object2, Rest(exp));
}

Ptree* Walker::TranslateParen(Ptree* exp)
{
    Ptree* inner = Second(exp);
    Ptree* inner2 = Translate(inner);
    if (inner == inner2)
        return exp;
    return new PtreeParenExpr(First(exp), List(inner2, Third(exp)));
}

// ( a , b , ... ): the arguments are translated, the commas kept.
Ptree* Walker::TranslateArguments(Ptree* arglist)
{
    if (arglist == 0)
        return 0;
    Ptree* args = Second(arglist);
    PtreeArray array(8);
    bool changed = false;
    for (Ptree* rest = args; rest != 0; rest = rest->Cdr()) {
        Ptree* p = rest->Car();
        Ptree* q = Translate(p);
        array.Append(q);
        if (p != q)
            changed = true;
        rest = rest->Cdr();
        if (rest == 0)
            break;
        array.Append(rest->Car());
    }
    if (!changed)
        return arglist;
    return ShallowSubst(array.All(), args, arglist);
}

// The expression proper of a new-expression: past a user keyword (element 0
// when it is not a leaf) and past a leading ::.
Ptree* Walker::SkipNewPrefix(Ptree* exp, Ptree*& userkey, Ptree*& scope)
{
    Ptree* p = exp;
    userkey = 0;
    scope = 0;
    Ptree* head = First(p);
    if (head == 0 || !head->IsLeaf()) {
        userkey = head;
        p = Rest(p);
    }
    if (Eq(First(p), "::")) {
        scope = First(p);
        p = Rest(p);
    }
    return p;
}

Ptree* Walker::TranslateNew(Ptree* exp)
{
    Ptree* userkey;
    Ptree* scope;
    Ptree* p = SkipNewPrefix(exp, userkey, scope);
    return TranslateNew2(exp, userkey, scope, First(p), Second(p), Third(p), Nth(p, 3));
}

Ptree* Walker::TranslateNew2(Ptree* exp, Ptree*, Ptree*, Ptree*, Ptree* placement, Ptree* type,
                             Ptree* init)
{
    Ptree* placement2 = TranslateArguments(placement);
    Ptree* type2 = TranslateNew3(type);
    Ptree* init2 = TranslateArguments(init);
    if (placement == placement2 && type == type2 && init == init2)
        return exp;
    return new PtreeNewExpr(First(exp), ShallowSubst(placement2, placement, type2, type, init2,
                                                     init, Rest(exp)));
}

// The allocated type is [type-specifier declarator] or, parenthesised,
// [( [type-specifier declarator] )]; the declarator may hold array
// dimensions with code in them.
Ptree* Walker::NewDeclaratorOf(Ptree* type)
{
    if (Eq(First(type), '('))
        return Second(Second(type));
    return Second(type);
}

Ptree* Walker::TranslateNew3(Ptree* type)
{
    Ptree* decl = NewDeclaratorOf(type);
    if (decl == 0 || decl->IsLeaf())
        return type;
    Ptree* decl2 = TranslateNewDeclarator(decl);
    if (decl == decl2)
        return type;
    return Subst(decl2, decl, type);
}

// Finds the first [ of the declarator, descending into a parenthesised inner
// declarator, and translates the dimensions from there.
Ptree* Walker::TranslateNewDeclarator(Ptree* decl)
{
    for (Ptree* rest = decl; rest != 0; rest = rest->Cdr()) {
        Ptree* head = rest->Car();
        Ptree* rest2 = rest;
        if (Eq(head, '[')) {
            rest2 = TranslateNewDeclarator2(rest);
        } else if (head != 0 && !head->IsLeaf() && Eq(First(head), '(')) {
            Ptree* inner = Second(head);
            Ptree* inner2 = TranslateNewDeclarator(inner);
            if (inner != inner2)
                rest2 = Cons(List(First(head), inner2, Third(head)), rest->Cdr());
        } else {
            continue;
        }
        if (rest == rest2)
            return decl;
        Ptree* decl2 = SubstSublist(rest2, rest, decl);
        if (decl->IsA(ntDeclarator))
            return new PtreeDeclarator(static_cast<PtreeDeclarator*>(decl), decl2->Car(),
                                       decl2->Cdr());
        return decl2;
    }
    return decl;
}

// A run of [ expr ] groups, ending at ( or at anything else; new cells are
// made up to the last changed group.
Ptree* Walker::TranslateNewDeclarator2(Ptree* groups)
{
    if (!Eq(First(groups), '['))
        return groups;
    Ptree* dim = Second(groups);
    Ptree* rest = ListTail(groups, 3);
    Ptree* dim2 = Translate(dim);
    Ptree* rest2 = TranslateNewDeclarator2(rest);
    if (dim == dim2 && rest == rest2)
        return groups;
    return Cons(First(groups), Cons(dim2, Cons(Third(groups), rest2)));
}

}
