/*
 * Turns the "*" that stands for a value argument in an encoded type into a numbered reference to
 * the argument's tree, and later works such references out into decimal values. Marking first
 * collects the template arguments of the trees, then walks the encoding with a cursor while an
 * index moves through the collected list in step; a mismatch gives back the encoding as it came.
 * The references are indices into a static list shared by marking and evaluation. No expression is
 * evaluated until ValueOf or Canonical is called with a scope.
 */
#include "ValueArgument.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ConstantExpression.h"
#include "EncodingUtil.h"
#include "parser/Encoding.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

using namespace PtreeUtil;

// Dx codes hold indices into this list, so it only grows: removing or reordering entries would
// make existing codes name other expressions.
std::vector<Ptree*> ValueArgument::expressions_;
std::map<std::string, char*> ValueArgument::marked_;

namespace {

// Template arguments looked at in the trees of one type, at most.
const std::size_t MaxMarkedArguments = 256;

bool IsBuiltInCode(unsigned char c)
{
    // strchr also finds the terminating zero of its string, so c must be tested for zero first.
    return c != 0 && std::strchr("bcdfijlrsvwe?", c) != 0;
}

// A D code followed by a length-prefixed block: decltype, a value, an
// expression.
bool IsBlockKind(char kind)
{
    return kind == 't' || kind == 'v' || kind == 'x' || kind == 'k';
}

std::string WithLength(char kind, const std::string& text)
{
    std::string code = "D";
    code += kind;
    // The length byte is 0x80 plus the size, so the text must stay below 128 characters.
    // WithLength('v', "12") gives D, v, 0x82, 1, 2.
    code += static_cast<char>(0x80 + text.size());
    return code + text;
}

// Whether the tree is a template argument list [< [a1 , a2 ...] >] or [< >].
bool IsArgumentList(Ptree* tree)
{
    if (tree == 0 || tree->IsLeaf() || !Eq(First(tree), '<'))
        return false;
    int len = Length(tree);
    return (len == 3 && Eq(Third(tree), '>')) || (len == 2 && Eq(Second(tree), '>'));
}

}

// The template arguments of the trees in the order the parser met them
// (each before those nested in it), with the number of arguments nested in
// each; the encoding names them in the same order.
struct ValueArgument::Marking {
    std::vector<Ptree*> arguments;
    // For A<B<1>, 2> the arguments are B<1>, 1, 2 and the counts here are 1, 0, 0.
    std::vector<std::size_t> nested;
    // Index of the next argument to be paired with the encoding.
    std::size_t next;
    // Set once a "*" has been replaced.
    bool marked;
    bool reordered;
};

char* ValueArgument::Mark(char* encoded, Ptree* first, Ptree* second)
{
    if (encoded == 0 || std::strchr(encoded, '*') == 0)
        return encoded;
    const void* trees[] = {encoded, first, second};
    // The key is the bytes of the three addresses, not the text they point to. The explicit length
    // keeps zero bytes in it.
    std::string key(reinterpret_cast<const char*>(trees), sizeof trees);
    std::map<std::string, char*>::iterator known = marked_.find(key);
    if (known != marked_.end())
        return known->second;
    char* marked = MarkTrees(encoded, first, second);
    // An encoding that came back unchanged is remembered too. Without this, each use of the type
    // would add its expressions to expressions_ again.
    marked_[key] = marked;
    return marked;
}

char* ValueArgument::MarkTrees(char* encoded, Ptree* first, Ptree* second)
{
    Marking m;
    m.next = 0;
    m.marked = false;
    m.reordered = false;
    CollectArguments(first, m);
    CollectArguments(second, m);
    // CollectArguments stops descending once past the limit, so an excessive count shows here and
    // an incomplete list is never paired.
    if (m.arguments.size() > MaxMarkedArguments)
        return encoded;
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(encoded);
    while (*p != '\0')
        if (!MarkType(p, out, m))
            return encoded;
    // A function or member pointer type names its parts in another order
    // than the source: its arguments cannot be paired.
    if (!m.marked || m.reordered || m.next != m.arguments.size())
        return encoded;
    // The copy stays in marked_ and is handed out again by later calls, so a caller must not free
    // it.
    char* copy = new char[out.size() + 1];
    std::memcpy(copy, out.c_str(), out.size() + 1);
    return copy;
}

