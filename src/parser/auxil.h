// Small text helpers of the parse-tree toolkit.
#ifndef KESTRUM_PARSER_AUXIL_H
#define KESTRUM_PARSER_AUXIL_H

namespace Kestrum {

// The decimal text of num in a static buffer that the next call overwrites;
// length receives the number of characters.
char* IntegerToString(int num, int& length);

}

#endif
