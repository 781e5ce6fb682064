#include "TheMetaclassRegistry.h"

namespace Kestrum {

MetaclassRegistry& TheMetaclassRegistry()
{
    static MetaclassRegistry registry;
    return registry;
}

}
