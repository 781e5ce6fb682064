// A reading that the parser may abandon: notes the lexer position and where
// the arena stands, so that going back also takes back what the failed
// reading built (nothing outside the reading may refer to it).
#ifndef KESTRUM_PARSER_BACKTRACK_H
#define KESTRUM_PARSER_BACKTRACK_H

#include "Arena.h"
#include "Lex.h"

namespace Kestrum {

class Backtrack {
public:
    // From the position of the next token.
    explicit Backtrack(Lex* lex) : lex_(lex), pos_(lex->Save()), mark_(Arena::Here()) {}
    // From pos, a position the caller saved before reading on.
    Backtrack(Lex* lex, char* pos) : lex_(lex), pos_(pos), mark_(Arena::Here()) {}
    // What was built since and not abandoned stays.
    ~Backtrack() { Arena::Forget(mark_); }

    char* Position() const { return pos_; }
    // Back to the position; every tree built since is taken back.
    void Abandon()
    {
        lex_->Restore(pos_);
        Arena::Rewind(mark_);
    }

private:
    Backtrack(const Backtrack&);
    Backtrack& operator=(const Backtrack&);

    Lex* lex_;
    char* pos_;
    Arena::Mark mark_;
};

}

#endif
