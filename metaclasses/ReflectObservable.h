// ReflectObservable: the library's combination of Observable and Reflect.
// Its classes are Observable (the base metaclass, loaded from its own
// plug-in) and get Reflect's description, visitor, operator<< and JSON;
// from_json notifies every member it assigns. Built as a plug-in with
// ksc -mReflectObservable.
#ifndef KESTRUM_LIBRARY_REFLECTOBSERVABLE_H
#define KESTRUM_LIBRARY_REFLECTOBSERVABLE_H

#include "Observable.h"

class ReflectObservable : public Observable {
public:
    // What Observable appends, then what Reflect appends.
    virtual void TranslateClass(Environment* env);
};

#endif
