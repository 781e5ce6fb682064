// Recursive-descent parser of C++ with the metaobject extensions; each call of
// rProgram returns the parse tree of the next top-level definition.
#ifndef KESTRUM_PARSER_PARSER_H
#define KESTRUM_PARSER_PARSER_H

#include "Object.h"
#include "ParserMemo.h"
#include "SourceLocation.h"

namespace Kestrum {

class Lex;
class Ptree;
class Encoding;
class ErrorLog;
class MetaclassLoader;
class ListBuilder;
class PtreeDeclarator;
struct Token;

class Parser : public Object {
public:
    // A rule that reads one element into its argument.
    typedef bool (Parser::*ElementRule)(Ptree*&);

    enum DeclKind { kDeclarator = 0, kArgDeclarator = 1, kCastDeclarator = 2 };
    enum TemplateDeclKind {
        tdk_unknown = 0,
        tdk_decl = 1,
        tdk_instantiation = 2,
        tdk_specialization = 3,
        num_tdks = 4
    };

    // The deepest nesting of constructs that the parser reads: every
    // parenthesis, brace, template argument list, parenthesised declarator,
    // nested class, statement, operand of a prefix operator or right-hand
    // side of an assignment or conditional counts one level. Deeper input is
    // reported at the line where the limit is passed, and the rest of the
    // input is skipped.
    static const int MaxNesting = 4000;

    Parser(Lex* lex, ErrorLog& errorLog);
    ~Parser();

    void InstallMetaclassLoader(MetaclassLoader* loader);
    // The next top-level definition; false at the end of the input.
    bool rProgram(Ptree*& def);
    bool SyntaxErrorsFound() const { return syntaxErrors_; }
    // Line and file of a position in the source, the file name without quotes.
    unsigned LineNumber(char* pos, char*& fname, int& fname_len);
    SourceLocation GetLocation(Ptree* ptree);
    // Reports a parse error at the next token; always true.
    bool SyntaxError();
    // Discards tokens up to (not including) `token'; false at the end of input.
    bool SkipTo(int token);

private:
    // One level of nesting, counted while a recursive rule runs; passing
    // MaxNesting throws TooDeep.
    class Nesting {
    public:
        explicit Nesting(Parser* parser);
        ~Nesting();

    private:
        Nesting(const Nesting&);
        Nesting& operator=(const Nesting&);

        Parser* parser_;
    };
    struct TooDeep {};
    // Follows a reading that the parser may remember (ParserMemo::Result):
    // the deepest nesting it reaches, relative to where it starts, and the
    // syntax errors it reports.
    class ReadingProbe {
    public:
        explicit ReadingProbe(Parser* parser)
            : parser_(parser), base_(parser->nesting_), outer_(parser->deepest_),
              errors_(parser->memo_->Errors()), started_(parser->memo_->Tick())
        {
            parser_->deepest_ = base_;
        }
        ~ReadingProbe()
        {
            if (outer_ > parser_->deepest_)
                parser_->deepest_ = outer_;
        }
        int Reached() const { return parser_->deepest_ - base_; }
        unsigned FirstError() const { return errors_; }
        // The outcome of the reading, which left the lexer at end.
        ParserMemo::Result Outcome(Ptree* tree, char* end) const
        {
            ParserMemo::Result result = {tree, end, Reached(), errors_,
                                         parser_->memo_->Errors(), started_,
                                         parser_->memo_->Tick()};
            return result;
        }

    private:
        ReadingProbe(const ReadingProbe&);
        ReadingProbe& operator=(const ReadingProbe&);

        Parser* parser_;
        int base_;
        int outer_;
        unsigned errors_;
        unsigned started_;
    };

