// The process-wide metaclass registry, created on first use (possibly during
// static initialisation) holding the metaclass of metaclasses, and kept until
// the process exits.
#ifndef KESTRUM_THEMETACLASSREGISTRY_H
#define KESTRUM_THEMETACLASSREGISTRY_H

#include "MetaclassRegistry.h"

namespace Kestrum {

MetaclassRegistry& TheMetaclassRegistry();

}

#endif
