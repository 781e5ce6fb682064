// Declarators with their encodings, parameter lists, qualified and operator
// names, template arguments, type names and initializers.
#include "parser/Parser.h"

#include <vector>

#include "parser/Arena.h"
#include "parser/Backtrack.h"
#include "parser/Encoding.h"
#include "parser/Lex.h"
#include "parser/ListBuilder.h"
#include "parser/ParserMemo.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "parser/Token.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

bool Parser::rDeclarators(Ptree*& decls, Encoding& type_encode, bool should_be_declarator,
                          bool is_statement)
{
    decls = 0;
    ListBuilder list;
    for (;;) {
        // Every declarator starts from the same base type.
        Encoding encode;
        encode.Reset(type_encode);
        Ptree* d;
        if (!rDeclaratorWithInit(d, encode, should_be_declarator, is_statement))
            return false;
        list.Append(d);
        if (lex->LookAhead(0) != ',') {
            decls = list.Get();
            return true;
        }
        Ptree* comma;
        Expect(',', comma);
        list.Append(comma);
    }
}

bool Parser::rDeclaratorWithInit(Ptree*& dw, Encoding& type_encode,
                                 bool should_be_declarator, bool is_statement)
{
    Ptree *op, *exp;
    if (lex->LookAhead(0) == ':') {   // an unnamed bit-field
        Expect(':', op);
        if (!rExpression(exp))
            return false;
        dw = List(op, exp);
        return true;
    }

    Encoding name_encode;
    if (!rDeclarator(dw, kDeclarator, false, type_encode, name_encode, should_be_declarator,
                     is_statement))
        return false;
    if (!optAsmLabel(dw))
        return false;
    int t = lex->LookAhead(0);
    if (t == '=') {
        Expect('=', op);
        if (!optDefaultOrDelete(exp) || (exp == 0 && !rInitializeExpr(exp)))
            return false;
        dw = Nconc(dw, List(op, exp));
    }
    else if (t == '{' && !IsFunctionDeclarator(dw)) {   // T x{1, 2};
        if (!rInitializeExpr(exp))
            return false;
        dw = Snoc(dw, exp);
    }
    else if (t == ':') {   // bit-field width
        Expect(':', op);
        if (!rExpression(exp))
            return false;
        dw = Nconc(dw, List(op, exp));
    }
    return true;
}

// `default' or `delete' ending a declaration after `=' (X() = default;) as
// its keyword leaf; null, consuming nothing, before anything else (such as
// the expression delete p).
bool Parser::optDefaultOrDelete(Ptree*& keyword)
{
    keyword = 0;
    int t = lex->LookAhead(0);
    if ((t != DEFAULT && t != DELETE) || lex->LookAhead(1) != ';')
        return true;
    Token tk;
    lex->GetToken(tk);
    keyword = new LeafReserved(tk);
    return true;
}

// A declarator of a function, whose `{' starts its body rather than a
// brace initializer: its encoded type starts with the parameters. A type too
// long to encode is unknown; then a parameter list among the declarator's
// elements (name ( args ) ...) marks a function.
bool Parser::IsFunctionDeclarator(Ptree* decl)
{
    char* type = decl->GetEncodedType();
    if (type == 0) {
        for (Ptree* p = decl; p != 0 && !p->IsLeaf(); p = p->Cdr())
            if (Eq(p->Car(), '('))
                return true;
        return false;
    }
    while (*type == 'C' || *type == 'V' || *type == 'G' || *type == 'H')
        ++type;
    return *type == 'F';
}

// GNU's assembler name after a declarator, __asm ("name"), spliced onto it.
// (The lexer drops the spellings asm and __asm__ with their operand itself.)
bool Parser::optAsmLabel(Ptree*& decl)
{
    Token tk;
    lex->LookAhead(0, tk);
    if (!IsIdentifierText(tk, "__asm") || lex->LookAhead(1) != '(')
        return true;
    lex->GetToken(tk);
    Ptree *open, *name, *close;
    Expect('(', open);
    if (!Expect(StrConst, name) || !Expect(')', close))
        return false;
    decl = Nconc(decl, List(new Leaf(tk), open, name, close));
    return true;
}

bool Parser::rDeclarator(Ptree*& decl, DeclKind kind, bool recursive, Encoding& type_encode,
                         Encoding& name_encode, bool should_be_declarator, bool is_statement)
{
    Ptree* declared_name = 0;
    return rDeclarator2(decl, kind, recursive, type_encode, name_encode, should_be_declarator,
                        is_statement, declared_name);
}

