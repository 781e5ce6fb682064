// Walker: expressions, argument lists and new-expressions.
#include "Walker.h"

#include <vector>

#include "Environment.h"
#include "TypeInfo.h"
#include "WalkerRebuild.h"
#include "parser/PtreeArray.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;
using WalkerRebuild::HeadAndParts;
using WalkerRebuild::Parts;

Ptree* Walker::TranslateComma(Ptree* exp)
{
    return HeadAndParts<PtreeCommaExpr>(this, exp, Third(exp));
}

Ptree* Walker::TranslateAssign(Ptree* exp)
{
    return HeadAndParts<PtreeAssignExpr>(this, exp, Third(exp));
}

// cond ? then : otherwise
Ptree* Walker::TranslateCond(Ptree* exp)
{
    return HeadAndParts<PtreeCondExpr>(this, exp, Third(exp), Nth(exp, 4));
}

Ptree* Walker::TranslateInfix(Ptree* exp)
{
    return HeadAndParts<PtreeInfixExpr>(this, exp, Third(exp));
}

Ptree* Walker::TranslatePm(Ptree* exp)
{
    return HeadAndParts<PtreePmExpr>(this, exp, Third(exp));
}

// ( type-name ) operand: the type name holds no code.
Ptree* Walker::TranslateCast(Ptree* exp)
{
    return Parts<PtreeCastExpr>(this, exp, Nth(exp, 3));
}

Ptree* Walker::TranslateUnary(Ptree* exp)
{
    return Parts<PtreeUnaryExpr>(this, exp, Second(exp));
}

Ptree* Walker::TranslateThrow(Ptree* exp)
{
    return Parts<PtreeThrowExpr>(this, exp, Second(exp));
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
    return Parts<PtreeSizeofExpr>(this, exp, OperandOfKeywordExpr(exp));
}

Ptree* Walker::TranslateTypeid(Ptree* exp)
{
    return Parts<PtreeTypeidExpr>(this, exp, OperandOfKeywordExpr(exp));
}

Ptree* Walker::TranslateTypeof(Ptree* exp)
{
    return Parts<PtreeTypeofExpr>(this, exp, OperandOfKeywordExpr(exp));
}

// [::] delete [ [ ] ] operand: only the operand holds code.
Ptree* Walker::TranslateDelete(Ptree* exp)
{
    return Parts<PtreeDeleteExpr>(this, exp, Last(exp)->Car());
}

Ptree* Walker::TranslateThis(Ptree* exp)
{
    return exp;
}

Ptree* Walker::TranslateVariable(Ptree* exp)
{
    return exp;
}

// type ( args ): the rebuilt node keeps the encoded type.
Ptree* Walker::TranslateFstyleCast(Ptree* exp)
{
    Ptree* args = Rest(exp);
    Ptree* args2 = TranslateArguments(args);
    if (args == args2)
        return exp;
    return new PtreeFstyleCastExpr(exp->GetEncodedType(), First(exp), args2);
}

// object [ index ]
Ptree* Walker::TranslateArray(Ptree* exp)
{
    return HeadAndParts<PtreeArrayExpr>(this, exp, Third(exp));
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
    return HeadAndParts<PtreePostfixExpr>(this, exp);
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
    return HeadAndParts<PtreeDotMemberExpr>(this, exp);
}

Ptree* Walker::TranslateArrowMember(Ptree* exp)
{
    return HeadAndParts<PtreeArrowMemberExpr>(this, exp);
}

// [captures] declarator body: the initializers of init-captures are
// translated where the lambda stands; the body is translated as a function
// body (declarations requested inside it open it), in a scope of its own
// that holds the parameters and the names of init-captures. Captured names
// and the parameters are kept.
Ptree* Walker::TranslateLambda(Ptree* exp)
{
    Ptree* intro = First(exp);
    Ptree* captures = Second(intro);
    Ptree* captures2 = TranslateCaptures(captures);
    Ptree* declarator = Second(exp);
    Ptree* body = Third(exp);
    NewScope();
    RecordCaptures(captures);
    if (declarator != 0 && Eq(First(declarator), '('))
        TranslateArgDeclList2(true, env, false, false, 0, Second(declarator));
    Ptree* body2 = TranslateFunctionBody(body);
    ExitScope();
    if (body == body2 && captures == captures2)
        return exp;
    Ptree* intro2 = captures == captures2 ? intro : ShallowSubst(captures2, captures, intro);
    return new PtreeLambdaExpr(intro2, ShallowSubst(body2, body, Rest(exp)));
}

