// The parser object, the top-level loop, error reporting and recovery, and the
// rules for declarations and declaration specifiers.
#include "parser/Parser.h"

#include <sys/resource.h>

#include <cstring>
#include <string>

#include "parser/Arena.h"
#include "parser/Backtrack.h"
#include "parser/Encoding.h"
#include "parser/ErrorLog.h"
#include "parser/Lex.h"
#include "parser/ListBuilder.h"
#include "parser/MetaclassLoader.h"
#include "parser/MopMsg.h"
#include "parser/NestingLimitMsg.h"
#include "parser/ParseErrorMsg.h"
#include "parser/ParserMemo.h"
#include "parser/PtreeNodes.h"
#include "parser/PtreeUtil.h"
#include "parser/Token.h"
#include "parser/token-names.h"
#include "parser/UnsupportedMsg.h"

namespace Kestrum {

using namespace PtreeUtil;

Parser::Parser(Lex* lex_, ErrorLog& errorLog)
    : lex(lex_), metaclassLoader_(new NullMetaclassLoader), errorLog_(errorLog),
      syntaxErrors_(false), nesting_(0), deepest_(0), memo_(new ParserMemo),
      inTemplateArgValue_(false), typeArgument_(false)
{
}

Parser::~Parser()
{
    delete memo_;
}

void Parser::InstallMetaclassLoader(MetaclassLoader* loader)
{
    metaclassLoader_ = loader;
}

unsigned Parser::LineNumber(char* pos, char*& fname, int& fname_len)
{
    unsigned line = lex->LineNumber(pos, fname, fname_len);
    if (fname_len >= 2) {
        if (fname[0] == '"') {
            ++fname;
            --fname_len;
        }
        if (fname_len > 0 && fname[fname_len - 1] == '"')
            --fname_len;
    }
    return line;
}

SourceLocation Parser::GetLocation(Ptree* ptree)
{
    char* pos = LeftMost(ptree);
    if (pos == 0)
        return SourceLocation();
    char* fname;
    int fname_len;
    unsigned line = LineNumber(pos, fname, fname_len);
    return SourceLocation(std::string(fname, fname_len), line);
}

bool Parser::SyntaxError()
{
    syntaxErrors_ = true;
    Token where, before;
    lex->LookAhead(0, where);
    lex->LookAhead(1, before);
    char* fname;
    int fname_len;
    unsigned line = LineNumber(where.ptr, fname, fname_len);
    // The end of the input has no text of its own.
    std::string text = before.kind == 0 ? std::string() : std::string(before.ptr, before.len);
    SourceLocation location(std::string(fname, fname_len), line);
    memo_->NoteError(location, text);
    errorLog_.Report(ParseErrorMsg(location, text));
    return true;
}

bool Parser::SkipTo(int token)
{
    for (;;) {
        int t = lex->LookAhead(0);
        if (t == token)
            return true;
        if (t == '\0')
            return false;
        Token tk;
        lex->GetToken(tk);
    }
}

// Reports a dispatch that an earlier test excluded; the log does not return.
void Parser::InternalError(const char* where)
{
    errorLog_.Report(MopMsg(Msg::Fatal, where, "fatal"));
}

// Consumes the next token; true with its leaf if it is `token'.
bool Parser::Expect(int token, Ptree*& leaf)
{
    Token tk;
    leaf = 0;
    if (lex->GetToken(tk) != token)
        return false;
    leaf = new Leaf(tk);
    return true;
}

// Reads token like Expect; its leaf is appended to list, or not built at all
// when list is null.
bool Parser::Take(int token, ListBuilder* list)
{
    Token tk;
    if (lex->GetToken(tk) != token)
        return false;
    if (list != 0)
        list->Append(new Leaf(tk));
    return true;
}

// The keyword leaf of the class that belongs to a specifier keyword.
Ptree* Parser::KeywordLeaf(int token, char* ptr, int len, const char* where)
{
    switch (token) {
    case AUTO: return new LeafAUTO(ptr, len);
    case CHAR: return new LeafCHAR(ptr, len);
    case CONST: return new LeafCONST(ptr, len);
    case DOUBLE: return new LeafDOUBLE(ptr, len);
    case EXTERN: return new LeafEXTERN(ptr, len);
    case FLOAT: return new LeafFLOAT(ptr, len);
    case FRIEND: return new LeafFRIEND(ptr, len);
    case INLINE: return new LeafINLINE(ptr, len);
    case INT: return new LeafINT(ptr, len);
    case LONG: return new LeafLONG(ptr, len);
    case MUTABLE: return new LeafMUTABLE(ptr, len);
    case NAMESPACE: return new LeafNAMESPACE(ptr, len);
    case PRIVATE: return new LeafPRIVATE(ptr, len);
    case PROTECTED: return new LeafPROTECTED(ptr, len);
    case PUBLIC: return new LeafPUBLIC(ptr, len);
    case REGISTER: return new LeafREGISTER(ptr, len);
    case SHORT: return new LeafSHORT(ptr, len);
    case SIGNED: return new LeafSIGNED(ptr, len);
    case STATIC: return new LeafSTATIC(ptr, len);
    case UNSIGNED: return new LeafUNSIGNED(ptr, len);
    case USING: return new LeafUSING(ptr, len);
    case VIRTUAL: return new LeafVIRTUAL(ptr, len);
    case VOID: return new LeafVOID(ptr, len);
    case VOLATILE: return new LeafVOLATILE(ptr, len);
    case BOOLEAN: return new LeafBOOLEAN(ptr, len);
    case WCHAR: return new LeafWCHAR(ptr, len);
    case CONSTEXPR: return new LeafCONSTEXPR(ptr, len);
    case THREAD_LOCAL: return new LeafTHREAD_LOCAL(ptr, len);
    case CHAR16: return new LeafCHAR16(ptr, len);
    case CHAR32: return new LeafCHAR32(ptr, len);
    case CHAR8: return new LeafCHAR8(ptr, len);
    default:
        InternalError(where);
        return 0;
    }
}

// [cv1... type cv2...] when qualifiers are present, else the type itself.
Ptree* Parser::CombineCv(Ptree* cv1, Ptree* type, Ptree* cv2)
{
    if (cv1 == 0 && cv2 == 0)
        return type;
    return Nconc(cv1, Cons(type, cv2));
}

// An encoding holds at most Encoding::MaxLength bytes and a length-prefixed
// block other than template arguments at most Encoding::MaxBlockLength;
// going beyond is fatal. Real code
// (the library's iterator adaptors) has types that would need more, so where
// merging two encodings would not fit, e becomes unknown (whatever is added
// to it afterwards is dropped, and it gives no encoding). The margin leaves
// room for the single-byte codes that follow.
bool Parser::Fits(Encoding& e, int more)
{
    const int margin = 8;
    return e.MakeRoom(more + margin);
}

// The parameter encoding of a function put in front of its return type, or,
// where that would not fit, F e _ (a function of any parameters).
void Parser::EncodeFunction(Encoding& type_encode, const Encoding& args)
{
    if (Fits(type_encode, args.Length())) {
        type_encode.Function(args);
        return;
    }
    Encoding any;
    any.StartFuncArgs();
    any.EllipsisArg();
    any.EndFuncArgs();
    if (Fits(type_encode, any.Length()))
        type_encode.Function(any);
}

// A name that is more than one leaf is wrapped with its encoded name. The
// node takes over the first cell of the list that rNameParts built for the
// caller, and that cell is given back.
Ptree* Parser::WrapName(Ptree* name, Encoding& encode)
{
    if (name->IsLeaf())
        return name;
    Ptree* wrapped = new PtreeName(name, encode.Get());
    Arena::Recycle(name, sizeof(NonLeaf));
    return wrapped;
}

namespace {

// The stack the parse needs: nesting up to MaxNesting levels takes a few
// megabytes, and several times that in an instrumented build. The soft
// limit of the process's stack is raised to that size (as far as the hard
// limit allows) before the first definition is parsed; the stack of the
// main thread grows up to the soft limit in force when it grows.
const rlim_t ParseStackSize = rlim_t(64) << 20;

void RaiseStackLimit()
{
    static bool raised = false;
    if (raised)
        return;
    raised = true;
    struct rlimit limit;
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur >= ParseStackSize)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > ParseStackSize
        ? ParseStackSize : limit.rlim_max;
    setrlimit(RLIMIT_STACK, &limit);
}

}