bool Parser::rDeclarator2(Ptree*& decl, DeclKind kind, bool recursive, Encoding& type_encode,
                          Encoding& name_encode, bool should_be_declarator,
                          bool is_statement, Ptree*& declared_name)
{
    Encoding recursive_encode;
    bool recursive_decl = false;
    Ptree* d;
    if (!optPtrOperator(d, type_encode))
        return false;

    int t = lex->LookAhead(0);
    // A parameter pack: Ts&&... args. An unnamed parameter before `...' is
    // read as the C ellipsis (f(int...)), as it always was.
    if (t == OpEllipsis && (kind != kArgDeclarator || lex->LookAhead(1) == Identifier)) {
        Ptree* dots;
        Expect(OpEllipsis, dots);
        d = Snoc(d, dots);
        type_encode.PackExpansion();
        t = lex->LookAhead(0);
    }
    if (t == '[' && kind == kDeclarator) {   // a structured binding: auto [a, b]
        Ptree* names;
        if (!rStructuredBinding(names))
            return false;
        d = Snoc(d, names);
        declared_name = names;
        name_encode.Clear();
        decl = NewDeclarator(d, type_encode.Get(), name_encode.Get(), declared_name);
        return true;
    }
    // An abstract declarator may start with the parameters of a function
    // type instead: void(int) in function<void(int)>.
    if (t == '(' && kind != kDeclarator) {
        if (rParenthesizedDeclarator(d, kind, recursive_encode, name_encode, declared_name))
            recursive_decl = true;
        else
            name_encode.Clear();
    }
    else if (t == '(') {
        Nesting nesting(this);
        Ptree *open, *inner, *close;
        Expect('(', open);
        if (!rDeclarator2(inner, kind, true, recursive_encode, name_encode, true, false,
                          declared_name))
            return false;
        if (!Expect(')', close))
            return false;
        // In a function body f(x); is a call, not a declaration of x.
        if (!should_be_declarator && kind == kDeclarator && d == 0) {
            t = lex->LookAhead(0);
            if (t != '[' && t != '(')
                return false;
        }
        d = Snoc(d, List(open, inner, close));
        recursive_decl = true;
    }
    else if (kind == kCastDeclarator
             || (kind == kArgDeclarator && t != Identifier && t != OpScope))
        name_encode.Clear();   // an abstract declarator
    else {
        Ptree* name;
        if (!rName(name, name_encode))
            return false;
        d = Snoc(d, name);
        declared_name = name;
    }

    if (!rArraySuffixes(d, type_encode))
        return false;
    if (lex->LookAhead(0) == '(' && !rFunctionSuffix(d, type_encode, is_statement))
        return false;

    // The inner declarator's levels apply outside the outer ones.
    if (recursive_decl && Fits(type_encode, recursive_encode.Length()))
        type_encode.Recursion(recursive_encode);

    if (recursive)
        decl = d;
    else if (d == 0)
        decl = new PtreeDeclarator(type_encode.Get(), name_encode.Get(), declared_name);
    else
        decl = NewDeclarator(d, type_encode.Get(), name_encode.Get(), declared_name);
    return true;
}

// The declarator node for the list d that rDeclarator2 built: the node takes
// d's head and tail, and d's first cell, made by this parse and reachable
// from nowhere else, is given back to the arena.
PtreeDeclarator* Parser::NewDeclarator(Ptree* d, char* type, char* name, Ptree* declared_name)
{
    PtreeDeclarator* decl = new PtreeDeclarator(d->Car(), d->Cdr(), type, name, declared_name);
    Arena::Recycle(d, sizeof(NonLeaf));
    return decl;
}

// ( declarator ) in an abstract or parameter declarator, (*p) or (&), rather
// than the parameters of a function type: [( inner )] appended to d, with
// the inner declarator's encoding and name in inner_encode, name_encode and
// declared_name. False, with the lexer and declared_name as they were, when
// the parenthesis holds no declarator up to its `)'. The parenthesis is read
// once, as a trial that is kept when it finds a declarator; like every
// parenthesised declarator it counts as a level of nesting. A parenthesis
// found not to hold one is not tried again.
bool Parser::rParenthesizedDeclarator(Ptree*& d, DeclKind kind, Encoding& inner_encode,
                                      Encoding& name_encode, Ptree*& declared_name)
{
    int reading = ParserMemo::kParenDeclarator + kind;
    if (KnownToFail(reading))
        return false;
    ReadingProbe probe(this);
    Backtrack trial(lex, memo_);
    Nesting nesting(this);
    Ptree* declared = declared_name;
    Ptree *open, *inner, *close;
    Expect('(', open);
    if (!rDeclarator2(inner, kind, true, inner_encode, name_encode, true, false, declared)
        || !Expect(')', close)) {
        trial.Abandon();
        Remember(reading, trial.Position(), 0, probe, 1);
        return false;
    }
    declared_name = declared;
    d = Snoc(d, List(open, inner, close));
    return true;
}

// [ a , b ] of a structured binding, as one list.
bool Parser::rStructuredBinding(Ptree*& names)
{
    Ptree *open, *close, *list = 0;
    if (!Expect('[', open))
        return false;
    for (;;) {
        Ptree* name;
        if (!Expect(Identifier, name))
            return false;
        list = Snoc(list, name);
        if (lex->LookAhead(0) != ',')
            break;
        Ptree* comma;
        Expect(',', comma);
        list = Snoc(list, comma);
    }
    if (!Expect(']', close))
        return false;
    names = List(open, list, close);
    return true;
}

// [ size ] ... spliced onto the declarator.
bool Parser::rArraySuffixes(Ptree*& d, Encoding& type_encode)
{
    ListBuilder list(d);
    while (lex->LookAhead(0) == '[') {
        Ptree *open, *size = 0, *close;
        Expect('[', open);
        if (lex->LookAhead(0) != ']' && !rCommaExpression(size))
            return false;
        if (!Expect(']', close))
            return false;
        type_encode.Array();
        list.Splice(List(open, size, close));
        d = list.Get();
    }
    return true;
}

