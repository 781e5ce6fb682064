/*
 * Registers a listener, then changes members from another source file, directly and through a
 * method. At 18.5 the heating goes on for target 20 and off for target 18; Warmer then makes the
 * target 19.
 */
#include <iostream>

#include "thermostat.h"

int main()
{
    Thermostat thermostat;
    thermostat.AddListener([](Thermostat& t, const char* member) {
        std::cout << member << " changed: target " << t.target << ", heating " << t.heating << '\n';
    });
    Control(thermostat, 18.5);
    thermostat.target = 18;
    Control(thermostat, 18.5);
    thermostat.Warmer();
}
