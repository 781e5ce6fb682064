// Shared leaves for the common type keywords and punctuation, created before
// main runs and never changed; many trees contain these same nodes.
#ifndef KESTRUM_PARSER_PTREECONSTANTS_H
#define KESTRUM_PARSER_PTREECONSTANTS_H

namespace Kestrum {

class Ptree;

namespace PtreeConstants {

extern Ptree* const bool_t;
extern Ptree* const char_t;
extern Ptree* const wchar_t_t;
extern Ptree* const int_t;
extern Ptree* const short_t;
extern Ptree* const long_t;
extern Ptree* const float_t;
extern Ptree* const double_t;
extern Ptree* const void_t;
extern Ptree* const signed_t;
extern Ptree* const unsigned_t;
extern Ptree* const const_t;
extern Ptree* const volatile_t;
extern Ptree* const operator_name;
extern Ptree* const new_operator;
extern Ptree* const anew_operator;
extern Ptree* const delete_operator;
extern Ptree* const adelete_operator;
extern Ptree* const star;
extern Ptree* const ampersand;
extern Ptree* const comma;
extern Ptree* const dots;
extern Ptree* const scope;
extern Ptree* const tilder;
extern Ptree* const left_paren;
extern Ptree* const right_paren;
extern Ptree* const left_bracket;
extern Ptree* const right_bracket;
extern Ptree* const left_angle;
extern Ptree* const right_angle;

}

}

#endif
