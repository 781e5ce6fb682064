// Rules for classes, enumerations, templates, namespaces, linkage
// specifications, using and the metaclass declarations.
#include "parser/Parser.h"

#include <cstring>

#include "parser/Arena.h"
#include "parser/Encoding.h"
#include "parser/Lex.h"
#include "parser/ListBuilder.h"
#include "parser/MetaclassLoader.h"
#include "parser/ParserMemo.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "parser/Token.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

namespace {

// The class specifier node; a user modifier in front becomes a node of its
// own whose tail is the specifier, and the outer node holds the name.
Ptree* MakeClassSpec(Ptree* userkey, Ptree* keyword, Ptree* rest, Ptree* comments,
                     char* encoded_name)
{
    if (userkey == 0)
        return new PtreeClassSpec(keyword, rest, comments, encoded_name);
    return new PtreeClassSpec(userkey, new PtreeClassSpec(keyword, rest, comments),
                              comments, encoded_name);
}

}

// class-spec: [user-keyword] class-key [name] [: bases] [body]; a
// PtreeClassSpec [key name bases body] (fewer elements without a body),
// behind [userkey [key name bases body]] when a user keyword leads.
bool Parser::rClassSpec(Ptree*& spec, Encoding& encode)
{
    Nesting nesting(this);
    Ptree* userkey = 0;
    if (lex->LookAhead(0) == UserKeyword && !rUserdefKeyword(userkey))
        return false;

    Token tk;
    int t = lex->GetToken(tk);
    if (t != CLASS && t != STRUCT && t != UNION)
        return false;
    Ptree* keyword = new LeafReserved(tk);
    Ptree* comments = lex->GetComments();

    // The elements after the class key: [nil nil] for an anonymous class,
    // [nil bases] for one with bases, else the name and the base list (nil
    // when there is none).
    Ptree* rest;
    if (lex->LookAhead(0) == '{') {
        encode.NoName();
        rest = List(List(0, 0));
    }
    else if (lex->LookAhead(0) == ':') {
        Ptree* bases;
        if (!rBaseSpecifiers(bases))
            return false;
        encode.NoName();
        rest = List(List(0, bases));
    }
    else {
        Ptree* name;
        if (!rName(name, encode))
            return false;
        // class A final : B { ... }: the word final stays in the source text
        // only, as attributes do.
        lex->LookAhead(0, tk);
        if (IsIdentifierText(tk, "final") && (lex->LookAhead(1) == ':' || lex->LookAhead(1) == '{'))
            lex->GetToken(tk);
        t = lex->LookAhead(0);
        // typename T::type never defines a class: a brace after it starts
        // something else (a function body after a trailing return type).
        bool typename_key = Eq(keyword, "typename");
        if ((t != ':' && t != '{') || typename_key) {
            // class A; or an elaborated type such as class A x;
            spec = MakeClassSpec(userkey, keyword, List(name), comments, encode.Get());
            return true;
        }
        Ptree* bases = 0;
        if (t == ':' && !rBaseSpecifiers(bases))
            return false;
        rest = List(name, bases);
    }

    char* encoded_name = encode.Get();
    Ptree* body;
    if (!rClassBody(body))
        return false;
    spec = MakeClassSpec(userkey, keyword, Snoc(rest, body), comments, encoded_name);
    return true;
}

