/*
 * Heating is on only while the measured value is strictly below the target; an equal value
 * switches it off.
 */
#include "thermostat.h"

void Control(Thermostat& thermostat, double measured)
{
    thermostat.heating = measured < thermostat.target;
}
