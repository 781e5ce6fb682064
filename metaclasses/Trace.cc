// The metaclass Trace (see Trace.h). Its first virtual function defined
// here, out of line, is followed by the plug-in's registration entry point
// when ksc -mTrace translates this file.
#include "Trace.h"

#include "StandardNames.h"
#include "SupportCode.h"
#include "TraceSupport.h"

namespace {

// Whether the support code is in the translation unit.
bool supportWritten = false;

// The stream calls are logged to: -MTraceStream=<expression>, std::clog by
// default.
std::string Stream()
{
    char* stream = 0;
    if (Class::LookupCmdLineOption("TraceStream", stream) && stream != 0 && *stream != '\0')
        return stream;
    return "std::clog";
}

}  // namespace

void Trace::TranslateClass(Environment* env)
{
    // <iosfwd>, which many headers include, declares the stream types
    // without their operators; std::endl comes with them.
    if (!KestrumLibrary::StandardNameDeclared(env, "endl")) {
        ErrorMessage(env, "a Trace class needs <ostream> or <iostream> included before it: ", Name(), Name());
        return;
    }
    KestrumLibrary::InsertSupportOnce(env, supportWritten, KestrumLibrary::traceSupport);
    Member m;
    for (int i = 0; NthMember(i, m); ++i)
        if (m.Supplier() == this && m.IsFunction() && m.FunctionBody() != 0) {
            m.SetFunctionBody(Traced(m, m.FunctionBody()));
            ChangeMember(m);
        }
}

void Trace::TranslateMemberFunction(Environment* env, Member& m)
{
    if (supportWritten)
        m.SetFunctionBody(Traced(m, TranslateFunctionBody(env, m, m.FunctionBody())));
}

Ptree* Trace::Traced(Member& m, Ptree* body)
{
    std::string arguments;
    for (Ptree* p = m.Arguments(); p != 0; p = p->Cdr()) {
        Ptree* name = p->Car();
        if (name->IsLeaf() && !PtreeUtil::Eq(name, ',') && !PtreeUtil::Eq(name, "..."))
            arguments += std::string("kesx_trace_.Argument(\"") + name->ToString() + "\", " + name->ToString() + "); ";
    }
    return Ptree::Make("{ kestrum_trace::Scope kesx_trace_(%s, \"%s\"); %skesx_trace_.Enter(); %p }",
                       Stream().c_str(), FunctionName(m).c_str(), arguments.c_str(), body);
}

std::string Trace::FunctionName(Member& m)
{
    std::string name = std::string(Name()->ToString()) + (m.IsDestructor() ? "::~" : "::");
    for (const char* c = StripClassQualifier(m.Name())->ToString(); *c != '\0'; ++c)
        if (*c != ' ')
            name += *c;
    return name;
}
