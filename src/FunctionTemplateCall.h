// Types a call of a function template (std::get<0>(t)): of the templates
// found under the called name, those whose parameters the arguments match,
// their template parameters deduced from the explicit template arguments
// and the argument types, and whose reference parameters can bind the
// arguments; the best of them by reference binding gives the call its
// return type, read with the parameters bound. Unknown when no candidate
// or several equally good ones remain, or another function of the name
// takes part.
#ifndef KESTRUM_FUNCTIONTEMPLATECALL_H
#define KESTRUM_FUNCTIONTEMPLATECALL_H

#include <string>
#include <vector>

#include "SpecializationMatch.h"
#include "TypeInfo.h"

namespace Kestrum {

class Bind;
class Environment;
class Ptree;
class Walker;

class FunctionTemplateCall {
public:
    // At most this many overloads are looked at.
    static const std::size_t MaxCandidates = 32;

    // fun is the called name, args the ( arguments ) of the call, typed by
    // walker in its scope. True, with result set, when the call's type is
    // known.
    static bool Type(Walker* walker, Ptree* fun, Ptree* args, TypeInfo& result);
    // The template declaration inside def that declares the function: def
    // itself, or for a member template of a class template defined outside
    // its class (a header for each) the one after the last header.
    static Ptree* Innermost(Ptree* def);
    // The declarator of the function that the template declaration def
    // declares (a declaration without a body has a list of one), or null.
    static Ptree* FunctionDeclarator(Ptree* def);

    // Whether the namespace (or class) around the class of the argument's
    // type t has an entry of the name, other than where the candidates were
    // found: argument-dependent lookup could add a function from there.
    static bool FoundWithArgument(TypeInfo& t, const char* name, int len, Environment* where);

private:
    typedef SpecializationMatch::Argument Argument;

    // One argument of the call: its type's encoding without references and
    // cv codes (empty when not known), whether it is known to be an lvalue,
    // and whether it is const.
    struct CallArgument {
        Argument type;
        bool lvalue;
        bool constant;
        // A lambda: its type, unknown here, is a class of its own.
        bool lambda;
    };

    // The function templates named name (len bytes) in scope, or in the
    // nearest scope around it that has the name when not qualified; false
    // when another kind of entry has the name too.
    static bool Candidates(Environment* scope, const char* name, int len, bool qualified,
                           std::vector<Ptree*>& found, Environment*& where);
    // How well the template declared by def takes the arguments: 0 when it
    // does not, else higher for better reference binding; result receives
    // the return type.
    static int Viability(Ptree* def, Environment* where, const std::vector<Argument>& explicit_args,
                         const std::vector<CallArgument>& call, TypeInfo& result);
    // The encoded type p without references and cv codes in front; the
    // reference kind goes to ref ('R', 'O' or 0) and constness to constant.
    static const char* Bare(const char* p, char& ref, bool& constant);
};

}

#endif
