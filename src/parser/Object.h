// Root of the translator's long-lived service objects (the lexer, the parser,
// the source buffer and the class metaobjects); those made with new come from
// the arena like the tree objects and stay until the process exits.
#ifndef KESTRUM_PARSER_OBJECT_H
#define KESTRUM_PARSER_OBJECT_H

#include "ArenaObject.h"

namespace Kestrum {

class Object : public ArenaObject {
};

}

#endif