bool Parser::rBaseSpecifiers(Ptree*& bases)
{
    Ptree* colon;
    if (!Expect(':', colon))
        return false;
    ListBuilder list(List(colon));
    for (;;) {
        Ptree* base = 0;
        Token tk;
        if (lex->LookAhead(0) == VIRTUAL) {
            lex->GetToken(tk);
            base = Snoc(base, new LeafVIRTUAL(tk));
        }
        int t = lex->LookAhead(0);
        if (t == PUBLIC || t == PROTECTED || t == PRIVATE) {
            lex->GetToken(tk);
            base = Snoc(base, KeywordLeaf(t, tk.ptr, tk.len, "rBaseSpecifiers()"));
        }
        if (lex->LookAhead(0) == VIRTUAL) {
            lex->GetToken(tk);
            base = Snoc(base, new LeafVIRTUAL(tk));
        }

        Encoding encode;
        Ptree* name;
        if (!rName(name, encode))
            return false;
        Ptree* base_name = WrapName(name, encode);
        if (!optPackExpansion(base_name))   // : Bases...
            return false;
        list.Append(Snoc(base, base_name));
        bases = list.Get();

        if (lex->LookAhead(0) != ',')
            return true;
        Ptree* comma;
        Expect(',', comma);
        list.Append(comma);
    }
}

// After a failing member of a braced construct: report, skip to the next
// closing brace and stand in [{ nil }] for the whole construct.
bool Parser::RecoverBrace(Ptree*& braced, Ptree* open)
{
    // No closing brace is left: the top level reports the end of the
    // input inside the braces, once for all the braces still open.
    if (!isClosingBraceAhead())
        return false;
    SyntaxError();
    if (!SkipTo('}'))
        return false;
    Ptree* close;
    Expect('}', close);
    braced = List(open, 0, close);
    return true;
}

// True if a `}' follows somewhere ahead. Once the end of the input has been
// found to come first, that is remembered for every later position, so
// that braces left open at the end cost one scan, not one for each.
bool Parser::isClosingBraceAhead()
{
    Token tk;
    lex->LookAhead(0, tk);
    const char* start = tk.ptr;
    if (memo_->noClosingBraceFrom != 0 && start >= memo_->noClosingBraceFrom)
        return false;
    for (int i = 0;; ++i) {
        int t = lex->LookAhead(i);
        if (t == '}')
            return true;
        if (t == '\0') {
            memo_->noClosingBraceFrom = start;
            return false;
        }
    }
}

// `{' members `}' with each member read by `rule'; the comments collected
// while reading a member are discarded after it. A failing member is
// recovered from (RecoverBrace).
bool Parser::rBraced(Ptree*& body, ElementRule rule, BraceKind kind)
{
    Ptree *open, *close;
    if (!Expect('{', open))
        return false;
    ListBuilder members;
    while (lex->LookAhead(0) != '}') {
        Ptree* member;
        if (!(this->*rule)(member))
            return RecoverBrace(body, open);
        lex->GetComments();
        members.Append(member);
    }
    Expect('}', close);
    if (kind == kClassBody)
        body = new PtreeClassBody(open, members.Get(), close);
    else if (kind == kBlock)
        body = new PtreeBlock(open, members.Get(), close);
    else
        body = new PtreeBrace(open, members.Get(), close);
    return true;
}

bool Parser::rClassBody(Ptree*& body)
{
    return rBraced(body, &Parser::rClassMember, kClassBody);
}

bool Parser::rClassMember(Ptree*& mem)
{
    int t = lex->LookAhead(0);
    switch (t) {
    case ';':
        return rNullDeclaration(mem);
    case PUBLIC: case PROTECTED: case PRIVATE: {
        Token tk;
        lex->GetToken(tk);
        Ptree* access = KeywordLeaf(t, tk.ptr, tk.len, "rClassMember()");
        Ptree* colon;
        if (!Expect(':', colon))
            return false;
        mem = new PtreeAccessSpec(access, List(colon));
        return true;
    }
    case TYPEDEF:
        return rTypedef(mem);
    case TEMPLATE:
        return rTemplateDecl(mem);
    case METACLASS:
        return rMetaclassDecl(mem);
    case UserKeyword4:
        return rUserAccessSpec(mem);
    case USING:
        return rUsing(mem);
    case STATIC_ASSERT:
        return rStaticAssert(mem);
    default: {
        char* pos = lex->Save();
        Ptree* comments = lex->GetComments2();
        if (rDeclaration(mem)) {
            SetDeclaratorComments(mem, comments);
            return true;
        }
        lex->Restore(pos);
        return rAccessDecl(mem);
    }
    }
}