// The parameter list of a function declarator, or the constructor arguments
// of an object, with what may follow them.
bool Parser::rFunctionSuffix(Ptree*& d, Encoding& type_encode, bool is_statement)
{
    Nesting nesting(this);
    Encoding args_encode;
    Ptree *open, *args, *close;
    bool is_args = true;
    Expect('(', open);
    if (lex->LookAhead(0) == ')') {
        args = 0;
        args_encode.StartFuncArgs();
        args_encode.Void();
        args_encode.EndFuncArgs();
    }
    else if (!rArgDeclListOrInit(args, is_args, args_encode, is_statement))
        return false;
    if (!Expect(')', close))
        return false;

    if (is_args) {
        d = Nconc(d, List(open, args, close));
        if (!optFunctionCv(d, args_encode))
            return false;
    }
    else
        d = Snoc(d, List(open, args, close));

    // auto f() -> T is encoded as T f().
    Encoding trailing;
    if (!optThrowAndInitializers(d, is_args ? &trailing : 0))
        return false;
    if (!trailing.IsEmpty() && type_encode.IsAuto())
        type_encode.Reset(trailing);
    if (!args_encode.IsEmpty())
        EncodeFunction(type_encode, args_encode);
    return true;
}

// The qualifiers of a member function after its parameter list, spliced
// onto d and applied to the parameters' encoding.
bool Parser::optFunctionCv(Ptree*& d, Encoding& args_encode)
{
    Ptree* cv;
    if (!optCvQualify(cv))
        return false;
    if (cv != 0)
        d = Nconc(d, cv);
    // A ref-qualifier (void f() &&;) is encoded after the cv codes.
    int t = lex->LookAhead(0);
    if (t == '&' || t == OpLogicalAnd) {
        Ptree* ref;
        Expect(t, ref);
        d = Snoc(d, ref);
        if (Fits(args_encode, 1))
            args_encode.RefQualifier(t == OpLogicalAnd);
    }
    if (cv != 0)
        args_encode.CvQualify(cv, 0);
    return true;
}

// An exception specification: throw ( ... ) read and dropped, noexcept
// kept as one element [noexcept] or [noexcept ( expr )], so that a
// declarator written again keeps it (an override must not lose it); a
// trailing return type [-> type-name], a requires-clause and
// override/final spliced onto d,
// then member initializers (after the `try' of a function try block, kept
// there), appended to d as one element.
bool Parser::optThrowAndInitializers(Ptree*& d, Encoding* trailing)
{
    if (lex->LookAhead(0) == NOEXCEPT) {
        Ptree* spec;
        if (!rNoexceptSpec(spec))
            return false;
        d = Snoc(d, spec);
    }
    else if (lex->LookAhead(0) == THROW && !rThrowSpec(0))
        return false;
    if (lex->LookAhead(0) == OpArrow) {   // a trailing return type
        Ptree *arrow, *type;
        Encoding type_encode;
        Expect(OpArrow, arrow);
        if (!rTypeName(type, type_encode))
            return false;
        if (trailing != 0)
            trailing->Reset(type_encode);
        d = Nconc(d, List(arrow, type));
    }
    if (isCxx20Keyword("requires")) {   // a trailing requires-clause
        Ptree* clause;
        if (!rRequiresClause(clause))
            return false;
        d = Snoc(d, clause);
    }
    // override and final are identifiers but for their place here.
    for (;;) {
        Token tk;
        lex->LookAhead(0, tk);
        if (!IsIdentifierText(tk, "override") && !IsIdentifierText(tk, "final"))
            break;
        lex->GetToken(tk);
        d = Snoc(d, new Leaf(tk));
    }
    if (lex->LookAhead(0) == TRY && lex->LookAhead(1) == ':') {   // S() try : x(0) { } catch
        Ptree* keyword;
        Expect(TRY, keyword);
        d = Snoc(d, keyword);
    }
    if (lex->LookAhead(0) == ':') {
        Ptree* inits;
        if (!rMemberInitializers(inits))
            return false;
        d = Snoc(d, inits);
    }
    return true;
}

bool Parser::optPtrOperator(Ptree*& ptrs, Encoding& encode)
{
    ptrs = 0;
    ListBuilder list;
    for (;;) {
        int t = lex->LookAhead(0);
        if (t == '*' || t == '&' || t == OpLogicalAnd) {
            Ptree* op;
            Expect(t, op);
            list.Append(op);
            if (t == OpLogicalAnd)
                encode.RvalueReference();
            else
                encode.PtrOperator(t);
        }
        else if (isPtrToMember(0)) {
            Ptree* op;
            if (!rPtrToMember(op, encode))
                return false;
            list.Append(op);
        }
        else {
            ptrs = list.Get();
            return true;
        }

        Ptree* cv;
        if (!optCvQualify(cv))
            return false;
        if (cv != 0) {
            list.Splice(cv);
            encode.CvQualify(cv, 0);
        }
    }
}

bool Parser::rPtrToMember(Ptree*& ptr_to_mem, Encoding& encode)
{
    Encoding pm_encode;
    int length = 0;
    Ptree* p = 0;
    if (lex->LookAhead(0) == OpScope) {
        Ptree* scope;
        Expect(OpScope, scope);
        p = List(scope);
        pm_encode.GlobalScope();
        ++length;
    }
    for (;;) {
        Ptree *name, *scope;
        if (!Expect(Identifier, name))
            return false;
        if (lex->LookAhead(0) == '<') {
            if (!rTemplateInstance(name, pm_encode))
                return false;
        }
        else
            pm_encode.SimpleName(name);
        if (!Expect(OpScope, scope))
            return false;
        p = Nconc(p, List(name, scope));
        ++length;
        if (lex->LookAhead(0) == '*') {
            Ptree* star;
            Expect('*', star);
            ptr_to_mem = Snoc(p, star);
            if (Fits(encode, pm_encode.Length() + 2))
                encode.PtrToMember(pm_encode, length);
            return true;
        }
    }
}