void ValueArgument::CollectArguments(Ptree* tree, Marking& m)
{
    if (tree == 0 || tree->IsLeaf() || m.arguments.size() > MaxMarkedArguments)
        return;
    if (!IsArgumentList(tree)) {
        // Not an argument list itself, so each element is searched for lists further down.
        for (Ptree* rest = tree; rest != 0 && !rest->IsLeaf(); rest = rest->Cdr())
            CollectArguments(rest->Car(), m);
        return;
    }
    // An empty list < > has length 2 and holds nothing to collect.
    if (Length(tree) != 3)
        return;
    // A step of two passes over the comma between arguments.
    for (Ptree* rest = Second(tree); rest != 0 && !rest->IsLeaf(); rest = ListTail(rest, 2)) {
        std::size_t at = m.arguments.size();
        m.arguments.push_back(rest->Car());
        m.nested.push_back(0);
        CollectArguments(rest->Car(), m);
        // Everything pushed since this argument was nested in it: with at = 0 and three entries
        // now, 3 - 0 - 1 = 2.
        m.nested[at] = m.arguments.size() - at - 1;
    }
}

// One type: prefixes, then a built-in type, a D code or a name.
bool ValueArgument::MarkType(const unsigned char*& p, std::string& out, Marking& m)
{
    for (;;) {
        unsigned char c = *p;
        if (c != 0 && std::strchr("CVPROASUGH", c) != 0) {
            out += static_cast<char>(c);
            ++p;
        } else if (c == 'M') {
            m.reordered = true;
            out += 'M';
            ++p;
            // The class name comes first; the loop then goes on with the type of the member.
            if (!MarkName(p, out, m))
                return false;
        } else if (c == 'F') {
            m.reordered = true;
            out += 'F';
            ++p;
            // Parameter types run up to the "_"; the return type behind it is read by the next
            // turns of the loop.
            while (*p != '_')
                if (*p == 0 || !MarkType(p, out, m))
                    return false;
            out += '_';
            ++p;
        } else if (c == 'D') {
            char kind = static_cast<char>(p[1]);
            if (kind == 0)
                return false;
            std::size_t size = 2;
            if (IsBlockKind(kind)) {
                // A zero inside the claimed length means that the string ends before the block
                // does.
                if (p[2] < 0x80 || std::memchr(p + 3, 0, p[2] - 0x80) != 0)
                    return false;
                size = 3 + (p[2] - 0x80);
            }
            out.append(reinterpret_cast<const char*>(p), size);
            p += size;
            // Dp acts as a prefix: the type it applies to follows, so the loop goes on.
            if (kind != 'p')
                return true;
        } else if (IsBuiltInCode(c)) {
            out += static_cast<char>(c);
            ++p;
            return true;
        } else if (c == 'Q' || c == 'T' || c >= 0x80) {
            return MarkName(p, out, m);
        } else {
            return false;
        }
    }
}

// A simple, qualified or template name.
bool ValueArgument::MarkName(const unsigned char*& p, std::string& out, Marking& m)
{
    if (*p >= 0x80) {
        // The size counts the length byte too: 0x83 and three letters make 4 bytes.
        std::size_t size = 1 + (*p - 0x80);
        if (std::memchr(p, 0, size) != 0)
            return false;
        out.append(reinterpret_cast<const char*>(p), size);
        p += size;
        return true;
    }
    if (*p == 'T') {
        out += 'T';
        ++p;
        return *p >= 0x80 && MarkName(p, out, m) && MarkArguments(p, out, m);
    }
    if (*p != 'Q' || p[1] < 0x80)
        return false;
    int components = p[1] - 0x80;
    out.append(reinterpret_cast<const char*>(p), 2);
    p += 2;
    for (int i = 0; i < components; ++i)
        if (*p == 0 || !MarkName(p, out, m))
            return false;
    return true;
}

