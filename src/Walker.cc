// Walker: construction, scopes, entry points, messages, default metaclasses
// and the retired helpers.
#include "Walker.h"

#include <sstream>
#include <string>

#include "Environment.h"
#include "GenericMsg.h"
#include "PtreeTypeUtil.h"
#include "parser/MopMsg.h"
#include "parser/ErrorLog.h"
#include "parser/Parser.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"
#include "parser/SourceLocation.h"
#include "parser/TheErrorLog.h"
#include "parser/deprecated.h"

namespace Kestrum {

// Set by the first walker built with a parser. It serves walkers built from an environment alone
// and the static message functions.
Parser* Walker::default_parser = 0;
char* Walker::default_metaclass = 0;
char* Walker::default_template_metaclass = 0;

Walker::Walker(Parser* p)
    : env(new Environment(this)), parser(p), declared_decltype_(0), declared_type_spec_(0)
{
    // Only the first parser is kept; later walkers do not replace it.
    if (default_parser == 0)
        default_parser = p;
}

// Opens a new scope inside e, where the constructor above starts one with no outer scope.
Walker::Walker(Parser* p, Environment* e)
    : env(new Environment(e, this)), parser(p), declared_decltype_(0), declared_type_spec_(0)
{
    if (default_parser == 0)
        default_parser = p;
}

Walker::Walker(Environment* e)
    : env(0), parser(default_parser), declared_decltype_(0), declared_type_spec_(0)
{
    // A walker with a parser must have been built before this one. Otherwise the error is
    // reported, and if that returns, the walker goes on with a null parser, which ShowMessage
    // allows for.
    if (parser == 0)
        ReportNoDefaultParser("Walker::Walker()");
    env = new Environment(e, this);
}

// Shares the current scope of w instead of opening one, so what either walker records there is
// seen by both. Scopes entered later move only the env of the walker that enters them.
Walker::Walker(Walker* w)
    : env(w->env), parser(w->parser), declared_decltype_(0), declared_type_spec_(0)
{
}

// Leaves env alone, since another walker may share it.
Walker::~Walker()
{
}

bool Walker::IsClassWalker()
{
    return false;
}

void Walker::InsertBeforeStatement(Ptree*) {}
void Walker::AppendAfterStatement(Ptree*) {}
void Walker::InsertBeforeToplevel(Ptree*) {}
void Walker::AppendAfterToplevel(Ptree*) {}

bool Walker::InsertDeclaration(Ptree*, Class*, Ptree*, void*)
{
    return false;
}

void* Walker::LookupClientData(Class*, Ptree*)
{
    return 0;
}

Ptree* Walker::ConstructClass(Class*)
{
    return 0;
}

Ptree* Walker::ConstructMember(void*)
{
    return 0;
}

Parser* Walker::GetParser()
{
    return parser;
}

Ptree* Walker::Translate(Ptree* p)
{
    if (p == 0)
        return 0;
    return p->Translate(this);
}

void Walker::Typeof(Ptree* p, TypeInfo& t)
{
    // For a null tree t is left untouched.
    if (p != 0)
        p->Typeof(this, t);
}

void Walker::NewScope()
{
    env = new Environment(env);
}

// A given environment becomes current as it is and is not linked to the scope being left.
// ExitScope then goes to the outer environment of e, which need not be the one that was current
// before; ChangeScope is the way to come back to that.
void Walker::NewScope(Environment* e)
{
    if (e == 0)
        NewScope();
    else
        env = e;
}

Environment* Walker::ExitScope()
{
    // The scope left is returned so that the caller can still use it. Each call must match a scope
    // that was entered.
    Environment* left = env;
    env = env->GetOuterEnvironment();
    return left;
}

Walker::NameScope Walker::ChangeScope(Environment* e)
{
    NameScope saved;
    saved.env = env;
    // The walker of e must be read before it is replaced in the next step, or RestoreScope could
    // not give it back.
    saved.walker = e->GetWalker();
    e->SetWalker(this);
    env = e;
    return saved;
}

void Walker::RestoreScope(Walker::NameScope& s)
{
    // env must again be the environment that ChangeScope entered, so scopes opened since then have
    // to be left first, and nested changes undone in reverse order. The walker is given back
    // before env moves on; the other way round it would be set on the wrong environment.
    env->SetWalker(s.walker);
    env = s.env;
}

void Walker::ErrorMessage(const char* msg, Ptree* name, Ptree* where)
{
    ShowMessage(Msg::Error, parser, msg, name, where);
}

void Walker::WarningMessage(const char* msg, Ptree* name, Ptree* where)
{
    ShowMessage(Msg::Warning, parser, msg, name, where);
}

void Walker::InaccurateErrorMessage(const char* msg, Ptree* name, Ptree* where)
{
    // Being static, this has no walker to take a parser from. If the report returns, the message
    // still goes out, without a location.
    if (default_parser == 0)
        ReportNoDefaultParser("Walker::InaccurateErrorMessage()");
    ShowMessage(Msg::Error, default_parser, msg, name, where);
}

void Walker::InaccurateWarningMessage(const char* msg, Ptree* name, Ptree* where)
{
    if (default_parser == 0)
        ReportNoDefaultParser("Walker::InaccurateWarningMessage()");
    ShowMessage(Msg::Warning, default_parser, msg, name, where);
}

// The text is msg followed by the source text of name; the location is that
// of where. A message without a node (or a walker without parser) is still
// reported, only without a location, rather than crashing the translator.
void Walker::ShowMessage(Msg::Severity severity, Parser* p, const char* msg, Ptree* name,
                         Ptree* where)
{
    std::ostringstream text;
    if (msg != 0)
        text << msg;
    // The name is written straight after msg, so msg must bring its own trailing space or quote.
    if (name != 0)
        name->Write(text);
    SourceLocation location;
    // Both a parser and a node are needed; otherwise location keeps its default state.
    if (p != 0 && where != 0)
        location = p->GetLocation(where);
    TheErrorLog().Report(GenericMsg(severity, location, text.str()));
}

void Walker::ReportNoDefaultParser(const char* where)
{
    // Reported as fatal, yet the callers here go on if Report returns, so they must cope with a
    // null parser.
    TheErrorLog().Report(MopMsg(Msg::Fatal, where, "no default parser"));
}

void Walker::ChangeDefaultMetaclass(char* name)
{
    // Keeps the pointer and not a copy, so the string must live as long as it may be used as the
    // default.
    default_metaclass = name;
}

void Walker::ChangeDefaultTemplateMetaclass(char* name)
{
    default_template_metaclass = name;
}

bool Walker::GetArgDeclList(PtreeDeclarator* decl, Ptree*& args)
{
    Deprecated("Walker::GetArgDeclList(PtreeDeclarator* decl, Ptree*& args)",
               "PtreeUtil::GetArgDeclList(decl, args)");
    // The result and args come straight from the utility function, so a change there also reaches
    // old metaclasses.
    return PtreeUtil::GetArgDeclList(decl, args);
}

Ptree* Walker::FillArgumentName(Ptree* arg, Ptree* d, int arg_name)
{
    Deprecated("Walker::FillArgumentName(Ptree* arg, Ptree* d, int arg_name)",
               "PtreeUtil::FillArgumentName(arg,d,arg_name)");
    return PtreeTypeUtil::FillArgumentName(arg, d, arg_name);
}

Ptree* Walker::GetClassOrEnumSpec(Ptree* typespec)
{
    Deprecated("Ptree* Walker::GetClassOrEnumSpec(Ptree* typespec)",
               "PtreeUtil::GetClassOrEnumSpec(typespec)");
    return PtreeTypeUtil::GetClassOrEnumSpec(typespec);
}

Ptree* Walker::GetClassTemplateSpec(Ptree* body)
{
    Deprecated("Walker::GetClassTemplateSpec(Ptree* body)",
               "PtreeUtil::GetClassTemplateSpec(body)");
    return PtreeTypeUtil::GetClassTemplateSpec(body);
}

Ptree* Walker::StripCvFromIntegralType(Ptree* integral)
{
    Deprecated("Walker::StripCvFromIntegralType(Ptree* integral)",
               "PtreeTypeUtil::StripCvFromIntegralType(integral)");
    return PtreeTypeUtil::StripCvFromIntegralType(integral);
}

}
