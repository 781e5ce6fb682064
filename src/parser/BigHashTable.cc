/*
 * Only picks the constructor arguments; the table's behaviour is inherited from HashTable.
 */
#include "parser/BigHashTable.h"

namespace Kestrum {

BigHashTable::BigHashTable() : HashTable(2053, 1021) {}

}