bool Parser::isPtrToMember(int i)
{
    int t0 = lex->LookAhead(i++);
    if (t0 == OpScope)
        t0 = lex->LookAhead(i++);
    while (t0 == Identifier) {
        // After a template argument list, its record has the next token.
        int scope;
        if (lex->LookAhead(i) == '<') {
            const ParserMemo::Angles* list = ScanAngles(i);
            if (list == 0)
                return false;
            i += list->tokens;
            scope = list->next[0];
        }
        else
            scope = lex->LookAhead(i);
        if (scope != OpScope)
            return false;
        t0 = lex->LookAhead(i + 1);
        i += 2;
        if (t0 == '*')
            return true;
    }
    return false;
}

// arg-decl-list-or-init: a parameter list [p1 , p2 ...] (is_args) or
// constructor arguments [e1 , e2 ...].
bool Parser::rArgDeclListOrInit(Ptree*& arglist, bool& is_args, Encoding& encode,
                                bool maybe_init)
{
    if (maybe_init) {
        // In a function body: constructor arguments unless they cannot be
        // read as expressions.
        Backtrack first(lex, memo_);
        if (rFunctionArguments(arglist) && lex->LookAhead(0) == ')') {
            is_args = false;
            encode.Clear();
            return true;
        }
        first.Abandon();
        return is_args = rArgDeclList(arglist, encode);
    }
    // Elsewhere: parameters unless they cannot be read as parameters.
    if (!KnownToFail(ParserMemo::kArgDeclarations)) {
        ReadingProbe probe(this);
        Backtrack first(lex, memo_);
        if ((is_args = rArgDeclList(arglist, encode)))
            return true;
        first.Abandon();
        Remember(ParserMemo::kArgDeclarations, first.Position(), 0, probe);
    }
    is_args = false;
    encode.Clear();
    return rFunctionArguments(arglist);
}

bool Parser::rArgDeclList(Ptree*& arglist, Encoding& encode)
{
    ListBuilder list;
    arglist = 0;
    // Becomes false after `...', and when the parameters are too long to
    // encode (the encoding is then unknown).
    bool complete = true;
    encode.StartFuncArgs();
    for (;;) {
        int t = lex->LookAhead(0);
        if (t == ')')
            break;
        if (t == OpEllipsis) {
            bool after_parameter = list.Get() != 0;
            Ptree* dots;
            Expect(OpEllipsis, dots);
            list.Append(dots);
            // Ts...... is a pack expansion followed by the C ellipsis.
            if (lex->LookAhead(0) == OpEllipsis) {
                Expect(OpEllipsis, dots);
                list.Append(dots);
            }
            complete = false;
            // T..., int: the expansion of an unnamed parameter pack that
            // is not the last parameter.
            if (lex->LookAhead(0) != ',' || !after_parameter)
                break;
            Ptree* comma;
            Expect(',', comma);
            list.Append(comma);
            continue;
        }
        Encoding arg_encode;
        Ptree* d;
        if (!rArgDeclaration(d, arg_encode))
            return false;
        if (complete && Fits(encode, arg_encode.Length()))
            encode.Append(arg_encode);
        else
            complete = false;
        list.Append(d);
        t = lex->LookAhead(0);
        if (t == ',') {
            Ptree* comma;
            Expect(',', comma);
            list.Append(comma);
        }
        else if (t != ')' && t != OpEllipsis)
            return false;
    }
    if (!complete)
        encode.EllipsisArg();
    else if (list.Get() == 0)
        encode.Void();
    encode.EndFuncArgs();
    arglist = list.Get();
    return true;
}

// arg-declaration: [register | user-keyword] type declarator [= default];
// [head type declarator ...] with the head only when present.
bool Parser::rArgDeclaration(Ptree*& decl, Encoding& encode)
{
    Ptree* header = 0;
    int t = lex->LookAhead(0);
    if (t == REGISTER) {
        Token tk;
        lex->GetToken(tk);
        header = new LeafREGISTER(tk);
    }
    else if (t == UserKeyword && !rUserdefKeyword(header))
        return false;
    if (!rTypedParameter(decl, encode, false))
        return false;
    if (header != 0)
        decl = Cons(header, decl);
    return true;
}

// [type declarator], with `=' and a default spliced on. In a template
// parameter list the default ends at `>' or `,' but may compare, as in
// bool = sizeof(T) == sizeof(U); elsewhere it is an initializer.
bool Parser::rTypedParameter(Ptree*& decl, Encoding& encode, bool in_template)
{
    Encoding name_encode;
    Ptree *type_name, *arg;
    if (!rTypeSpecifier(type_name, true, encode))
        return false;
    if (!rDeclarator(arg, kArgDeclarator, false, encode, name_encode, true, false))
        return false;
    decl = List(type_name, arg);
    if (lex->LookAhead(0) != '=')
        return true;
    Ptree *eq, *init;
    Expect('=', eq);
    if (in_template ? !rTemplateParameterDefault(init) : !rInitializeExpr(init))
        return false;
    decl = Nconc(decl, List(eq, init));
    return true;
}

