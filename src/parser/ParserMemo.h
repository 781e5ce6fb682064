// What the parser has found out about places in the text, by the text
// position of their first token: where a reading fails, what a reading
// built, and where brackets close, so that backtracking and look-ahead do
// not find the same thing out again. With it, nested calls, casts,
// parenthesised expressions, template arguments and the look-ahead tests
// over them cost time linear in the input, not exponential in the nesting.
#ifndef KESTRUM_PARSER_PARSERMEMO_H
#define KESTRUM_PARSER_PARSERMEMO_H

#include <set>
#include <string>

#include "Encoding.h"
#include "SourceLocation.h"

namespace Kestrum {

class Ptree;

class ParserMemo {
public:
    ParserMemo();
    ~ParserMemo();

    // Each set holds the text positions of first tokens.
    // Template argument lists (their `<') that failed to parse.
    std::set<const char*> failedTemplateArgs;
    // Arguments from which the rest of a template argument list failed.
    std::set<const char*> failedTemplateArgRests;
    // `<' tokens that the look-ahead found not to close.
    std::set<const char*> failedAngles;
    // A position from which no `}' is left before the end of the input.
    const char* noClosingBraceFrom;

    // A bracket group: an opening `(', `[' or `{' and everything up to the
    // closing bracket, of any kind, at its own depth (Parser::ScanGroup). A
    // scan over a group records every group nested in it too, and steps over
    // the groups recorded before (ParserLookAhead.cc).
    struct Group {
        // From the opening to the closing bracket, both included; 0 when the
        // input ends first.
        int tokens;
        // The token after the closing bracket, and its position.
        int next;
        char* after;
        // At the top level of the group: a `;'; a `:' that no earlier `?'
        // pairs with, before any `;'; a `...'.
        bool semicolon;
        bool colon;
        bool ellipsis;
        // At the top level, a `:' that no `?' pairs with after a `;' (the
        // range-for of C++20 with an init-statement).
        bool colonAfterSemicolon;
        // Anywhere inside, a `{' or a class key followed by the identifier
        // __attribute: a reading of the group may then step over tokens
        // that are not balanced (error recovery in braces, GNU attributes)
        // and end elsewhere than at its closing bracket. Other readings
        // consume balanced brackets.
        bool skips;
    };
    // Parenthesised lists that Parser::SkipBalanced stepped over: their
    // number of tokens, or 0 where the list is not balanced, and the
    // position of the token after them.
    struct Balanced {
        int tokens;
        char* after;
    };
    // Template argument lists that Parser::ScanAngles found to close, the
    // nested ones too: the number of tokens up to and including the closing
    // `>' or `>>', that token, and the token after it, with the two after
    // that when it is `{', as far as isTemplateArgs looks.
    struct Angles {
        int tokens;
        int last;
        int next[3];
    };
    // Null where nothing is recorded at pos; a new record replaces an old.
    // What a Find gives stays valid until the next Set of its kind.
    const Group* FindGroup(const char* pos) const;
    const Group& SetGroup(const char* pos, const Group& group);
    const Balanced* FindBalanced(const char* pos) const;
    void SetBalanced(const char* pos, const Balanced& list);
    const Angles* FindAngles(const char* pos) const;
    void SetAngles(const char* pos, const Angles& list);

    // Readings that may be tried more than once at the same place. A reading
    // depends on its kind, the position of its first token and the parser's
    // state that changes how it reads (Parser::inTemplateArgValue_).
    enum Reading {
        kCast,               // ( type-name ) cast-expression, in rCastExpr
        kParenExpr,          // ( comma-expression ), in rPrimaryExpr
        kSizeofType,         // ( type-name ) after sizeof
        kTypeidType,         // ( type-name ) after typeid
        kParenDeclarator,    // ( declarator ) of each kind, 3 entries
        kArgDeclarations = kParenDeclarator + 3,  // rArgDeclList before arguments
        kFunctionArguments,  // rFunctionArguments
        kCallArguments,      // rCallArguments
        kTemplateArgType,    // a type name as a template argument
        kDeclarationStatement,  // rDeclarationStatement in rExprStatement
        kConditionDeclaration,  // rSimpleDeclaration in rCondition
        kTemplateArgs,       // rTemplateArgs, into an empty encoding
        kTemplateDefault,    // rTemplateParameterDefault
        kReadings
    };
    // The outcome of a reading: the tree a successful one built, or null for
    // one that failed; where the lexer then stood; the deepest nesting it
    // reached, counted from where it started, so that a reading that would
    // now pass Parser::MaxNesting is made again, to be reported there; and
    // the syntax errors it reported (recovering in braces), from the first
    // to before the last of those noted below, which are reported again
    // when it is recalled, as a reading made again reported them.
    struct Result {
        Ptree* tree;
        char* end;
        int depth;
        unsigned errorsFrom;
        unsigned errorsTo;
        // When the reading started and ended (Tick).
        unsigned started;
        unsigned ended;
    };
    // Whether any reading of that kind is noted: most kinds rarely are, so
    // that most questions need no lookup.
    bool Holds(int reading) const { return held_[reading] != 0; }
    const Result* FindReading(const char* pos, int reading, bool inTemplateArgValue) const;
    void SetReading(const char* pos, int reading, bool inTemplateArgValue, const Result& result);
    // Template argument lists that rTemplateArgs read into an empty
    // encoding, with the encoding they gave.
    struct TemplateArgs {
        Result result;
        Encoding encode;
        bool fits;
    };
    const TemplateArgs* FindTemplateArgs(const char* pos, bool inTemplateArgValue) const;
    TemplateArgs& SetTemplateArgs(const char* pos, bool inTemplateArgValue);

    // The syntax errors reported, in order.
    void NoteError(const SourceLocation& where, const std::string& text);
    unsigned Errors() const { return errors_; }
    const SourceLocation& ErrorWhere(unsigned i) const;
    const std::string& ErrorText(unsigned i) const;
    // A count of the starts and ends of readings, to tell which reading was
    // made inside which.
    unsigned Tick() { return ++clock_; }
    // A template argument list that failed, from its start to its failure,
    // with the errors reported meanwhile: a reading made again around it
    // does not read it again (failedTemplateArgs) nor report those errors.
    void NoteFailedList(unsigned started, unsigned ended, unsigned errorsFrom);
    // Whether error i was reported in a failed list read inside the reading
    // that started and ended at those ticks.
    bool ErrorInFailedList(unsigned i, unsigned started, unsigned ended) const;

    // Forgets the groups, lists, readings and errors (not the failed
    // template argument lists above), when the definitions they were found
    // in are done; with release, at the end of the input, also gives back
    // the room they took.
    void Clear(bool release = false);

    // How many successful readings have been kept so far. A trial that
    // kept one is not taken back by Backtrack (its trees are in use).
    unsigned long kept;

private:
    ParserMemo(const ParserMemo&);
    ParserMemo& operator=(const ParserMemo&);

    unsigned errors_;
    unsigned clock_;
    // Whether anything was noted since the last Clear.
    bool noted_;
    unsigned held_[kReadings];
    struct Tables;
    Tables* tables_;
};

}

#endif
