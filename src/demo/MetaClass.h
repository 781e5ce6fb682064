// The temperature holders' metaclass: a WrapperClass that watches the
// members c (Celsius) and f (Fahrenheit).
#ifndef KESTRUM_DEMO_METACLASS_H
#define KESTRUM_DEMO_METACLASS_H

#include "demo/WrapperClass.h"

namespace Kestrum {

class MetaClass : public WrapperClass {
public:
    virtual ~MetaClass();
    virtual char* MetaclassName();
    // 1 for c, 2 for f, otherwise what WrapperClass answers.
    virtual int LookupDemonTypeForAttribute(Ptree* member);

    static bool Initialize();
};

}

#endif