// The default of a template parameter read as a value parameter: a value,
// or a type where the parameter is a constrained type parameter
// (template<C T = const U>). The outcome is remembered, so that the second
// reading of a default around this one (as a type) does not read it again.
bool Parser::rTemplateParameterDefault(Ptree*& init)
{
    if (const ParserMemo::Result* known = Recall(ParserMemo::kTemplateDefault)) {
        init = known->tree;
        Reuse(*known);
        return init != 0;
    }
    char* pos = lex->Save();
    ReadingProbe probe(this);
    std::size_t failedLists = memo_->failedTemplateArgs.size();
    Backtrack value(lex, memo_);
    bool ok = rConditionalExpr(init, true);
    if (!ok || (lex->LookAhead(0) != ',' && lex->LookAhead(0) != '>')) {
        value.Abandon();
        ok = rTypeName(init);
    }
    // As in rArgumentList, a failure after a template argument list failed
    // inside it is not remembered.
    if (ok || memo_->failedTemplateArgs.size() == failedLists)
        Remember(ParserMemo::kTemplateDefault, pos, ok ? init : 0, probe);
    return ok;
}

bool Parser::rName(Ptree*& name, Encoding& encode)
{
    return rNameParts(name, encode, false) && optPlaceholder(name, encode);
}

// __typeof__(...), and GNU's spelling of decltype in the library headers.
bool Parser::isTypeofStart()
{
    Token tk;
    int t = lex->LookAhead(0, tk);
    return t == TYPEOF || t == DECLTYPE
        || (IsIdentifierText(tk, "__decltype") && lex->LookAhead(1) == '(');
}

// The parts of a possibly qualified name, in declarations (rName) or, with
// in_expression, in expressions (rVarNameCore): there identifiers are
// LeafName leaves, `<' starts template arguments only where isTemplateArgs
// sees them or after the keyword `template', and `::' continues only before
// another name part.
bool Parser::rNameParts(Ptree*& name, Encoding& encode, bool in_expression)
{
    ListBuilder parts;
    int length = 0;
    Token tk;
    if (lex->LookAhead(0) == OpScope) {
        lex->GetToken(tk);
        parts.Append(new Leaf(tk));
        encode.GlobalScope();
        ++length;
    }
    else if (isTypeofStart()) {
        // decltype(e), and decltype(e)::member.
        if (!rTypeofName(name))
            return false;
        if (lex->LookAhead(0) != OpScope) {
            EncodeDecltype(name, encode);
            return true;
        }
        lex->GetToken(tk);
        parts.Append(name);
        parts.Append(new Leaf(tk));
        ++length;
    }

    for (;;) {
        // `template' before a part (x.template f<N>(), A::template B<N>)
        // says that a `<' after it starts template arguments; the keyword
        // is not kept.
        int t = lex->GetToken(tk);
        bool after_template = t == TEMPLATE;
        if (after_template)
            t = lex->GetToken(tk);

        Ptree* part;
        if (t == Identifier) {
            part = in_expression ? new LeafName(tk) : new Leaf(tk);
            if (in_expression && !after_template ? isTemplateArgs()
                                                 : lex->LookAhead(0) == '<') {
                if (!rTemplateInstance(part, encode))
                    return false;
            }
            else
                encode.SimpleName(part);
            ++length;
            if (in_expression ? moreVarName() : lex->LookAhead(0) == OpScope) {
                Ptree* scope;
                Expect(OpScope, scope);
                parts.Splice(List(part, scope));
                continue;
            }
        }
        else if (t == '~') {
            Token tk2;
            if (lex->GetToken(tk2) != Identifier)
                return false;
            Ptree* class_name = in_expression ? new LeafName(tk2) : new Leaf(tk2);
            part = List(new Leaf(tk), class_name);
            encode.Destructor(class_name);
            if (lex->LookAhead(0) == '<' && (!in_expression || isTemplateArgs())) {
                // p->~X<T>(): the arguments are kept, the encoding names X.
                Encoding args_encode;
                Ptree* args;
                if (!rTemplateArgs(args, args_encode))
                    return false;
                part = Snoc(part, args);
            }
            ++length;
        }
        else if (t == OPERATOR) {
            Ptree* op;
            if (!rOperatorName(op, encode))
                return false;
            part = List(new LeafReserved(tk), op);
            // operator()<bool>(v): explicit arguments in an expression too.
            if (lex->LookAhead(0) == '<' && (!in_expression || isTemplateArgs())) {
                Encoding args_encode;
                Ptree* args;
                if (!rTemplateArgs(args, args_encode))
                    return false;
                part = Snoc(part, args);
            }
            ++length;
        }
        else
            return false;

        if (parts.Get() == 0)
            name = part;
        else {
            parts.Append(part);
            name = parts.Get();
        }
        if (length > 1)
            encode.Qualified(length);
        return true;
    }
}