namespace {

// The initializer of an init-capture (x = e, &x = e, x{e}, x(e), also
// after a pack's ...), with name receiving x and braced telling whether it
// is the x{e} form; null for a plain capture.
Ptree* CaptureInitializer(Ptree* capture, Ptree*& name, bool& braced)
{
    name = 0;
    braced = false;
    if (capture == 0 || capture->IsLeaf())
        return 0;
    Ptree* p = capture;
    if (Eq(First(p), '&'))
        p = Rest(p);
    Ptree* word = First(p);
    if (word == 0 || !word->IsLeaf() || word->What() == THIS || Eq(word, '=') || Eq(word, '*'))
        return 0;
    p = Rest(p);
    if (Eq(First(p), "..."))
        p = Rest(p);
    if (Eq(First(p), '='))
        p = Rest(p);
    else if (p != 0)
        braced = Eq(First(First(p)), '{');
    if (p == 0)
        return 0;
    name = word;
    return First(p);
}

}

// Captures are c , c , ...: only the initializers of init-captures hold code.
Ptree* Walker::TranslateCaptures(Ptree* captures)
{
    PtreeArray array(8);
    bool changed = false;
    for (Ptree* rest = captures; rest != 0 && !rest->IsLeaf(); rest = rest->Cdr()) {
        Ptree* capture = rest->Car();
        Ptree* name;
        bool braced;
        Ptree* init = CaptureInitializer(capture, name, braced);
        Ptree* init2 = Translate(init);
        if (init != init2) {
            capture = ShallowSubst(init2, init, capture);
            changed = true;
        }
        array.Append(capture);
    }
    return changed ? array.All() : captures;
}

// Each init-capture name gets the type its initializer deduces, as a
// variable declared auto.
void Walker::RecordCaptures(Ptree* captures)
{
    static char auto_type[] = "Da";
    for (Ptree* rest = captures; rest != 0 && !rest->IsLeaf(); rest = rest->Cdr()) {
        Ptree* name;
        bool braced;
        Ptree* init = CaptureInitializer(rest->Car(), name, braced);
        if (init == 0)
            continue;
        TypeInfo t;
        if (!braced)
            Typeof(init, t);
        else if (Length(Second(init)) == 1)   // x{e}
            Typeof(First(Second(init)), t);
        if (DeduceVariableType(auto_type, t))
            env->RecordCapture(name, t);
    }
}

Ptree* Walker::TranslateParen(Ptree* exp)
{
    return Parts<PtreeParenExpr>(this, exp, Second(exp));
}

// ( a , b , ... ): the arguments are translated, the commas kept.
Ptree* Walker::TranslateArguments(Ptree* arglist)
{
    if (arglist == 0)
        return 0;
    Ptree* args = Second(arglist);
    if (args != 0 && args->IsLeaf())
        return arglist;  // not an argument list: nothing to walk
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
// made up to the last changed group. The run is walked in a loop.
Ptree* Walker::TranslateNewDeclarator2(Ptree* groups)
{
    std::vector<Ptree*> runs;  // the cells that start with [
    std::vector<Ptree*> dims;  // their translated dimensions, in source order
    Ptree* p = groups;
    for (; Eq(First(p), '['); p = ListTail(p, 3)) {
        runs.push_back(p);
        dims.push_back(Translate(Second(p)));
    }
    Ptree* rest = p;
    Ptree* rest2 = p;
    for (size_t k = runs.size(); k-- > 0;) {
        Ptree* run = runs[k];
        Ptree* dim = Second(run);
        Ptree* dim2 = dims[k];
        Ptree* result = run;
        if (dim != dim2 || rest != rest2)
            result = Cons(First(run), Cons(dim2, Cons(Third(run), rest2)));
        rest = run;
        rest2 = result;
    }
    return rest2;
}

}
