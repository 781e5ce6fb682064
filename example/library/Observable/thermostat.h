// The thermostat; its metaclass declaration chooses Observable.
#ifndef THERMOSTAT_H
#define THERMOSTAT_H

metaclass Observable Thermostat;
class Thermostat {
public:
    void Warmer() { ++target; }
    double target = 20;
    bool heating = false;
};

// Switches the heating on or off for the measured temperature.
void Control(Thermostat& thermostat, double measured);

#endif