// decltype(nullptr) is std::nullptr_t; another decltype is encoded with the
// text of its operand where that fits. __typeof__ adds nothing.
void Parser::EncodeDecltype(Ptree* typeof_expr, Encoding& encode)
{
    Ptree* keyword = First(typeof_expr);
    if (keyword == 0 || !keyword->IsLeaf() || !Eq(keyword, "decltype"))
        return;
    Ptree* operand = Third(typeof_expr);
    if (operand != 0 && operand->IsLeaf() && Eq(operand, "nullptr")) {
        if (Fits(encode, 2))
            encode.NullptrType();
        return;
    }
    if (operand != 0 && Fits(encode, 3 + Encoding::MaxBlockLength))
        encode.Decltype(operand);
}

// __typeof__(name), or, as GNU allows, a type name or an expression in the
// parentheses. The caller's encoding is not extended.
bool Parser::rTypeofName(Ptree*& name)
{
    Nesting nesting(this);
    Token tk;
    lex->GetToken(tk);
    Ptree *open, *inner, *close;
    if (!Expect('(', open))
        return false;
    Backtrack operand(lex, memo_);
    Encoding encode;
    if (rName(inner, encode) && lex->LookAhead(0) == ')')
        inner = new PtreeName(inner->IsLeaf() ? List(inner) : inner, encode.Get());
    else {
        operand.Abandon();
        if (!rTypeName(inner) || lex->LookAhead(0) != ')') {
            operand.Abandon();
            if (!rCommaExpression(inner))
                return false;
        }
    }
    if (!Expect(')', close))
        return false;
    name = new PtreeTypeofExpr(new Leaf(tk), List(open, inner, close));
    return true;
}

namespace {

bool IsOverloadableOperator(int t)
{
    switch (t) {
    case '+': case '-': case '*': case '/': case '%': case '^': case '&': case '|':
    case '~': case '!': case '=': case '<': case '>': case ',':
    case OpCompoundAssign: case OpShift: case OpEquality: case OpRelational:
    case OpLogicalAnd: case OpLogicalOr: case OpIncDec: case OpMemberPointer: case OpArrow:
        return true;
    default:
        return false;
    }
}

}

bool Parser::rOperatorName(Ptree*& name, Encoding& encode)
{
    Token tk;
    int t = lex->LookAhead(0);
    if (IsOverloadableOperator(t)) {
        lex->GetToken(tk);
        name = new Leaf(tk);
        encode.SimpleName(name);
        return true;
    }
    if (t == NEW || t == DELETE) {
        lex->GetToken(tk);
        Ptree* keyword = new LeafReserved(tk);
        if (lex->LookAhead(0) != '[') {
            name = keyword;
            encode.SimpleName(name);
            return true;
        }
        Ptree *open, *close;
        Expect('[', open);
        if (!Expect(']', close))
            return false;
        name = List(keyword, open, close);
        if (t == NEW)
            encode.AppendWithLen("new[]", 5);
        else
            encode.AppendWithLen("delete[]", 8);
        return true;
    }
    if (t == StrConst) {
        // A literal operator: operator""_km, or operator "" _km.
        lex->GetToken(tk);
        name = new Leaf(tk);
        int s = lex->LookAhead(0);
        if (s == Identifier || s == IF) {   // operator""if
            Token suffix;
            lex->GetToken(suffix);
            name = List(name, new Leaf(suffix));
        }
        encode.AppendWithLen(tk.ptr, tk.len);
        return true;
    }
    if (t == '(' || t == '[') {
        int close_token = t == '(' ? ')' : ']';
        Ptree *open, *close;
        Expect(t, open);
        if (!Expect(close_token, close))
            return false;
        name = List(open, close);
        encode.AppendWithLen(t == '(' ? "()" : "[]", 2);
        return true;
    }
    return rCastOperatorName(name, encode);
}

bool Parser::rCastOperatorName(Ptree*& name, Encoding& encode)
{
    Nesting nesting(this);
    Encoding type_encode;
    Ptree *type, *ptrs;
    if (!rTypeSpecifier(type, false, type_encode) || !optPtrOperator(ptrs, type_encode))
        return false;
    if (Fits(encode, type_encode.Length() + 2))
        encode.CastOperator(type_encode);
    name = ptrs == 0 ? type : List(type, ptrs);
    return true;
}

// The template arguments after the name leaf `part', which becomes
// [name args]; encoded as a template, or marked unknown where the
// arguments do not fit in the encoding.
bool Parser::rTemplateInstance(Ptree*& part, Encoding& encode)
{
    Encoding args_encode;
    Ptree* args;
    bool fits;
    if (!rTemplateArgs(args, args_encode, fits))
        return false;
    int need = 2 + part->GetLength() + 3 + args_encode.Length();
    if (fits && Fits(encode, need))
        encode.Template(part, args_encode);
    else
        encode.Unknown();
    part = List(part, args);
    return true;
}

bool Parser::rTemplateArgs(Ptree*& temp_args, Encoding& encode)
{
    bool fits;
    return rTemplateArgs(temp_args, encode, fits);
}