bool Parser::rAccessDecl(Ptree*& mem)
{
    Encoding encode;
    Ptree *name, *semicolon;
    if (!rName(name, encode) || !Expect(';', semicolon))
        return false;
    if (name->IsLeaf())
        name = List(name);
    mem = new PtreeAccessDecl(new PtreeName(name, encode.Get()), List(semicolon));
    return true;
}

// user-access-spec: keyword [( args )] : ; a PtreeUserAccessSpec
// [keyword [( args )] :].
bool Parser::rUserAccessSpec(Ptree*& mem)
{
    Token tk;
    if (lex->GetToken(tk) != UserKeyword4)
        return false;
    Ptree* keyword = new Leaf(tk);
    Ptree *colon, *args;
    int t = lex->LookAhead(0);
    if (t == ':') {
        Expect(':', colon);
        mem = new PtreeUserAccessSpec(keyword, List(colon));
        return true;
    }
    if (t != '(' || !rBracketedCall(args, '(', ')', true) || !Expect(':', colon))
        return false;
    mem = new PtreeUserAccessSpec(keyword, Snoc(args, colon));
    return true;
}

// user-keyword: keyword [( args )]; a PtreeUserdefKeyword [keyword ( args )].
bool Parser::rUserdefKeyword(Ptree*& ukey)
{
    Token tk;
    int t = lex->GetToken(tk);
    if (t != UserKeyword && t != UserKeyword5)
        return false;
    Ptree* args = 0;
    if (lex->LookAhead(0) == '(' && !rBracketedCall(args, '(', ')', true))
        return false;
    ukey = new PtreeUserdefKeyword(new Leaf(tk), args);
    return true;
}

bool Parser::rEnumSpec(Ptree*& spec, Encoding& encode)
{
    Token tk;
    if (lex->GetToken(tk) != ENUM)
        return false;
    // A scoped enumeration keeps enum class (or enum struct) in one leaf, so
    // that its tree has the shape of any other enumeration.
    int t = lex->LookAhead(0);
    if (t == CLASS || t == STRUCT) {
        Token key;
        lex->GetToken(key);
        tk.len = int(key.ptr + key.len - tk.ptr);
    }
    PtreeEnumSpec* enum_spec = new PtreeEnumSpec(new Leaf(tk));
    spec = enum_spec;
    if (lex->LookAhead(0) == Identifier) {
        lex->GetToken(tk);
        Ptree* name = new Leaf(tk);
        encode.SimpleName(name);
        enum_spec->encoded_name = encode.Get();
        spec = Snoc(spec, name);
        if (!optEnumBase(spec))
            return false;
        if (lex->LookAhead(0) != '{')
            return true;
    }
    else {
        encode.NoName();
        enum_spec->encoded_name = encode.Get();
        spec = Snoc(spec, 0);
        if (!optEnumBase(spec))
            return false;
    }

    Ptree *open, *body = 0, *close;
    if (!Expect('{', open))
        return false;
    if (lex->LookAhead(0) != '}' && !rEnumBody(body))
        return false;
    if (!Expect('}', close))
        return false;
    spec = Snoc(spec, new PtreeBrace(open, body, close));
    return true;
}

// The underlying type of an enumeration, `:' type, appended to the
// specifier as one element [: type] after the name.
bool Parser::optEnumBase(Ptree*& spec)
{
    if (lex->LookAhead(0) != ':')
        return true;
    Ptree *colon, *type;
    Expect(':', colon);
    if (!rTypeName(type))
        return false;
    spec = Snoc(spec, List(colon, type));
    return true;
}

