/*
 * Sums "1+2" and prints "sum 3"; std::cout comes in through parser.h.
 */
#include "parser.h"

int main()
{
    Parser parser;
    int sum = parser.Sum("1+2");
    std::cout << "sum " << sum << '\n';
}
