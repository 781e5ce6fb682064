/*
 * Skips each '+' and adds every other character as a single digit, so "12+3" gives 1 + 2 + 3 = 6.
 */
#include "parser.h"

int Parser::Sum(const std::string& text)
{
    int sum = 0;
    for (char c : text)
        if (c != '+')
            sum += Digit(c);
    return sum;
}

int Parser::Digit(char c)
{
    return c - '0';
}
