#include "parser/PtreeArray.h"

#include "parser/ArenaArray.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/PtreeUtil.h"
#include "parser/TheErrorLog.h"

namespace Kestrum {

PtreeArray::PtreeArray(int s) : num(0), size(DefaultSize), array(default_buf)
{
    if (s > DefaultSize) {
        size = static_cast<unsigned int>(s);
        array = NewArenaArray<Ptree*>(size);
    }
}

PtreeArray::PtreeArray(const PtreeArray& other) : num(0), size(DefaultSize), array(default_buf)
{
    CopyFrom(other);
}

PtreeArray& PtreeArray::operator=(const PtreeArray& other)
{
    if (this != &other) {
        num = 0;
        CopyFrom(other);
    }
    return *this;
}

// Copies the elements into storage of this array's own: the inline buffer
// of a copy must never be the inline buffer of the original.
void PtreeArray::CopyFrom(const PtreeArray& other)
{
    for (unsigned int i = 0; i < other.num; ++i)
        Append(other.array[i]);
}

Ptree*& PtreeArray::Ref(unsigned int index)
{
    if (index >= num) {
        TheErrorLog().Report(MopMsg(Msg::Fatal, "PtreeArray", "out of range"));
        // Not reached: a fatal report does not return.
        static Ptree* nowhere;
        nowhere = nullptr;
        return nowhere;
    }
    return array[index];
}

void PtreeArray::Append(Ptree* p)
{
    if (num >= size) {
        // The old storage is not released: references obtained from Ref
        // before the growth stay valid to read.
        if (array == default_buf) {
            Ptree** grown = NewArenaArray<Ptree*>(size * 2);
            for (unsigned int i = 0; i < num; ++i)
                grown[i] = array[i];
            array = grown;
        }
        else
            array = GrowArenaArray(array, num, size, size * 2);
        size *= 2;
    }
    array[num++] = p;
}

Ptree* PtreeArray::All()
{
    Ptree* list = nullptr;
    for (unsigned int i = num; i > 0; --i)
        list = PtreeUtil::Cons(array[i - 1], list);
    return list;
}

}
