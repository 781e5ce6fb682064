#include "parser/auxil.h"

namespace Kestrum {

char* IntegerToString(int num, int& length)
{
    // Room for the ten digits of a 32-bit value, a sign and the NUL.
    static char buf[16];
    char* p = buf + sizeof(buf) - 1;
    *p = '\0';
    // Work on the magnitude as unsigned so that the most negative int has one.
    unsigned int magnitude = num < 0 ? 0u - static_cast<unsigned int>(num) : static_cast<unsigned int>(num);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (num < 0)
        *--p = '-';
    length = static_cast<int>(buf + sizeof(buf) - 1 - p);
    return p;
}

}
