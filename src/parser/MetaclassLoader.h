// How the parser asks for a metaclass named in a metaclass declaration to be
// made available; the null loader ignores the request.
#ifndef KESTRUM_PARSER_METACLASSLOADER_H
#define KESTRUM_PARSER_METACLASSLOADER_H

namespace Kestrum {

class MetaclassLoader {
public:
    virtual void LoadMetaclass(const char* name) const = 0;
    virtual ~MetaclassLoader() {}
};

class NullMetaclassLoader : public MetaclassLoader {
public:
    void LoadMetaclass(const char*) const {}
};

}

#endif
