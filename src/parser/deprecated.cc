#include "parser/deprecated.h"

#include <iostream>
#include <set>
#include <string>

namespace Kestrum {

void Deprecated(const char* functionName, const char* replacement)
{
    static std::set<std::string> warned;
    if (!warned.insert(functionName).second)
        return;
    std::cerr << "kestrum-depreciation: " << functionName << " is deprecated";
    if (replacement != nullptr)
        std::cerr << ",\nkestrum-depreciation: use " << replacement;
    std::cerr << '\n';
}

}