bool Parser::rProgram(Ptree*& def)
{
    RaiseStackLimit();
    // What was found out about the text of the definitions before is not
    // needed again, and the trees of the readings kept belong to them.
    memo_->Clear();
    try {
        if (rProgramLoop(def))
            return true;
    }
    catch (const TooDeep&) {
        SkipNestedInput();
    }
    memo_->Clear(true);
    return false;
}

Parser::Nesting::Nesting(Parser* parser) : parser_(parser)
{
    if (++parser_->nesting_ <= MaxNesting) {
        if (parser_->nesting_ > parser_->deepest_)
            parser_->deepest_ = parser_->nesting_;
        return;
    }
    --parser_->nesting_;
    Token where;
    parser_->lex->LookAhead(0, where);
    char* fname;
    int fname_len;
    unsigned line = parser_->LineNumber(where.ptr, fname, fname_len);
    parser_->tooDeepAt_ = SourceLocation(std::string(fname, fname_len), line);
    throw TooDeep();
}

Parser::Nesting::~Nesting()
{
    --parser_->nesting_;
}

// The outcome of `reading' at the next token, if it is known and a reading
// made now would not pass MaxNesting; null otherwise.
const ParserMemo::Result* Parser::Recall(int reading)
{
    if (!memo_->Holds(reading))
        return 0;
    Token tk;
    lex->LookAhead(0, tk);
    const ParserMemo::Result* known = memo_->FindReading(tk.ptr, reading, inTemplateArgValue_);
    if (known == 0 || nesting_ + known->depth > MaxNesting)
        return 0;
    return known;
}