    // Top level and declarations.
    bool rProgramLoop(Ptree*& def);
    void SkipNestedInput();
    bool isModuleDeclarationAhead();
    void SkipModuleDeclaration();
    bool rDefinition(Ptree*& def);
    bool rNullDeclaration(Ptree*& decl);
    bool rTypedef(Ptree*& def);
    bool rDeclaration(Ptree*& statement);
    bool rIntegralDeclaration(Ptree*& statement, Encoding& type_encode, Ptree* head,
                              Ptree* integral, Ptree* cv_q);
    bool rConstDeclaration(Ptree*& statement, Encoding& type_encode, Ptree* head,
                           Ptree* cv_q);
    bool rOtherDeclaration(Ptree*& statement, Encoding& type_encode, Ptree* mem_s,
                           Ptree* cv_q, Ptree* head);
    bool rTypeAndDeclarators(Ptree*& statement, Encoding& type_encode, Ptree* cv_q,
                             Ptree* head, Ptree* type_name);
    bool rConstructorDecl(Ptree*& constructor, Encoding& encode);
    bool isConstructorDecl();
    bool isAutoStorageClass();
    bool isExplicitBeforeSpecifier();
    bool isExplicitWithCondition();
    bool rExplicitSpecifier(Ptree*& spec);
    bool optMemberSpec(Ptree*& members);
    bool optStorageSpec(Ptree*& storage);
    bool optCvQualify(Ptree*& cv);
    bool optCvAndSpecifiers(Ptree*& cv);
    bool optLeadingCv(Ptree*& cv);
    bool optTrailingQualifiers(Ptree*& type, Ptree* cv_q, Encoding& encode, bool declaration);
    bool optIntegralTypeOrClassSpec(Ptree*& spec, Encoding& encode);
    bool rTypeSpecifier(Ptree*& tspec, bool check, Encoding& encode);
    bool isTypeSpecifier();
    bool rFunctionBodyOrSemicolon(Ptree*& statement, Ptree* head, Ptree* type,
                                  Ptree* declarators);

    // Classes, enumerations, templates, namespaces, linkage and metaclasses.
    bool rClassSpec(Ptree*& spec, Encoding& encode);
    bool rBaseSpecifiers(Ptree*& bases);
    bool rClassBody(Ptree*& body);
    bool rClassMember(Ptree*& mem);
    bool rAccessDecl(Ptree*& mem);
    bool rUserAccessSpec(Ptree*& mem);
    bool rUserdefKeyword(Ptree*& ukey);
    bool rEnumSpec(Ptree*& spec, Encoding& encode);
    bool optEnumBase(Ptree*& spec);
    bool rEnumBody(Ptree*& body);
    bool rTemplateDecl(Ptree*& decl);
    bool rTemplateDecl2(Ptree*& decl, TemplateDeclKind& kind);
    bool rTempArgList(Ptree*& args);
    bool rTempArgDeclaration(Ptree*& decl);
    bool isTypenameValueParameter();
    bool optTypeParameterDefault(Ptree*& decl);
    bool rExternTemplateDecl(Ptree*& decl);
    bool rLinkageSpec(Ptree*& spec);
    bool rLinkageBody(Ptree*& body);
    bool rNamespaceSpec(Ptree*& spec);
    bool rNamespaceAlias(Ptree*& exp);
    bool rUsing(Ptree*& decl);
    bool rAliasDeclaration(Ptree*& decl, Ptree* keyword);
    bool rUsingEnum(Ptree*& decl, Ptree* keyword);
    bool rStaticAssert(Ptree*& decl);
    bool rMetaclassDecl(Ptree*& decl);
    bool rMetaArguments(Ptree*& args);
    // Has the metaclass loader load the metaclass named by name.
    void LoadMetaclass(Ptree* name);

    // C++20 constraints (ParserConcepts.cc).
    bool isCxx20Keyword(const char* word, int at = 0);
    bool rConceptDef(Ptree*& def);
    bool optRequiresClause(Ptree*& clause);
    bool rRequiresClause(Ptree*& clause);
    bool rConstraintExpr(Ptree*& exp, int op);
    bool rConstraintPrimary(Ptree*& exp);
    bool rRequiresExpr(Ptree*& exp);
    bool rRequirement(Ptree*& req);
    bool rCompoundRequirement(ListBuilder& parts);
    bool optPlaceholder(Ptree*& name, Encoding& encode);

