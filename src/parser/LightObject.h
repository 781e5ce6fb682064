// Root of the translator's heap objects (trees, scopes, bindings, type
// descriptors, member lists). Such objects live until the process exits;
// nothing deletes them.
#ifndef KESTRUM_PARSER_LIGHTOBJECT_H
#define KESTRUM_PARSER_LIGHTOBJECT_H

namespace Kestrum {

class LightObject {
};

}

#endif
