// Root of the translator's long-lived service objects (the lexer, the parser,
// the source buffer and the class metaobjects).
#ifndef KESTRUM_PARSER_OBJECT_H
#define KESTRUM_PARSER_OBJECT_H

namespace Kestrum {

class Object {
};

}

#endif
