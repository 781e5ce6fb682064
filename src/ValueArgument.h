// Value template arguments inside the class walker's encoded types. The
// parser writes a value argument as a bare "*"; where the tree of a type is
// at hand, Mark replaces each "*" by a reference to the argument's
// expression, and where the arguments are read that expression is worked
// out into a value. Both are codes of the D family, followed by a
// length-prefixed block:
//   Dv<n>   a value known: its decimal text ("1" for true)
//   Dx<n>   an expression not yet worked out: the decimal number of the
//           expression among those Mark has kept
// (A third code of the family, Dk<n>, holds the arguments bound to a
// template parameter pack one after the other.)
// The codes are the class walker's own: the parser never writes them, and
// types holding them cannot be rebuilt as trees (as those with "*" cannot).
#ifndef KESTRUM_VALUEARGUMENT_H
#define KESTRUM_VALUEARGUMENT_H

#include <map>
#include <string>
#include <vector>

namespace Kestrum {

class Environment;
class Ptree;

class ValueArgument {
public:
    // The encoded type with its value arguments ("*") marked by their
    // expressions, read from the trees that the parser encoded it from
    // (the type specifier, then the declarator; either may be null). The
    // encoding itself when it has no value argument, or when the trees and
    // the encoding do not line up.
    static char* Mark(char* encoded, Ptree* first, Ptree* second = 0);
    // The Dx code of an expression.
    static std::string Expression(Ptree* expression);
    // The Dv code of a known value.
    static std::string Known(long value);

    // Whether a value argument ("*", Dv or Dx) starts at p.
    static bool IsValueCode(const char* p);
    // Whether the whole argument p is a value written as such: a value
    // code, or true or false (which the parser takes for names).
    static bool IsWrittenValue(const char* p);
    // The value of the argument at p, read in scope: a Dv code, a Dx code
    // worked out, or a name that stands for a constant; false when it is
    // not known.
    static bool ValueOf(const char* p, Environment* scope, long& value);
    // The argument (a whole encoded argument) read in scope as a value: its
    // Dv code when its value is known, "*" when it is a value whose value is
    // not; false, leaving it alone, when it is no value.
    static bool Canonical(std::string& argument, Environment* scope);

private:
    struct Marking;
    static char* MarkTrees(char* encoded, Ptree* first, Ptree* second);
    static bool MarkType(const unsigned char*& p, std::string& out, Marking& m);
    static bool MarkName(const unsigned char*& p, std::string& out, Marking& m);
    static bool MarkArguments(const unsigned char*& p, std::string& out, Marking& m);
    static void CollectArguments(Ptree* tree, Marking& m);
    // The text of the block that follows a two-byte D code at p.
    static bool BlockText(const char* p, std::string& text);

    static std::vector<Ptree*> expressions_;
    // The types marked so far, by their encoding and trees: the same type is
    // met again at every use of a template.
    static std::map<std::string, char*> marked_;
};

}

#endif
