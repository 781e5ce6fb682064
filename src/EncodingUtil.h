// Helpers that read the parts of encoded names: the argument bytes of
// template components and the scopes that qualified names designate.
#ifndef KESTRUM_ENCODINGUTIL_H
#define KESTRUM_ENCODINGUTIL_H

namespace Kestrum {

namespace EncodingUtil {

// For a template component (`name` points just after its "T"): the start of
// its argument bytes, with their number in `len`. Null, with `len` 0, when the
// bytes at `name` do not have the shape of a template component.
unsigned char* GetTemplateArguments(unsigned char* name, int& len);

}

}

#endif
