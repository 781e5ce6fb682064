#include "parser/Encoding.h"

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>

#include "parser/Arena.h"
#include "parser/ErrorLog.h"
#include "parser/Leaf.h"
#include "parser/MopMsg.h"
#include "parser/Ptree.h"
#include "parser/PtreeConstants.h"
#include "parser/PtreeUtil.h"
#include "parser/TheErrorLog.h"
#include "parser/token-names.h"

namespace Kestrum {

using PtreeUtil::Cons;
using PtreeUtil::List;
using PtreeUtil::Nconc;
using PtreeUtil::Snoc;

namespace {

const unsigned char LengthBase = 0x80;

// Takes from room the number of characters that Ptree::PrintOn writes for p
// (its leaves with a space between the elements of each list); false as
// soon as room runs out, so that a long tree costs no more than a short one.
bool TextFits(const Ptree* p, int& room)
{
    if (p->IsLeaf()) {
        room -= p->GetLength();
        return room >= 0;
    }
    for (const Ptree* cell = p;;) {
        if (cell->Car() != nullptr && !TextFits(cell->Car(), room))
            return false;
        cell = cell->Cdr();
        if (cell == nullptr || cell->IsLeaf())
            return true;
        if (--room < 0)
            return false;
    }
}

// State of NoName(): the next number and the name it last produced.
int noNameCounter = 0;
char noNameText[] = "`0000";

// Notes whether the specifier list holds `const` and `volatile`; a leaf in
// place of a list is not looked at.
void ScanCv(Ptree* list, bool& isConst, bool& isVolatile)
{
    if (list == 0 || list->IsLeaf())
        return;
    for (Ptree* p = list; p != 0 && !p->IsLeaf(); p = p->Cdr()) {
        Ptree* head = p->Car();
        if (head == 0)
            continue;
        if (head->What() == CONST)
            isConst = true;
        else if (head->What() == VOLATILE)
            isVolatile = true;
    }
}

bool IsLengthByte(unsigned char c) { return c >= LengthBase; }

// A fatal report does not return; the throw only makes sure that nothing
// runs on after it even if a log were to come back.
void ReportFatal(const char* where, const char* what)
{
    TheErrorLog().Report(MopMsg(Msg::Fatal, where, what));
    throw FatalErrorException();
}

void CannotHandleType() { ReportFatal("Encoding::MakePtree()", "sorry, cannot handle this type"); }

// Reads "C", "V" or "CV" and answers the matching keyword leaves.
Ptree* ReadCv(unsigned char*& encoded)
{
    Ptree* cv = 0;
    if (*encoded == 'C') {
        cv = Snoc(cv, PtreeConstants::const_t);
        ++encoded;
    }
    if (*encoded == 'V') {
        cv = Snoc(cv, PtreeConstants::volatile_t);
        ++encoded;
    }
    return cv;
}

// True when the code at p makes a function type, possibly cv-qualified as a
// member function is.
bool StartsFunction(unsigned char* p)
{
    if (*p == 'C')
        ++p;
    if (*p == 'V')
        ++p;
    if (*p == 'G' || *p == 'H')
        ++p;
    return *p == 'F';
}

// Reads the ref-qualifier code G or H, if any, and answers its leaf.
Ptree* ReadRefQualifier(unsigned char*& encoded)
{
    if (*encoded != 'G' && *encoded != 'H')
        return 0;
    bool rvalue = *encoded++ == 'H';
    return List(rvalue ? new Leaf(const_cast<char*>("&&"), 2) : PtreeConstants::ampersand);
}

// A pointer, reference or member pointer to an array or a function needs
// parentheses around what it applies to: int (*f)(char), int (*a)[].
Ptree* ParenthesizeBeforeArrayOrFunction(unsigned char* next, Ptree* decl)
{
    if (*next != 'A' && !StartsFunction(next))
        return decl;
    return List(List(PtreeConstants::left_paren, decl, PtreeConstants::right_paren));
}

// Reads the length-prefixed block of template arguments and answers the
// list ["<" [a1 "," a2 ...] ">"].
Ptree* MakeTemplateArguments(unsigned char*& encoded)
{
    int n;
    unsigned char* start = Encoding::ArgumentBlock(encoded, n);
    if (start == 0)
        CannotHandleType();
    unsigned char* end = start + n;
    encoded = start;
    Ptree* args = 0;
    while (encoded < end && *encoded != '\0') {
        if (args != 0)
            args = Snoc(args, PtreeConstants::comma);
        args = Snoc(args, Encoding::MakePtree(encoded, 0));
    }
    return List(PtreeConstants::left_angle, args, PtreeConstants::right_angle);
}

// A simple name where the encoding must have one.
Ptree* ReadName(unsigned char*& encoded)
{
    if (!IsLengthByte(*encoded))
        CannotHandleType();
    return Encoding::MakeLeaf(encoded);
}

// One component of a qualified name or the class of a member pointer: a
// simple name (null for the global-scope byte) or a template instance
// [name ["<" args ">"]].
Ptree* MakeNameComponent(unsigned char*& encoded)
{
    if (*encoded == 'T') {
        ++encoded;
        Ptree* name = ReadName(encoded);
        return List(name, MakeTemplateArguments(encoded));
    }
    return ReadName(encoded);
}

// Reads the parameter types up to the end of a function's parameter list and
// appends "(" params ")" and the member function's qualifiers to decl.
Ptree* AppendParameters(unsigned char*& encoded, Ptree* decl, Ptree* cv)
{
    Ptree* params = 0;
    for (;;) {
        unsigned char c = *encoded;
        if (c == '\0')
            break;
        if (c == '_') {
            ++encoded;
            break;
        }
        if (c == 'v') {
            ++encoded;
            if (*encoded != '\0')
                ++encoded;
            break;
        }
        if (params != 0)
            params = Snoc(params, PtreeConstants::comma);
        params = Snoc(params, Encoding::MakePtree(encoded, 0));
    }
    decl = Nconc(decl, List(PtreeConstants::left_paren, params, PtreeConstants::right_paren));
    return Nconc(decl, cv);
}

// The specifier leaves of a built-in type code, or null for other codes.
Ptree* BuiltInType(unsigned char code)
{
    switch (code) {
    case 'b': return List(PtreeConstants::bool_t);
    case 'c': return List(PtreeConstants::char_t);
    case 'w': return List(PtreeConstants::wchar_t_t);
    case 's': return List(PtreeConstants::short_t);
    case 'i': return List(PtreeConstants::int_t);
    case 'l': return List(PtreeConstants::long_t);
    case 'j': return List(PtreeConstants::long_t, PtreeConstants::long_t);
    case 'f': return List(PtreeConstants::float_t);
    case 'd': return List(PtreeConstants::double_t);
    case 'r': return List(PtreeConstants::long_t, PtreeConstants::double_t);
    case 'v': return List(PtreeConstants::void_t);
    default: return 0;
    }
}

}  // namespace

Encoding::Encoding() : len(0), unknown(false) {}

Encoding::Encoding(const Encoding& e) : len(e.len), unknown(e.unknown)
{
    std::memcpy(name, e.name, len);
}

Encoding& Encoding::operator=(const Encoding& e)
{
    Reset(e);
    return *this;
}

void Encoding::Clear()
{
    len = 0;
    unknown = false;
}

bool Encoding::IsEmpty() const { return len == 0; }

void Encoding::Reset(const Encoding& e)
{
    if (&e == this)
        return;
    len = e.len;
    unknown = e.unknown;
    std::memcpy(name, e.name, len);
}

char* Encoding::Get() const
{
    if (len == 0 || unknown)
        return 0;
    return Arena::CopyRewindableString(reinterpret_cast<const char*>(name), len);
}

void Encoding::Unknown() { unknown = true; }

bool Encoding::MakeRoom(int n)
{
    if (len + n < MaxLength)
        return true;
    Unknown();
    return false;
}

void Encoding::CheckRoom(bool fits, const char* where)
{
    if (!fits)
        ReportFatal(where, "too long encoded name");
}

// A block longer than MaxBlockLength has no length byte (0x80 + n would not
// fit in one byte), so it is refused like an encoding that is too long.
void Encoding::AppendLengthByte(int n, const char* where)
{
    CheckRoom(n <= MaxBlockLength, where);
    Append(static_cast<unsigned char>(LengthBase + n));
}

void Encoding::Append(unsigned char c)
{
    if (unknown)
        return;
    CheckRoom(len < MaxLength, "Encoding::Append()");
    name[len++] = c;
}

void Encoding::Append(const char* str, int n)
{
    if (unknown)
        return;
    CheckRoom(len + n < MaxLength, "Encoding::Append(char*,int)");
    std::memmove(name + len, str, n);
    len += n;
}

void Encoding::Append(const Encoding& e)
{
    if (e.unknown)
        Unknown();
    Append(reinterpret_cast<const char*>(e.name), e.len);
}

void Encoding::AppendWithLen(const char* str, int n)
{
    if (unknown)
        return;
    CheckRoom(len + n + 1 < MaxLength, "Encoding::AppendWithLen()");
    AppendLengthByte(n, "Encoding::AppendWithLen()");
    Append(str, n);
}

void Encoding::AppendWithLen(const Encoding& e)
{
    if (e.unknown)
        Unknown();
    AppendWithLen(reinterpret_cast<const char*>(e.name), e.len);
}

void Encoding::Insert(unsigned char c)
{
    if (unknown)
        return;
    CheckRoom(len < MaxLength, "Encoding::Insert()");
    std::memmove(name + 1, name, len);
    name[0] = c;
    ++len;
}

void Encoding::Insert(const char* str, int n)
{
    if (unknown)
        return;
    CheckRoom(len + n < MaxLength, "Encoding::Insert()");
    InsertBytes(str, n);
}

void Encoding::InsertBytes(const char* str, int n)
{
    // str may point into this encoding (inserting an encoding into itself).
    std::string copy(str, n);
    std::memmove(name + n, name, len);
    std::memcpy(name, copy.data(), n);
    len += n;
}

void Encoding::NoName()
{
    int i = noNameCounter++;
    // The leading digit grows past '9' (':' from 10000 on) as long as it stays
    // an ASCII character; from 80000 on it would become a length byte, so the
    // name is then the backquote followed by the whole number, which is
    // longer than the five-character names and cannot clash with them.
    if (i >= 80000) {
        std::string longName = "`" + std::to_string(i);
        AppendWithLen(longName.data(), static_cast<int>(longName.size()));
        return;
    }
    noNameText[1] = static_cast<char>('0' + i / 1000);
    noNameText[2] = static_cast<char>('0' + (i / 100) % 10);
    noNameText[3] = static_cast<char>('0' + (i / 10) % 10);
    noNameText[4] = static_cast<char>('0' + i % 10);
    AppendWithLen(noNameText, 5);
}

void Encoding::SimpleName(Ptree* id) { AppendWithLen(id->GetPosition(), id->GetLength()); }

void Encoding::Template(Ptree* name, const Encoding& args)
{
    if (args.unknown)
        Unknown();
    Append('T');
    SimpleName(name);
    unsigned char header[3];
    Append(reinterpret_cast<const char*>(header), ArgumentBlockLength(args.len, header));
    Append(args);
}

void Encoding::Destructor(Ptree* class_name)
{
    if (unknown)
        return;
    int n = class_name->GetLength();
    AppendLengthByte(n + 1, "Encoding::Destructor()");
    Append('~');
    Append(class_name->GetPosition(), n);
}

void Encoding::CvQualify(Ptree* cv1, Ptree* cv2)
{
    bool isConst = false;
    bool isVolatile = false;
    ScanCv(cv1, isConst, isVolatile);
    ScanCv(cv2, isConst, isVolatile);
    if (isVolatile)
        Insert('V');
    if (isConst)
        Insert('C');
}

void Encoding::GlobalScope() { Append(LengthBase); }

void Encoding::Qualified(int n)
{
    if (unknown)
        return;
    CheckRoom(len + 1 < MaxLength, "Encoding::Qualified()");
    CheckRoom(n <= MaxBlockLength, "Encoding::Qualified()");
    const char prefix[2] = {'Q', static_cast<char>(LengthBase + n)};
    InsertBytes(prefix, 2);
}

void Encoding::CastOperator(const Encoding& type)
{
    if (type.unknown)
        Unknown();
    if (unknown)
        return;
    AppendLengthByte(type.len + 1, "Encoding::CastOperator()");
    Append('@');
    Append(type);
}

void Encoding::PtrOperator(int t) { Insert(t == '*' ? 'P' : 'R'); }

// Codes of the types that C++11 and later added. None of these bytes starts
// any other code: O is a one-byte type operator like P and R, and D starts a
// two-byte code whose second byte names the type.
//   O       rvalue reference (applies to what follows, like R)
//   Da      auto (a deduced type)
//   Dn      std::nullptr_t, the type of nullptr
//   Ds      char16_t
//   Di      char32_t
//   Du      char8_t (C++20)
//   Dp      pack expansion of what follows (T... as a parameter)
//   Dt<n>   decltype(text), the text of the operand as a length-prefixed
//           block
//   G, H    the ref-qualifier & (G) or && (H) of a member function; it
//           stands before the F of the function type, after its cv codes,
//           as in CGFv_v for void f() const &
// An exception specification (noexcept) is not encoded: functions cannot be
// overloaded on it, so it names no member of its own.
void Encoding::RvalueReference() { Insert('O'); }

void Encoding::RefQualifier(bool rvalue) { Insert(rvalue ? 'H' : 'G'); }

void Encoding::Auto() { Append("Da", 2); }

void Encoding::PackExpansion() { Insert("Dp", 2); }

void Encoding::NullptrType() { Append("Dn", 2); }

void Encoding::Decltype(Ptree* expression_text)
{
    Append("Dt", 2);
    // Only a text that fits is written out: nested decltypes then cost time
    // linear in their length.
    std::string text = "...";
    int room = MaxBlockLength;
    if (TextFits(expression_text, room)) {
        char* whole = expression_text->ToString();
        text = whole;
        delete[] whole;
    }
    AppendWithLen(text.data(), static_cast<int>(text.size()));
}

void Encoding::PtrToMember(const Encoding& encode, int n)
{
    if (encode.unknown)
        Unknown();
    if (unknown)
        return;
    Insert(reinterpret_cast<const char*>(encode.name), encode.len);
    if (n > 1)
        Qualified(n);
    Insert('M');
}

void Encoding::SimpleConst() { Append("Ci", 2); }

void Encoding::Array() { Insert('A'); }

void Encoding::Function(const Encoding& args)
{
    if (args.unknown)
        Unknown();
    Insert(reinterpret_cast<const char*>(args.name), args.len);
}

void Encoding::Recursion(const Encoding& e)
{
    if (e.unknown)
        Unknown();
    Insert(reinterpret_cast<const char*>(e.name), e.len);
}

void Encoding::StartFuncArgs() { Append('F'); }

void Encoding::EndFuncArgs() { Append('_'); }

void Encoding::Void() { Append('v'); }

void Encoding::EllipsisArg() { Append('e'); }

void Encoding::NoReturnType() { Append('?'); }

void Encoding::ValueTempParam() { Append('*'); }

void Encoding::Print(std::ostream& s, char* p)
{
    if (p == 0)
        return;
    for (unsigned char* q = reinterpret_cast<unsigned char*>(p); *q != '\0'; ++q) {
        if (*q >= LengthBase)
            s << static_cast<char>(*q - 80);
        else
            s << static_cast<char>(*q);
    }
}

bool Encoding::IsSimpleName(unsigned char* p) { return IsLengthByte(*p); }

unsigned char* Encoding::ArgumentBlock(unsigned char* p, int& n)
{
    n = 0;
    if (IsLengthByte(*p)) {
        n = *p - LengthBase;
        return p + 1;
    }
    if (*p != LongBlock || !IsLengthByte(p[1]) || !IsLengthByte(p[2]))
        return 0;
    n = (p[1] - LengthBase) * 128 + (p[2] - LengthBase);
    return p + 3;
}

int Encoding::ArgumentBlockLength(int n, unsigned char* out)
{
    if (n <= MaxBlockLength) {
        out[0] = static_cast<unsigned char>(LengthBase + n);
        return 1;
    }
    out[0] = LongBlock;
    out[1] = static_cast<unsigned char>(LengthBase + n / 128);
    out[2] = static_cast<unsigned char>(LengthBase + n % 128);
    return 3;
}

Ptree* Encoding::MakeLeaf(unsigned char*& encoded)
{
    if (!IsLengthByte(*encoded))
        return 0;
    int n = *encoded - LengthBase;
    char* text = reinterpret_cast<char*>(encoded) + 1;
    if (n == 0) {
        ++encoded;
        return 0;
    }
    // A name cut short by the end of the string (a damaged encoding) ends
    // there, so that reading never runs past the terminating NUL.
    const void* nul = std::memchr(text, '\0', n);
    if (nul != 0)
        n = static_cast<int>(static_cast<const char*>(nul) - text);
    encoded += 1 + n;
    return new Leaf(text, n);
}

Ptree* Encoding::MakeQname(unsigned char*& encoded)
{
    if (!IsLengthByte(*encoded))
        return 0;
    int n = *encoded - LengthBase;
    ++encoded;
    Ptree* qname = 0;
    for (int i = 0; i < n && *encoded != '\0'; ++i) {
        if (i > 0)
            qname = Snoc(qname, PtreeConstants::scope);
        Ptree* component = MakeNameComponent(encoded);
        if (component != 0)
            qname = Snoc(qname, component);
    }
    return qname;
}

Ptree* Encoding::MakePtree(unsigned char*& encoded, Ptree* decl)
{
    Ptree* typespec = 0;
    if (decl != 0)
        decl = List(decl);
    for (;;) {
        unsigned char c = *encoded;
        if (c == '\0')  // the cursor stays on the terminating NUL
            return List(typespec, decl);
        ++encoded;
        if (Ptree* builtIn = BuiltInType(c))
            return List(Nconc(typespec, builtIn), decl);
        switch (c) {
        case '?':
            return List(typespec, decl);
        case 'S':
            typespec = Snoc(typespec, PtreeConstants::signed_t);
            break;
        case 'U':
            typespec = Snoc(typespec, PtreeConstants::unsigned_t);
            break;
        case 'e':
            return PtreeConstants::dots;
        case 'Q':
            return List(Snoc(typespec, MakeQname(encoded)), decl);
        case 'T': {
            Ptree* name = ReadName(encoded);
            typespec = Snoc(typespec, name);
            return List(Snoc(typespec, MakeTemplateArguments(encoded)), decl);
        }
        case 'A':
            decl = Nconc(decl, List(PtreeConstants::left_bracket, PtreeConstants::right_bracket));
            break;
        case 'P':
        case 'R':
            decl = Cons(c == 'P' ? PtreeConstants::star : PtreeConstants::ampersand, decl);
            decl = ParenthesizeBeforeArrayOrFunction(encoded, decl);
            break;
        case 'O':
            decl = Cons(new Leaf(const_cast<char*>("&&"), 2), decl);
            decl = ParenthesizeBeforeArrayOrFunction(encoded, decl);
            break;
        case 'D': {
            unsigned char kind = *encoded;
            if (kind == '\0')
                CannotHandleType();
            ++encoded;
            if (kind == 'p') {
                decl = Cons(PtreeConstants::dots, decl);
                break;
            }
            Ptree* type = MakeNewerType(kind, encoded);
            if (type == 0)
                CannotHandleType();
            return List(Snoc(typespec, type), decl);
        }
        case 'M': {
            Ptree* cls;
            if (*encoded == 'Q') {
                ++encoded;
                cls = MakeQname(encoded);
            } else {
                cls = MakeNameComponent(encoded);
            }
            decl = Cons(List(cls, PtreeConstants::scope, PtreeConstants::star), decl);
            decl = ParenthesizeBeforeArrayOrFunction(encoded, decl);
            break;
        }
        case 'F':
            decl = AppendParameters(encoded, decl, 0);
            break;
        case 'C':
        case 'V':
        case 'G':
        case 'H': {
            --encoded;
            Ptree* cv = ReadCv(encoded);
            Ptree* ref = ReadRefQualifier(encoded);
            if (ref != 0 && *encoded != 'F')
                CannotHandleType();
            if (*encoded == 'F') {
                ++encoded;
                decl = AppendParameters(encoded, decl, Nconc(cv, ref));
            } else if (*encoded == 'M' || *encoded == 'P' || *encoded == 'R') {
                decl = Nconc(cv, decl);
            } else {
                typespec = Nconc(cv, typespec);
            }
            break;
        }
        default:
            if (!IsLengthByte(c))
                CannotHandleType();
            --encoded;
            return List(Snoc(typespec, MakeLeaf(encoded)), decl);
        }
    }
}

// The type named by the byte after D (other than the pack mark p).
Ptree* Encoding::MakeNewerType(unsigned char kind, unsigned char*& encoded)
{
    switch (kind) {
    case 'a': return new Leaf(const_cast<char*>("auto"), 4);
    case 'n': return new Leaf(const_cast<char*>("decltype(nullptr)"), 17);
    case 's': return new Leaf(const_cast<char*>("char16_t"), 8);
    case 'i': return new Leaf(const_cast<char*>("char32_t"), 8);
    case 'u': return new Leaf(const_cast<char*>("char8_t"), 7);
    case 't': {
        Ptree* text = MakeLeaf(encoded);
        if (text == 0)
            return 0;
        return List(new Leaf(const_cast<char*>("decltype"), 8), PtreeConstants::left_paren, text,
                    PtreeConstants::right_paren);
    }
    default:
        return 0;
    }
}

Ptree* Encoding::NameToPtree(char* name, int len)
{
    if (name == 0 || len <= 0)
        return 0;
    struct Operator {
        const char* text;
        Ptree* leaf;
    };
    const Operator allocation[] = {
        {"new[]", PtreeConstants::anew_operator},
        {"new", PtreeConstants::new_operator},
        {"delete[]", PtreeConstants::adelete_operator},
        {"delete", PtreeConstants::delete_operator},
    };
    for (const Operator& op : allocation) {
        if (static_cast<int>(std::strlen(op.text)) == len && std::memcmp(op.text, name, len) == 0)
            return List(PtreeConstants::operator_name, op.leaf);
    }
    unsigned char first = static_cast<unsigned char>(name[0]);
    if (first == '~')
        return List(PtreeConstants::tilder, new Leaf(name + 1, len - 1));
    if (first == '@') {
        unsigned char* type = reinterpret_cast<unsigned char*>(name + 1);
        return List(PtreeConstants::operator_name, MakePtree(type, 0));
    }
    if (std::isalpha(first) || first == '_' || first == '$')
        return new Leaf(name, len);
    return List(PtreeConstants::operator_name, new Leaf(name, len));
}

}