// Takes a remembered outcome as the outcome of the reading made again: the
// nesting it reached is reached again, the errors it reported are reported
// again (but those in the template argument lists that failed inside it,
// which a reading made again does not read again), and the lexer stands
// where it left it.
void Parser::Reuse(const ParserMemo::Result& known)
{
    if (nesting_ + known.depth > deepest_)
        deepest_ = nesting_ + known.depth;
    for (unsigned i = known.errorsFrom; i < known.errorsTo; ++i) {
        if (memo_->ErrorInFailedList(i, known.started, known.ended))
            continue;
        SourceLocation location = memo_->ErrorWhere(i);
        std::string text = memo_->ErrorText(i);
        syntaxErrors_ = true;
        memo_->NoteError(location, text);
        errorLog_.Report(ParseErrorMsg(location, text));
    }
    if (known.end != lex->Save())
        lex->Restore(known.end);
}

// Notes the outcome of `reading' from pos, followed by probe, with the
// lexer standing where the reading left it: the tree it built, or null when
// it failed (Remember). A tree kept here stays in use, so that no trial
// around the reading may take it back (Backtrack).
void Parser::Note(int reading, char* pos, Ptree* tree, const ReadingProbe& probe)
{
    memo_->SetReading(pos, reading, inTemplateArgValue_, probe.Outcome(tree, lex->Save()));
    if (tree != 0)
        ++memo_->kept;
}

// Whether `reading' at the next token is known to fail; the lexer then
// stands where the reading left it when it failed.
bool Parser::KnownToFail(int reading)
{
    const ParserMemo::Result* known = Recall(reading);
    if (known == 0 || known->tree != 0)
        return false;
    Reuse(*known);
    return true;
}

// Tries rule where a reading of that kind is not known to fail at the next
// token; when it fails, goes back and remembers the failure.
bool Parser::TryReading(int reading, bool (Parser::*rule)(Ptree*&), Ptree*& tree)
{
    if (KnownToFail(reading))
        return false;
    ReadingProbe probe(this);
    Backtrack trial(lex, memo_);
    if ((this->*rule)(tree))
        return true;
    trial.Abandon();
    Remember(reading, trial.Position(), 0, probe);
    return false;
}

// After nesting too deep: the rest of the input is still inside the
// construct that was given up, so it is skipped whole.
void Parser::SkipNestedInput()
{
    nesting_ = 0;
    syntaxErrors_ = true;
    errorLog_.Report(NestingLimitMsg(tooDeepAt_, MaxNesting));
    Token tk;
    while (lex->GetToken(tk) != '\0')
        ;
    lex->GetComments();
}

bool Parser::rProgramLoop(Ptree*& def)
{
    while (lex->LookAhead(0) != '\0') {
        if (isModuleDeclarationAhead()) {
            SkipModuleDeclaration();
            continue;
        }
        if (rDefinition(def))
            return true;
        SyntaxError();
        if (!SkipTo(';'))
            return false;
        Token tk;
        lex->GetToken(tk);
    }
    return false;
}

// A module declaration or import that no earlier dialect could read as a
// declaration: `module;', `export module ...', `export import ...'. (module m;
// and import m; are declarations of C++17 too.)
bool Parser::isModuleDeclarationAhead()
{
    Token tk;
    lex->LookAhead(0, tk);
    if (IsIdentifierText(tk, "module"))
        return lex->LookAhead(1) == ';';
    if (!IsIdentifierText(tk, "export"))
        return false;
    lex->LookAhead(1, tk);
    return IsIdentifierText(tk, "module") || IsIdentifierText(tk, "import");
}

