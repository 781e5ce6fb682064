/*
 * Gives parse-tree nodes their default behaviour and turns printf-like patterns into new trees.
 * The virtual defaults describe a node with no encoding and hand the node to a walker, which does
 * the real translating and typing. Display, Write, ToString and IsA can be called through a null
 * pointer, so they go through Opaque before they touch the object. Make feeds literal characters
 * and arguments to a MakeBuilder, which gathers text until a list argument or the end of the
 * pattern forces it into a leaf.
 */
#include "parser/Ptree.h"

#include <cstdarg>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "parser/AbstractTranslatingWalker.h"
#include "parser/AbstractTypingWalker.h"
#include "parser/DupLeaf.h"
#include "parser/ErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/PtreeUtil.h"
#include "parser/TheErrorLog.h"
#include "parser/auxil.h"
#include "parser/deprecated.h"

namespace Kestrum {

namespace {

// The operations that accept a null this test it explicitly. The compiler
// may assume that this is never null and drop such a test, so the pointer
// is passed through an empty asm statement that hides its value.
template <typename T>
T* Opaque(T* p)
{
    // The "+r" operand tells the compiler that the asm reads and may change p, so what it had
    // assumed about the pointer no longer holds. No instruction is added.
    __asm__("" : "+r"(p));
    return p;
}

}  // namespace

// IsA compares a kind with the result of this virtual, so a class that does not override it
// answers to this value alone.
int Ptree::What() { return 278; }

// Null means that the node has no encoding; classes that carry one, such as PtreeDeclarator,
// override this or GetEncodedName.
char* Ptree::GetEncodedType() { return nullptr; }

char* Ptree::GetEncodedName() { return nullptr; }

// The virtual call picks the walker method by node class; a class without an override ends up in
// the walker's plain-tree handling.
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

bool Ptree::IsA(int kind1, int kind2)
{
    Deprecated("Ptree::IsA(int k1, int k2)", "p->IsA(k1) || p->IsA(k2)");
    Ptree* self = Opaque(this);
    return self != nullptr && (self->What() == kind1 || self->What() == kind2);
}

bool Ptree::IsA(int kind1, int kind2, int kind3)
{
    Deprecated("Ptree::IsA(int k1, int k2)", "p->IsA(k1) || p->IsA(k2) || p->IsA(k2)");
    Ptree* self = Opaque(this);
    return self != nullptr && (self->What() == kind1 || self->What() == kind2 || self->What() == kind3);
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
    // One extra byte takes the terminating NUL, which the copy from c_str() includes. The array
    // comes from new[] and no pointer to it is kept here.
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

namespace {

// The result list and the text gathered since the last list argument.
// The text grows as needed, so arbitrarily long text is kept whole.
class MakeBuilder {
public:
    MakeBuilder() : result_(nullptr) { pending_.reserve(4096); }

    void AddText(const char* text, size_t len) { pending_.append(text, len); }
    void AddChar(char c) { pending_ += c; }

    void AddTree(Ptree* p)
    {
        // A null tree adds nothing and does not split the surrounding text.
        if (p == nullptr)
            return;
        // A leaf is taken as text, not as a node, so the result holds its characters but not the
        // leaf itself or its class.
        if (p->IsLeaf()) {
            AddText(p->GetPosition(), p->GetLength());
            return;
        }
        // The text before the list must become an element first, or it would end up after the
        // list.
        FlushText();
        result_ = PtreeUtil::Snoc(result_, p);
    }

    // A single leaf when there was no list argument.
    Ptree* Result()
    {
        // With nothing pending the list is complete; it is null when the pattern produced nothing
        // at all.
        if (pending_.empty())
            return result_;
        if (result_ == nullptr)
            return PendingLeaf();
        FlushText();
        return result_;
    }

private:
    Ptree* PendingLeaf()
    {
        Ptree* leaf = new DupLeaf(pending_.data(), static_cast<int>(pending_.size()));
        pending_.clear();
        return leaf;
    }

    void FlushText()
    {
        if (!pending_.empty())
            result_ = PtreeUtil::Snoc(result_, PendingLeaf());
    }

    std::string pending_;
    Ptree* result_;
};

}  // namespace

// With a leaf x, "%p = %d;" and 3 give the single leaf "x = 3;". With a list L, "a %p b" gives the
// three elements "a ", L and " b".
Ptree* Ptree::Make(const char* pat, ...)
{
    MakeBuilder builder;
    va_list args;
    va_start(args, pat);
    for (const char* p = pat; *p != '\0'; ++p) {
        if (*p != '%') {
            builder.AddChar(*p);
            continue;
        }
        // Steps onto the conversion character. A pattern that ends in a lone '%' meets the NUL
        // here and takes the default case, so the loop cannot run past the end.
        switch (*++p) {
        case '%':
            builder.AddChar('%');
            break;
        case 'c':
            // A char passed through the ellipsis is promoted to int and has to be read back as
            // one.
            builder.AddChar(static_cast<char>(va_arg(args, int)));
            break;
        case 'd': {
            int len;
            const char* text = IntegerToString(va_arg(args, int), len);
            builder.AddText(text, len);
            break;
        }
        case 's':
            // A null string adds nothing rather than crashing.
            if (const char* str = va_arg(args, const char*))
                builder.AddText(str, std::strlen(str));
            break;
        case 'p':
            builder.AddTree(va_arg(args, Ptree*));
            break;
        default:
            va_end(args);
            TheErrorLog().Report(MopMsg(Msg::Fatal, "Ptree::Make()", "invalid format"));
            return nullptr;
        }
    }
    va_end(args);
    return builder.Result();
}

// Ignores its argument and builds nothing: a call that gets here at run time is reported as a
// fatal error.
Ptree* Ptree::qMake(const char*)
{
    TheErrorLog().Report(MopMsg(Msg::Fatal, "PtreeUtil::qMake()", "the metaclass must be compiled by Kestrum."));
    return nullptr;
}

}
