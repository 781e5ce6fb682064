// The class metaobject. For now it holds the process-wide store of the -M
// options that the command line hands to metaobjects.
#ifndef KESTRUM_CLASS_H
#define KESTRUM_CLASS_H

#include "parser/Object.h"

namespace Kestrum {

class Class : public Object {
public:
    // Stores the pair (key, value); value may be null. The pointers are kept
    // as they are. False, and nothing stored, once 8 pairs are stored.
    static bool RecordCmdLineOption(char* key, char* value);
    // The value of the first pair whose key equals key.
    static bool LookupCmdLineOption(const char* key, char*& value);
    static bool LookupCmdLineOption(const char* key);

private:
    enum { MaxCmdOptions = 8 };

    static int num_of_cmd_options;
    static char* cmd_options[MaxCmdOptions * 2];
};

}

#endif
