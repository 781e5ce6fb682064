// The interface of the greeters; its metaclass declaration chooses Interface.
#ifndef GREETER_H
#define GREETER_H

#include <memory>
#include <string>

metaclass Interface Greeter;
class Greeter {
public:
    virtual std::string Greet(const std::string& name) const = 0;
};

std::unique_ptr<Greeter> MakeGreeter(const std::string& language);

#endif