    // Statements.
    bool rStatement(Ptree*& st);
    bool rCompoundStatement(Ptree*& body);
    bool rFunctionBody(Ptree*& body);
    bool rLabelStatement(Ptree*& st);
    bool rJumpStatement(Ptree*& st);
    bool rCaseStatement(Ptree*& st);
    bool rDefaultStatement(Ptree*& st);
    bool rGotoStatement(Ptree*& st);
    bool rReturnStatement(Ptree*& st);
    bool rIfStatement(Ptree*& st);
    bool rSwitchStatement(Ptree*& st);
    bool rWhileStatement(Ptree*& st);
    bool rConditionHeader(Ptree*& header);
    bool isInitStatementAhead();
    bool FindInParentheses(int token, int stop, int open);
    bool isRangeForAhead();
    bool isRangeForWithInitAhead();
    bool rRangeForStatement(Ptree*& st, Ptree* keyword);
    bool optDeclarationHead(Ptree*& head);
    bool rDoStatement(Ptree*& st);
    bool rForStatement(Ptree*& st);
    bool rForHeader(Ptree*& header);
    bool rTryStatement(Ptree*& st);
    bool rHandlers(Ptree*& st, Ptree* keyword, Ptree* body);
    bool rExprStatement(Ptree*& st);
    bool rDeclarationStatement(Ptree*& statement);
    bool rIntegralDeclStatement(Ptree*& statement, Encoding& type_encode, Ptree* integral,
                                Ptree* cv_q, Ptree* head);
    bool rOtherDeclStatement(Ptree*& statement, Encoding& type_encode, Ptree* cv_q,
                             Ptree* head);
    bool rCondition(Ptree*& st);
    bool rSimpleDeclaration(Ptree*& statement);
    bool rUserdefStatement(Ptree*& st);

    // Expressions.
    bool rCommaExpression(Ptree*& exp);
    bool rExpression(Ptree*& exp);
    bool rConditionalExpr(Ptree*& exp, bool temp_args = false);
    bool rLogicalOrExpr(Ptree*& exp, bool temp_args);
    bool rLogicalAndExpr(Ptree*& exp, bool temp_args);
    bool rInclusiveOrExpr(Ptree*& exp, bool temp_args);
    bool rExclusiveOrExpr(Ptree*& exp, bool temp_args);
    bool rAndExpr(Ptree*& exp, bool temp_args);
    bool rEqualityExpr(Ptree*& exp, bool temp_args);
    bool rRelationalExpr(Ptree*& exp, bool temp_args);
    bool rShiftExpr(Ptree*& exp);
    bool rAdditiveExpr(Ptree*& exp);
    bool rMultiplyExpr(Ptree*& exp);
    bool rPmExpr(Ptree*& exp);
    bool rBinaryExpr(Ptree*& exp, int level, bool temp_args);
    bool rCastExpr(Ptree*& exp);
    bool isCastAhead();
    bool rUnaryExpr(Ptree*& exp);
    bool rThrowExpr(Ptree*& exp);
    bool rLabelAddress(Ptree*& exp);
    bool rStatementExpr(Ptree*& exp);
    bool isGnuComplexPart();
    bool rPrefixKeywordExpr(Ptree*& exp, ElementRule rule);
    bool rSizeofExpr(Ptree*& exp);
    bool rTypeidExpr(Ptree*& exp);
    bool isAllocateExpr(int t);
    bool rAllocateExpr(Ptree*& exp);
    bool rAllocateType(Ptree*& atype);
    bool rParenthesizedNewType(Ptree*& atype, Ptree* open);
    bool rNewDeclarator(Ptree*& decl, Encoding& encode);
    bool rAllocateInitializer(Ptree*& init);
    bool rPostfixExpr(Ptree*& exp);
    bool rMemberAccess(Ptree*& exp);
    bool rPrimaryExpr(Ptree*& exp);
    bool rFunctionArguments(Ptree*& args);
    bool rInitializerClause(Ptree*& exp);
    bool optPackExpansion(Ptree*& e);
    bool rFoldExpr(Ptree*& exp);
    bool rFoldOperator(Ptree*& parts);
    bool isFoldExpr();
    bool rLambdaExpr(Ptree*& exp);
    bool rLambdaCapture(Ptree*& capture);
    bool rLambdaTemplateHead(Ptree*& head);
    bool rParameterClause(Ptree*& clause);
    bool rCallArguments(Ptree*& args);
    bool rArgumentList(Ptree*& args, int reading);
    bool rCallArgument(Ptree*& arg);
    bool rVarName(Ptree*& name);
    bool rVarNameCore(Ptree*& name, Encoding& encode);
    bool moreVarName();
    bool isTemplateArgs();
    bool rBracketedCall(Ptree*& exp, int open, int close, bool args);

