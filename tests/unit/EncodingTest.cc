/*
 * Exercises the encoder and decoder of compact type strings, in which letters mark types and
 * operators and a byte 0x80 + n counts name bytes, components or argument bytes. The Encoding
 * tests build strings with the mutating calls and compare the finished bytes, the printed form and
 * the exact length at which a call fails. The EncodingDecoder tests send written bytes through a
 * cursor and compare the rebuilt trees as source text, as bracketed structure or by leaf identity.
 * Leaves can point into the encoded bytes, so a byte string has to outlive its tree. NoName counts
 * across objects, so the test of its names needs the first calls made in the process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "parser/Encoding.h"
#include "parser/ErrorLog.h"
#include "parser/Leaf.h"
#include "parser/NonLeaf.h"
#include "parser/PtreeConstants.h"
#include "CerrCapture.h"
#include "EncodingBytes.h"
#include "PtreeTestSupport.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The finished bytes of an encoding, "<null>" when Get() gives none.
std::string Bytes(const Encoding& e)
{
    char* s = e.Get();
    // Building a std::string from null is undefined, so null is mapped first. A count of zero is
    // stored as 0x80 and not as a zero byte, so an empty component does not end the string early.
    return s == 0 ? "<null>" : std::string(s);
}

// The printed form, where a length byte 0x80 + n shows as '0' + n.
std::string PrintedEncoding(const std::string& bytes)
{
    std::ostringstream os;
    // Print receives no length, so the terminator supplied by c_str() is what marks the end of the
    // bytes.
    Encoding::Print(os, const_cast<char*>(bytes.c_str()));
    return os.str();
}

// The number is the length of the text, here and in the next helper, and has to change together
// with the literal.
Ptree* Const() { return new LeafCONST(const_cast<char*>("const"), 5); }
Ptree* Volatile() { return new LeafVOLATILE(const_cast<char*>("volatile"), 8); }

// The simple name of a leaf holding `text`.
Encoding Name(const char* text)
{
    Encoding e;
    e.SimpleName(L(text));
    return e;
}

Encoding Code(const char* codes)
{
    Encoding e;
    // The codes go in as they stand, without a length byte in front, so a test can start from
    // "Fc_i" without running the calls that would build it.
    e.Append(codes, static_cast<int>(std::string(codes).size()));
    return e;
}

// An encoding holding n filler bytes (n may be the full capacity).
Encoding Filled(int n)
{
    Encoding e;
    std::string filler(n, 'x');
    // A block append has to leave the last byte free, while appending a single character may use
    // it. A full encoding of 256 bytes therefore takes two calls: a block of 255 and then one 'x'.
    if (n < Encoding::MaxLength) {
        e.Append(filler.data(), n);
    } else {
        e.Append(filler.data(), n - 1);
        e.Append('x');
    }
    return e;
}

}  // namespace

TEST(Encoding, EmptyEncodingHasNoString)
{
    Encoding e;
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ("<null>", Bytes(e));
    EXPECT_EQ(0, e.Length());
    e.Append('i');
    EXPECT_FALSE(e.IsEmpty());
    EXPECT_EQ(1, e.Length());
    EXPECT_EQ("i", Bytes(e));
    // Clear has to bring back the initial state completely, including the null result of Get and
    // not just a length of zero.
    e.Clear();
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(0, e.Get());
}

TEST(Encoding, GetReturnsAFreshTerminatedCopyEachTime)
{
    Encoding e = Code("PCc");
    char* first = e.Get();
    char* second = e.Get();
    EXPECT_NE(first, second);
    EXPECT_STREQ("PCc", first);
    // Writing into one result must not reach the other result or the encoding itself. If Get
    // handed out a shared buffer, the later comparisons would see "RCc".
    first[0] = 'R';
    EXPECT_STREQ("PCc", second);
    EXPECT_EQ("PCc", Bytes(e));
}

TEST(Encoding, CopiesAreIndependentValues)
{
    Encoding original = Code("Ul");
    Encoding copy(original);
    Encoding assigned;
    assigned = original;
    // Starts out longer than the value it receives, four bytes against two, so a Reset that kept
    // old bytes would show up as "Ulzz".
    Encoding reset = Code("zzzz");
    reset.Reset(original);
    // The changes come after the copying, one at the front and one at the back, so a buffer shared
    // with the original would alter its "Ul".
    copy.Insert('P');
    assigned.Append('x');
    EXPECT_EQ("Ul", Bytes(original));
    EXPECT_EQ("PUl", Bytes(copy));
    EXPECT_EQ("Ulx", Bytes(assigned));
    EXPECT_EQ("Ul", Bytes(reset));
    // Source and target are the same object here, so Reset must not clear the target before it has
    // read the source.
    reset.Reset(reset);
    EXPECT_EQ("Ul", Bytes(reset));
}

// Type operators put their code in front of what is already there, so calls run from the innermost
// type outward: "c" becomes "Cc" with const and "PCc" with the pointer. The same calls in the
// other order give "CPc", a const pointer. Names and arguments are appended in reading order, and
// Qualified then puts Q and the component count in front of the list.
TEST(Encoding, BuildsTypesFromTheFrontAndNamesFromTheBack)
{
    struct Case {
        const char* what;
        std::function<Encoding()> build;
        std::string expected;
    };
    // The last two rows pass an encoding to itself, so the source bytes lie in the object being
    // changed. "Fi_" put in front of itself must give "Fi_Fi_", which works only if the old bytes
    // are still intact when they are read.
    const Case cases[] = {
        {"pointer to const char",
         [] { Encoding e = Code("c"); e.CvQualify(Lst(Const()), 0); e.PtrOperator('*'); return e; },
         "PCc"},
        {"const pointer to char",
         [] { Encoding e = Code("c"); e.PtrOperator('*'); e.CvQualify(0, Lst(Const())); return e; },
         "CPc"},
        {"const volatile from two specifier lists",
         [] { Encoding e = Code("i"); e.CvQualify(Lst(Volatile()), Lst(Const())); return e; },
         "CVi"},
        {"const volatile from one list, in either order",
         [] { Encoding e = Code("i"); e.CvQualify(Lst(Volatile(), L("x"), Const()), 0); return e; },
         "CVi"},
        {"cv leaves given instead of lists are not looked at",
         [] { Encoding e = Code("i"); e.CvQualify(Const(), Volatile()); return e; }, "i"},
        {"null elements and improper tails in cv lists",
         [] {
             Encoding e = Code("i");
             // The null element is passed over and the volatile leaf after it still counts. In the
             // second argument the const leaf is the tail itself and not an element of the list,
             // so no C appears.
             e.CvQualify(Lst(0, Volatile()), new NonLeaf(L("x"), Const()));
             return e;
         },
         "Vi"},
        {"no qualifiers",
         [] { Encoding e = Code("i"); e.CvQualify(Lst(L("static")), 0); return e; }, "i"},
        {"reference to int",
         [] { Encoding e = Code("i"); e.PtrOperator('&'); return e; }, "Ri"},
        {"array of pointers to int",
         [] { Encoding e = Code("i"); e.PtrOperator('*'); e.Array(); return e; }, "APi"},
        {"function taking char returning int",
         [] {
             // The arguments are collected in an encoding of their own, "Fc_", with F written by
             // the start call and the underscore by the end call. Function then puts all of it in
             // front of the return type "i".
             Encoding args;
             args.StartFuncArgs();
             args.Append('c');
             args.EndFuncArgs();
             Encoding e = Code("i");
             e.Function(args);
             return e;
         },
         "Fc_i"},
        {"function of no arguments returning void",
         [] {
             // An empty argument list is spelled with an explicit v, so Void is called once for
             // the arguments and once for the return type.
             Encoding args;
             args.StartFuncArgs();
             args.Void();
             args.EndFuncArgs();
             Encoding e;
             e.Void();
             e.Function(args);
             return e;
         },
         "Fv_v"},
        {"variadic function",
         [] {
             // Everything is appended to one encoding here, so the return type has to come last,
             // after the closing underscore, and no call to Function is needed.
             Encoding e;
             e.StartFuncArgs();
             e.Append('i');
             e.EllipsisArg();
             e.EndFuncArgs();
             e.Append('i');
             return e;
         },
         "Fie_i"},
        {"constructor taking int",
         [] {
             // The place after the underscore is not left empty: NoReturnType writes '?' there,
             // which the decoder reads as a function without a return type.
             Encoding e;
             e.StartFuncArgs();
             e.Append('i');
             e.EndFuncArgs();
             e.NoReturnType();
             return e;
         },
         "Fi_?"},
        {"pointer to a function through a parenthesized declarator",
         [] {
             // Recursion puts the inner declarator in front of the function type, so the pointer
             // applies to the whole function and not to its return type.
             Encoding inner = Code("P");
             Encoding e = Code("Fc_i");
             e.Recursion(inner);
             return e;
         },
         "PFc_i"},
        {"pointer to int member of X",
         [] { Encoding e = Code("i"); e.PtrToMember(Name("X"), 1); return e; },
         "M" + Len(1) + "Xi"},
        {"pointer to int member of A::B",
         [] {
             // The class is passed as bare components, without Q. PtrToMember adds Q and the count
             // itself when told there are two, and leaves both out when the count is 1, as in the
             // row above.
             Encoding cls = Name("A");
             cls.Append(Name("B"));
             Encoding e = Code("i");
             e.PtrToMember(cls, 2);
             return e;
         },
         "MQ" + Len(2) + Len(1) + "A" + Len(1) + "Bi"},
        {"qualified name A::B",
         [] { Encoding e = Name("A"); e.Append(Name("B")); e.Qualified(2); return e; },
         "Q" + Len(2) + Len(1) + "A" + Len(1) + "B"},
        {"template instance vector<int>",
         [] { Encoding e; e.Template(L("vector"), Code("i")); return e; },
         "T" + Len(6) + "vector" + Len(1) + "i"},
        {"qualified template name std::map<char,int>",
         [] {
             // A template instance counts as one component together with its arguments, so std and
             // map make 2. The length before "ci" counts bytes, not arguments; the two agree here
             // because each argument is a single letter.
             Encoding e = Name("std");
             e.Template(L("map"), Code("ci"));
             e.Qualified(2);
             return e;
         },
         "Q" + Len(2) + Len(3) + "std" + "T" + Len(3) + "map" + Len(2) + "ci"},
        {"destructor name",
         [] { Encoding e; e.Destructor(L("Node")); return e; }, Len(5) + "~Node"},
        {"qualified name ::B",
         [] { Encoding e; e.GlobalScope(); e.Append(Name("B")); e.Qualified(2); return e; },
         "Q" + Len(2) + Len(0) + Len(1) + "B"},
        {"conversion operator to pointer to char",
         [] { Encoding e; e.CastOperator(Code("Pc")); return e; }, Len(3) + "@Pc"},
        {"const int shorthand", [] { Encoding e; e.SimpleConst(); return e; }, "Ci"},
        {"non-type template argument mark",
         [] { Encoding e = Code("i"); e.ValueTempParam(); return e; }, "i*"},
        {"encoding inserted into itself",
         [] { Encoding e = Code("Fi_"); e.Function(e); return e; }, "Fi_Fi_"},
        {"encoding appended to itself",
         [] { Encoding e = Code("ab"); e.Append(e); return e; }, "abab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Bytes(c.build())) << c.what;
}

TEST(Encoding, PrintShowsLengthBytesAsCharactersFromZero)
{
    struct Case {
        std::string bytes;
        const char* printed;
    };
    // The printed character is '0' + n, so counts above 9 run past the digits: 10 prints as ':'
    // and 17 as 'A'.
    const Case cases[] = {
        {"Q" + Len(2) + Len(1) + "A" + Len(1) + "B", "Q21A1B"},
        {"Q" + Len(2) + Len(0) + Len(1) + "B", "Q201B"},
        {"T" + Len(6) + "vector" + Len(1) + "i", "T6vector1i"},
        {"M" + Len(1) + "Xi", "M1Xi"},
        {Len(10) + "abcdefghij", ":abcdefghij"},
        {Len(17), "A"},
        {"PFc_i", "PFc_i"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.printed, PrintedEncoding(c.bytes)) << c.printed;

    std::ostringstream os;
    Encoding::Print(os, 0);
    EXPECT_EQ("", os.str());
}

TEST(Encoding, IsSimpleNameLooksAtTheLengthByte)
{
    // The four bytes are 0x80, 0xff, 'Q' and 0x7f: both ends of the length-byte range, an ordinary
    // code, and the value just below the range.
    std::string bytes = Len(0) + Len(127) + "Q\x7f";
    unsigned char* p = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.c_str()));
    EXPECT_TRUE(Encoding::IsSimpleName(p));
    EXPECT_TRUE(Encoding::IsSimpleName(p + 1));
    EXPECT_FALSE(Encoding::IsSimpleName(p + 2));
    EXPECT_FALSE(Encoding::IsSimpleName(p + 3));
}

TEST(Encoding, NoNameCountsUpAndKeepsNamesDistinct)
{
    struct Case {
        int call;
        std::string name;
    };
    // Up to call 79999 the name has four characters after the backquote: '0' plus the number of
    // thousands, then three decimal digits. Call 10999 has 10 thousands, and '0' + 10 is ':',
    // which gives "`:999"; 79 thousands give 0x7f. From 80000 on the number is written in plain
    // decimal. The literal for 79999 is split because the hex escape would otherwise take in the
    // digits that follow.
    const Case cases[] = {
        {0, "`0000"},   {1, "`0001"},   {9, "`0009"},   {10, "`0010"},
        {999, "`0999"}, {1000, "`1000"}, {9999, "`9999"}, {10000, "`:000"},
        {10999, "`:999"}, {11000, "`;000"}, {79999, "`\x7f" "999"}, {80000, "`80000"},
        {123456, "`123456"},
    };
    const Case* next = cases;
    const Case* end = cases + sizeof(cases) / sizeof(cases[0]);
    // Calls that no row describes still have to be made, because each one moves the counter on.
    // The index matches the name only if nothing called NoName earlier in the process. The rows
    // must be in ascending order of call, since `next` moves forward only.
    for (int call = 0; next != end; ++call) {
        Encoding e;
        e.NoName();
        if (call != next->call)
            continue;
        EXPECT_EQ(Len(static_cast<int>(next->name.size())) + next->name, Bytes(e)) << call;
        ++next;
    }
}

// A full encoding has 256 bytes. Calls that add one character can reach that, while block appends
// and block inserts stop at 255. An operation built from others reports the inner call that ran
// out of room, which is why GlobalScope is listed with Append().
TEST(Encoding, CapacityLimitsAreExact)
{
    struct Case {
        const char* what;
        int before;
        std::function<void(Encoding&)> op;
        int after;          // length after success, or -1 when it must fail
        const char* where;  // location of the failure report
    };
    // The rows capture only the pointer `t`, so this string has to live as long as the table. 127
    // is the largest count that fits in one length byte.
    std::string text(127, 'y');
    const char* t = text.data();
    // PtrToMember adds the class, then Q and its count, then M. From 254 bytes, Q and the count
    // reach 256 and M fails in Insert; from 255, Qualified already fails. CastOperator and
    // Destructor count their mark as part of the name, so 126 bytes make a count of 127 and a
    // total of 128, and one more no longer fits the length byte. Template with 249 argument bytes
    // takes 1 + 2 + 3 + 249 = 255, the limit of a block append.
    const Case cases[] = {
        {"Append(c) into the last byte", 255, [](Encoding& e) { e.Append('c'); }, 256, 0},
        {"Append(c) when full", 256, [](Encoding& e) { e.Append('c'); }, -1, "Encoding::Append()"},
        {"Append 5 after 250", 250, [t](Encoding& e) { e.Append(t, 5); }, 255, 0},
        {"Append 6 after 250", 250, [t](Encoding& e) { e.Append(t, 6); }, -1,
         "Encoding::Append(char*,int)"},
        {"AppendWithLen 4 after 250", 250, [t](Encoding& e) { e.AppendWithLen(t, 4); }, 255, 0},
        {"AppendWithLen 5 after 250", 250, [t](Encoding& e) { e.AppendWithLen(t, 5); }, -1,
         "Encoding::AppendWithLen()"},
        {"Insert(c) into the last byte", 255, [](Encoding& e) { e.Insert('c'); }, 256, 0},
        {"Insert(c) when full", 256, [](Encoding& e) { e.Insert('c'); }, -1, "Encoding::Insert()"},
        {"Insert 5 after 250", 250, [t](Encoding& e) { e.Insert(t, 5); }, 255, 0},
        {"Insert 6 after 250", 250, [t](Encoding& e) { e.Insert(t, 6); }, -1, "Encoding::Insert()"},
        {"Qualified after 254", 254, [](Encoding& e) { e.Qualified(2); }, 256, 0},
        {"Qualified after 255", 255, [](Encoding& e) { e.Qualified(2); }, -1, "Encoding::Qualified()"},
        {"GlobalScope when full", 256, [](Encoding& e) { e.GlobalScope(); }, -1, "Encoding::Append()"},
        {"PtrOperator when full", 256, [](Encoding& e) { e.PtrOperator('*'); }, -1,
         "Encoding::Insert()"},
        {"Array when full", 256, [](Encoding& e) { e.Array(); }, -1, "Encoding::Insert()"},
        {"SimpleConst after 254", 254, [](Encoding& e) { e.SimpleConst(); }, -1,
         "Encoding::Append(char*,int)"},
        {"NoName after 250", 250, [](Encoding& e) { e.NoName(); }, -1, "Encoding::AppendWithLen()"},
        {"PtrToMember into the last byte", 255,
         [](Encoding& e) { e.PtrToMember(Encoding(), 1); }, 256, 0},
        {"PtrToMember qualified with no room for M", 254,
         [](Encoding& e) { e.PtrToMember(Encoding(), 2); }, -1, "Encoding::Insert()"},
        {"PtrToMember qualified with no room for Q", 255,
         [](Encoding& e) { e.PtrToMember(Encoding(), 2); }, -1, "Encoding::Qualified()"},
        {"block of 127 bytes", 0, [t](Encoding& e) { e.AppendWithLen(t, 127); }, 128, 0},
        {"block of 128 bytes has no length byte", 0,
         [](Encoding& e) { std::string s(128, 'z'); e.AppendWithLen(s.data(), 128); }, -1,
         "Encoding::AppendWithLen()"},
        {"conversion operator to a 126-byte type", 0,
         [t](Encoding& e) { Encoding type; type.Append(t, 126); e.CastOperator(type); }, 128, 0},
        {"conversion operator to a 127-byte type", 0,
         [t](Encoding& e) { Encoding type; type.Append(t, 127); e.CastOperator(type); }, -1,
         "Encoding::CastOperator()"},
        {"destructor of a 126-character class name", 0,
         [t](Encoding& e) { e.Destructor(new Leaf(const_cast<char*>(t), 126)); }, 128, 0},
        {"destructor of a 127-character class name", 0,
         [t](Encoding& e) { e.Destructor(new Leaf(const_cast<char*>(t), 127)); }, -1,
         "Encoding::Destructor()"},
        {"simple name of 128 characters", 0,
         [](Encoding& e) { e.SimpleName(new Leaf(const_cast<char*>(std::string(128, 'n').c_str()), 128)); },
         -1, "Encoding::AppendWithLen()"},
        {"template arguments of 128 bytes have a three-byte length", 0,
         [](Encoding& e) { e.Template(L("X"), Filled(128)); }, 1 + 2 + 3 + 128, 0},
        {"template arguments filling the encoding", 0,
         [](Encoding& e) { e.Template(L("X"), Filled(249)); }, 1 + 2 + 3 + 249, 0},
        {"template arguments one byte too long", 0,
         [](Encoding& e) { e.Template(L("X"), Filled(250)); }, -1, "Encoding::Append(char*,int)"},
        {"template that no longer fits", 251,
         [](Encoding& e) { e.Template(L("X"), Code("i")); }, -1, "Encoding::Append(char*,int)"},
        {"qualified name of 128 components", 0,
         [](Encoding& e) { for (int i = 0; i < 128; ++i) e.GlobalScope(); e.Qualified(128); }, -1,
         "Encoding::Qualified()"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that a report from one row cannot turn up in the text
        // compared for the next.
        CerrCapture capture;
        Encoding e = Filled(c.before);
        if (c.after >= 0) {
            EXPECT_NO_THROW(c.op(e)) << c.what;
            EXPECT_EQ(c.after, e.Length()) << c.what;
            EXPECT_EQ("", capture.Text()) << c.what;
        } else {
            EXPECT_THROW(c.op(e), FatalErrorException) << c.what;
            // The location is null in rows that succeed, so it may be joined into a string only in
            // this branch.
            EXPECT_EQ(std::string("ksc: MOP error: in ") + c.where + ", too long encoded name\n\n",
                      capture.Text())
                << c.what;
        }
    }
}

namespace {

// A null name asks for a declaration without a declared name. The bytes are taken by reference
// because leaves of the result can point into them, so the caller's string must live as long as
// the tree.
Ptree* Declaration(std::string& bytes, const char* name)
{
    unsigned char* cursor = Cursor(bytes);
    return Encoding::MakePtree(cursor, name == 0 ? 0 : L(name));
}

}  // namespace

TEST(EncodingDecoder, MakePtreeRebuildsDeclarations)
{
    struct Case {
        const char* encoded;
        const char* name;
        const char* source;
    };
    // Parentheses appear where a pointer applies to an array or function: "PAi" gives "int ( * p )
    // [ ]", while "APi" needs none. Argument lengths count encoded bytes, so the inner
    // "T{6}vector{1}i" is 1 + 1 + 6 + 1 + 1 = 10.
    const Case cases[] = {
        {"i", "x", "int x"},
        {"i", 0, "int"},
        {"b", "x", "bool x"},
        {"c", "x", "char x"},
        {"w", "x", "wchar_t x"},
        {"s", "x", "short x"},
        {"l", "x", "long x"},
        {"j", "x", "long long x"},
        {"f", "x", "float x"},
        {"d", "x", "double x"},
        {"r", "x", "long double x"},
        {"v", 0, "void"},
        {"Ul", "x", "unsigned long x"},
        {"Sc", "x", "signed char x"},
        {"Ci", "x", "const int x"},
        {"CVi", "x", "const volatile int x"},
        {"PCc", "p", "const char * p"},
        {"CPc", "p", "char * const p"},
        {"CVPc", "p", "char * const volatile p"},
        {"PPc", "p", "char * * p"},
        {"RCi", "r", "const int & r"},
        {"APi", "a", "int * a [ ]"},
        {"AAi", "a", "int a [ ] [ ]"},
        {"PAi", "p", "int ( * p ) [ ]"},
        {"Fc_i", "f", "int f ( char )"},
        {"Fv_v", "f", "void f ( )"},
        {"Fcid_v", "f", "void f ( char , int , double )"},
        {"Fie_i", "f", "int f ( int , ... )"},
        {"Fe_v", "f", "void f ( ... )"},
        {"FPc_{6}string", "f", "string f ( char * )"},
        {"PFc_i", "f", "int ( * f ) ( char )"},
        {"PFc_i", 0, "int ( * ) ( char )"},
        {"RPFv_v", "r", "void ( * & r ) ( )"},
        {"PFPFc_i_v", "f", "void ( * f ) ( int ( * ) ( char ) )"},
        {"CFv_i", "f", "int f ( ) const"},
        {"CVFv_i", "f", "int f ( ) const volatile"},
        {"Fi_?", "X", "X ( int )"},
        {"M{1}Xi", "pm", "int X :: * pm"},
        {"MQ{2}{1}A{1}Bi", "pm", "int A :: B :: * pm"},
        {"MT{1}X{1}ci", "pm", "int X < char > :: * pm"},
        {"M{1}XFv_i", "pmf", "int ( X :: * pmf ) ( )"},
        {"M{1}XCFc_i", "pmf", "int ( X :: * pmf ) ( char ) const"},
        {"{1}T", "x", "T x"},
        {"Q{2}{1}A{1}B", "x", "A :: B x"},
        {"Q{2}{0}{1}B", "x", ":: B x"},
        {"Q{3}{1}A{1}B{1}C", "x", "A :: B :: C x"},
        {"CQ{2}{1}A{1}B", "x", "const A :: B x"},
        {"Q{2}T{1}A{1}i{1}B", "x", "A < int > :: B x"},
        {"T{6}vector{1}i", "v", "vector < int > v"},
        {"T{3}map{3}cPi", "m", "map < char , int * > m"},
        {"T{1}X{0}", "x", "X < > x"},
        {"T{6}vector{10}T{6}vector{1}i", "v", "vector < vector < int > > v"},
        {"PT{6}vector{5}PFv_v", "p", "vector < void ( * ) ( ) > * p"},
    };
    for (const Case& c : cases) {
        std::string bytes = Enc(c.encoded);
        unsigned char* cursor = Cursor(bytes);
        Ptree* tree = Encoding::MakePtree(cursor, c.name == 0 ? 0 : L(c.name));
        EXPECT_EQ(c.source, FoldedSourceText(tree)) << c.encoded;
        // The text alone could be right while bytes at the end were left unread, so the cursor
        // must also have reached the end.
        EXPECT_EQ(bytes.size(), static_cast<size_t>(cursor - Cursor(bytes))) << c.encoded;
    }
}

// A block of template arguments longer than a length byte can count has the
// marker L and two length bytes; both forms are read alike.
TEST(EncodingDecoder, LongArgumentBlocksAreReadLikeShortOnes)
{
    struct Case {
        const char* encoded;
        int length;   // -1: no block length there
        int header;
    };
    // The two bytes after L are digits in base 128: {1}{2} is 1 * 128 + 2 = 130 and {1}{127} is
    // 255. A header cut off after L, or a byte that is no length, gives no block.
    const Case cases[] = {
        {"{3}abc", 3, 1},
        {"{0}", 0, 1},
        {"L{1}{2}", 130, 3},
        {"L{1}{127}", 255, 3},
        {"L{1}", -1, 0},
        {"L", -1, 0},
        {"i", -1, 0},
    };
    for (const Case& c : cases) {
        std::string bytes = Enc(c.encoded);
        // Starts at a value that no row expects, so the zero required on failure has to be written
        // by the call.
        int n = 99;
        unsigned char* start = Encoding::ArgumentBlock(Cursor(bytes), n);
        if (c.length < 0) {
            EXPECT_EQ(nullptr, start) << c.encoded;
            EXPECT_EQ(0, n) << c.encoded;
            continue;
        }
        EXPECT_EQ(Cursor(bytes) + c.header, start) << c.encoded;
        EXPECT_EQ(c.length, n) << c.encoded;
        unsigned char header[3];
        // Goes the other way and writes the header for the same length, which must reproduce the
        // bytes that were just read.
        EXPECT_EQ(c.header, Encoding::ArgumentBlockLength(c.length, header)) << c.encoded;
        EXPECT_EQ(bytes.substr(0, c.header), std::string(reinterpret_cast<char*>(header), c.header))
            << c.encoded;
    }

    // Twenty-six arguments of five bytes each, built and then rebuilt as a tree.
    Encoding args;
    std::string source = "X < ";
    for (int i = 0; i < 26; ++i) {
        std::string name = std::string("Arg") + static_cast<char>('a' + i);
        args.SimpleName(L(name.c_str()));
        source += (i != 0 ? " , " : "") + name;
    }
    source += " > x";
    Encoding e;
    e.Template(L("X"), args);
    std::string bytes = Bytes(e);
    // The arguments take 130 bytes, written as L, {1}, {2} and printed as "L12". The six bytes
    // compared are T, {1}, X and this three-byte header.
    EXPECT_EQ("T1XL12", PrintedEncoding(bytes.substr(0, 6)));
    unsigned char* cursor = Cursor(bytes);
    EXPECT_EQ(source, FoldedSourceText(Encoding::MakePtree(cursor, L("x"))));
    EXPECT_EQ(bytes.size(), static_cast<size_t>(cursor - Cursor(bytes)));
}

TEST(EncodingDecoder, MakePtreeBuildsSpecifiersAndDeclaratorLists)
{
    struct Case {
        const char* encoded;
        const char* name;
        const char* bracketed;
    };
    // The result is a specifier list followed by the declarator. The declarator is 0 when there is
    // neither a name nor an operator, and a void parameter list becomes 0 between the parentheses.
    // Each parameter is a declaration of the same shape, so char appears as [[char] 0].
    const Case cases[] = {
        {"i", 0, "[[int] 0]"},
        {"i", "x", "[[int] [x]]"},
        {"Fv_v", "f", "[[void] [f ( 0 )]]"},
        {"CPc", "p", "[[char] [* const p]]"},
        {"PCc", "p", "[[const char] [* p]]"},
        {"PFc_i", "f", "[[int] [[( [* f] )] ( [[[char] 0]] )]]"},
        {"M{1}Xi", "m", "[[int] [[X :: *] m]]"},
        {"Q{2}{0}{1}B", 0, "[[[:: B]] 0]"},
        {"T{1}V{2}ic", 0, "[[V [< [[[int] 0] , [[char] 0]] >]] 0]"},
    };
    for (const Case& c : cases) {
        std::string bytes = Enc(c.encoded);
        EXPECT_EQ(c.bracketed, Bracketed(Declaration(bytes, c.name))) << c.encoded;
    }
}

TEST(EncodingDecoder, MakePtreeSharesConstantLeavesAndPointsIntoTheEncoding)
{
    std::string bytes = Enc("PFc_{4}Node");
    Ptree* tree = Declaration(bytes, "f");
    Ptree* node = tree->Car()->Car();
    // The offset skips P, F, c, the underscore and the length byte, so the leaf covers "Node"
    // inside the string and holds no copy.
    EXPECT_EQ(bytes.data() + 5, node->GetPosition());
    EXPECT_EQ(4, node->GetLength());
    // The declarator has the form [[( [* f] )] ( [[[char] 0]] )]. Its first element is the
    // parenthesized group, and the parameter list comes third, after the opening parenthesis.
    Ptree* declarator = tree->Cdr()->Car();
    Ptree* group = declarator->Car();
    EXPECT_EQ(PtreeConstants::left_paren, group->Car());
    EXPECT_EQ(PtreeConstants::star, group->Cdr()->Car()->Car());
    Ptree* params = declarator->Cdr()->Cdr()->Car();
    EXPECT_EQ(PtreeConstants::char_t, params->Car()->Car()->Car());

    // An ellipsis is returned as the bare shared leaf, with no list around it, and the name passed
    // along is not used.
    std::string ellipsis = "e";
    EXPECT_EQ(PtreeConstants::dots, Declaration(ellipsis, "x"));
}

TEST(EncodingDecoder, MakePtreeStopsAfterOneType)
{
    struct Case {
        const char* encoded;
        size_t consumed;  // bytes read by one call
    };
    // One call takes one complete type, however deeply nested, and leaves the cursor on the byte
    // after it. In "PFc_i_v" the inner function ends with its return type i, so the second
    // underscore is left for the caller.
    const Case cases[] = {
        {"ic", 1},
        {"Fi_?Q", 4},
        {"PFc_i_v", 5},
        {"T{1}X{2}ic_", 6},
        {"Q{2}{1}A{1}BPi", 6},
        {"{3}abcFi", 4},
        {"e_", 1},
    };
    for (const Case& c : cases) {
        std::string bytes = Enc(c.encoded);
        unsigned char* cursor = Cursor(bytes);
        Encoding::MakePtree(cursor, 0);
        EXPECT_EQ(c.consumed, static_cast<size_t>(cursor - Cursor(bytes))) << c.encoded;
    }
}

TEST(EncodingDecoder, DamagedEncodingsAreNotReadPastTheirEnd)
{
    struct Case {
        const char* encoded;
        const char* source;
    };
    // A count may promise more than there is: {5} before "ab" yields just "ab", and Q with a count
    // of 3 yields its one component. Where the type itself is missing, the declarator is still
    // built around the name.
    const Case cases[] = {
        {"", "p"},
        {"P", "* p"},
        {"Fi", "p ( int )"},
        {"Fv", "p ( )"},
        {"{5}ab", "ab p"},
        {"T{1}X{9}i", "X < int > p"},
        {"Q{3}{1}A", "A p"},
        {"Q", "p"},
        {"MQ", ":: * p"},
        {"C", "const p"},
    };
    for (const Case& c : cases) {
        std::string bytes = Enc(c.encoded);
        unsigned char* cursor = Cursor(bytes);
        Ptree* tree = Encoding::MakePtree(cursor, L("p"));
        EXPECT_EQ(c.source, FoldedSourceText(tree)) << c.encoded;
        // The cursor has to rest on the terminator of the string; one step further would be
        // outside the encoding.
        EXPECT_EQ('\0', *cursor) << c.encoded;
        EXPECT_EQ(bytes.size(), static_cast<size_t>(cursor - Cursor(bytes))) << c.encoded;
    }
}

TEST(EncodingDecoder, MakePtreeRejectsWhatHasNoDeclaration)
{
    // The first two rows hold the mark that ValueTempParam writes, which stands for no type. An
    // error inside a nested type, as in "PX", ends the whole call.
    const char* cases[] = {"T{1}X{1}*", "*", "Z", "PX", "M_i", "T_"};
    for (const char* encoded : cases) {
        CerrCapture capture;
        std::string bytes = Enc(encoded);
        EXPECT_THROW(Declaration(bytes, "x"), FatalErrorException) << encoded;
        EXPECT_EQ("ksc: MOP error: in Encoding::MakePtree(), sorry, cannot handle this type\n\n",
                  capture.Text())
            << encoded;
    }
}

TEST(EncodingDecoder, MakeLeafReadsOneSimpleName)
{
    // The three names take 4, 1 and 2 bytes with their length bytes. The empty one gives null, yet
    // the cursor still moves past it, so reading can go on with "x".
    std::string bytes = Enc("{3}abc{0}{1}x");
    unsigned char* cursor = Cursor(bytes);
    Ptree* abc = Encoding::MakeLeaf(cursor);
    ASSERT_NE(nullptr, abc);
    EXPECT_EQ(bytes.data() + 1, abc->GetPosition());
    EXPECT_EQ(3, abc->GetLength());
    EXPECT_EQ(Cursor(bytes) + 4, cursor);
    EXPECT_EQ(nullptr, Encoding::MakeLeaf(cursor));
    EXPECT_EQ(Cursor(bytes) + 5, cursor);
    EXPECT_EQ("x", FoldedSourceText(Encoding::MakeLeaf(cursor)));
    EXPECT_EQ('\0', *cursor);
}

TEST(EncodingDecoder, MakeQnameReadsTheComponents)
{
    struct Case {
        const char* afterQ;
        const char* bracketed;
        size_t consumed;
    };
    // The cursor starts at the count, just after Q. An empty first component becomes a leading
    // "::", and a template component is taken whole: 1 + 5 + 3 = 9 bytes in the fourth row. The
    // last row leaves the trailing i unread.
    const Case cases[] = {
        {"{2}{1}A{1}B", "[A :: B]", 5},
        {"{2}{0}{1}B", "[:: B]", 4},
        {"{3}{0}{1}A{2}Bc", "[:: A :: Bc]", 7},
        {"{2}T{1}V{1}i{2}it", "[[V [< [[[int] 0]] >]] :: it]", 9},
        {"{2}{1}A{1}Bi", "[A :: B]", 5},
    };
    for (const Case& c : cases) {
        std::string bytes = Enc(c.afterQ);
        unsigned char* cursor = Cursor(bytes);
        EXPECT_EQ(c.bracketed, Bracketed(Encoding::MakeQname(cursor))) << c.afterQ;
        EXPECT_EQ(c.consumed, static_cast<size_t>(cursor - Cursor(bytes))) << c.afterQ;
    }
    std::string bytes = Enc("{2}{1}A{1}B");
    unsigned char* cursor = Cursor(bytes);
    Ptree* qname = Encoding::MakeQname(cursor);
    EXPECT_EQ(PtreeConstants::scope, qname->Cdr()->Car());
}

TEST(EncodingDecoder, NameToPtreeRebuildsDeclaredNames)
{
    struct Case {
        const char* name;
        int len;
        const char* bracketed;
    };
    // The length decides, not the terminator: "newer" with length 3 is the operator new, while
    // "newton" with length 6 is an ordinary name. After '@' comes an encoded type, which is
    // decoded without a name, so "@Pc" ends in [[char] [*]].
    const Case cases[] = {
        {"x1", 2, "x1"},
        {"_tmp", 4, "_tmp"},
        {"$d", 2, "$d"},
        {"newton", 6, "newton"},
        {"new", 3, "[operator new]"},
        {"new[]", 5, "[operator new[]]"},
        {"delete", 6, "[operator delete]"},
        {"delete[]", 8, "[operator delete[]]"},
        {"newer", 3, "[operator new]"},
        {"~X", 2, "[~ X]"},
        {"~Node", 5, "[~ Node]"},
        {"+", 1, "[operator +]"},
        {"+=", 2, "[operator +=]"},
        {"()", 2, "[operator ()]"},
        {"[]", 2, "[operator \\[]]"},
        {"@Pc", 3, "[operator [[char] [*]]]"},
        {"@CPi", 4, "[operator [[int] [* const]]]"},
    };
    for (const Case& c : cases) {
        std::string text = c.name;
        Ptree* tree = Encoding::NameToPtree(&text[0], c.len);
        ASSERT_NE(nullptr, tree) << c.name;
        EXPECT_EQ(c.bracketed, Bracketed(tree)) << c.name;
    }
}

TEST(EncodingDecoder, NameToPtreeSharesLeavesAndText)
{
    std::string text = "x1";
    Ptree* leaf = Encoding::NameToPtree(&text[0], 2);
    ASSERT_TRUE(leaf->IsLeaf());
    EXPECT_EQ(&text[0], leaf->GetPosition());

    std::string anew = "new[]";
    // The spelling "new[]" maps to one shared leaf for the whole operator, so it can be recognized
    // by pointer comparison.
    Ptree* op = Encoding::NameToPtree(&anew[0], 5);
    EXPECT_EQ(PtreeConstants::operator_name, op->Car());
    EXPECT_EQ(PtreeConstants::anew_operator, op->Cdr()->Car());

    std::string dtor = "~X";
    Ptree* d = Encoding::NameToPtree(&dtor[0], 2);
    EXPECT_EQ(PtreeConstants::tilder, d->Car());
    // The class name is a leaf that starts one character into the caller's text, right after the
    // tilde.
    EXPECT_EQ(&dtor[1], d->Cdr()->Car()->GetPosition());

    // A null name and a length of zero both give null, even when the other argument looks usable.
    EXPECT_EQ(nullptr, Encoding::NameToPtree(0, 3));
    EXPECT_EQ(nullptr, Encoding::NameToPtree(&text[0], 0));
}