// Reports a module declaration as unsupported and skips it up to its `;'.
void Parser::SkipModuleDeclaration()
{
    Token tk;
    lex->LookAhead(0, tk);
    char* fname;
    int fname_len;
    unsigned line = LineNumber(tk.ptr, fname, fname_len);
    syntaxErrors_ = true;
    errorLog_.Report(UnsupportedMsg(SourceLocation(std::string(fname, fname_len), line), "modules"));
    if (SkipTo(';'))
        lex->GetToken(tk);
}

bool Parser::rDefinition(Ptree*& def)
{
    Nesting nesting(this);
    bool res;
    int t = lex->LookAhead(0);
    if (t == ';')
        res = rNullDeclaration(def);
    else if (t == EXTERN && lex->LookAhead(1) == StrConst)
        res = rLinkageSpec(def);
    else if (t == EXTERN && lex->LookAhead(1) == TEMPLATE)
        res = rExternTemplateDecl(def);
    else if (t == TYPEDEF)
        res = rTypedef(def);
    else if (t == TEMPLATE)
        res = rTemplateDecl(def);
    else if (t == METACLASS)
        res = rMetaclassDecl(def);
    else if (t == NAMESPACE && lex->LookAhead(2) == '=')
        res = rNamespaceAlias(def);
    else if (t == NAMESPACE || (t == INLINE && lex->LookAhead(1) == NAMESPACE))
        res = rNamespaceSpec(def);
    else if (t == USING)
        res = rUsing(def);
    else if (t == STATIC_ASSERT)
        res = rStaticAssert(def);
    else {
        Ptree* comments = lex->GetComments2();
        res = rDeclaration(def);
        if (res)
            SetDeclaratorComments(def, comments);
    }
    lex->GetComments();
    return res;
}

bool Parser::rNullDeclaration(Ptree*& decl)
{
    Ptree* semicolon;
    if (!Expect(';', semicolon))
        return false;
    decl = new PtreeDeclaration(0, List(semicolon));
    return true;
}

bool Parser::rTypedef(Ptree*& def)
{
    Token tk;
    if (lex->GetToken(tk) != TYPEDEF)
        return false;
    Encoding type_encode;
    Ptree *tspec, *decls, *semicolon;
    if (!rTypeSpecifier(tspec, false, type_encode))
        return false;
    if (!rDeclarators(decls, type_encode, true, false))
        return false;
    if (!Expect(';', semicolon))
        return false;
    def = new PtreeTypedef(new LeafReserved(tk), List(tspec, decls, semicolon));
    return true;
}

bool Parser::rDeclaration(Ptree*& statement)
{
    Ptree *mem_s, *storage_s, *cv_q, *integral;
    Encoding type_encode;

    if (!optMemberSpec(mem_s) || !optStorageSpec(storage_s))
        return false;
    // The head is a fresh list, so that the member specifiers stay as written.
    Ptree* head = CopyList(mem_s);
    if (storage_s != 0)
        head = Snoc(head, storage_s);
    if (mem_s == 0) {
        if (!optMemberSpec(mem_s))
            return false;
        head = Nconc(head, mem_s);
    }
    // Later specifiers in any order (constexpr static inline ...).
    while (storage_s != 0 || mem_s != 0) {
        Ptree* more;
        if (!optMemberSpec(more) || !optStorageSpec(storage_s))
            return false;
        if (more != 0)
            mem_s = more;
        head = Nconc(head, more);
        if (storage_s != 0)
            head = Snoc(head, storage_s);
        if (more == 0 && storage_s == 0)
            break;
    }

    if (!optLeadingCv(cv_q) || !optIntegralTypeOrClassSpec(integral, type_encode))
        return false;
    if (integral != 0)
        return rIntegralDeclaration(statement, type_encode, head, integral, cv_q);

    type_encode.Clear();
    if (isImpliedIntDeclaration(cv_q))
        return rConstDeclaration(statement, type_encode, head, cv_q);
    return rOtherDeclaration(statement, type_encode, mem_s, cv_q, head);
}

// Qualifiers without a type before a name and `=', or before `*': the type
// is an implied int (const x = 1; const *p;).
bool Parser::isImpliedIntDeclaration(Ptree* cv_q)
{
    int t = lex->LookAhead(0);
    return cv_q != 0 && ((t == Identifier && lex->LookAhead(1) == '=') || t == '*');
}