    // Declarators, names and template arguments.
    bool rDeclarators(Ptree*& decls, Encoding& type_encode, bool should_be_declarator,
                      bool is_statement);
    bool rDeclaratorWithInit(Ptree*& dw, Encoding& type_encode, bool should_be_declarator,
                             bool is_statement);
    bool rDeclarator(Ptree*& decl, DeclKind kind, bool recursive, Encoding& type_encode,
                     Encoding& name_encode, bool should_be_declarator, bool is_statement);
    bool rDeclarator2(Ptree*& decl, DeclKind kind, bool recursive, Encoding& type_encode,
                      Encoding& name_encode, bool should_be_declarator, bool is_statement,
                      Ptree*& declared_name);
    bool rStructuredBinding(Ptree*& names);
    bool rParenthesizedDeclarator(Ptree*& d, DeclKind kind, Encoding& inner_encode,
                                  Encoding& name_encode, Ptree*& declared_name);
    bool rArraySuffixes(Ptree*& d, Encoding& type_encode);
    bool rFunctionSuffix(Ptree*& d, Encoding& type_encode, bool is_statement);
    bool optPtrOperator(Ptree*& ptrs, Encoding& encode);
    bool rPtrToMember(Ptree*& ptr_to_mem, Encoding& encode);
    bool isPtrToMember(int i);
    bool rArgDeclListOrInit(Ptree*& arglist, bool& is_args, Encoding& encode, bool maybe_init);
    bool rArgDeclList(Ptree*& arglist, Encoding& encode);
    bool rArgDeclaration(Ptree*& decl, Encoding& encode);
    bool rName(Ptree*& name, Encoding& encode);
    bool rNameParts(Ptree*& name, Encoding& encode, bool in_expression);
    bool rTypeofName(Ptree*& name);
    static void EncodeDecltype(Ptree* typeof_expr, Encoding& encode);
    bool isTypeofStart();
    bool optAsmLabel(Ptree*& decl);
    bool rOperatorName(Ptree*& name, Encoding& encode);
    bool rCastOperatorName(Ptree*& name, Encoding& encode);
    bool rTemplateArgs(Ptree*& temp_args, Encoding& encode);
    bool rTemplateArgs(Ptree*& temp_args, Encoding& encode, bool& fits);
    bool rTemplateArgList(Ptree*& temp_args, Encoding& encode, bool& fits);
    bool rTemplateArg(Ptree*& arg, Encoding& encode, bool& fits);
    bool rTemplateInstance(Ptree*& part, Encoding& encode);
    bool rTemplateArgValue(Ptree*& exp);
    bool rTypeName(Ptree*& tname, Encoding& type_encode);
    bool rTypeName(Ptree*& tname);
    bool rInitializeExpr(Ptree*& exp);
    bool isDesignatorAhead();
    bool rDesignatedInitializer(Ptree*& exp);
    bool optThrowDecl(Ptree*& throw_decl);
    bool rNoexceptSpec(Ptree*& spec);
    bool rThrowSpec(ListBuilder* list);
    bool optDefaultOrDelete(Ptree*& keyword);
    static bool IsFunctionDeclarator(Ptree* decl);
    bool rMemberInitializers(Ptree*& init);
    bool rMemberInit(Ptree*& init);