bool Parser::rEnumBody(Ptree*& body)
{
    body = 0;
    ListBuilder list;
    for (;;) {
        if (lex->LookAhead(0) == '}')
            return true;
        Ptree* name;
        if (!Expect(Identifier, name))
            return false;
        if (lex->LookAhead(0) == '=') {
            Ptree *eq, *exp;
            Expect('=', eq);
            if (!rExpression(exp)) {
                SyntaxError();
                SkipTo('}');
                body = 0;
                return true;
            }
            name = List(name, eq, exp);
        }
        list.Append(name);
        body = list.Get();
        if (lex->LookAhead(0) != ',')
            return true;
        Ptree* comma;
        Expect(',', comma);
        list.Append(comma);
        body = list.Get();
    }
}

bool Parser::rTemplateDecl2(Ptree*& decl, TemplateDeclKind& kind)
{
    Nesting nesting(this);
    Token tk;
    if (lex->GetToken(tk) != TEMPLATE)
        return false;
    if (lex->LookAhead(0) != '<') {
        decl = 0;
        kind = tdk_instantiation;
        return true;
    }
    Ptree *open, *args, *close;
    Expect('<', open);
    if (!rTempArgList(args) || !Expect('>', close))
        return false;
    decl = new PtreeTemplateDecl(new LeafReserved(tk), List(open, args, close));

    // Further headers (members of class templates defined outside their
    // class) are read and dropped.
    while (lex->LookAhead(0) == TEMPLATE) {
        lex->GetToken(tk);
        if (lex->LookAhead(0) != '<')
            break;
        Ptree *open2, *close2;
        Expect('<', open2);
        if (!rTempArgList(args) || !Expect('>', close2))
            return false;
    }
    kind = args == 0 ? tdk_specialization : tdk_decl;
    return true;
}

// template-decl: a PtreeTemplateDecl [template < params > declaration]; a
// requires-clause after the parameters goes first in the declaration's
// head (before `using' in an alias template: [[clause using] name = type
// ;]), a concept definition is the declaration; for
// an explicit instantiation of a class a PtreeTemplateInstantiation
// [class-spec], of a function, member or variable a PtreeExternTemplate
// [template declaration], which the walkers leave alone as they do an
// explicit instantiation declaration.
bool Parser::rTemplateDecl(Ptree*& decl)
{
    TemplateDeclKind kind = tdk_unknown;
    Ptree* body;
    Token keyword;
    lex->LookAhead(0, keyword);
    Ptree* clause;
    if (!rTemplateDecl2(decl, kind) || !optRequiresClause(clause))
        return false;
    // An alias template: template<class T> using P = T*;
    if (lex->LookAhead(0) == USING ? !rUsing(body)
        : isCxx20Keyword("concept") ? !rConceptDef(body) : !rDeclaration(body))
        return false;
    // The declaration read may be one that the parser remembered: a new
    // node holds the clause.
    if (clause != 0 && body->IsA(ntDeclaration))
        body = new PtreeDeclaration(Cons(clause, First(body)), Rest(body));
    else if (clause != 0 && body->IsA(ntAliasDecl))
        body = new PtreeAliasDecl(List(clause, First(body)), Rest(body));
    else if (clause != 0)
        return false;
    switch (kind) {
    case tdk_decl:
    case tdk_specialization:
        decl = Snoc(decl, body);
        return true;
    case tdk_instantiation:
        // A class: [nil class-spec ;].
        if (Length(body) == 3 && First(body) == 0 && Eq(Third(body), ';')
            && Second(body)->IsA(ntClassSpec))
            decl = new PtreeTemplateInstantiation(Second(body));
        else
            decl = new PtreeExternTemplate(new LeafReserved(keyword), List(body));
        return true;
    default:
        InternalError("rTemplateDecl()");
        return false;
    }
}

bool Parser::rTempArgList(Ptree*& args)
{
    args = 0;
    return lex->LookAhead(0) == '>' || rCommaList(args, &Parser::rTempArgDeclaration);
}