bool Parser::rIntegralDeclaration(Ptree*& statement, Encoding& type_encode, Ptree* head,
                                  Ptree* integral, Ptree* cv_q)
{
    if (!optTrailingQualifiers(integral, cv_q, type_encode, true))
        return false;

    Ptree *decls, *semicolon;
    switch (lex->LookAhead(0)) {
    case ':': {
        Ptree *colon, *width;
        if (!Expect(':', colon) || !rExpression(width) || !Expect(';', semicolon))
            return false;
        statement = new PtreeDeclaration(
            head, List(integral, List(List(colon, width)), semicolon));
        return true;
    }
    case ';':
        Expect(';', semicolon);
        statement = new PtreeDeclaration(head, List(integral, semicolon));
        return true;
    default:
        if (!rDeclarators(decls, type_encode, true, false))
            return false;
        return rFunctionBodyOrSemicolon(statement, head, integral, decls);
    }
}

// The end of a declaration: `;' after the declarators, or the body of a
// function whose only declarator is then kept alone.
bool Parser::rFunctionBodyOrSemicolon(Ptree*& statement, Ptree* head, Ptree* type,
                                      Ptree* declarators)
{
    Ptree* semicolon;
    if (lex->LookAhead(0) == ';') {
        Expect(';', semicolon);
        statement = new PtreeDeclaration(head, List(type, declarators, semicolon));
        return true;
    }
    Ptree* body;
    if (!rFunctionBody(body) || Length(declarators) != 1)
        return false;
    // The handlers of a constructor's function try block, whose `try' the
    // declarator holds before the member initializers.
    Ptree* d = First(declarators);
    int n = Length(d);
    if (n >= 2 && Eq(Nth(d, n - 2), "try") && !rHandlers(body, 0, body))
        return false;
    statement = new PtreeDeclaration(head, List(type, d, body));
    // The one-cell list that rDeclarators built is no longer part of anything.
    Arena::Recycle(declarators, sizeof(NonLeaf));
    return true;
}

bool Parser::rConstDeclaration(Ptree*& statement, Encoding&, Ptree* head, Ptree* cv_q)
{
    // A declaration whose only specifiers are qualifiers declares ints.
    Encoding type_encode;
    type_encode.SimpleConst();
    Ptree *decls, *semicolon;
    if (!rDeclarators(decls, type_encode, false, false) || !Expect(';', semicolon))
        return false;
    statement = new PtreeDeclaration(head, List(cv_q, decls, semicolon));
    return true;
}

bool Parser::rOtherDeclaration(Ptree*& statement, Encoding& type_encode, Ptree* mem_s,
                               Ptree* cv_q, Ptree* head)
{
    Ptree *type_name, *decls;
    if (!rName(type_name, type_encode))
        return false;

    if (cv_q == 0 && isConstructorDecl()) {
        // A type name followed by a parenthesised declarator, as in
        // T (f) (int);, looks like a constructor too: when the constructor
        // reading fails before a body, the name is read again as the type.
        // If that fails as well, the reading stops where the constructor
        // reading did.
        char* pos = lex->Save();
        Encoding ftype_encode;
        Ptree* params;
        if (rConstructorDecl(params, ftype_encode)) {
            decls = List(new PtreeDeclarator(type_name, params, ftype_encode.Get(),
                                             type_encode.Get(), type_name));
            int t = lex->LookAhead(0);
            if (t == ';' || t == '{' || t == TRY)
                return rFunctionBodyOrSemicolon(statement, head, 0, decls);
            rFunctionBodyOrSemicolon(statement, head, 0, decls);
        }
        char* failed_at = lex->Save();
        lex->Restore(pos);
        if (rTypeAndDeclarators(statement, type_encode, cv_q, head, type_name))
            return true;
        lex->Restore(failed_at);
        return false;
    }
    if (mem_s != 0 && lex->LookAhead(0) == ';') {
        // friend A;
        if (Length(mem_s) != 1 || !First(mem_s)->IsA(FRIEND))
            return false;
        Ptree* semicolon;
        Expect(';', semicolon);
        statement = new PtreeDeclaration(head, List(type_name, semicolon));
        return true;
    }
    return rTypeAndDeclarators(statement, type_encode, cv_q, head, type_name);
}

