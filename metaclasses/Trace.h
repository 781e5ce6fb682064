// Trace: a metaclass whose member functions log each call with its argument
// values, indented by call depth, to a stream chosen by -MTraceStream.
// Built as a plug-in with ksc -mTrace.
#ifndef KESTRUM_LIBRARY_TRACE_H
#define KESTRUM_LIBRARY_TRACE_H

#include <string>

#include <kestrum/Kestrum.h>

using namespace Kestrum;

class Trace : public Class {
public:
    // Gives every member function defined in the class body a logging
    // scope at the start of its body.
    virtual void TranslateClass(Environment* env);
    // The same for a member function defined outside the class body.
    virtual void TranslateMemberFunction(Environment* env, Member& m);

private:
    // The body of m with the scope that logs its calls in front of it.
    Ptree* Traced(Member& m, Ptree* body);
    // Class::member, the destructor's name written without a space.
    std::string FunctionName(Member& m);
};

#endif