// The argument block of a template name: each argument is paired with the
// next argument of the trees, and a "*" becomes that argument's expression.
bool ValueArgument::MarkArguments(const unsigned char*& p, std::string& out, Marking& m)
{
    int n;
    // Gives the start of the block behind its length and, in n, its size in bytes.
    const unsigned char* start = Encoding::ArgumentBlock(const_cast<unsigned char*>(p), n);
    if (start == 0 || std::memchr(start, 0, n) != 0)
        return false;
    const unsigned char* end = start + n;
    p = start;
    // Gathered apart from out because the block can grow: a "*" of one byte becomes at least four,
    // so its length is known only at the end.
    std::string args;
    while (p < end) {
        if (m.next >= m.arguments.size())
            return false;
        // The index is taken before the argument is read, since arguments nested in it take the
        // following ones, as in CollectArguments.
        std::size_t at = m.next++;
        if (*p == '*') {
            args += Expression(m.arguments[at]);
            // The encoding has a single "*" for the whole expression, so arguments inside its tree
            // have no counterpart. If "*" stands for sizeof(B<int>) at index 0, next goes to 1,
            // then to 2, past int.
            m.next += m.nested[at];
            m.marked = true;
            ++p;
        } else if (!MarkType(p, args, m)) {
            return false;
        }
    }
    // An argument that runs over the end of the block, or a block grown too long to encode, ends
    // the marking.
    if (p != end || args.size() >= static_cast<std::size_t>(Encoding::MaxLength))
        return false;
    EncodingUtil::AppendArgumentBlock(args, out);
    return true;
}

std::string ValueArgument::Expression(Ptree* expression)
{
    char number[24];
    // The number is taken before the push, so it is the index of the new entry: the first
    // expression becomes D, x, 0x81, 0.
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(expressions_.size()));
    expressions_.push_back(expression);
    return WithLength('x', number);
}

std::string ValueArgument::Known(long value)
{
    char number[24];
    std::snprintf(number, sizeof number, "%ld", value);
    return WithLength('v', number);
}

bool ValueArgument::IsValueCode(const char* p)
{
    return *p == '*' || (p[0] == 'D' && (p[1] == 'v' || p[1] == 'x'));
}

// Needs a D code with its kind byte at p. On false, text is left as it was.
bool ValueArgument::BlockText(const char* p, std::string& text)
{
    unsigned char n = static_cast<unsigned char>(p[2]);
    if (n < 0x80 || std::memchr(p + 3, 0, n - 0x80) != 0)
        return false;
    text.assign(p + 3, n - 0x80);
    return true;
}

bool ValueArgument::ValueOf(const char* p, Environment* scope, long& value)
{
    std::string text;
    if (p[0] == 'D' && p[1] == 'v' && BlockText(p, text)) {
        char* end;
        value = std::strtol(text.c_str(), &end, 10);
        // The whole text must be a number. value may have been written even when this is false, so
        // callers must look at the result first.
        return *end == '\0' && !text.empty();
    }
    if (p[0] == 'D' && p[1] == 'x' && BlockText(p, text)) {
        std::size_t index = std::strtoul(text.c_str(), 0, 10);
        // The expression is evaluated in the scope of this call, so one Dx code can give different
        // values in different scopes.
        return index < expressions_.size()
            && ConstantExpression::Evaluate(expressions_[index], scope, value);
    }
    if (!IsValueCode(p) && IsWrittenValue(p)) {
        // p[0] is the length byte, so p[1] is the first letter: t gives 1, f gives 0.
        value = p[1] == 't';
        return true;
    }
    return *p != '*' && ConstantExpression::EvaluateName(p, scope, value);
}

// Compares up to the terminating zero, so p must hold nothing behind the argument. The literal for
// false is split because its f is a hex digit and would be read as part of the escape.
bool ValueArgument::IsWrittenValue(const char* p)
{
    // The parser reads true and false in a template argument as names.
    return IsValueCode(p) || std::strcmp(p, "\x84true") == 0 || std::strcmp(p, "\x85" "false") == 0;
}

bool ValueArgument::Canonical(std::string& argument, Environment* scope)
{
    // p points into argument, so it must not be used once argument has been assigned.
    const char* p = argument.c_str();
    long value;
    if (!IsValueCode(p) && IsWrittenValue(p)) {
        argument = Known(p[1] == 't');
        return true;
    }
    if (IsValueCode(p)) {
        // Replacing a Dx code by "*" drops its reference: the argument cannot be worked out later
        // in another scope.
        argument = ValueOf(p, scope, value) ? Known(value) : std::string("*");
        return true;
    }
    if (!ConstantExpression::NamesConstant(p, scope))
        return false;
    // The name stands for a constant, so even with an unknown value it becomes "*" rather than
    // staying a name.
    argument = ConstantExpression::EvaluateName(p, scope, value) ? Known(value) : std::string("*");
    return true;
}

}
