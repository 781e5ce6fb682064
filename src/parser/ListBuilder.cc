/*
 * Grows a list at its tail; the list constructor and Append both go through Splice.
 */
#include "parser/ListBuilder.h"

#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

ListBuilder::ListBuilder(Ptree* list) : head_(nullptr), last_(nullptr)
{
    Splice(list);
}

void ListBuilder::Append(Ptree* element)
{
    Splice(PtreeUtil::List(element));
}

void ListBuilder::Splice(Ptree* list)
{
    if (list == nullptr)
        return;
    // A bare leaf cannot be extended as a cell, so it is wrapped first.
    if (list->IsLeaf())
        list = PtreeUtil::List(list);
    if (head_ == nullptr)
        head_ = list;
    else
        last_->SetCdr(list);
    last_ = PtreeUtil::Last(list);
}

}