    // Helpers shared by the rule groups.
    bool Expect(int token, Ptree*& leaf);
    bool Take(int token, ListBuilder* list);
    PtreeDeclarator* NewDeclarator(Ptree* d, char* type, char* name, Ptree* declared_name);
    bool SkipBalanced(int& i, int open, int close);
    bool SkipAngleBrackets(int& i);
    // The look-ahead scans (ParserLookAhead.cc) and the readings remembered.
    const ParserMemo::Group& ScanGroup(int at);
    const ParserMemo::Angles* ScanAngles(int at);
    const ParserMemo::Result* Recall(int reading);
    void Reuse(const ParserMemo::Result& known);
    // A reading that entered no construct nested in it (beyond the `own'
    // levels that it opens itself) costs no more to make again than to
    // recall, and is not remembered.
    void Remember(int reading, char* pos, Ptree* tree, const ReadingProbe& probe, int own = 0)
    {
        if (probe.Reached() > own || probe.FirstError() != memo_->Errors())
            Note(reading, pos, tree, probe);
    }
    void Note(int reading, char* pos, Ptree* tree, const ReadingProbe& probe);
    bool KnownToFail(int reading);
    bool TryReading(int reading, bool (Parser::*rule)(Ptree*&), Ptree*& tree);
    bool RecoverBrace(Ptree*& braced, Ptree* open);
    bool isClosingBraceAhead();
    enum BraceKind { kBrace, kBlock, kClassBody };
    bool rBraced(Ptree*& body, ElementRule rule, BraceKind kind);
    bool rCommaList(Ptree*& list, ElementRule rule);
    bool isImpliedIntDeclaration(Ptree* cv_q);
    bool optFunctionCv(Ptree*& d, Encoding& args_encode);
    // The trailing return type's encoding goes to trailing when it is not null.
    bool optThrowAndInitializers(Ptree*& d, Encoding* trailing = 0);
    bool rTypedParameter(Ptree*& decl, Encoding& encode, bool in_template);
    bool rTemplateParameterDefault(Ptree*& init);
    Ptree* KeywordLeaf(int token, char* ptr, int len, const char* where);
    void InternalError(const char* where);
    static bool Fits(Encoding& e, int more);
    static void EncodeFunction(Encoding& type_encode, const Encoding& args);
    static bool IsIdentifierText(const Token& tk, const char* text);
    static bool IsBuiltinTypeKeyword(int t);
    static Ptree* CombineCv(Ptree* cv1, Ptree* type, Ptree* cv2);
    static Ptree* WrapName(Ptree* name, Encoding& encode);

    Lex* lex;
    MetaclassLoader* metaclassLoader_;
    ErrorLog& errorLog_;
    bool syntaxErrors_;
    int nesting_;
    // The deepest nesting reached since the innermost ReadingProbe started.
    int deepest_;
    SourceLocation tooDeepAt_;
    // What readings and look-ahead scans have found out, by the text
    // position where they start, so that backtracking does not find it out
    // again (ParserMemo.h).
    ParserMemo* memo_;
    // Inside the value of a template argument, where `{' after a `>' is more
    // likely a class body than a brace list (A<x < y> { ... }).
    bool inTemplateArgValue_;
    // Set when rCallArgument reads an argument as a type name.
    bool typeArgument_;

    Parser(const Parser&);
    Parser& operator=(const Parser&);
};

}

#endif
