// Root of the translator's heap objects (trees, scopes, bindings, type
// descriptors, member lists). Such objects live until the process exits;
// nothing deletes them, so they come from the arena.
#ifndef KESTRUM_PARSER_LIGHTOBJECT_H
#define KESTRUM_PARSER_LIGHTOBJECT_H

#include "ArenaObject.h"

namespace Kestrum {

class LightObject : public ArenaObject {
};

}

#endif
