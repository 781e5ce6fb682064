#include "Class.h"

#include <cstring>

namespace Kestrum {

int Class::num_of_cmd_options = 0;
char* Class::cmd_options[Class::MaxCmdOptions * 2];

bool Class::RecordCmdLineOption(char* key, char* value)
{
    if (num_of_cmd_options >= MaxCmdOptions * 2)
        return false;
    cmd_options[num_of_cmd_options++] = key;
    cmd_options[num_of_cmd_options++] = value;
    return true;
}

bool Class::LookupCmdLineOption(const char* key, char*& value)
{
    for (int i = 0; i < num_of_cmd_options; i += 2)
        if (std::strcmp(key, cmd_options[i]) == 0) {
            value = cmd_options[i + 1];
            return true;
        }
    return false;
}

bool Class::LookupCmdLineOption(const char* key)
{
    char* value;
    return LookupCmdLineOption(key, value);
}

}
