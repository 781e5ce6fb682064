// The lexer: turns the text of a Program into tokens, with unbounded
// look-ahead, backtracking, reserved words and user keywords.
#ifndef KESTRUM_PARSER_LEX_H
#define KESTRUM_PARSER_LEX_H

#include "ListBuilder.h"
#include "Object.h"
#include "Token.h"
#include "token-names.h"

namespace Kestrum {

class HashTable;
class Program;
class Ptree;

class Lex : public Object {
public:
    Lex(Program* aFile, bool wchars, bool recognizeKscExtensions);

    // Consumes the next token; returns its code, 0 at the end of the text.
    int GetToken(Token& t);
    // The token offset places ahead, without consuming anything.
    int LookAhead(int offset);
    int LookAhead(int offset, Token& t);

    // Position of the next token; Restore discards the tokens read ahead
    // and resumes scanning at a saved position.
    char* Save();
    void Restore(char* pos);
    // After a >> token: scans its second > again as a token of its own.
    void GetOnlyClosingBracket(Token& t);

    unsigned LineNumber(char* pos, char*& filename, int& filename_length);

    char* TokenPosition();
    unsigned Tokenp();
    int TokenLen();
    char Ref(unsigned i);

    // The comments collected since the last GetComments; GetComments also
    // empties the list.
    Ptree* GetComments();
    Ptree* GetComments2();

    // Registers a user keyword with its token code; false when the keyword
    // is null or already registered with another code.
    static bool RecordKeyword(const char* keyword, int token);
    // Value of a leaf holding an integer constant or a string literal.
    static bool Reify(Ptree* t, unsigned int& value);
    static bool Reify(Ptree* t, char*& str);

    // The ring buffer of tokens read ahead.
    class TokenFifo {
    public:
        TokenFifo(Lex* l);

        void Clear();
        bool IsEmpty();
        void Push(int token, char* pos, int len);
        int Pop(char*& pos, int& len);
        // Reads tokens until offset ones are buffered beyond the oldest.
        int Peek(int offset, char*& pos, int& len);

    private:
        struct Slot {
            int token;
            char* pos;
            int len;
        };

        Lex* lex;
        int head;
        int tail;
        int size;
        Slot* ring;
    };

private:
    int ReadToken(char*& ptr, int& len);
    int ReadLine();
    char GetChar();
    void UngetChar(char c);
    unsigned CurrentOffset();
    int Finish(unsigned end, int token);
    void SkipAttribute();
    bool SkipExtension(char*& ptr, int& len);
    void SkipParenthesized();
    int SkipPreprocessorLine();
    int ReadQuoted(char c);
    bool ReadCharConst(unsigned top);
    bool ReadLiteralBody(char quote);
    int ReadPrefixedLiteral(char c, unsigned top);
    int ReadStringPiece(char c);
    int FinishString(unsigned top, int kind);
    char SkipToNextPiece();
    bool SkipUniversalCharacter();
    bool ReadRawString();
    void ReadLiteralSuffix();
    int SkipAttributeList();
    char SkipDigits(char d, bool (*digit)(char));
    int FinishNumber();
    int ReadNumber(char c);
    int ReadFloat();
    int ReadExponentOrEnd();
    int ReadIdentifier(unsigned top);
    int Screening(const char* identifier, int len);
    int ReadSeparator(char c, unsigned top);
    int ReadComment(char c);

    Program* file;
    TokenFifo fifo;
    unsigned tokenp;
    int token_len;
    int last_token;
    bool wcharSupport;

    static HashTable* user_keywords;
    static ListBuilder comments;
};

}

#endif