// The rest of a declaration after its type name: qualifiers, declarators,
// then `;' or a function body.
bool Parser::rTypeAndDeclarators(Ptree*& statement, Encoding& type_encode, Ptree* cv_q,
                                 Ptree* head, Ptree* type_name)
{
    Ptree* decls;
    if (!optTrailingQualifiers(type_name, cv_q, type_encode, true)
        || !rDeclarators(decls, type_encode, false, false))
        return false;
    return rFunctionBodyOrSemicolon(statement, head, type_name, decls);
}

bool Parser::rConstructorDecl(Ptree*& constructor, Encoding& encode)
{
    Ptree *open, *params, *close;
    if (!Expect('(', open))
        return false;
    if (lex->LookAhead(0) == ')') {
        params = 0;
        encode.StartFuncArgs();
        encode.Void();
        encode.EndFuncArgs();
    }
    else if (!rArgDeclList(params, encode))
        return false;
    if (!Expect(')', close))
        return false;
    constructor = List(open, params, close);
    if (!optFunctionCv(constructor, encode) || !optThrowAndInitializers(constructor))
        return false;

    if (lex->LookAhead(0) == '=') {
        Ptree *eq, *zero;
        Expect('=', eq);
        if (!optDefaultOrDelete(zero) || (zero == 0 && !Expect(NumberConst, zero)))
            return false;
        constructor = Nconc(constructor, List(eq, zero));
    }

    encode.NoReturnType();
    return true;
}

bool Parser::isConstructorDecl()
{
    if (lex->LookAhead(0) != '(')
        return false;
    int t = lex->LookAhead(1);
    if (t == '*' || t == '&' || t == '(')
        return false;
    if (t == CONST || t == VOLATILE)
        return true;
    return !isPtrToMember(1);
}

bool Parser::optMemberSpec(Ptree*& members)
{
    members = 0;
    for (;;) {
        int t = lex->LookAhead(0);
        Ptree* spec;
        if (t == UserKeyword5) {
            if (!rUserdefKeyword(spec))
                return false;
        }
        else if (t == FRIEND || t == INLINE || t == VIRTUAL || t == CONSTEXPR) {
            Token tk;
            lex->GetToken(tk);
            spec = KeywordLeaf(t, tk.ptr, tk.len, "optMemberSpec()");
        }
        else if (isCxx20Keyword("consteval")) {
            Token tk;
            lex->GetToken(tk);
            spec = new LeafReserved(tk);
        }
        else if (isExplicitBeforeSpecifier()) {
            Token tk;
            lex->GetToken(tk);
            spec = new Leaf(tk);
        }
        else if (isExplicitWithCondition()) {
            if (!rExplicitSpecifier(spec))
                return false;
        }
        else
            return true;
        members = Snoc(members, spec);
    }
}

// explicit is an identifier to the lexer; before constexpr or inline it is
// a member specifier (explicit constexpr X(int);). Elsewhere it keeps being
// read as the type name of the declaration, as it always was.
bool Parser::isExplicitBeforeSpecifier()
{
    Token tk;
    lex->LookAhead(0, tk);
    if (!IsIdentifierText(tk, "explicit"))
        return false;
    int t = lex->LookAhead(1);
    return t == CONSTEXPR || t == INLINE || t == VIRTUAL || t == FRIEND;
}

// explicit ( constant-expression ): a conditional explicit of C++20.
bool Parser::isExplicitWithCondition()
{
    Token tk;
    lex->LookAhead(0, tk);
    return IsIdentifierText(tk, "explicit") && lex->LookAhead(1) == '(';
}

// explicit-specifier: explicit ( constant-expression ), as
// [explicit ( expr )]; the condition is not walked, as the other
// specifiers are not.
bool Parser::rExplicitSpecifier(Ptree*& spec)
{
    Nesting nesting(this);
    Token tk;
    lex->GetToken(tk);
    Ptree *open, *condition, *close;
    if (!Expect('(', open) || !rCommaExpression(condition) || !Expect(')', close))
        return false;
    spec = List(new Leaf(tk), open, condition, close);
    return true;
}

bool Parser::optStorageSpec(Ptree*& storage)
{
    int t = lex->LookAhead(0);
    if (t == STATIC || t == EXTERN || t == REGISTER || t == MUTABLE || t == THREAD_LOCAL
        || (t == AUTO && isAutoStorageClass())) {
        Token tk;
        lex->GetToken(tk);
        storage = KeywordLeaf(t, tk.ptr, tk.len, "optStorageSpec()");
    }
    else if (isCxx20Keyword("constinit")) {
        Token tk;
        lex->GetToken(tk);
        storage = new LeafReserved(tk);
    }
    else
        storage = 0;
    return true;
}

