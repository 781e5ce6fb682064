/*
 * Fills in everything but window, which keeps its own defaults of 640 by 480, not fullscreen.
 */
#include "settings.h"

Settings Defaults()
{
    Settings settings;
    settings.user = "guest";
    settings.recent = {"a.txt", "b.txt"};
    settings.volumes["music"] = 0.5;
    return settings;
}
