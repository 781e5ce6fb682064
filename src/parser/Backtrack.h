// A reading that the parser may abandon: notes the lexer position and where
// the arena stands, so that going back also takes back what the failed
// reading built (nothing outside the reading may refer to it). A reading
// that the parser remembered with its tree (ParserMemo) is referred to from
// outside: a trial in which one was kept is not taken back.
#ifndef KESTRUM_PARSER_BACKTRACK_H
#define KESTRUM_PARSER_BACKTRACK_H

#include "Arena.h"
#include "Lex.h"
#include "ParserMemo.h"

namespace Kestrum {

class Backtrack {
public:
    // From the position of the next token.
    Backtrack(Lex* lex, const ParserMemo* memo)
        : lex_(lex), memo_(memo), kept_(memo->kept), pos_(lex->Save()), mark_(Arena::Here()) {}
    // From pos, a position the caller saved before reading on.
    Backtrack(Lex* lex, const ParserMemo* memo, char* pos)
        : lex_(lex), memo_(memo), kept_(memo->kept), pos_(pos), mark_(Arena::Here()) {}
    // What was built since and not abandoned stays.
    ~Backtrack() { Arena::Forget(mark_); }

    char* Position() const { return pos_; }
    // Back to the position; every tree built since is taken back, unless
    // the parser remembered one of them.
    void Abandon()
    {
        lex_->Restore(pos_);
        if (memo_->kept == kept_)
            Arena::Rewind(mark_);
    }

private:
    Backtrack(const Backtrack&);
    Backtrack& operator=(const Backtrack&);

    Lex* lex_;
    const ParserMemo* memo_;
    unsigned long kept_;
    char* pos_;
    Arena::Mark mark_;
};

}

#endif
