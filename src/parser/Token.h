// One token of the source text: its code and where its characters are in the
// source buffer. The characters are never copied.
#ifndef KESTRUM_PARSER_TOKEN_H
#define KESTRUM_PARSER_TOKEN_H

namespace Kestrum {

struct Token {
    char* ptr;
    int len;
    int kind;
};

}

#endif
