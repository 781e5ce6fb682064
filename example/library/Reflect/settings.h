// The settings; their metaclass declarations choose Reflect.
#ifndef SETTINGS_H
#define SETTINGS_H

#include <map>
#include <sstream>
#include <string>
#include <vector>

metaclass Reflect Window;
class Window {
public:
    // These initialisers are what a Settings object starts with for its window, since Defaults()
    // leaves that member alone.
    int width = 640;
    int height = 480;
    bool fullscreen = false;
};

metaclass Reflect Settings;
class Settings {
public:
    std::string user;
    // Held by value, so Window has to be fully defined above Settings.
    Window window;
    std::vector<std::string> recent;
    // A std::map keeps its keys sorted, so walking the volumes gives the same order whatever the
    // order of insertion.
    std::map<std::string, double> volumes;
};

Settings Defaults();

#endif