// template-args: < arg , ... >, as [< [a1 , a2 ...] >] (rTemplateArgList);
// fits becomes false when an argument's encoding could not be added. A list
// read into an empty encoding is remembered with its tree and encoding: the
// readings of a template argument as a type and as a value, at every level
// of a nesting, read the lists inside it again.
bool Parser::rTemplateArgs(Ptree*& temp_args, Encoding& encode, bool& fits)
{
    if (!encode.IsEmpty() || encode.IsUnknown())
        return rTemplateArgList(temp_args, encode, fits);
    Token tk;
    lex->LookAhead(0, tk);
    char* pos = tk.ptr;
    const ParserMemo::TemplateArgs* known =
        memo_->Holds(ParserMemo::kTemplateArgs) ? memo_->FindTemplateArgs(pos, inTemplateArgValue_)
                                                : 0;
    if (known != 0 && nesting_ + known->result.depth <= MaxNesting) {
        temp_args = known->result.tree;
        encode.Reset(known->encode);
        fits = known->fits;
        Reuse(known->result);
        return true;
    }
    ReadingProbe probe(this);
    if (!rTemplateArgList(temp_args, encode, fits))
        return false;
    // A list with nothing nested in it is as quickly read again.
    if (probe.Reached() <= 1 && probe.FirstError() == memo_->Errors())
        return true;
    ParserMemo::TemplateArgs& args = memo_->SetTemplateArgs(pos, inTemplateArgValue_);
    args.result = probe.Outcome(temp_args, lex->Save());
    args.encode.Reset(encode);
    args.fits = fits;
    ++memo_->kept;
    return true;
}

// template-arg-list: < arg , ... >, as [< [a1 , a2 ...] >]. A list that
// failed to parse, and the rest of a list from each argument it read on, is
// remembered as failing: backtracking over nested lists (a type reading,
// then an expression) would otherwise read the same text again at every
// level, which multiplies with the nesting.
bool Parser::rTemplateArgList(Ptree*& temp_args, Encoding& encode, bool& fits)
{
    Nesting nesting(this);
    fits = true;
    Token tk;
    lex->LookAhead(0, tk);
    const char* start = tk.ptr;
    if (lex->GetToken(tk) != '<' || memo_->failedTemplateArgs.count(start) != 0)
        return false;
    unsigned errors = memo_->Errors();
    unsigned started = memo_->Tick();
    Ptree* open = new Leaf(tk);
    if (lex->LookAhead(0) == '>') {
        lex->GetToken(tk);
        temp_args = List(open, new Leaf(tk));
        return true;
    }
    if (lex->LookAhead(0, tk) == OpShift && tk.ptr[0] == '>') {   // X<Y<>>
        lex->GetToken(tk);
        lex->GetOnlyClosingBracket(tk);
        temp_args = List(open, new Leaf(tk.ptr, 1));
        return true;
    }

    std::vector<const char*> read;   // where each argument starts
    ListBuilder args;
    for (;;) {
        lex->LookAhead(0, tk);
        Ptree* arg;
        if (memo_->failedTemplateArgRests.count(tk.ptr) != 0)
            break;
        read.push_back(tk.ptr);
        if (!rTemplateArg(arg, encode, fits))
            break;
        args.Append(arg);
        switch (lex->GetToken(tk)) {
        case ',':
            args.Append(new Leaf(tk));
            continue;
        case '>':
            temp_args = List(open, args.Get(), new Leaf(tk));
            return true;
        case OpShift:
            // >> closing two lists: rescan from its second character.
            if (tk.ptr[0] != '>')
                break;
            lex->GetOnlyClosingBracket(tk);
            temp_args = List(open, args.Get(), new Leaf(tk.ptr, 1));
            return true;
        default:
            break;
        }
        break;
    }
    memo_->failedTemplateArgs.insert(start);
    memo_->failedTemplateArgRests.insert(read.begin(), read.end());
    // The list is not read again, nor are the errors in it reported again.
    memo_->NoteFailedList(started, memo_->Tick(), errors);
    return false;
}

// One template argument: a type name if it reads as one up to the end of
// the argument, else a value (so A<B::value && C> holds an expression).
bool Parser::rTemplateArg(Ptree*& arg, Encoding& encode, bool& fits)
{
    if (!KnownToFail(ParserMemo::kTemplateArgType)) {
        ReadingProbe probe(this);
        Backtrack type(lex, memo_);
        Encoding type_encode;
        if (rTypeName(arg, type_encode)) {
            Token tk;
            int t = lex->LookAhead(0, tk);
            if (t == ',' || t == '>' || (t == OpShift && tk.ptr[0] == '>')) {
                if (fits && Fits(encode, type_encode.Length()))
                    encode.Append(type_encode);
                else
                    fits = false;
                return true;
            }
        }
        type.Abandon();
        Remember(ParserMemo::kTemplateArgType, type.Position(), 0, probe);
    }
    if (!rTemplateArgValue(arg) || !optPackExpansion(arg))
        return false;
    if (fits && Fits(encode, 1))
        encode.ValueTempParam();
    else
        fits = false;
    return true;
}

// A value template argument, a conditional expression whose operands end
// at a `>' that closes the list: A<n == 0 ? x : y>.
bool Parser::rTemplateArgValue(Ptree*& exp)
{
    bool outer = inTemplateArgValue_;
    inTemplateArgValue_ = true;
    bool ok = rLogicalOrExpr(exp, true);
    inTemplateArgValue_ = outer;
    if (!ok)
        return false;
    if (lex->LookAhead(0) != '?')
        return true;
    Ptree *question, *then, *colon, *otherwise;
    Expect('?', question);
    if (!rCommaExpression(then) || !Expect(':', colon) || !rTemplateArgValue(otherwise))
        return false;
    exp = new PtreeCondExpr(exp, List(question, then, colon, otherwise));
    return true;
}

