// Builder of the byte encoding of types and names, and the decoders that turn
// an encoding back into declaration trees. Length bytes are 0x80 + n.
//
// An encoding that cannot be built in full (it would not fit in MaxLength
// bytes, or a block would be longer than MaxBlockLength) is not cut short
// or replaced by a near one: it is marked unknown. An unknown encoding has
// no bytes to give (Get answers null, so that type questions answer
// "unknown"), and every encoding built from it is unknown too.
#ifndef KESTRUM_PARSER_ENCODING_H
#define KESTRUM_PARSER_ENCODING_H

#include <iosfwd>

namespace Kestrum {

class Ptree;

class Encoding {
public:
    // Room for the bytes of one encoding; a builder operation that would not
    // fit reports a fatal "too long encoded name".
    enum { MaxLength = 256 };
    // The length byte of an n-byte block is 0x80 + n, so blocks are limited.
    enum { MaxBlockLength = 127 };
    // A block of template arguments may be longer: its length is then the
    // byte LongBlock followed by the length bytes 0x80 + n / 128 and
    // 0x80 + n % 128. No code is read where a block's length stands, so a
    // reader that knows only the length byte finds none there and gives up.
    enum { LongBlock = 'L' };

    Encoding();
    Encoding(const Encoding& e);
    Encoding& operator=(const Encoding& e);

    void Clear();
    bool IsEmpty() const;
    // The number of bytes built so far.
    int Length() const { return len; }
    void Reset(const Encoding& e);
    // A new NUL-terminated heap copy of the bytes, or null when empty or
    // unknown.
    char* Get() const;

    // Marks the encoding unknown; later builder operations add nothing.
    void Unknown();
    bool IsUnknown() const { return unknown; }
    // True when n more bytes fit; otherwise the encoding becomes unknown.
    bool MakeRoom(int n);

    void Append(unsigned char c);
    void Append(const char* str, int n);
    void Append(const Encoding& e);
    void AppendWithLen(const char* str, int n);
    void AppendWithLen(const Encoding& e);
    void Insert(unsigned char c);
    void Insert(const char* str, int n);

    void SimpleName(Ptree* id);
    void NoName();
    void GlobalScope();
    void Template(Ptree* name, const Encoding& args);
    void Qualified(int n);
    void Destructor(Ptree* class_name);
    void CastOperator(const Encoding& type);
    void PtrOperator(int t);
    // Types of C++11 and later (see the table in Encoding.cc).
    void RvalueReference();
    // The ref-qualifier of a member function: & or, with rvalue, &&.
    void RefQualifier(bool rvalue);
    void Auto();
    // Whether the bytes are exactly those of Auto().
    bool IsAuto() const { return len == 2 && name[0] == 'D' && name[1] == 'a'; }
    void PackExpansion();
    void Decltype(Ptree* expression_text);
    void NullptrType();
    void PtrToMember(const Encoding& encode, int n);
    void CvQualify(Ptree* cv1, Ptree* cv2);
    void SimpleConst();
    void Array();
    void Function(const Encoding& args);
    void Recursion(const Encoding& e);
    void StartFuncArgs();
    void EndFuncArgs();
    void Void();
    void EllipsisArg();
    void NoReturnType();
    void ValueTempParam();

    // Writes p with every length byte 0x80 + n shown as the character
    // '0' + n, so short lengths read as digits.
    static void Print(std::ostream& s, char* p);
    static bool IsSimpleName(unsigned char* p);
    // The length of the block of template arguments at p, in either form:
    // the answer points to the block's first byte and n is its number of
    // bytes; null (n 0) when p holds no block length.
    static unsigned char* ArgumentBlock(unsigned char* p, int& n);
    // Writes the length of a block of n template arguments' bytes to out
    // (room for 3 bytes) and answers the number of bytes written.
    static int ArgumentBlockLength(int n, unsigned char* out);
    // The decoders advance `encoded` past what they read; leaves they make
    // point into the encoded string. They never read past its NUL.
    // A simple name as a leaf; null for the global-scope byte (and, reading
    // nothing, for a byte that is no length byte).
    static Ptree* MakeLeaf(unsigned char*& encoded);
    // The components after "Q" as the list [A :: B ...]; null, reading
    // nothing, when no count byte follows.
    static Ptree* MakeQname(unsigned char*& encoded);
    // [specifiers declarator] of one type, with decl as the declared name
    // when it is not null; "e" gives the "..." leaf itself.
    static Ptree* MakePtree(unsigned char*& encoded, Ptree* decl);
    // The tree of an encoded declared name without its length byte.
    static Ptree* NameToPtree(char* name, int len);

private:
    static Ptree* MakeNewerType(unsigned char kind, unsigned char*& encoded);
    void AppendLengthByte(int n, const char* where);
    void InsertBytes(const char* str, int n);
    void CheckRoom(bool fits, const char* where);

    unsigned char name[MaxLength];
    int len;
    bool unknown;
};

}

#endif
