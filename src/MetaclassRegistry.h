// The registry of metaclasses by name: how a metaobject of a named metaclass
// is made, initialised once, and finalised after the translation.
#ifndef KESTRUM_METACLASSREGISTRY_H
#define KESTRUM_METACLASSREGISTRY_H

#include <iosfwd>
#include <map>
#include <string>

namespace Kestrum {

class Class;
class Ptree;

class MetaclassRegistry {
public:
    typedef Class* (*Creator)(Ptree* def, Ptree* marg);
    typedef bool (*Initializer)();
    typedef Ptree* (*Finalizer)();

    // The three functions of one metaclass; the finalizer may be null.
    class Record {
    public:
        Record(Creator creator, Initializer initializer, Finalizer finalizer)
            : creator_(creator), initializer_(initializer), finalizer_(finalizer) {}

        Creator creator_;
        Initializer initializer_;
        Finalizer finalizer_;
    };

    MetaclassRegistry();

    // Records a new name and runs its initializer, reporting a fatal error
    // when it fails; a name already recorded keeps its record and is not
    // initialised again.
    void Add(const std::string& name, Creator creator, Initializer initializer, Finalizer finalizer);
    // A metaobject of the named metaclass for def, or null if none is known.
    Class* New(const char* name, Ptree* def, Ptree* marg);
    Class* New(Ptree* name, Ptree* def, Ptree* marg);
    bool AlreadyRecorded(const char* name);
    bool AlreadyRecorded(Ptree* name);
    // Writes the code of every finalizer, each followed by a newline.
    void FinalizeAll(std::ostream& os);
    // Every registered name followed by a space, in name order.
    void PrintAllMetaclasses(std::ostream& os);

private:
    std::map<std::string, Record> metaclasses_;
};

// Constructing one registers a metaclass; metaclass code defines a static one.
class MetaclassRegistration {
public:
    MetaclassRegistration(const char* name, MetaclassRegistry::Creator creator,
                          MetaclassRegistry::Initializer initializer,
                          MetaclassRegistry::Finalizer finalizer);
};

}

#endif