bool Parser::rTypeName(Ptree*& tname, Encoding& type_encode)
{
    Encoding name_encode;
    Ptree *type_name, *arg;
    if (!rTypeSpecifier(type_name, true, type_encode))
        return false;
    if (!rDeclarator(arg, kCastDeclarator, false, type_encode, name_encode, false, false))
        return false;
    tname = List(type_name, arg);
    return true;
}

bool Parser::rTypeName(Ptree*& tname)
{
    Encoding type_encode;
    return rTypeName(tname, type_encode);
}

bool Parser::rInitializeExpr(Ptree*& exp)
{
    if (lex->LookAhead(0) != '{')
        return rExpression(exp);

    Nesting nesting(this);
    Ptree *open, *close;
    Expect('{', open);
    ListBuilder elements;
    while (lex->LookAhead(0) != '}') {
        Ptree* e;
        if (isDesignatorAhead() ? !rDesignatedInitializer(e) : !rInitializeExpr(e))
            return RecoverBrace(exp, open);
        if (!optPackExpansion(e))
            return RecoverBrace(exp, open);
        elements.Append(e);
        int t = lex->LookAhead(0);
        if (t == '}')
            break;
        if (t != ',')
            return RecoverBrace(exp, open);
        Ptree* comma;
        Expect(',', comma);
        elements.Append(comma);
    }
    Expect('}', close);
    exp = new PtreeBrace(open, elements.Get(), close);
    return true;
}

// At an element of a brace list: whether a designator starts it, `. name'
// or `[ constant ]' followed by `=', `.' or `[' (a lambda's capture list is
// followed by none of them).
bool Parser::isDesignatorAhead()
{
    int t = lex->LookAhead(0);
    if (t == '.')
        return lex->LookAhead(1) == Identifier;
    if (t != '[')
        return false;
    int next = ScanGroup(0).next;
    return next == '=' || next == '.' || next == '[';
}

// designated-initializer: designator ... = initializer-clause, where a
// designator is . identifier or [ constant-expression ]; as
// PtreeAssignExpr[[designators] = value], the value walked as an operand.
bool Parser::rDesignatedInitializer(Ptree*& exp)
{
    ListBuilder designators;
    for (;;) {
        Token tk;
        int t = lex->LookAhead(0);
        if (t == '.') {
            lex->GetToken(tk);
            designators.Append(new Leaf(tk));
            Ptree* name;
            if (!Expect(Identifier, name))
                return false;
            designators.Append(name);
        } else if (t == '[') {
            Ptree *open, *index, *close;
            if (!Expect('[', open) || !rExpression(index) || !Expect(']', close))
                return false;
            designators.Append(open);
            designators.Append(index);
            designators.Append(close);
        } else {
            break;
        }
    }
    Ptree *eq, *value;
    if (!Expect('=', eq) || !rInitializeExpr(value))
        return false;
    exp = new PtreeAssignExpr(designators.Get(), List(eq, value));
    return true;
}

bool Parser::optThrowDecl(Ptree*& throw_decl)
{
    throw_decl = 0;
    if (lex->LookAhead(0) == NOEXCEPT)
        return rNoexceptSpec(throw_decl);
    if (lex->LookAhead(0) != THROW)
        return true;
    ListBuilder p;
    if (!rThrowSpec(&p))
        return false;
    throw_decl = p.Get();
    return true;
}

// throw ( type-name , ... ): [throw ( A , B )] appended to list, or read
// without building anything when list is null (a declarator drops it).
bool Parser::rThrowSpec(ListBuilder* list)
{
    Token tk;
    lex->GetToken(tk);
    if (list != 0)
        list->Append(new LeafReserved(tk));
    if (!Take('(', list))
        return false;
    for (;;) {
        int t = lex->LookAhead(0);
        if (t == '\0')
            return false;
        if (t == ')')
            break;
        // The entries are type names, built-in ones too (throw(int)).
        Ptree* name;
        if (!rTypeName(name))
            return false;
        if (list != 0)
            list->Append(name);
        t = lex->LookAhead(0);
        if (t == ',')
            Take(',', list);
        else if (t != ')')
            return false;
    }
    return Take(')', list);
}

// noexcept, or noexcept ( constant-expression ): [noexcept] or
// [noexcept ( expr )].
bool Parser::rNoexceptSpec(Ptree*& spec)
{
    Token tk;
    if (lex->GetToken(tk) != NOEXCEPT)
        return false;
    spec = List(new LeafReserved(tk));
    if (lex->LookAhead(0) != '(')
        return true;
    Ptree *open, *exp, *close;
    Expect('(', open);
    if (!rCommaExpression(exp) || !Expect(')', close))
        return false;
    spec = Nconc(spec, List(open, exp, close));
    return true;
}

bool Parser::rMemberInitializers(Ptree*& init)
{
    Ptree* colon;
    if (!Expect(':', colon))
        return false;
    init = List(colon);
    return rCommaList(init, &Parser::rMemberInit);
}

bool Parser::rMemberInit(Ptree*& init)
{
    Encoding encode;
    Ptree *name, *args;
    if (!rName(name, encode))
        return false;
    if (lex->LookAhead(0) == '{') {   // a_{1, 2}
        if (!rInitializeExpr(args))
            return false;
        init = List(WrapName(name, encode), args);
        return true;
    }
    if (!rBracketedCall(args, '(', ')', true))
        return false;
    init = Cons(WrapName(name, encode), args);
    return true;
}

}
