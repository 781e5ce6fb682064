// Walker: braces, blocks, class bodies and statements.
#include "Walker.h"

#include "Environment.h"
#include "parser/PtreeArray.h"
#include "parser/PtreeUtil.h"
#include "parser/PtreeNodes.h"

namespace Kestrum {

using namespace PtreeUtil;

// The body of { body }: each element translated, the list rebuilt only when
// one of them changed (a removed element stays as a null element). Elements
// are collected from the first change on, so that long unchanged bodies such
// as those of namespaces cost no storage.
Ptree* Walker::TranslateBraceBody(Ptree* block)
{
    Ptree* body = Second(block);
    PtreeArray array(8);
    bool changed = false;
    for (Ptree* rest = body; rest != 0; rest = rest->Cdr()) {
        Ptree* p = rest->Car();
        Ptree* q = Translate(p);
        if (!changed && p != q) {
            changed = true;
            for (Ptree* done = body; done != rest; done = done->Cdr())
                array.Append(done->Car());
        }
        if (changed)
            array.Append(q);
    }
    if (!changed)
        return body;
    return array.All();
}

Ptree* Walker::TranslateBrace(Ptree* block)
{
    Ptree* body = Second(block);
    Ptree* body2 = TranslateBraceBody(block);
    if (body == body2)
        return block;
    return new PtreeBrace(First(block), List(body2, Third(block)));
}

Ptree* Walker::TranslateBlock(Ptree* block)
{
    NewScope();
    Ptree* body = Second(block);
    Ptree* body2 = TranslateBraceBody(block);
    ExitScope();
    if (body == body2)
        return block;
    return new PtreeBlock(First(block), List(body2, Third(block)));
}

Ptree* Walker::TranslateClassBody(Ptree* block, Ptree* bases, Class* metaobject)
{
    NewScope(metaobject);
    RecordBaseclassEnv(bases);
    Ptree* body = Second(block);
    Ptree* body2 = TranslateBraceBody(block);
    ExitScope();
    if (body == body2)
        return block;
    return new PtreeClassBody(First(block), List(body2, Third(block)));
}

Ptree* Walker::TranslateIf(Ptree* s)
{
    Ptree* cond = Third(s);
    Ptree* then = Nth(s, 4);
    Ptree* otherwise = Nth(s, 6);
    Ptree* cond2 = Translate(cond);
    Ptree* then2 = Translate(then);
    Ptree* otherwise2 = Translate(otherwise);
    if (cond == cond2 && then == then2 && otherwise == otherwise2)
        return s;
    return new PtreeIfStatement(First(s), ShallowSubst(cond2, cond, then2, then, otherwise2,
                                                       otherwise, Rest(s)));
}

Ptree* Walker::TranslateSwitch(Ptree* s)
{
    Ptree* cond = Third(s);
    Ptree* body = Nth(s, 4);
    Ptree* cond2 = Translate(cond);
    Ptree* body2 = Translate(body);
    if (cond == cond2 && body == body2)
        return s;
    return new PtreeSwitchStatement(First(s), ShallowSubst(cond2, cond, body2, body, Rest(s)));
}

Ptree* Walker::TranslateWhile(Ptree* s)
{
    Ptree* cond = Third(s);
    Ptree* body = Nth(s, 4);
    Ptree* cond2 = Translate(cond);
    Ptree* body2 = Translate(body);
    if (cond == cond2 && body == body2)
        return s;
    return new PtreeWhileStatement(First(s), ShallowSubst(cond2, cond, body2, body, Rest(s)));
}

Ptree* Walker::TranslateDo(Ptree* s)
{
    Ptree* body = Second(s);
    Ptree* cond = Nth(s, 4);
    Ptree* body2 = Translate(body);
    Ptree* cond2 = Translate(cond);
    if (cond == cond2 && body == body2)
        return s;
    return new PtreeDoStatement(First(s), ShallowSubst(body2, body, cond2, cond, Rest(s)));
}

// The whole statement is one scope, so that a variable declared in the
// initialization is visible in the condition, the step and the body.
Ptree* Walker::TranslateFor(Ptree* s)
{
    NewScope();
    Ptree* init = Third(s);
    Ptree* cond = Nth(s, 3);
    Ptree* step = Nth(s, 5);
    Ptree* body = Nth(s, 7);
    Ptree* init2 = Translate(init);
    Ptree* cond2 = Translate(cond);
    Ptree* step2 = Translate(step);
    Ptree* body2 = Translate(body);
    ExitScope();
    if (init == init2 && cond == cond2 && step == step2 && body == body2)
        return s;
    return new PtreeForStatement(First(s), ShallowSubst(init2, init, cond2, cond, step2, step,
                                                        body2, body, Rest(s)));
}

// Handlers catch ( parameter ) body: only the bodies are translated. New
// cells are made in front of the last changed handler.
Ptree* Walker::TranslateHandlers(Ptree* handlers)
{
    if (handlers == 0)
        return 0;
    Ptree* rest = handlers->Cdr();
    Ptree* rest2 = TranslateHandlers(rest);
    Ptree* handler = handlers->Car();
    Ptree* body = Nth(handler, 4);
    Ptree* body2 = Translate(body);
    if (body == body2 && rest == rest2)
        return handlers;
    Ptree* handler2 = handler;
    if (body != body2)
        handler2 = ShallowSubst(body2, body, handler);
    return Cons(handler2, rest2);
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

Ptree* Walker::TranslateReturn(Ptree* s)
{
    if (Length(s) <= 2)
        return s;
    Ptree* exp = Second(s);
    Ptree* exp2 = Translate(exp);
    if (exp == exp2)
        return s;
    return new PtreeReturnStatement(First(s), List(exp2, Third(s)));
}

// The label expression of a case is a constant and is not visited.
Ptree* Walker::TranslateCase(Ptree* s)
{
    Ptree* st = Nth(s, 3);
    Ptree* st2 = Translate(st);
    if (st == st2)
        return s;
    return new PtreeCaseStatement(First(s), List(Second(s), Third(s), st2));
}

Ptree* Walker::TranslateDefault(Ptree* s)
{
    Ptree* st = Third(s);
    Ptree* st2 = Translate(st);
    if (st == st2)
        return s;
    return new PtreeDefaultStatement(First(s), List(Second(s), st2));
}

Ptree* Walker::TranslateLabel(Ptree* s)
{
    Ptree* st = Third(s);
    Ptree* st2 = Translate(st);
    if (st == st2)
        return s;
    return new PtreeLabelStatement(First(s), List(Second(s), st2));
}

Ptree* Walker::TranslateExprStatement(Ptree* s)
{
    Ptree* exp = First(s);
    Ptree* exp2 = Translate(exp);
    if (exp == exp2)
        return s;
    return new PtreeExprStatement(exp2, Rest(s));
}

}
