/*
 * Builds one leaf for each common keyword and punctuation mark at static initialization. The leaf
 * class fits the token: type keywords have classes of their own, operator names use LeafReserved
 * and punctuation uses plain Leaf. Initializers in other source files must not rely on these
 * pointers, because the order between files is not fixed and they could still be null.
 */
#include "parser/PtreeConstants.h"

#include <cstring>

#include "parser/Leaf.h"

namespace Kestrum {
namespace PtreeConstants {

namespace {

// A leaf of class L over a string literal, which outlives every tree.
template <typename L>
Ptree* Make(const char* text)
{
    // The cast is there only because the leaf takes a char*; the literal must never be written
    // through it. The length leaves out the NUL.
    return new L(const_cast<char*>(text), static_cast<int>(std::strlen(text)));
}

}  // namespace

Ptree* const bool_t = Make<LeafBOOLEAN>("bool");
Ptree* const char_t = Make<LeafCHAR>("char");
// A char leaf, not a wchar_t one: the kind of wchar_t is that of char here.
Ptree* const wchar_t_t = Make<LeafCHAR>("wchar_t");
Ptree* const int_t = Make<LeafINT>("int");
Ptree* const short_t = Make<LeafSHORT>("short");
Ptree* const long_t = Make<LeafLONG>("long");
Ptree* const float_t = Make<LeafFLOAT>("float");
Ptree* const double_t = Make<LeafDOUBLE>("double");
Ptree* const void_t = Make<LeafVOID>("void");
Ptree* const signed_t = Make<LeafSIGNED>("signed");
Ptree* const unsigned_t = Make<LeafUNSIGNED>("unsigned");
Ptree* const const_t = Make<LeafCONST>("const");
Ptree* const volatile_t = Make<LeafVOLATILE>("volatile");
Ptree* const operator_name = Make<LeafReserved>("operator");
Ptree* const new_operator = Make<LeafReserved>("new");
// The brackets belong to the same leaf, so this is one token of five characters.
Ptree* const anew_operator = Make<LeafReserved>("new[]");
Ptree* const delete_operator = Make<LeafReserved>("delete");
Ptree* const adelete_operator = Make<LeafReserved>("delete[]");
Ptree* const star = Make<Leaf>("*");
Ptree* const ampersand = Make<Leaf>("&");
Ptree* const comma = Make<Leaf>(",");
Ptree* const dots = Make<Leaf>("...");
Ptree* const scope = Make<Leaf>("::");
Ptree* const tilder = Make<Leaf>("~");
Ptree* const left_paren = Make<Leaf>("(");
Ptree* const right_paren = Make<Leaf>(")");
Ptree* const left_bracket = Make<Leaf>("[");
Ptree* const right_bracket = Make<Leaf>("]");
Ptree* const left_angle = Make<Leaf>("<");
Ptree* const right_angle = Make<Leaf>(">");

}
}
