/*
 * Stores metaobject pointers contiguously, growing on Append; both index forms share one bounds
 * check.
 */
#include "ClassArray.h"

#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/TheErrorLog.h"

namespace Kestrum {

ClassArray::ClassArray(int s) : num(0), size(s > 0 ? static_cast<unsigned>(s) : 1)
{
    array = new Class*[size];
}

unsigned ClassArray::Number()
{
    return num;
}

Class*& ClassArray::Ref(unsigned i)
{
    if (i >= num)
        TheErrorLog().Report(MopMsg(Msg::Fatal, "ClassArray", "out of range"));
    return array[i];
}

Class*& ClassArray::operator[](unsigned i)
{
    return Ref(i);
}

void ClassArray::Append(Class* c)
{
    // With the default size of 16, the 17th Append moves to 32 slots; references obtained from Ref
    // earlier still point into the old block.
    if (num >= size) {
        size += 16;
        Class** a = new Class*[size];
        for (unsigned i = 0; i < num; ++i)
            a[i] = array[i];
        array = a;
    }
    array[num++] = c;
}

void ClassArray::Clear()
{
    // Keeps the storage, so refilling reuses the slots.
    num = 0;
}

}
