// The parser's metaclass loader during translation: a metaclass declaration
// that names an unregistered metaclass loads its plug-in.
#ifndef KESTRUM_DYNAMICMOPMETACLASSLOADER_H
#define KESTRUM_DYNAMICMOPMETACLASSLOADER_H

#include "parser/MetaclassLoader.h"

namespace Kestrum {

class DynamicMopMetaclassLoader : public MetaclassLoader {
public:
    void LoadMetaclass(const char* name) const;
};

}

#endif