// `= type' after a type parameter, spliced onto the parameter.
bool Parser::optTypeParameterDefault(Ptree*& decl)
{
    if (lex->LookAhead(0) != '=')
        return true;
    Ptree *eq, *default_type;
    Expect('=', eq);
    if (!rTypeName(default_type))
        return false;
    decl = Nconc(decl, List(eq, default_type));
    return true;
}

bool Parser::rTempArgDeclaration(Ptree*& decl)
{
    Token tk1, tk2;
    int t0 = lex->LookAhead(0);
    if (t0 == CLASS && isTypenameValueParameter())
        t0 = 0;   // typename A<T>::type N = 0: a value parameter
    if (t0 == CLASS) {
        lex->GetToken(tk1);
        if (lex->LookAhead(0) == OpEllipsis) {   // typename... Ts
            Ptree* dots;
            Expect(OpEllipsis, dots);
            decl = List(new Leaf(tk1), dots);
            if (lex->LookAhead(0) == Identifier) {
                lex->GetToken(tk2);
                decl = Snoc(decl, new Leaf(tk2));
            }
            return true;
        }
        if (lex->LookAhead(0) == Identifier) {
            lex->GetToken(tk2);
            decl = List(new Leaf(tk1), new Leaf(tk2));
        }
        else if (lex->LookAhead(0) == '=')
            decl = List(new Leaf(tk1), 0);   // typename = T: unnamed, with a default
        else {
            decl = List(new Leaf(tk1));
            return true;
        }
        return optTypeParameterDefault(decl);
    }
    if (t0 == TEMPLATE) {
        TemplateDeclKind kind;
        if (!rTemplateDecl2(decl, kind))
            return false;
        if (lex->GetToken(tk1) != CLASS)
            return false;
        if (lex->LookAhead(0) == OpEllipsis) {   // template<class> class... Ts
            Ptree* dots;
            Expect(OpEllipsis, dots);
            decl = Snoc(decl, dots);
        }
        if (lex->LookAhead(0) != Identifier) {   // unnamed
            decl = Snoc(decl, new LeafReserved(tk1));
            return optTypeParameterDefault(decl);
        }
        lex->GetToken(tk2);
        Ptree* cspec = new PtreeClassSpec(new LeafReserved(tk1), List(new Leaf(tk2)), 0);
        decl = Snoc(decl, cspec);
        return optTypeParameterDefault(decl);
    }

    Encoding type_encode;
    return rTypedParameter(decl, type_encode, true);
}

// typename followed by a qualified or template name starts a value
// parameter whose type is that name.
bool Parser::isTypenameValueParameter()
{
    Token tk;
    lex->LookAhead(0, tk);
    if (tk.len != 8 || std::strncmp(tk.ptr, "typename", 8) != 0)
        return false;
    int t = lex->LookAhead(1);
    if (t == OpScope)
        return true;
    int t2 = lex->LookAhead(2);
    return t == Identifier && (t2 == OpScope || t2 == '<');
}

bool Parser::rExternTemplateDecl(Ptree*& decl)
{
    Token tk1, tk2;
    Ptree* body;
    if (lex->GetToken(tk1) != EXTERN || lex->GetToken(tk2) != TEMPLATE)
        return false;
    if (!rDeclaration(body))
        return false;
    decl = new PtreeExternTemplate(new Leaf(tk1), List(new Leaf(tk2), body));
    return true;
}

bool Parser::rLinkageSpec(Ptree*& spec)
{
    Token tk1, tk2;
    if (lex->GetToken(tk1) != EXTERN || lex->GetToken(tk2) != StrConst)
        return false;
    Ptree* body;
    if (lex->LookAhead(0) == '{') {
        if (!rLinkageBody(body))
            return false;
    }
    else if (!rDefinition(body))
        return false;
    spec = new PtreeLinkageSpec(new LeafEXTERN(tk1), List(new Leaf(tk2), body));
    return true;
}

