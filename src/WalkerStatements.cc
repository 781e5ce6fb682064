// Walker: braces, blocks, class bodies and statements.
#include "Walker.h"

#include <vector>

#include "Environment.h"
#include "WalkerRebuild.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

using namespace PtreeUtil;
using WalkerRebuild::Parts;

Ptree* Walker::TranslateBrace(Ptree* block)
{
    return WalkerRebuild::Brace<PtreeBrace>(this, block);
}

Ptree* Walker::TranslateBlock(Ptree* block)
{
    NewScope();
    Ptree* result = WalkerRebuild::Brace<PtreeBlock>(this, block);
    ExitScope();
    return result;
}

// The class scope is bound to the metaobject and reaches the scopes of the
// base classes, so that members of bases are found from inside the body.
Ptree* Walker::TranslateClassBody(Ptree* block, Ptree* bases, Class* metaobject)
{
    NewScope(metaobject);
    RecordBaseclassEnv(bases);
    Ptree* result = WalkerRebuild::Brace<PtreeClassBody>(this, block);
    ExitScope();
    return result;
}

// if ( cond ) then [else otherwise]: without else element 6 is absent.
// A condition with an init-statement opens a scope around the whole
// statement, so that what the init-statement declares ends with it.
Ptree* Walker::TranslateIf(Ptree* s)
{
    bool scope = Third(s) != 0 && Third(s)->IsA(ntInitCondition);
    if (scope)
        NewScope();
    Ptree* result = Parts<PtreeIfStatement>(this, s, Third(s), Nth(s, 4), Nth(s, 6));
    if (scope)
        ExitScope();
    return result;
}

Ptree* Walker::TranslateSwitch(Ptree* s)
{
    bool scope = Third(s) != 0 && Third(s)->IsA(ntInitCondition);
    if (scope)
        NewScope();
    Ptree* result = Parts<PtreeSwitchStatement>(this, s, Third(s), Nth(s, 4));
    if (scope)
        ExitScope();
    return result;
}

// init-statement condition: both translated in the caller's scope.
Ptree* Walker::TranslateInitCondition(Ptree* cond)
{
    return WalkerRebuild::HeadAndParts<PtreeInitCondition>(this, cond, Second(cond));
}

// for ( [init-statement] declaration : range ) body is one scope, like a
// for statement: the declared variable is visible in the body. A variable
// declared auto over an array gets the element type.
Ptree* Walker::TranslateRangeFor(Ptree* s)
{
    NewScope();
    Ptree* head = Third(s);
    Ptree* head2 = TranslateRangeHead(head, Nth(s, 4));
    Ptree* result = Parts<PtreeRangeForStatement>(this, s, Nth(s, 4), Nth(s, 6));
    ExitScope();
    if (head == head2)
        return result;
    return new PtreeRangeForStatement(First(result), ShallowSubst(head2, head, Rest(result)));
}

// The declaration of a range-for, or PtreeInitCondition[init-statement
// declaration]: the init-statement is translated first, as what it declares
// may be the range.
Ptree* Walker::TranslateRangeHead(Ptree* head, Ptree* range)
{
    if (!head->IsA(ntInitCondition)) {
        RecordRangeVariable(head, range);
        return Translate(head);
    }
    Ptree* init = First(head);
    Ptree* declaration = Second(head);
    Ptree* init2 = Translate(init);
    RecordRangeVariable(declaration, range);
    Ptree* declaration2 = Translate(declaration);
    if (init == init2 && declaration == declaration2)
        return head;
    return new PtreeInitCondition(init2, ShallowSubst(declaration2, declaration, Rest(head)));
}

Ptree* Walker::TranslateWhile(Ptree* s)
{
    return Parts<PtreeWhileStatement>(this, s, Third(s), Nth(s, 4));
}

// do body while ( cond ) ;
Ptree* Walker::TranslateDo(Ptree* s)
{
    return Parts<PtreeDoStatement>(this, s, Second(s), Nth(s, 4));
}

// for ( init cond ; step ) body is one scope, so that a variable declared in
// the initialization is visible in the condition, the step and the body.
Ptree* Walker::TranslateFor(Ptree* s)
{
    NewScope();
    Ptree* result = Parts<PtreeForStatement>(this, s, Third(s), Nth(s, 3), Nth(s, 5), Nth(s, 7));
    ExitScope();
    return result;
}

// Handlers catch ( parameter ) body: only the bodies are translated, each in
// a scope that holds the parameter, the last handler first. New cells are made in front of the last changed
// handler. The handlers are walked in a loop, not by recursion.
Ptree* Walker::TranslateHandlers(Ptree* handlers)
{
    std::vector<Ptree*> cells;
    for (Ptree* p = handlers; p != 0 && !p->IsLeaf(); p = p->Cdr())
        cells.push_back(p);
    Ptree* rest = 0;
    Ptree* rest2 = 0;
    for (size_t k = cells.size(); k-- > 0;) {
        Ptree* cell = cells[k];
        Ptree* handler = cell->Car();
        Ptree* body = Nth(handler, 4);
        NewScope();
        Ptree* parameter = Third(handler);
        if (parameter != 0 && !parameter->IsLeaf())
            env->RecordDeclarator(Second(parameter));
        Ptree* body2 = Translate(body);
        ExitScope();
        Ptree* result = cell;
        if (body != body2 || rest != rest2) {
            Ptree* handler2 = handler;
            if (body != body2)
                handler2 = ShallowSubst(body2, body, handler);
            result = Cons(handler2, rest2);
        }
        rest = cell;
        rest2 = result;
    }
    return rest2;
}

Ptree* Walker::TranslateTry(Ptree* s)
{
    Ptree* block = Second(s);
    Ptree* block2 = Translate(block);
    Ptree* handlers = ListTail(s, 2);
    Ptree* handlers2 = TranslateHandlers(handlers);
    if (block == block2 && handlers == handlers2)
        return s;
    return new PtreeTryStatement(First(s), Cons(block2, handlers2));
}

Ptree* Walker::TranslateBreak(Ptree* s)
{
    return s;
}

Ptree* Walker::TranslateContinue(Ptree* s)
{
    return s;
}

Ptree* Walker::TranslateGoto(Ptree* s)
{
    return s;
}

// return expr ; or return ;
Ptree* Walker::TranslateReturn(Ptree* s)
{
    if (Length(s) <= 2)
        return s;
    return Parts<PtreeReturnStatement>(this, s, Second(s));
}

// case expr : statement. The label expression is a constant and is not
// visited.
Ptree* Walker::TranslateCase(Ptree* s)
{
    return Parts<PtreeCaseStatement>(this, s, Nth(s, 3));
}

Ptree* Walker::TranslateDefault(Ptree* s)
{
    return Parts<PtreeDefaultStatement>(this, s, Third(s));
}

Ptree* Walker::TranslateLabel(Ptree* s)
{
    return Parts<PtreeLabelStatement>(this, s, Third(s));
}

Ptree* Walker::TranslateExprStatement(Ptree* s)
{
    return WalkerRebuild::HeadAndParts<PtreeExprStatement>(this, s);
}

}
