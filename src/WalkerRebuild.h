// Copy-on-write helpers of the walker sources: translate some elements of a
// node and build a node of the same class only when one of them changed.
#ifndef KESTRUM_WALKERREBUILD_H
#define KESTRUM_WALKERREBUILD_H

#include "Walker.h"
#include "parser/Ptree.h"
#include "parser/PtreeArray.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

namespace WalkerRebuild {

// Translates the parts a to d, elements of node after its head (absent parts
// are null). When one changed, the result is a Node of the same head and the
// rest with the changed parts replaced; otherwise node itself.
template <class Node>
Ptree* Parts(Walker* w, Ptree* node, Ptree* a, Ptree* b = 0, Ptree* c = 0, Ptree* d = 0)
{
    Ptree* a2 = w->Translate(a);
    Ptree* b2 = w->Translate(b);
    Ptree* c2 = w->Translate(c);
    Ptree* d2 = w->Translate(d);
    if (a == a2 && b == b2 && c == c2 && d == d2)
        return node;
    return new Node(PtreeUtil::First(node),
                    PtreeUtil::ShallowSubst(a2, a, b2, b, c2, c, d2, d, PtreeUtil::Rest(node)));
}

// The same for a node whose head is translated too (an operand, an object),
// followed by the parts a and b of the rest.
template <class Node>
Ptree* HeadAndParts(Walker* w, Ptree* node, Ptree* a = 0, Ptree* b = 0)
{
    Ptree* head = PtreeUtil::First(node);
    Ptree* head2 = w->Translate(head);
    Ptree* a2 = w->Translate(a);
    Ptree* b2 = w->Translate(b);
    if (head == head2 && a == a2 && b == b2)
        return node;
    return new Node(head2, PtreeUtil::ShallowSubst(a2, a, b2, b, PtreeUtil::Rest(node)));
}

// Appends the elements of list before the cell stop (all of them when stop is
// null) to array.
inline void AppendElements(PtreeArray& array, Ptree* list, Ptree* stop)
{
    for (Ptree* done = list; done != stop; done = done->Cdr())
        array.Append(done->Car());
}

// The body of { body }: each element translated, the list rebuilt only when
// one of them changed (a removed element stays as a null element). Elements
// are collected from the first change on, so that long unchanged bodies such
// as those of namespaces cost no storage.
inline Ptree* BraceBody(Walker* w, Ptree* block)
{
    Ptree* body = PtreeUtil::Second(block);
    PtreeArray array(8);
    bool changed = false;
    for (Ptree* rest = body; rest != 0; rest = rest->Cdr()) {
        Ptree* p = rest->Car();
        Ptree* q = w->Translate(p);
        if (!changed && p != q) {
            changed = true;
            AppendElements(array, body, rest);
        }
        if (changed)
            array.Append(q);
    }
    if (!changed)
        return body;
    return array.All();
}

// { body } rebuilt as a Node when its body changed.
template <class Node>
Ptree* Brace(Walker* w, Ptree* block)
{
    Ptree* body = PtreeUtil::Second(block);
    Ptree* body2 = BraceBody(w, block);
    if (body == body2)
        return block;
    return new Node(PtreeUtil::First(block), PtreeUtil::List(body2, PtreeUtil::Third(block)));
}

}

}

#endif
