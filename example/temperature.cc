// The Celsius/Fahrenheit mediator example. ksc translates it with the
// compiled-in metaclasses: C and F hold the temperatures (MetaClass), and
// Mediator keeps them in step (WrapperClass, which gives it tweak_c and
// tweak_f). The source itself never assigns a Fahrenheit value: every write
// to c.c is followed, in the translation, by myMediator.tweak_c().
#include <iostream>

metaclass MetaClass C;
metaclass MetaClass F;
metaclass WrapperClass Mediator;

class C {
public:
    double c;
};

class F {
public:
    double f;
};

class Mediator {
public:
    Mediator(C& c, F& f) : m_C(c), m_F(f) {}

    C& m_C;
    F& m_F;
};

int main()
{
    C c;
    F f;
    Mediator myMediator(c, f);

    c.c = 0;
    std::cout << "The value of Celsius before any action is " << c.c << std::endl;
    std::cout << "The value of Fahrenheit before any action is " << f.f << std::endl;
    std::cout << std::endl;
    std::cout << "About to change the value of Celsius to be 100" << std::endl << std::endl;

    c.c = 100;
    std::cout << "The value of Celsius after the intervention is " << c.c << std::endl;
    std::cout << "The value of Fahrenheit after the intervention is " << f.f << std::endl;
    return 0;
}
