// A parser of sums of digits; its metaclass declaration chooses Trace.
#ifndef PARSER_H
#define PARSER_H

#include <iostream>
#include <string>

metaclass Trace Parser;
class Parser {
public:
    int Sum(const std::string& text);

private:
    int Digit(char c);
};

#endif
