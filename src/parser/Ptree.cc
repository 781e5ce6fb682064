#include "parser/Ptree.h"

#include <cstring>
#include <iostream>
#include <sstream>

#include "parser/AbstractTranslatingWalker.h"
#include "parser/AbstractTypingWalker.h"
#include "parser/deprecated.h"

namespace Kestrum {

namespace {

// The operations that accept a null this test it explicitly. The compiler
// may assume that this is never null and drop such a test, so the pointer
// is passed through an empty asm statement that hides its value.
template <typename T>
T* Opaque(T* p)
{
    __asm__("" : "+r"(p));
    return p;
}

}  // namespace

int Ptree::What() { return 278; }

char* Ptree::GetEncodedType() { return nullptr; }

char* Ptree::GetEncodedName() { return nullptr; }

Ptree* Ptree::Translate(AbstractTranslatingWalker* w) { return w->TranslatePtree(this); }

void Ptree::Typeof(AbstractTypingWalker* w, TypeInfo& t) { w->TypeofPtree(this, t); }

bool Ptree::IsA(int kind)
{
    Ptree* self = Opaque(this);
    return self != nullptr && self->What() == kind;
}

void Ptree::Display(std::ostream& os)
{
    Ptree* self = Opaque(this);
    if (self == nullptr)
        os << "0";
    else
        self->Print(os, 0, 0);
    os << '\n';
}

void Ptree::Display() { Display(std::cerr); }

void Ptree::Display2(std::ostream& os)
{
    Deprecated("Ptree::Display2(ostream& os)", "p->Display(os)");
    Display(os);
}

int Ptree::Write(std::ostream& os)
{
    Ptree* self = Opaque(this);
    return self == nullptr ? 0 : self->Write(os, 0);
}

char* Ptree::ToString()
{
    Ptree* self = Opaque(this);
    if (self == nullptr)
        return nullptr;
    std::ostringstream buf;
    self->PrintOn(buf);
    const std::string text = buf.str();
    char* result = new char[text.size() + 1];
    std::memcpy(result, text.c_str(), text.size() + 1);
    return result;
}

void Ptree::PrintIndent(std::ostream& os, int indent)
{
    os << '\n';
    for (int i = 0; i < indent; ++i)
        os << "    ";
}

}