// cv-and-specifiers: { const | volatile | decl-specifier } ..., as the list
// [leaf ...] in source order (nil when there is none): the qualifiers and
// specifiers that a declaration may give on either side of its type name.
bool Parser::optCvAndSpecifiers(Ptree*& cv)
{
    cv = 0;
    for (;;) {
        int t = lex->LookAhead(0);
        switch (t) {
        case CONST: case VOLATILE: case INLINE: case STATIC: case EXTERN: case MUTABLE:
        case VIRTUAL: case CONSTEXPR: case THREAD_LOCAL: case FRIEND: case REGISTER: {
            Token tk;
            lex->GetToken(tk);
            cv = Snoc(cv, KeywordLeaf(t, tk.ptr, tk.len, "optCvAndSpecifiers()"));
            break;
        }
        case Cxx20Keyword: {   // consteval, constinit
            Token tk;
            if (!isCxx20Keyword("consteval") && !isCxx20Keyword("constinit"))
                return true;
            lex->GetToken(tk);
            cv = Snoc(cv, new LeafReserved(tk));
            break;
        }
        default:
            return true;
        }
    }
}

// leading-cv: cv-qualifier ... [cv-and-specifiers], as [leaf ...]: the
// qualifiers before the type of a declaration, and the specifiers that
// follow them there (const static int x;).
bool Parser::optLeadingCv(Ptree*& cv)
{
    Ptree* more = 0;
    if (!optCvQualify(cv) || (cv != 0 && !optCvAndSpecifiers(more)))
        return false;
    cv = Nconc(cv, more);
    return true;
}

bool Parser::optCvQualify(Ptree*& cv)
{
    cv = 0;
    for (;;) {
        int t = lex->LookAhead(0);
        if (t != CONST && t != VOLATILE)
            return true;
        Token tk;
        lex->GetToken(tk);
        cv = Snoc(cv, KeywordLeaf(t, tk.ptr, tk.len, "optCvQualify()"));
    }
}

// The qualifiers after a type: type becomes [cv_q... type cv2...] (or stays
// itself without qualifiers) and the encoding gets both sets. In a
// declaration the other specifiers may follow the type as well (`T inline
// f()', `int static x'); they are kept with the qualifiers in source order
// and leave the encoding alone.
bool Parser::optTrailingQualifiers(Ptree*& type, Ptree* cv_q, Encoding& encode,
                                   bool declaration)
{
    Ptree* cv_q2;
    if (declaration ? !optCvAndSpecifiers(cv_q2) : !optCvQualify(cv_q2))
        return false;
    type = CombineCv(cv_q, type, cv_q2);
    encode.CvQualify(cv_q, cv_q2);
    return true;
}

// auto is a storage class (auto int i;) when a built-in type keyword or a
// qualifier follows it, or a name followed by a declarator name
// (auto T t;); otherwise it stands for a deduced type (auto i = 1;).
bool Parser::isAutoStorageClass()
{
    switch (lex->LookAhead(1)) {
    case CHAR: case INT: case SHORT: case LONG: case SIGNED: case UNSIGNED: case FLOAT:
    case DOUBLE: case VOID: case BOOLEAN: case WCHAR: case CHAR16: case CHAR32:
        return true;
    case Identifier:
        return lex->LookAhead(2) == Identifier;
    default:
        return false;
    }
}

namespace {

// The letter of a built-in type after one more keyword of its specifier.
char NextTypeLetter(int token, char type)
{
    switch (token) {
    case CHAR: return 'c';
    case SHORT: return 's';
    case FLOAT: return 'f';
    case VOID: return 'v';
    case BOOLEAN: return 'b';
    case WCHAR: return 'w';
    case CHAR16: case CHAR32: case CHAR8: return 'D';
    case INT:
        return (type == 's' || type == 'l' || type == 'j' || type == 'r') ? type : 'i';
    case LONG:
        return type == 'l' ? 'j' : (type == 'd' ? 'r' : 'l');
    case DOUBLE:
        return type == 'l' ? 'r' : 'd';
    default:
        return type;
    }
}

}

bool Parser::IsBuiltinTypeKeyword(int t)
{
    return t == CHAR || t == INT || t == SHORT || t == LONG || t == SIGNED || t == UNSIGNED
        || t == FLOAT || t == DOUBLE || t == VOID || t == BOOLEAN || t == WCHAR || t == CHAR16
        || t == CHAR32;
}

