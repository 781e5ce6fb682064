/*
 * Gives the parser's loader and the plug-ins' init function one common path, which asks the
 * registry before it loads by name.
 */
#include "DynamicMopMetaclassLoader.h"

#include <cstring>

#include "Metaclass.h"
#include "TheMetaclassRegistry.h"

namespace Kestrum {

void DynamicMopMetaclassLoader::LoadMetaclass(const char* name) const
{
    if (name != nullptr && *name != '\0' && !TheMetaclassRegistry().AlreadyRecorded(name))
        Metaclass::Load(name, static_cast<int>(std::strlen(name)));
}

void LoadMetaclass(char* name) { DynamicMopMetaclassLoader().LoadMetaclass(name); }

}
