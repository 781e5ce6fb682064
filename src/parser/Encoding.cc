#include "parser/Encoding.h"

#include <cstring>
#include <ostream>
#include <string>

#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/Ptree.h"
#include "parser/TheErrorLog.h"
#include "parser/token-names.h"

namespace Kestrum {

namespace {

const unsigned char LengthBase = 0x80;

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
        if (head->IsA(CONST))
            isConst = true;
        else if (head->IsA(VOLATILE))
            isVolatile = true;
    }
}

}  // namespace

Encoding::Encoding() : len(0) {}

Encoding::Encoding(const Encoding& e) : len(e.len)
{
    std::memcpy(name, e.name, len);
}

Encoding& Encoding::operator=(const Encoding& e)
{
    Reset(e);
    return *this;
}

void Encoding::Clear() { len = 0; }

bool Encoding::IsEmpty() const { return len == 0; }

void Encoding::Reset(const Encoding& e)
{
    if (&e == this)
        return;
    len = e.len;
    std::memcpy(name, e.name, len);
}

char* Encoding::Get() const
{
    if (len == 0)
        return 0;
    char* s = new char[len + 1];
    std::memcpy(s, name, len);
    s[len] = '\0';
    return s;
}

// A fatal report does not return; the throw below only makes sure that no
// write past `name` can follow even if a log were to come back.
void Encoding::CheckRoom(bool fits, const char* where)
{
    if (fits)
        return;
    TheErrorLog().Report(MopMsg(Msg::Fatal, where, "too long encoded name"));
    throw FatalErrorException();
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
    CheckRoom(len < MaxLength, "Encoding::Append()");
    name[len++] = c;
}

void Encoding::Append(const char* str, int n)
{
    CheckRoom(len + n < MaxLength, "Encoding::Append(char*,int)");
    std::memmove(name + len, str, n);
    len += n;
}

void Encoding::Append(const Encoding& e)
{
    Append(reinterpret_cast<const char*>(e.name), e.len);
}

void Encoding::AppendWithLen(const char* str, int n)
{
    CheckRoom(len + n + 1 < MaxLength, "Encoding::AppendWithLen()");
    AppendLengthByte(n, "Encoding::AppendWithLen()");
    Append(str, n);
}

void Encoding::AppendWithLen(const Encoding& e)
{
    AppendWithLen(reinterpret_cast<const char*>(e.name), e.len);
}

void Encoding::Insert(unsigned char c)
{
    CheckRoom(len < MaxLength, "Encoding::Insert()");
    std::memmove(name + 1, name, len);
    name[0] = c;
    ++len;
}

void Encoding::Insert(const char* str, int n)
{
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
    Append('T');
    SimpleName(name);
    AppendWithLen(args);
}

void Encoding::Destructor(Ptree* class_name)
{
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
    CheckRoom(len + 1 < MaxLength, "Encoding::Qualified()");
    CheckRoom(n <= MaxBlockLength, "Encoding::Qualified()");
    const char prefix[2] = {'Q', static_cast<char>(LengthBase + n)};
    InsertBytes(prefix, 2);
}

void Encoding::CastOperator(const Encoding& type)
{
    AppendLengthByte(type.len + 1, "Encoding::CastOperator()");
    Append('@');
    Append(type);
}

void Encoding::PtrOperator(int t) { Insert(t == '*' ? 'P' : 'R'); }

void Encoding::PtrToMember(const Encoding& encode, int n)
{
    Insert(reinterpret_cast<const char*>(encode.name), encode.len);
    if (n > 1)
        Qualified(n);
    Insert('M');
}

void Encoding::SimpleConst() { Append("Ci", 2); }

void Encoding::Array() { Insert('A'); }

void Encoding::Function(const Encoding& args)
{
    Insert(reinterpret_cast<const char*>(args.name), args.len);
}

void Encoding::Recursion(const Encoding& e)
{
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

bool Encoding::IsSimpleName(unsigned char* p) { return *p >= LengthBase; }

}