bool Parser::rLinkageBody(Ptree*& body)
{
    return rBraced(body, &Parser::rDefinition, kBrace);
}

bool Parser::rNamespaceSpec(Ptree*& spec)
{
    Token tk;
    int t = lex->GetToken(tk);
    char* start = tk.ptr;
    if (t == INLINE && lex->GetToken(tk) != NAMESPACE)
        return false;
    if (t != INLINE && t != NAMESPACE)
        return false;
    // An inline namespace keeps its two keywords in one leaf, so that the
    // tree has the shape of any other namespace and prints back as written.
    Ptree* keyword = new LeafNAMESPACE(start, int(tk.ptr + tk.len - start));

    Ptree* name = 0;
    if (lex->LookAhead(0) != '{' && !Expect(Identifier, name))
        return false;
    // namespace a::b::c { ... }: the qualified name is one leaf.
    while (name != 0 && lex->LookAhead(0) == OpScope && lex->LookAhead(1) == Identifier) {
        Token last;
        lex->GetToken(tk);
        lex->GetToken(last);
        name = new Leaf(name->GetPosition(), int(last.ptr + last.len - name->GetPosition()));
    }

    Ptree* body;
    if (lex->LookAhead(0) == '{') {
        if (!rLinkageBody(body))
            return false;
    }
    else if (!rDefinition(body))
        return false;
    spec = new PtreeNamespaceSpec(keyword, List(name, body));
    return true;
}

bool Parser::rNamespaceAlias(Ptree*& exp)
{
    Token tk;
    if (lex->GetToken(tk) != NAMESPACE)
        return false;
    Ptree* keyword = new LeafNAMESPACE(tk);
    Ptree *alias, *eq, *semicolon;
    if (!Expect(Identifier, alias) || !Expect('=', eq))
        return false;

    Ptree* name = 0;
    bool global = lex->LookAhead(0) == OpScope;
    if (global) {
        lex->GetToken(tk);
        name = List(new Leaf(tk));
    }
    for (;;) {
        Ptree* part;
        if (!Expect(Identifier, part))
            return false;
        name = Snoc(name, part);
        if (lex->LookAhead(0) != OpScope)
            break;
        lex->GetToken(tk);
        name = Snoc(name, new Leaf(tk));
    }
    if (!global && Length(name) == 1)
        name = First(name);

    if (!Expect(';', semicolon))
        return false;
    exp = new PtreeNamespaceAlias(keyword, List(alias, eq, name, semicolon));
    return true;
}

bool Parser::rUsing(Ptree*& decl)
{
    Token tk;
    if (lex->GetToken(tk) != USING)
        return false;
    Ptree* keyword = new LeafUSING(tk);
    if (lex->LookAhead(0) == Identifier && lex->LookAhead(1) == '=')
        return rAliasDeclaration(decl, keyword);
    if (lex->LookAhead(0) == ENUM)
        return rUsingEnum(decl, keyword);
    Ptree* ns = 0;
    if (lex->LookAhead(0) == NAMESPACE) {
        lex->GetToken(tk);
        ns = new LeafNAMESPACE(tk);
    }
    Token tk2;
    if (ns == 0 && lex->LookAhead(0, tk2) == CLASS && tk2.len == 8 && tk2.ptr[0] == 't')
        lex->GetToken(tk2);   // using typename Base::type; the keyword stays in the text
    Encoding encode;
    Ptree *name, *semicolon;
    if (!rName(name, encode) || !optPackExpansion(name) || !Expect(';', semicolon))
        return false;
    decl = new PtreeUsing(keyword, ns, name, encode.Get(), semicolon);
    return true;
}

