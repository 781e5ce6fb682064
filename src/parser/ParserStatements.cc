// Statement rules: blocks, selection, iteration, jumps, labels, try blocks,
// declaration and expression statements, conditions and user statements.
#include "parser/Parser.h"

#include "parser/Backtrack.h"
#include "parser/Encoding.h"
#include "parser/Lex.h"
#include "parser/ListBuilder.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "parser/Token.h"
#include "parser/token-names.h"

namespace Kestrum {

using namespace PtreeUtil;

bool Parser::rStatement(Ptree*& st)
{
    Nesting nesting(this);
    switch (lex->LookAhead(0)) {
    case '{':
        return rCompoundStatement(st);
    case TYPEDEF:
        return rTypedef(st);
    case BREAK:
    case CONTINUE:
        return rJumpStatement(st);
    case CASE:
        return rCaseStatement(st);
    case DEFAULT:
        return rDefaultStatement(st);
    case DO:
        return rDoStatement(st);
    case FOR:
        return rForStatement(st);
    case GOTO:
        return rGotoStatement(st);
    case IF:
        return rIfStatement(st);
    case RETURN:
        return rReturnStatement(st);
    case SWITCH:
        return rSwitchStatement(st);
    case WHILE:
        return rWhileStatement(st);
    case TRY:
        return rTryStatement(st);
    case USING:   // using-declarations and -directives in blocks
        return rUsing(st);
    case STATIC_ASSERT:
        return rStaticAssert(st);
    case NAMESPACE:   // namespace a = b::c; in a block
        return rNamespaceAlias(st);
    case Identifier:
        if (lex->LookAhead(1) == ':')
            return rLabelStatement(st);
        return rExprStatement(st);
    case Cxx20Keyword:   // co_return [expr] ;: the tree of a return statement
        if (isCxx20Keyword("co_return"))
            return rReturnStatement(st);
        return rExprStatement(st);
    default:
        return rExprStatement(st);
    }
}

bool Parser::rCompoundStatement(Ptree*& body)
{
    return rBraced(body, &Parser::rStatement, kBlock);
}

// function-body: compound-statement, or a function try block as the tree
// of a try statement.
bool Parser::rFunctionBody(Ptree*& body)
{
    if (lex->LookAhead(0) == TRY)
        return rTryStatement(body);
    return rCompoundStatement(body);
}

bool Parser::rLabelStatement(Ptree*& st)
{
    Ptree *label, *colon, *statement;
    if (!Expect(Identifier, label) || !Expect(':', colon) || !rStatement(statement))
        return false;
    st = new PtreeLabelStatement(label, List(colon, statement));
    return true;
}

bool Parser::rJumpStatement(Ptree*& st)
{
    Token tk;
    int t = lex->GetToken(tk);
    Ptree* semicolon;
    if (!Expect(';', semicolon))
        return false;
    if (t == BREAK)
        st = new PtreeBreakStatement(new LeafReserved(tk), List(semicolon));
    else
        st = new PtreeContinueStatement(new LeafReserved(tk), List(semicolon));
    return true;
}

bool Parser::rCaseStatement(Ptree*& st)
{
    Token tk;
    lex->GetToken(tk);
    Ptree *exp, *colon, *statement;
    if (!rExpression(exp) || !Expect(':', colon) || !rStatement(statement))
        return false;
    st = new PtreeCaseStatement(new LeafReserved(tk), List(exp, colon, statement));
    return true;
}

bool Parser::rDefaultStatement(Ptree*& st)
{
    Token tk;
    lex->GetToken(tk);
    Ptree *colon, *statement;
    if (!Expect(':', colon) || !rStatement(statement))
        return false;
    st = new PtreeDefaultStatement(new LeafReserved(tk), List(colon, statement));
    return true;
}

bool Parser::rGotoStatement(Ptree*& st)
{
    Token tk;
    lex->GetToken(tk);
    // goto * expression: GNU's jump to a label value, the unary expression
    // in place of the label.
    Ptree *label, *semicolon;
    bool computed = lex->LookAhead(0) == '*';
    if (!(computed ? rCommaExpression(label) : Expect(Identifier, label))
        || !Expect(';', semicolon))
        return false;
    st = new PtreeGotoStatement(new LeafReserved(tk), List(label, semicolon));
    return true;
}

bool Parser::rReturnStatement(Ptree*& st)
{
    Token tk;
    lex->GetToken(tk);
    Ptree* semicolon;
    if (lex->LookAhead(0) == ';') {
        Expect(';', semicolon);
        st = new PtreeReturnStatement(new LeafReserved(tk), List(semicolon));
        return true;
    }
    // GNU accepts a brace list as the value: return { x };
    Ptree* exp;
    bool ok = lex->LookAhead(0) == '{' ? rInitializeExpr(exp) : rCommaExpression(exp);
    if (!ok || !Expect(';', semicolon))
        return false;
    st = new PtreeReturnStatement(new LeafReserved(tk), List(exp, semicolon));
    return true;
}

// `(' condition `)' statement, shared by if, switch and while. An if or a
// switch may start its condition with an init-statement: the condition is
// then PtreeInitCondition[init-statement condition].
bool Parser::rConditionHeader(Ptree*& header)
{
    Ptree *open, *cond, *close, *body;
    bool has_init = isInitStatementAhead();
    if (!Expect('(', open))
        return false;
    if (has_init) {
        Ptree *init, *cond2;
        if (!rExprStatement(init) || !rCondition(cond2))
            return false;
        cond = new PtreeInitCondition(init, List(cond2));
    }
    else if (!rCondition(cond))
        return false;
    if (!Expect(')', close) || !rStatement(body))
        return false;
    header = List(open, cond, close, body);
    return true;
}

// At `(': whether a `;' comes before the `)' that closes it, outside any
// nested parentheses, brackets and braces.
bool Parser::isInitStatementAhead()
{
    return lex->LookAhead(0) == '(' && FindInParentheses(';', ';', 0);
}

// Whether `token' comes at the top level of the parenthesis that opens at
// look-ahead offset `open', before its closing `)' and before `stop' (which
// may equal token); a `?' ... `:' pair is stepped over when looking for `:'.
// The tokens `;', `:' (before `;') and `...' are looked for. A short
// parenthesis is looked through at once; in a long one, the scan of its
// bracket group finds what its top level holds, and that is remembered with
// every group inside it (ScanGroup), so that nested ones are not scanned
// again for every level around them.
bool Parser::FindInParentheses(int token, int stop, int open)
{
    Token tk;
    lex->LookAhead(open, tk);
    const ParserMemo::Group* known = memo_->FindGroup(tk.ptr);
    if (known == 0) {
        const int shortParenthesis = 32;
        int depth = 0, conditionals = 0;
        for (int i = open + 1; i <= open + shortParenthesis; ++i) {
            int t = lex->LookAhead(i);
            switch (t) {
            case '\0':
                return false;
            case '(': case '[': case '{':
                ++depth;
                break;
            case ')': case ']': case '}':
                if (depth-- == 0)
                    return false;
                break;
            case '?':
                if (depth == 0)
                    ++conditionals;
                break;
            default:
                break;
            }
            if (depth != 0)
                continue;
            if (t == ':' && token == ':' && conditionals > 0) {
                --conditionals;
                continue;
            }
            if (t == token)
                return true;
            if (t == stop)
                return false;
        }
        known = &ScanGroup(open);
    }
    switch (token) {
    case ';':
        return known->semicolon;
    case ':':
        return known->colon;
    default:
        return known->ellipsis;
    }
}

bool Parser::rIfStatement(Ptree*& st)
{
    Token tk;
    Ptree* rest;
    if (lex->GetToken(tk) != IF)
        return false;
    if (lex->LookAhead(0) == CONSTEXPR) {
        // if constexpr is one keyword leaf: the statement keeps its shape.
        Token key;
        lex->GetToken(key);
        tk.len = int(key.ptr + key.len - tk.ptr);
    }
    if (!rConditionHeader(rest))
        return false;
    if (lex->LookAhead(0) == ELSE) {
        Token tk2;
        lex->GetToken(tk2);
        Ptree* otherwise;
        if (!rStatement(otherwise))
            return false;
        rest = Nconc(rest, List(new Leaf(tk2), otherwise));
    }
    st = new PtreeIfStatement(new LeafReserved(tk), rest);
    return true;
}

bool Parser::rSwitchStatement(Ptree*& st)
{
    Token tk;
    Ptree* rest;
    if (lex->GetToken(tk) != SWITCH || !rConditionHeader(rest))
        return false;
    st = new PtreeSwitchStatement(new LeafReserved(tk), rest);
    return true;
}

bool Parser::rWhileStatement(Ptree*& st)
{
    Token tk;
    Ptree* rest;
    if (lex->GetToken(tk) != WHILE || !rConditionHeader(rest))
        return false;
    st = new PtreeWhileStatement(new LeafReserved(tk), rest);
    return true;
}

bool Parser::rDoStatement(Ptree*& st)
{
    Token tk1, tk2;
    Ptree *body, *open, *exp, *close, *semicolon;
    if (lex->GetToken(tk1) != DO || !rStatement(body))
        return false;
    if (lex->GetToken(tk2) != WHILE || !Expect('(', open) || !rCommaExpression(exp)
        || !Expect(')', close) || !Expect(';', semicolon))
        return false;
    st = new PtreeDoStatement(new LeafReserved(tk1),
                              List(body, new LeafReserved(tk2), open, exp, close, semicolon));
    return true;
}

// `(' init condition `;' step `)' block, the part of a for statement (and of a
// for-style user statement) after its keyword.
bool Parser::rForHeader(Ptree*& header)
{
    Ptree *open, *init, *cond = 0, *semicolon, *step = 0, *close;
    if (!Expect('(', open) || !rExprStatement(init))
        return false;
    if (lex->LookAhead(0) != ';' && !rCommaExpression(cond))
        return false;
    if (!Expect(';', semicolon))
        return false;
    if (lex->LookAhead(0) != ')' && !rCommaExpression(step))
        return false;
    if (!Expect(')', close))
        return false;
    header = List(open, init, cond, semicolon, step, close);
    return true;
}

bool Parser::rForStatement(Ptree*& st)
{
    Token tk;
    Ptree *header, *body;
    if (lex->GetToken(tk) != FOR)
        return false;
    if (lex->LookAhead(0) == '(' && (isRangeForAhead() || isRangeForWithInitAhead()))
        return rRangeForStatement(st, new LeafReserved(tk));
    if (!rForHeader(header) || !rStatement(body))
        return false;
    st = new PtreeForStatement(new LeafReserved(tk), Snoc(header, body));
    return true;
}

// After for, at `(': whether a declaration and `:' follow, a `:' at the top
// level of the parenthesis before any `;' there (a `?' ... `:' pair is
// stepped over).
bool Parser::isRangeForAhead()
{
    return FindInParentheses(':', ';', 0);
}

// After for, at `(' with a `;' at the top level of the parenthesis: whether
// a `:' follows the `;' there, as in for (init; declaration : range). The
// scan of the group is remembered (ScanGroup).
bool Parser::isRangeForWithInitAhead()
{
    return FindInParentheses(';', ';', 0) && ScanGroup(0).colonAfterSemicolon;
}

// for ( [init-statement] declaration : range ) statement, after the keyword:
// PtreeRangeForStatement[for ( declaration : range ) statement], where the
// declaration is PtreeDeclaration[head type [declarator]], or with an
// init-statement PtreeInitCondition[init-statement declaration].
bool Parser::rRangeForStatement(Ptree*& st, Ptree* keyword)
{
    Ptree *open, *init = 0, *head = 0, *cv_q, *type, *decl, *colon, *range, *close, *body;
    Encoding type_encode, name_encode;
    bool with_init = !FindInParentheses(':', ';', 0);
    if (!Expect('(', open) || (with_init && !rExprStatement(init)))
        return false;
    if (!optDeclarationHead(head) || !optCvQualify(cv_q)
        || !optIntegralTypeOrClassSpec(type, type_encode))
        return false;
    if (type == 0 && !rName(type, type_encode))
        return false;
    if (!optTrailingQualifiers(type, cv_q, type_encode, false))
        return false;
    if (!rDeclarator(decl, kDeclarator, false, type_encode, name_encode, true, true))
        return false;
    if (!Expect(':', colon) || !rInitializerClause(range) || !Expect(')', close)
        || !rStatement(body))
        return false;
    Ptree* declaration = new PtreeDeclaration(head, List(type, List(decl)));
    if (init != 0)
        declaration = new PtreeInitCondition(init, List(declaration));
    st = new PtreeRangeForStatement(keyword, List(open, declaration, colon, range, close, body));
    return true;
}

bool Parser::rTryStatement(Ptree*& st)
{
    Token tk;
    Ptree* body;
    if (lex->GetToken(tk) != TRY || !rCompoundStatement(body))
        return false;
    return rHandlers(st, new LeafReserved(tk), body);
}

// handler-seq: catch ( parameter ) block ..., after the block of a try
// statement: PtreeTryStatement[keyword block handler ...], the keyword null
// where a constructor's declarator holds it (S() try : x(0) { } catch ...).
bool Parser::rHandlers(Ptree*& st, Ptree* keyword, Ptree* body)
{
    ListBuilder handlers;
    do {
        Token catch_tk;
        Ptree *open, *param, *close, *handler_body;
        if (lex->GetToken(catch_tk) != CATCH || !Expect('(', open))
            return false;
        if (lex->LookAhead(0) == OpEllipsis)
            Expect(OpEllipsis, param);
        else {
            Encoding encode;
            if (!rArgDeclaration(param, encode))
                return false;
        }
        if (!Expect(')', close) || !rCompoundStatement(handler_body))
            return false;
        handlers.Append(List(new LeafReserved(catch_tk), open, param, close, handler_body));
    } while (lex->LookAhead(0) == CATCH);
    st = new PtreeTryStatement(keyword, Cons(body, handlers.Get()));
    return true;
}

// expr-statement: ; as PtreeExprStatement[nil ;], a declaration statement,
// expression ; as PtreeExprStatement[expr ;], or a user statement.
bool Parser::rExprStatement(Ptree*& st)
{
    Ptree* semicolon;
    if (lex->LookAhead(0) == ';') {
        Expect(';', semicolon);
        st = new PtreeExprStatement(0, List(semicolon));
        return true;
    }

    // What reads as a declaration is one (`a * b;' declares b).
    if (TryReading(ParserMemo::kDeclarationStatement, &Parser::rDeclarationStatement, st))
        return true;

    Ptree* exp;
    if (!rCommaExpression(exp))
        return false;
    // A user statement ends with its block, not with `;'.
    if (exp->IsA(ntUserStatementExpr) || exp->IsA(ntStaticUserStatementExpr)) {
        st = exp;
        return true;
    }
    if (!Expect(';', semicolon))
        return false;
    st = new PtreeExprStatement(exp, List(semicolon));
    return true;
}

bool Parser::rDeclarationStatement(Ptree*& statement)
{
    Ptree *head, *cv_q, *integral;
    Encoding type_encode;
    if (!optDeclarationHead(head) || !optLeadingCv(cv_q)
        || !optIntegralTypeOrClassSpec(integral, type_encode))
        return false;

    if (integral != 0)
        return rIntegralDeclStatement(statement, type_encode, integral, cv_q, head);

    type_encode.Clear();
    if (isImpliedIntDeclaration(cv_q))
        return rConstDeclaration(statement, type_encode, head, cv_q);
    return rOtherDeclStatement(statement, type_encode, cv_q, head);
}

// The specifiers of a declaration in a block: storage classes and
// constexpr, in source order (nil when there are none).
bool Parser::optDeclarationHead(Ptree*& head)
{
    head = 0;
    for (;;) {
        Ptree* storage;
        if (lex->LookAhead(0) == CONSTEXPR) {
            Token tk;
            lex->GetToken(tk);
            storage = new LeafCONSTEXPR(tk);
        }
        else if (!optStorageSpec(storage))
            return false;
        if (storage == 0)
            return true;
        head = Snoc(head, storage);
    }
}

bool Parser::rIntegralDeclStatement(Ptree*& statement, Encoding& type_encode,
                                    Ptree* integral, Ptree* cv_q, Ptree* head)
{
    if (!optTrailingQualifiers(integral, cv_q, type_encode, true))
        return false;

    Ptree *decls, *semicolon;
    if (lex->LookAhead(0) == ';') {
        Expect(';', semicolon);
        statement = new PtreeDeclaration(head, List(integral, semicolon));
        return true;
    }
    if (!rDeclarators(decls, type_encode, false, true) || !Expect(';', semicolon))
        return false;
    statement = new PtreeDeclaration(head, List(integral, decls, semicolon));
    return true;
}

bool Parser::rOtherDeclStatement(Ptree*& statement, Encoding& type_encode, Ptree* cv_q,
                                 Ptree* head)
{
    Ptree *type_name, *decls, *semicolon;
    if (!rName(type_name, type_encode) || !optTrailingQualifiers(type_name, cv_q, type_encode, true))
        return false;
    if (!rDeclarators(decls, type_encode, false, true) || !Expect(';', semicolon))
        return false;
    statement = new PtreeDeclaration(head, List(type_name, decls, semicolon));
    return true;
}

// condition: type declarator = expression or type declarator { ... }, a
// PtreeDeclaration [type [declarator = expr]] or [type [declarator {...}]]
// (the type with its qualifiers on either side); or a comma-expression.
bool Parser::rCondition(Ptree*& st)
{
    if (TryReading(ParserMemo::kConditionDeclaration, &Parser::rSimpleDeclaration, st))
        return true;
    return rCommaExpression(st);
}

bool Parser::rSimpleDeclaration(Ptree*& statement)
{
    Ptree *cv_q, *integral;
    Encoding type_encode;
    if (!optCvQualify(cv_q) || !optIntegralTypeOrClassSpec(integral, type_encode))
        return false;
    if (integral == 0 && !rName(integral, type_encode))
        return false;
    if (!optTrailingQualifiers(integral, cv_q, type_encode, false))
        return false;

    Encoding name_encode;
    Ptree *decl, *eq, *init;
    if (!rDeclarator(decl, kDeclarator, false, type_encode, name_encode, true, true))
        return false;
    if (lex->LookAhead(0) == '{' && !IsFunctionDeclarator(decl)) {   // T x{1}
        if (!rInitializeExpr(init))
            return false;
        decl = Snoc(decl, init);
    }
    else {
        if (!Expect('=', eq) || !rExpression(init))
            return false;
        decl = Nconc(decl, List(eq, init));
    }
    statement = new PtreeDeclaration(0, List(integral, List(decl)));
    return true;
}

// user-statement: the part after `.' `->' or `::': [keyword ( args ) body] for a
// while-style word, [keyword ( parameters ) body] for a closure word,
// [keyword ( init cond ; step ) body] for a for-style word.
bool Parser::rUserdefStatement(Ptree*& st)
{
    Token tk;
    int t = lex->GetToken(tk);
    Ptree *open, *args, *close, *body;
    switch (t) {
    case UserKeyword:   // while-style: kw ( args ) { ... }
        if (!Expect('(', open) || !rFunctionArguments(args) || !Expect(')', close)
            || !rCompoundStatement(body))
            return false;
        st = List(new LeafReserved(tk), open, args, close, body);
        return true;
    case UserKeyword2: {  // closure: kw ( parameters ) { ... }
        Encoding encode;
        if (!Expect('(', open) || !rArgDeclList(args, encode) || !Expect(')', close)
            || !rCompoundStatement(body))
            return false;
        st = List(new LeafUserKeyword2(tk), open, args, close, body);
        return true;
    }
    case UserKeyword3: {  // for-style: kw ( init cond ; step ) { ... }
        Ptree* header;
        if (!rForHeader(header) || !rCompoundStatement(body))
            return false;
        st = Cons(new Leaf(tk), Snoc(header, body));
        return true;
    }
    default:
        return false;
    }
}

}
