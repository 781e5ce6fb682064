#include "EncodingUtil.h"

#include "parser/Encoding.h"

namespace Kestrum {

namespace EncodingUtil {

namespace {

int BlockLength(unsigned char* p) { return *p - 0x80; }

}  // namespace

unsigned char* GetTemplateArguments(unsigned char* name, int& len)
{
    len = 0;
    if (!Encoding::IsSimpleName(name))
        return 0;
    unsigned char* args = name + 1 + BlockLength(name);
    if (!Encoding::IsSimpleName(args))
        return 0;
    len = BlockLength(args);
    return args + 1;
}

}

}