// using enum name ; as PtreeAsWritten(ntUsingEnum)[using enum name ;],
// after the keyword: it names no new type or variable, and walkers leave it.
bool Parser::rUsingEnum(Ptree*& decl, Ptree* keyword)
{
    Ptree *enum_keyword, *name, *semicolon;
    Encoding encode;
    if (!Expect(ENUM, enum_keyword) || !rName(name, encode) || !Expect(';', semicolon))
        return false;
    decl = new PtreeAsWritten(ntUsingEnum, keyword, List(enum_keyword, name, semicolon));
    return true;
}

// using name = type-name ; as PtreeAliasDecl[using name = type ;], after
// the keyword.
bool Parser::rAliasDeclaration(Ptree*& decl, Ptree* keyword)
{
    Ptree *name, *eq, *type, *semicolon;
    Encoding encode;
    if (!Expect(Identifier, name) || !Expect('=', eq) || !rTypeName(type, encode)
        || !Expect(';', semicolon))
        return false;
    decl = new PtreeAliasDecl(keyword, List(name, eq, type, semicolon));
    return true;
}

// static_assert ( expr [, message] ) ; as PtreeStaticAssert[static_assert (
// [expr , message] ) ;].
bool Parser::rStaticAssert(Ptree*& decl)
{
    Token tk;
    if (lex->GetToken(tk) != STATIC_ASSERT)
        return false;
    Ptree *open, *args = 0, *close, *semicolon;
    if (!Expect('(', open) || !rCommaList(args, &Parser::rExpression)
        || !Expect(')', close) || !Expect(';', semicolon))
        return false;
    decl = new PtreeStaticAssert(new LeafReserved(tk), List(open, args, close, semicolon));
    return true;
}

// metaclass-decl: metaclass M C [( args )] ; or metaclass C : M [( args )] ;
// a PtreeMetaclassDecl [metaclass M C [( args )] ;] (args at element 4);
// metaclass M ; gives [metaclass M nil ;].
bool Parser::rMetaclassDecl(Ptree*& decl)
{
    Token tk;
    if (lex->GetToken(tk) != METACLASS)
        return false;
    Ptree* keyword = new LeafReserved(tk);
    Ptree *first, *metaclass_name, *class_name;
    if (!Expect(Identifier, first))
        return false;

    switch (lex->GetToken(tk)) {
    case Identifier:    // metaclass M C
        metaclass_name = first;
        class_name = new Leaf(tk);
        break;
    case ':':           // metaclass C : M
        class_name = first;
        if (!Expect(Identifier, metaclass_name))
            return false;
        break;
    case ';':           // metaclass M;
        decl = new PtreeMetaclassDecl(keyword, List(first, 0, new Leaf(tk)));
        LoadMetaclass(first);
        return true;
    default:
        return false;
    }

    decl = new PtreeMetaclassDecl(keyword, List(metaclass_name, class_name));
    if (lex->LookAhead(0) == '(') {
        Ptree *open, *args, *close;
        Expect('(', open);
        if (!rMetaArguments(args) || !Expect(')', close))
            return false;
        decl = Nconc(decl, List(open, args, close));
    }
    Ptree* semicolon;
    if (!Expect(';', semicolon))
        return false;
    decl = Snoc(decl, semicolon);
    LoadMetaclass(metaclass_name);
    return true;
}

// Loading runs inside whatever trial reading is pending, and a metaclass
// keeps what it makes when it is loaded (trees in its statics, keywords):
// all of it is lasting.
void Parser::LoadMetaclass(Ptree* name)
{
    Arena::LastingScope lasting;
    metaclassLoader_->LoadMetaclass(name->ToString());
}

bool Parser::rMetaArguments(Ptree*& args)
{
    args = 0;
    ListBuilder list;
    int depth = 1;
    for (;;) {
        int t = lex->LookAhead(0);
        if (t == '\0')
            return false;
        if (t == '(')
            ++depth;
        else if (t == ')' && --depth == 0)
            return true;
        Token tk;
        lex->GetToken(tk);
        list.Append(new Leaf(tk));
        args = list.Get();
    }
}

}
