// Entry point of ksc (being built up; the driver replaces this).
#include <iostream>

int main()
{
    std::cerr << "ksc (Kestrum) 2.8\n\n\n";
    return 0;
}
