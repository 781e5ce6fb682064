/*
 * Asks the factory for a greeter by language code and prints its greeting, English for "en" and
 * French for "fr".
 */
#include <iostream>

#include "greeter.h"

int main()
{
    for (const char* language : {"en", "fr"})
        std::cout << MakeGreeter(language)->Greet("world") << '\n';  // deleted through Greeter*
}
