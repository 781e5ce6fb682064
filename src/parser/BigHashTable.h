// The hash table with a larger initial size, for the outermost scope, which
// holds many names and should rarely have to grow.
#ifndef KESTRUM_PARSER_BIGHASHTABLE_H
#define KESTRUM_PARSER_BIGHASHTABLE_H

#include "HashTable.h"

namespace Kestrum {

class BigHashTable : public HashTable {
public:
    BigHashTable();
};

}

#endif
