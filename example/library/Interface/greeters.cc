#include "greeter.h"

namespace {

// Derived from the interface, the implementations have its metaclass too;
// they are left as written.
class English : public Greeter {
public:
    std::string Greet(const std::string& name) const override { return "Hello, " + name; }
};

class French : public Greeter {
public:
    std::string Greet(const std::string& name) const override { return "Bonjour, " + name; }
};

}  // namespace

std::unique_ptr<Greeter> MakeGreeter(const std::string& language)
{
    if (language == "fr")
        return std::make_unique<French>();
    return std::make_unique<English>();
}
