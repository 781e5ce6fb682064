// The parser's metaclass loader during translation: a metaclass declaration
// that names an unregistered metaclass loads its plug-in.
#ifndef KESTRUM_DYNAMICMOPMETACLASSLOADER_H
#define KESTRUM_DYNAMICMOPMETACLASSLOADER_H

#include "parser/MetaclassLoader.h"

namespace Kestrum {

class DynamicMopMetaclassLoader : public MetaclassLoader {
public:
    // Loads the plug-in of the named metaclass unless the name is empty or
    // already registered.
    void LoadMetaclass(const char* name) const;
};

// The same for the init function of a plug-in, which loads the metaclasses
// that its own derives from before it is registered.
void LoadMetaclass(char* name);

}

#endif