bool Parser::IsIdentifierText(const Token& tk, const char* text)
{
    return tk.kind == Identifier && int(std::strlen(text)) == tk.len
        && std::strncmp(tk.ptr, text, tk.len) == 0;
}

// Besides the keywords, the builtin type words that the lexer returns as
// identifiers are taken: char8_t where it starts the specifier, and GNU's
// complex modifier (`_Complex float') and 128-bit integer after a sign
// keyword (`unsigned __int128').
bool Parser::optIntegralTypeOrClassSpec(Ptree*& spec, Encoding& encode)
{
    spec = 0;
    char type = 0, sign = 0;
    Ptree* int128 = 0;
    Token tk;
    for (;;) {
        int t = lex->LookAhead(0, tk);
        if (IsBuiltinTypeKeyword(t)) {
            lex->GetToken(tk);
            spec = Snoc(spec, KeywordLeaf(t, tk.ptr, tk.len, "optIntegralTypeOrClassSpec()"));
            if (t == SIGNED)
                sign = 'S';
            else if (t == UNSIGNED)
                sign = 'U';
            else
                type = NextTypeLetter(t, type);
        }
        else if (spec == 0 && IsIdentifierText(tk, "char8_t")) {
            lex->GetToken(tk);
            spec = Snoc(spec, KeywordLeaf(CHAR8, tk.ptr, tk.len, "optIntegralTypeOrClassSpec()"));
            type = NextTypeLetter(CHAR8, type);
        }
        else if ((IsIdentifierText(tk, "_Complex") || IsIdentifierText(tk, "__complex__"))
                 && (spec != 0 || IsBuiltinTypeKeyword(lex->LookAhead(1)))) {
            lex->GetToken(tk);
            spec = Snoc(spec, new Leaf(tk));   // leaves the encoding alone
        }
        else if (IsIdentifierText(tk, "__int128") && int128 == 0 && type == 0
                 && (sign != 0 || IsBuiltinTypeKeyword(lex->LookAhead(1)))) {
            // unsigned __int128, and GNU's __int128 unsigned.
            lex->GetToken(tk);
            int128 = new Leaf(tk);
            spec = Snoc(spec, int128);
        }
        else
            break;
    }
    if (spec != 0) {
        if (type == 'D') {   // char16_t, char32_t or char8_t: no sign, two bytes
            Ptree* keyword = PtreeUtil::Last(spec)->Car();
            encode.Append('D');
            encode.Append(keyword->IsA(CHAR16) ? 's' : keyword->IsA(CHAR8) ? 'u' : 'i');
            return true;
        }
        if (sign == 'S' && type != 'c')
            sign = 0;
        if (sign != 0)
            encode.Append(sign);
        if (int128 != 0) {
            encode.SimpleName(int128);
            return true;
        }
        encode.Append(type == 0 ? 'i' : type);
        return true;
    }

    int t = lex->LookAhead(0);
    if (t == AUTO) {
        // A deduced type: auto x = 1;
        lex->GetToken(tk);
        spec = new LeafAUTO(tk);
        encode.Auto();
        return true;
    }
    if (t == CLASS || t == STRUCT || t == UNION || t == UserKeyword)
        return rClassSpec(spec, encode);
    if (t == ENUM)
        return rEnumSpec(spec, encode);
    return true;
}

bool Parser::rTypeSpecifier(Ptree*& tspec, bool, Encoding& encode)
{
    // Every token is accepted as the start of a type name here: without
    // name lookup a name in type position is taken to be a type.
    Ptree *cv_q, *cv_q2;
    if (!optCvQualify(cv_q) || !optIntegralTypeOrClassSpec(tspec, encode))
        return false;
    if (tspec == 0 && !rName(tspec, encode))
        return false;
    if (!optCvQualify(cv_q2))
        return false;
    tspec = CombineCv(cv_q, tspec, cv_q2);
    encode.CvQualify(cv_q, cv_q2);
    return true;
}

bool Parser::isTypeSpecifier()
{
    switch (lex->LookAhead(0)) {
    case Identifier: case OpScope: case CONST: case VOLATILE: case CHAR: case INT:
    case SHORT: case LONG: case WCHAR: case SIGNED: case UNSIGNED: case FLOAT:
    case DOUBLE: case VOID: case BOOLEAN: case CLASS: case STRUCT: case UNION: case ENUM:
    case CHAR16: case CHAR32: case DECLTYPE: case AUTO:
        return true;
    default:
        return false;
    }
}

}
