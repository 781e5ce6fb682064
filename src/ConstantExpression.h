// Works out the value of a constant expression of a template argument:
// integer and boolean literals, value parameters bound to known values,
// constants named through classes and instances (X<T>::value) with their
// initializers, the sizes of parameter packs (sizeof...(Ts)), and the
// arithmetic, comparison, logical and conditional operators and the casts
// to bool and integer types on them.
// Anything else, or past the depth limit, is not known.
#ifndef KESTRUM_CONSTANTEXPRESSION_H
#define KESTRUM_CONSTANTEXPRESSION_H

namespace Kestrum {

class Bind;
class Environment;
class Ptree;

class ConstantExpression {
public:
    // Constants whose initializers name other constants are followed at
    // most this deep.
    static const int MaxDepth = 32;
    // One expression, with all it names, takes at most this many steps
    // (names and operators worked out).
    static const int MaxSteps = 4096;

    // The value of the expression, its names looked up in scope; false when
    // it is not known.
    static bool Evaluate(Ptree* expression, Environment* scope, long& value);
    // The value of the constant named by the encoded name at p.
    static bool EvaluateName(const char* p, Environment* scope, long& value);
    // Whether the encoded name at p names a constant or a variable rather
    // than a type (so that it is a value argument).
    static bool NamesConstant(const char* p, Environment* scope);

private:
    // Looks the name at p up from scope: a qualified name in the class or
    // namespace its qualifiers name, a simple one in scope and the scopes
    // around it. member tells whether it was found as a member of the scope
    // (where, the class or base it is found in) rather than further out.
    static bool LookupName(const char* p, Environment* scope, Bind*& bind, Environment*& where,
                           bool& member);
    static bool Literal(Ptree* leaf, long& value);
    // The number of arguments of the pack named by the leaf name.
    static bool PackSize(Ptree* name, Environment* scope, long& value);
    static bool Unary(Ptree* op, long operand, long& value);
    static bool Infix(Ptree* op, long left, long right, long& value);
    // The operand converted to the encoded type (bool or an integer type);
    // false for another type, or a value out of the type's range.
    static bool Convert(const char* type, long operand, long& value);
    // The initializer of a declarator [name = expression], or null.
    static Ptree* Initializer(Ptree* declarator);

    // Whether another step may be taken: counts the steps of the outermost
    // evaluation under way.
    static bool Step();

    static int depth_;
    static int steps_;
};

}

#endif
