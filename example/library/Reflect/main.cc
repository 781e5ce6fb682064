/*
 * Takes the default settings through printing, saving as JSON and loading into a second object,
 * then lists the fields of Window by index and visits them with their values.
 */
#include <iostream>

#include "settings.h"

int main()
{
    Settings settings = Defaults();
    std::cout << settings << '\n';
    const std::string saved = settings.to_json();
    std::cout << saved << '\n';

    Settings loaded;
    std::string error;
    if (Settings::from_json(saved, loaded, error))
        std::cout << "loaded " << loaded.user << ", " << loaded.window << '\n';
    // Here width, an int, is given a string, so this shows the failure path, where the message
    // comes back in error.
    if (!Settings::from_json("{\"window\":{\"width\":\"wide\"}}", loaded, error))
        std::cout << "error: " << error << '\n';

    for (int i = 0; i < Window::reflect_field_count(); ++i)
        std::cout << Window::reflect_field_type(i) << ' ' << Window::reflect_field_name(i) << '\n';
    // The lambda is generic because the fields differ in type: width and height are int,
    // fullscreen is bool.
    settings.window.for_each_field([](const char* name, auto& value) { std::cout << name << '=' << value << ' '; });
    std::cout << '\n';
}
