/*
 * Checks the answers TypeInfo gives about types written as encoded strings and read in a scope.
 * Most tests are tables: a row gives an encoding, the fixture's Type() makes a fresh TypeInfo from
 * it, and the answers are compared with the row. The fixture declares the names that the encodings
 * refer to, and gtest builds a new fixture for each test, so declarations added by one test do not
 * reach the next. A TypeInfo is changed in place by Dereference, Reference and SetMember, so the
 * order of calls on one object matters. The later tests call the static functions that walk
 * encodings directly, and end with the fatal error raised when a name has to be read without a
 * scope.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Environment.h"
#include "SemanticTestSupport.h"
#include "TypeInfo.h"
#include "parser/ErrorLog.h"
#include "CerrCapture.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// A file scope holding the names the type tests refer to:
//   class K { int x; class Inner {}; };   (both with metaobjects)
//   class Tk { };  class T { };             (their names begin as a template
//                                            instance's code does)
//   class X;                                (no metaobject)
//   enum E { ... };
//   typedefs TK = K, TP = K*, TC = const int, TU = unsigned short,
//   TF = void(int, char), TE = E, TCK = const K, TT = TK (typedef of a typedef)
//   typedef struct foo foo;  typedef A1 B1; typedef B1 A1;  (cycles)
class TypeInfoTest : public ::testing::Test {
protected:
    // The cast chooses the constructor that takes a Walker; a bare nullptr would fit the one
    // taking an enclosing Environment just as well and would not compile.
    TypeInfoTest() : file(new Environment(static_cast<Walker*>(nullptr)))
    {
        // K comes first because Define returns its body scope, and Inner and the members are then
        // declared in that scope.
        k_body = metaobjects.Define(file, "K", &k);
        inner_body = metaobjects.Define(k_body, "Inner", &inner);
        metaobjects.Define(file, "Tk", &tk);
        metaobjects.Define(file, "T", &t_alone);
        // MemberTypesOfAClass reads these back: x is an int, and method is a const function
        // without parameters that returns int.
        Var(k_body, "x", "i");
        Var(k_body, "method", "CFv_i");
        // The name is bound, but to a null metaobject. A lookup therefore finds a class name while
        // no Class exists, which is why X keeps its name in FullTypeName and is still UndefType.
        file->AddEntry(Keep("X"), 1, new BindClassName(0));
        e_bind = Enum(file, "E");
        Typedef(file, "TK", N("K"));
        Typedef(file, "TP", "P" + N("K"));
        Typedef(file, "TC", "Ci");
        Typedef(file, "TU", "Us");
        Typedef(file, "TF", "Fic_v");
        Typedef(file, "TE", N("E"));
        Typedef(file, "TCK", "C" + N("K"));
        Typedef(file, "TT", N("TK"));
        Typedef(file, "foo", N("foo"));
        // A1 refers to B1 before B1 is declared; the cycle closes with the next declaration.
        Typedef(file, "A1", N("B1"));
        Typedef(file, "B1", N("A1"));
    }

    // Makes a type that is read in the file scope. Tests that need another scope, or none, call
    // Set themselves.
    TypeInfo Type(const std::string& encoding)
    {
        TypeInfo t;
        t.Set(Keep(encoding), file);
        return t;
    }

    TestMetaobjects metaobjects;
    // The outermost scope of the fixture; lookups made from k_body and inner_body can continue
    // outwards to it.
    Environment* file;
    Environment* k_body;
    Environment* inner_body;
    // Define fills in these four through the addresses passed in the constructor. Tests compare
    // them by pointer, so an equal name on another metaobject would not pass.
    Class* k;
    Class* inner;
    Class* tk;
    Class* t_alone;
    // Kept so that EnumsGiveTheirSpecifier can compare the specification tree by identity.
    BindEnumName* e_bind;
};

// Applies n dereferences (or -n references when n is negative).
TypeInfo Derefs(TypeInfo t, int n)
{
    // At most one of the two loops runs: with n = 2 this one counts down to 0 and the next ends at
    // once, with n = -2 it is the other way round. No question is asked between the steps, so they
    // pile up before the encoding is read. The caller's type is untouched, as t is a copy.
    for (; n > 0; --n)
        t.Dereference();
    for (; n < 0; ++n)
        t.Reference();
    return t;
}

}  // namespace

TEST_F(TypeInfoTest, EdgeCasesOfPointersToConstChar)
{
    // The type is peeled one level at a time: pointer, then const char, then nothing.
    TypeInfo t = Type("PCc");
    EXPECT_EQ(t.IsBuiltInType(), 0u);
    // The C stands after the P, so it belongs to the char and shows up after the first
    // Dereference.
    EXPECT_FALSE(t.IsConst());
    t.Dereference();
    EXPECT_EQ(t.WhatIs(), BuiltInType);
    EXPECT_TRUE(t.IsConst());
    EXPECT_EQ(t.IsBuiltInType(), unsigned(CharType));
    // A char has nothing to dereference, so the type becomes unknown instead of staying char. From
    // then on the bits are 0 and no declaration can be made.
    t.Dereference();
    EXPECT_EQ(t.WhatIs(), UndefType);
    EXPECT_EQ(t.IsBuiltInType(), 0u);
    EXPECT_EQ(t.MakePtree(Word("v")), nullptr);
}

TEST_F(TypeInfoTest, SettingAndTheUnknownType)
{
    TypeInfo t;
    EXPECT_EQ(t.WhatIs(), UndefType);
    EXPECT_EQ(t.FullTypeName(), nullptr);
    EXPECT_EQ(t.MakePtree(Word("v")), nullptr);
    // -1 means that the type is not a function; a function without parameters gives 0.
    EXPECT_EQ(t.NumOfArguments(), -1);

    t.SetVoid();
    EXPECT_EQ(t.IsBuiltInType(), unsigned(VoidType));
    t.SetInt();
    EXPECT_EQ(t.IsBuiltInType(), unsigned(IntType));
    t.Set(k);
    EXPECT_EQ(t.WhatIs(), ClassType);
    EXPECT_EQ(t.ClassMetaobject(), k);
    // Unknown must drop the metaobject too, or ClassMetaobject would still give k.
    t.Unknown();
    EXPECT_EQ(t.WhatIs(), UndefType);
    EXPECT_EQ(t.ClassMetaobject(), nullptr);
    // A null class gives the unknown type, not a class type that lacks a metaobject.
    t.Set(static_cast<Class*>(nullptr));
    EXPECT_EQ(t.WhatIs(), UndefType);
}

TEST_F(TypeInfoTest, WhatIsByFirstCode)
{
    struct Case {
        std::string encoding;
        TypeInfoId id;
    };
    // Leading cv codes are passed over and typedefs followed before the first code decides. "CPc"
    // is a pointer because of its P, and TT goes through TK to K and is a class. Names that lead
    // to no metaobject, enum or typedef end as UndefType, as do incomplete encodings.
    const Case cases[] = {
        {"i", BuiltInType},
        {"Ul", BuiltInType},
        {"Sc", BuiltInType},
        {"b", BuiltInType},
        {"w", BuiltInType},
        {"v", BuiltInType},
        {"Ci", BuiltInType},
        {"CVd", BuiltInType},
        {"Pc", PointerType},
        {"CPc", PointerType},
        {"Ri", ReferenceType},
        {"APi", ArrayType},
        {"Fv_v", FunctionType},
        {"CFv_i", FunctionType},
        {"M" + N("K") + "i", PointerToMemberType},
        {T("vector", "i"), TemplateType},
        {N("K"), ClassType},
        {"C" + N("K"), ClassType},
        {N("TK"), ClassType},
        {N("TT"), ClassType},
        {N("TCK"), ClassType},
        {Q({N("K"), N("Inner")}), ClassType},
        {N("E"), EnumType},
        {N("TE"), EnumType},
        {N("TC"), BuiltInType},
        {N("TP"), PointerType},
        {N("TF"), FunctionType},
        {N("X"), UndefType},
        {N("Unknown"), UndefType},
        {"e", UndefType},
        {"?", UndefType},
        {"", UndefType},
    };
    for (const Case& c : cases) {
        TypeInfo t = Type(c.encoding);
        EXPECT_EQ(t.WhatIs(), c.id) << "encoding " << c.encoding;
    }
}

TEST_F(TypeInfoTest, BuiltInBits)
{
    struct Case {
        std::string encoding;
        unsigned bits;
    };
    // A modifier adds its bit to that of the base type: "Ul" is 0x40 | 0x8 = 0x48 and "Sc" is 0x20
    // | 0x1 = 0x21. Cv codes add nothing, so "CVUs" and the typedef TU both give 0x44. A modifier
    // without a base type, as in "U", gives 0.
    const Case cases[] = {
        {"c", 0x1},    {"i", 0x2},    {"s", 0x4},    {"l", 0x8},    {"j", 0x10},
        {"f", 0x80},   {"d", 0x100},  {"r", 0x200},  {"v", 0x400},  {"b", 0x800},
        {"w", 0x1000}, {"Ul", 0x48},  {"Sc", 0x21},  {"Uj", 0x50},  {"Ci", 0x2},
        {"CVUs", 0x44}, {N("TU"), 0x44}, {N("TC"), 0x2}, {"PCc", 0},  {"Fv_i", 0},
        {N("K"), 0},   {N("E"), 0},   {"U", 0},      {"e", 0},
    };
    for (const Case& c : cases) {
        TypeInfo t = Type(c.encoding);
        EXPECT_EQ(t.IsBuiltInType(), c.bits) << "encoding " << c.encoding;
    }
}

TEST_F(TypeInfoTest, QuestionsLookThroughCvCodesAndTypedefs)
{
    struct Case {
        std::string encoding;
        // Rows are initialized by position, so these fields must stay in the order of the table's
        // columns.
        bool is_const, is_volatile, function, ellipsis, pointer, reference, array,
            pointer_to_member, template_class, no_return;
    };
    // The outermost type decides each answer. "PCc" is not const while "CPc" is, and "Fi_?" is a
    // function although its return type is the code that answers IsNoReturnType when it stands
    // alone. Arrays and pointers to members also count as pointers. A C before TP makes the
    // pointer const, not the K it points to.
    const Case cases[] = {
        // encoding       const  vol    func   ...    ptr    ref    array  ptm    tmpl   noret
        {"i",             false, false, false, false, false, false, false, false, false, false},
        {"Ci",            true,  false, false, false, false, false, false, false, false, false},
        {"Vi",            false, true,  false, false, false, false, false, false, false, false},
        {"CVi",           true,  true,  false, false, false, false, false, false, false, false},
        {"PCc",           false, false, false, false, true,  false, false, false, false, false},
        {"CPc",           true,  false, false, false, true,  false, false, false, false, false},
        {"Ai",            false, false, false, false, true,  false, true,  false, false, false},
        {"M" + N("K") + "i", false, false, false, false, true, false, false, true, false, false},
        {"Ri",            false, false, false, false, false, true,  false, false, false, false},
        {"Fi_?",          false, false, true,  false, false, false, false, false, false, false},
        {"CFv_i",         true,  false, true,  false, false, false, false, false, false, false},
        {"e",             false, false, false, true,  false, false, false, false, false, false},
        {"?",             false, false, false, false, false, false, false, false, false, true},
        {"C?",            true,  false, false, false, false, false, false, false, false, true},
        {T("vector", "i"), false, false, false, false, false, false, false, false, true, false},
        {N("TC"),         true,  false, false, false, false, false, false, false, false, false},
        {N("TF"),         false, false, true,  false, false, false, false, false, false, false},
        {N("TP"),         false, false, false, false, true,  false, false, false, false, false},
        {"C" + N("TP"),   true,  false, false, false, true,  false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("encoding " + c.encoding);
        // One object answers all ten questions in turn, so an earlier question must not disturb a
        // later one.
        TypeInfo t = Type(c.encoding);
        EXPECT_EQ(t.IsConst(), c.is_const);
        EXPECT_EQ(t.IsVolatile(), c.is_volatile);
        EXPECT_EQ(t.IsFunction(), c.function);
        EXPECT_EQ(t.IsEllipsis(), c.ellipsis);
        EXPECT_EQ(t.IsPointerType(), c.pointer);
        EXPECT_EQ(t.IsReferenceType(), c.reference);
        EXPECT_EQ(t.IsArray(), c.array);
        EXPECT_EQ(t.IsPointerToMember(), c.pointer_to_member);
        EXPECT_EQ(t.IsTemplateClass(), c.template_class);
        EXPECT_EQ(t.IsNoReturnType(), c.no_return);
    }
}

TEST_F(TypeInfoTest, DereferenceNormalizesTheEncoding)
{
    struct Case {
        std::string encoding;
        int derefs;  // negative: references
        TypeInfoId id;
        std::string name;  // FullTypeName, "<null>" for none
    };
    // Dereferencing a function gives its return type, so "PFic_d" needs two steps to reach double:
    // one for the P, one for the call. A pointer to member gives the member's type. A class stays
    // the same class, whereas an int or an enum becomes unknown. With negative counts WhatIs
    // reports the pending pointer but the name does not: "i" referenced once is a PointerType
    // still named int.
    const Case cases[] = {
        {"PPi", 1, PointerType, "<null>"},
        {"PPi", 2, BuiltInType, "int"},
        {"PPi", 3, UndefType, "<null>"},
        {"Ri", 1, BuiltInType, "int"},
        {"Ai", 1, BuiltInType, "int"},
        {"APc", 2, BuiltInType, "char"},
        {"CPCi", 1, BuiltInType, "int"},
        {"Fv_Ul", 1, BuiltInType, "unsigned long"},
        {"PFic_d", 2, BuiltInType, "double"},
        {"M" + N("K") + "i", 1, BuiltInType, "int"},
        {"M" + Q({N("K"), N("Inner")}) + "Pc", 1, PointerType, "<null>"},
        {N("TP"), 1, ClassType, "K"},
        {"P" + N("TK"), 1, ClassType, "K"},
        {"P" + N("TT"), 1, ClassType, "K"},
        {N("K"), 1, ClassType, "K"},
        {N("TK"), 1, ClassType, "K"},
        {N("X"), 1, UndefType, "X"},
        {"P" + N("X"), 1, UndefType, "X"},
        {N("E"), 1, UndefType, "<null>"},
        {N("Unknown"), 1, UndefType, "<null>"},
        {"i", 1, UndefType, "<null>"},
        {"i", -1, PointerType, "int"},
        {"Pi", -1, PointerType, "<null>"},
        {"i", -2, PointerType, "int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("encoding " + c.encoding + " dereferenced " + std::to_string(c.derefs));
        TypeInfo t = Derefs(Type(c.encoding), c.derefs);
        EXPECT_EQ(t.WhatIs(), c.id);
        EXPECT_EQ(SourceText(t.FullTypeName()), c.name);
    }
    // Dereferencing and referencing cancel out before anything is read.
    TypeInfo t = Derefs(Derefs(Type("Pi"), -1), 1);
    EXPECT_EQ(t.WhatIs(), PointerType);
    // The P is still in place after the cancelled pair, so this step removes it and reaches int.
    t.Dereference();
    EXPECT_EQ(t.IsBuiltInType(), unsigned(IntType));
}

TEST_F(TypeInfoTest, CopiesWithOneLevelMoreOrLess)
{
    TypeInfo p = Type("P" + N("K"));
    TypeInfo d, r;
    // The forms with an argument write the result there and leave p as it was, which the last two
    // checks confirm.
    p.Dereference(d);
    p.Reference(r);
    EXPECT_EQ(d.ClassMetaobject(), k);
    EXPECT_EQ(r.WhatIs(), PointerType);
    // r is one level above a pointer to K, so it takes two steps to reach the class: the first
    // cancels the Reference, the second removes the P.
    r.Dereference();
    r.Dereference();
    EXPECT_EQ(r.ClassMetaobject(), k);
    EXPECT_EQ(p.WhatIs(), PointerType);
    EXPECT_EQ(p.ClassMetaobject(), nullptr);
}

TEST_F(TypeInfoTest, PendingAddressOfAnswersAsAPointer)
{
    for (std::string encoding : {std::string("Fv_v"), N("K"), std::string("Ci"), T("vector", "i")}) {
        SCOPED_TRACE("encoding " + encoding);
        TypeInfo t = Type(encoding);
        // The encoding still begins with its old code, such as F or C. Each question below has to
        // take the pending level into account before that code, or it would answer for the type
        // whose address is taken.
        t.Reference();
        EXPECT_EQ(t.WhatIs(), PointerType);
        EXPECT_TRUE(t.IsPointerType());
        EXPECT_FALSE(t.IsFunction());
        EXPECT_FALSE(t.IsConst());
        EXPECT_FALSE(t.IsTemplateClass());
        EXPECT_EQ(t.IsBuiltInType(), 0u);
        EXPECT_EQ(t.ClassMetaobject(), nullptr);
        EXPECT_EQ(t.NumOfArguments(), -1);
        TypeInfo arg;
        EXPECT_FALSE(t.NthArgument(0, arg));
        EXPECT_FALSE(t.NthTemplateArgument(0, arg));
    }
    // The same must hold for a type set from a metaobject instead of an encoding.
    TypeInfo of_class;
    of_class.Set(k);
    of_class.Reference();
    EXPECT_EQ(of_class.WhatIs(), PointerType);
    EXPECT_EQ(of_class.ClassMetaobject(), nullptr);
}

TEST_F(TypeInfoTest, ClassesThroughTypedefsAndCvCodes)
{
    struct Case {
        std::string encoding;
        Class* expected;
    };
    // Cv codes and typedefs are looked through but pointers are not: TP leads to "P" and K, so it
    // has no class, as with a pointer to T. X is bound without a metaobject and gives null as
    // well.
    const Case cases[] = {
        {N("K"), k},
        {N("TK"), k},
        {N("TT"), k},
        {"C" + N("K"), k},
        {"CV" + N("TK"), k},
        {N("TCK"), k},
        {Q({N("K"), N("Inner")}), inner},
        {Q({"", N("K")}), k},
        {N("Tk"), tk},
        {"C" + N("Tk"), tk},
        {"P" + N("T"), nullptr},
        {N("T"), t_alone},
        {N("TP"), nullptr},
        {N("X"), nullptr},
        {N("E"), nullptr},
        {"i", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("encoding " + c.encoding);
        TypeInfo t = Type(c.encoding);
        // Starts out non-null so that a failing IsClass is seen to set it to null.
        Class* found = k;
        EXPECT_EQ(t.IsClass(found), c.expected != nullptr);
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(t.ClassMetaobject(), c.expected);
    }
}

// A type remembers that it is normalized, and lookups of type names are
// remembered; a declaration made after a type was asked about (a class
// defined, a forward declaration completed, a typedef, a nearer class of the
// same name) is seen as by a type set afresh.
TEST_F(TypeInfoTest, AnswersFollowDeclarationsMadeAfterTheQuestion)
{
    // An inner scope, so that the X defined in it later hides the one already bound in the file
    // scope.
    Environment* block = new Environment(file);
    file->AddEntry(Keep("Fwd"), 3, new BindClassName(0));
    struct Case {
        std::string encoding;
        Environment* scope;
        std::function<void()> declare;
    };
    // The rows run in order, and each declares its name only after its question was asked. Before
    // that, Later and Soon are unknown, Fwd has a null metaobject, and X is found in the outer
    // scope.
    const Case cases[] = {
        {N("Later"), file, [&] { metaobjects.Define(file, "Later"); }},
        {N("Fwd"), file,
         [&] {
             // Completes the existing entry. RecordClassName takes the encoded name, whereas
             // AddEntry above took the plain name and its length.
             Class* defined = metaobjects.Make("Fwd", new Environment(file));
             file->RecordClassName(Keep(N("Fwd")), defined);
         }},
        {N("Soon"), file, [&] { Typedef(file, "Soon", "P" + N("K")); }},
        {N("X"), block, [&] { metaobjects.Define(block, "X"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("encoding " + c.encoding);
        // Questioned before the declaration, so whatever it or the lookup remembers is already
        // stored when declare() runs.
        TypeInfo asked;
        asked.Set(Keep(c.encoding), c.scope);
        Class* class_before = asked.ClassMetaobject();
        bool pointer_before = asked.IsPointerType();
        c.declare();
        TypeInfo fresh;
        fresh.Set(Keep(c.encoding), c.scope);
        // Guards the row itself: the declaration must change at least one answer, or comparing
        // asked with fresh would prove nothing. For Soon it is the pointer answer that changes,
        // for the others the class.
        EXPECT_TRUE(fresh.ClassMetaobject() != class_before
                    || fresh.IsPointerType() != pointer_before);
        EXPECT_EQ(asked.ClassMetaobject(), fresh.ClassMetaobject());
        EXPECT_EQ(asked.MemberScope(), fresh.MemberScope());
        EXPECT_EQ(asked.IsPointerType(), fresh.IsPointerType());
        EXPECT_EQ(asked.WhatIs(), fresh.WhatIs());
    }
}

// Lookups of type names are remembered by where the name is and its scope;
// the same place holding another name later (a buffer used again) answers
// for that name.
TEST_F(TypeInfoTest, LookupsFollowTheNameThatTheirPlaceHolds)
{
    // K comes first and last, so its answer must also return after other names have been in the
    // same place.
    const std::string names[] = {N("K"), N("E"), N("TK"), N("Nothing"), N("K")};
    // isVarName stands for a lookup that finds nothing, as with Nothing; the loop below maps a
    // null Bind to it.
    const Bind::Kind kinds[] = {Bind::isClassName, Bind::isEnumName, Bind::isTypedefName,
                                Bind::isVarName, Bind::isClassName};
    // Never resized, so each name lies at the same address; 64 bytes hold the longest name and a
    // terminator.
    std::vector<char> place(64, '\0');
    for (std::size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        SCOPED_TRACE("name " + names[i]);
        // Clears the tail of a longer earlier name. Without it, K would be followed by letters
        // left over from Nothing.
        std::fill(place.begin(), place.end(), '\0');
        std::copy(names[i].begin(), names[i].end(), place.begin());
        // The second round asks for a name already looked up at this place, and must agree with
        // the first.
        for (int asked = 0; asked < 2; ++asked) {
            Bind* bind = TypeInfo::LookupTypeBind(place.data(), file);
            EXPECT_EQ(bind != nullptr ? bind->What() : Bind::isVarName, kinds[i]);
        }
    }
}

TEST_F(TypeInfoTest, EnumsGiveTheirSpecifier)
{
    Ptree* spec_tree = e_bind->GetSpecification();
    for (std::string encoding : {N("E"), N("TE"), "C" + N("E"), "C" + N("TE")}) {
        TypeInfo t = Type(encoding);
        // Null here and non-null in the loop below, so success is seen to fill the tree in and
        // failure to clear it.
        Ptree* spec = nullptr;
        EXPECT_TRUE(t.IsEnum(spec)) << encoding;
        EXPECT_EQ(spec, spec_tree) << encoding;
        EXPECT_TRUE(t.IsEnum()) << encoding;
    }
    // A pointer to E is not an enum, although E is found once the pointer is removed.
    for (std::string encoding : {N("K"), std::string("i"), "P" + N("E"), N("Unknown")}) {
        TypeInfo t = Type(encoding);
        Ptree* spec = spec_tree;
        EXPECT_FALSE(t.IsEnum(spec)) << encoding;
        EXPECT_EQ(spec, nullptr) << encoding;
    }
}

TEST_F(TypeInfoTest, FunctionParameters)
{
    struct Case {
        std::string encoding;
        int count;
    };
    // Parameters are counted by skipping whole types. In "FPFi_vRCi_v" the first is "PFi_v", with
    // an underscore of its own, and the second "RCi", giving 2. An ellipsis counts, so "Fie_i" has
    // 2, while a lone v means none. A pointer to a function is not looked through and gives -1.
    const Case counts[] = {
        {"Fv_v", 0}, {"Fic_v", 2}, {"i", -1}, {"Fi_?", 1}, {"Fie_i", 2},
        {"FPFi_vRCi_v", 2}, {"F" + N("K") + "M" + N("K") + "i_v", 2},
        {"F" + T("vector", "ic") + "_v", 1}, {"CFv_i", 0}, {N("TF"), 2}, {"PFi_v", -1},
        // The codes of C++11 and later: rvalue reference, char16_t, pack,
        // decltype text, ref-qualifiers.
        {"FOiDs_v", 2}, {"FDp" + N("Ts") + "_v", 1}, {"FDt" + N("a + b") + "c_v", 2},
        {"FDaDnDi_v", 3}, {"GFv_i", 0}, {"CHFc_i", 1},
    };
    for (const Case& c : counts) {
        TypeInfo t = Type(c.encoding);
        EXPECT_EQ(t.NumOfArguments(), c.count) << "encoding " << c.encoding;
    }

    TypeInfo f = Type("Fic_v");
    TypeInfo arg;
    // Positions start at 0. Asking for 1 before 0 shows that the walk does not depend on an
    // earlier call.
    ASSERT_TRUE(f.NthArgument(1, arg));
    EXPECT_EQ(arg.IsBuiltInType(), unsigned(CharType));
    EXPECT_EQ(arg.WhatIs(), BuiltInType);
    ASSERT_TRUE(f.NthArgument(0, arg));
    EXPECT_EQ(arg.IsBuiltInType(), unsigned(IntType));
    // A position past the end also resets arg, so the char or int of the previous call cannot be
    // mistaken for a result.
    EXPECT_FALSE(f.NthArgument(2, arg));
    EXPECT_EQ(arg.WhatIs(), UndefType);
    EXPECT_FALSE(f.NthArgument(-1, arg));

    TypeInfo no_params = Type("Fv_v");
    // The call fails, yet arg becomes void and not unknown, unlike a position past the end.
    // Callers have to test the return value.
    EXPECT_FALSE(no_params.NthArgument(0, arg));
    EXPECT_EQ(arg.IsBuiltInType(), unsigned(VoidType));

    TypeInfo not_a_function = Type("i");
    // Given a known type first, so that the reset to UndefType is visible.
    arg.SetInt();
    EXPECT_FALSE(not_a_function.NthArgument(0, arg));
    EXPECT_EQ(arg.WhatIs(), UndefType);

    // Finding K through TK shows that arg receives the function's scope along with its encoding.
    TypeInfo class_param = Type("FPc" + N("TK") + "_v");
    ASSERT_TRUE(class_param.NthArgument(1, arg));
    EXPECT_EQ(arg.ClassMetaobject(), k);

    // A call through a ref-qualified member function type gives its return
    // type; an rvalue reference is dereferenced like a reference.
    TypeInfo qualified = Type("CHFc_i");
    EXPECT_TRUE(qualified.IsFunction());
    qualified.Dereference();
    EXPECT_EQ(qualified.IsBuiltInType(), unsigned(IntType));
    TypeInfo rvalue = Type("Oc");
    rvalue.Dereference();
    EXPECT_EQ(rvalue.IsBuiltInType(), unsigned(CharType));

    TypeInfo through_typedef = Type(N("TF"));
    ASSERT_TRUE(through_typedef.NthArgument(1, arg));
    EXPECT_EQ(arg.IsBuiltInType(), unsigned(CharType));
}

TEST_F(TypeInfoTest, TemplateArguments)
{
    // Three arguments: a pointer to K, an unsigned long, and "*", which is not a type.
    TypeInfo t = Type(T("map", "P" + N("K") + "Ul*"));
    TypeInfo arg;
    ASSERT_TRUE(t.NthTemplateArgument(0, arg));
    EXPECT_EQ(arg.WhatIs(), PointerType);
    arg.Dereference();
    EXPECT_EQ(arg.ClassMetaobject(), k);
    ASSERT_TRUE(t.NthTemplateArgument(1, arg));
    EXPECT_EQ(arg.IsBuiltInType(), unsigned(UnsignedType | LongType));
    // The third argument exists but has no type, so the call succeeds with an unknown arg.
    // Position 3 fails with the same arg, and only the return value tells them apart.
    ASSERT_TRUE(t.NthTemplateArgument(2, arg));
    EXPECT_EQ(arg.WhatIs(), UndefType);
    EXPECT_FALSE(t.NthTemplateArgument(3, arg));
    EXPECT_EQ(arg.WhatIs(), UndefType);
    EXPECT_FALSE(t.NthTemplateArgument(-1, arg));

    // The arguments end where the template does, not at the string's end.
    TypeInfo followed = Type(T("vector", "i") + "c");
    EXPECT_TRUE(followed.NthTemplateArgument(0, arg));
    EXPECT_FALSE(followed.NthTemplateArgument(1, arg));

    TypeInfo not_a_template = Type("i");
    arg.SetInt();
    EXPECT_FALSE(not_a_template.NthTemplateArgument(0, arg));
    EXPECT_EQ(arg.WhatIs(), UndefType);
}

TEST_F(TypeInfoTest, FullTypeNames)
{
    struct Case {
        std::string encoding;
        std::string shape;
    };
    // The brackets show the shape of the tree: built-in types are lists even for one word, while a
    // plain name is a leaf. Names that cannot be resolved are spelled as written, a template gives
    // its name without arguments, and pointers and functions have no name.
    const Case cases[] = {
        {"i", "[int]"},
        {"Ui", "[unsigned int]"},
        {"Cr", "[long double]"},
        {N("X"), "X"},
        {N("K"), "K"},
        {N("TK"), "K"},
        {Q({N("K"), N("Inner")}), "[K :: Inner]"},
        {Q({N("Unknown"), N("Thing")}), "[Unknown :: Thing]"},
        {T("vector", "i"), "vector"},
        {"Pc", "<null>"},
        {"Fv_v", "<null>"},
        {"", "<null>"},
    };
    for (const Case& c : cases) {
        TypeInfo t = Type(c.encoding);
        EXPECT_EQ(Bracketed(t.FullTypeName()), c.shape) << "encoding " << c.encoding;
    }

    // A nested class is qualified by its enclosing classes.
    TypeInfo nested;
    nested.Set(inner);
    EXPECT_EQ(Bracketed(nested.FullTypeName()), "[K :: Inner]");
    Class* deepest;
    // The extra Environment puts an unnamed scope between Inner and Deepest; it must leave no
    // trace in the qualified name.
    metaobjects.Define(new Environment(inner_body), "Deepest", &deepest);
    TypeInfo deep;
    deep.Set(deepest);
    EXPECT_EQ(Bracketed(deep.FullTypeName()), "[K :: Inner :: Deepest]");

    // A qualified name gets the qualifiers of its first component's class.
    Typedef(inner_body, "Count", "i");
    TypeInfo qualified;
    // Read from K's body, where Inner can be named without K. Count resolves to int, so no
    // qualifier remains.
    qualified.Set(Keep(Q({N("Inner"), N("Count")})), k_body);
    EXPECT_EQ(Bracketed(qualified.FullTypeName()), "[int]");
    TypeInfo unresolved;
    // Other is not declared, so the name is kept and the K that the encoding leaves out is added
    // in front.
    unresolved.Set(Keep(Q({N("Inner"), N("Other")})), k_body);
    EXPECT_EQ(Bracketed(unresolved.FullTypeName()), "[K :: Inner :: Other]");
}

TEST_F(TypeInfoTest, TypeInfoOfStd)
{
    TypeInfo t;
    // Asked before std is declared: the name can be spelled, but there is no class behind it.
    t.SetTypeInfo(file);
    EXPECT_EQ(Bracketed(t.FullTypeName()), "[:: std :: type_info]");
    EXPECT_EQ(t.WhatIs(), UndefType);

    Environment* std_ns = Namespace(file, "std");
    Class* type_info;
    metaobjects.Define(std_ns, "type_info", &type_info);
    TypeInfo known;
    known.SetTypeInfo(file);
    EXPECT_EQ(known.WhatIs(), ClassType);
    EXPECT_EQ(known.ClassMetaobject(), type_info);
}

TEST_F(TypeInfoTest, DeclarationsMadeFromTheType)
{
    TypeInfo pointer = Type("Pc");
    EXPECT_EQ(SourceText(pointer.MakePtree(Word("p"))), "char * p");
    TypeInfo of_class;
    of_class.Set(inner);
    // The declarator sits in a list of its own after the type; a null one leaves 0 in that
    // position.
    EXPECT_EQ(Bracketed(of_class.MakePtree(Word("obj"))), "[[K :: Inner] [obj]]");
    EXPECT_EQ(Bracketed(of_class.MakePtree(nullptr)), "[[K :: Inner] 0]");
    // A typedef of a class becomes the class.
    TypeInfo alias = Type(N("TK"));
    EXPECT_EQ(Bracketed(alias.MakePtree(Word("a"))), "[K [a]]");
    // A pending address-of is not shown.
    TypeInfo address = Type("i");
    address.Reference();
    EXPECT_EQ(SourceText(address.MakePtree(Word("n"))), "int n");
}

TEST_F(TypeInfoTest, MemberTypesOfAClass)
{
    TypeInfo t;
    t.Set(k);
    // Replaces the class in t with the type of the member, so looking at another member needs a
    // type set from k again.
    t.SetMember(Word("x"));
    EXPECT_EQ(t.IsBuiltInType(), unsigned(IntType));

    TypeInfo through_typedef = Type(N("TK"));
    through_typedef.SetMember(Word("method"));
    EXPECT_TRUE(through_typedef.IsFunction());
    EXPECT_EQ(through_typedef.NumOfArguments(), 0);

    TypeInfo missing;
    missing.Set(k);
    // A failed lookup leaves the type unknown instead of leaving K in place; a type that is not a
    // class ends the same way below.
    missing.SetMember(Word("nothing"));
    EXPECT_EQ(missing.WhatIs(), UndefType);

    TypeInfo not_a_class = Type("i");
    not_a_class.SetMember(Word("x"));
    EXPECT_EQ(not_a_class.WhatIs(), UndefType);
}

TEST_F(TypeInfoTest, StaticHelpersWalkEncodings)
{
    struct SkipCase {
        std::string encoding;
        std::string rest;  // what follows the first complete type; "<null>" for none
    };
    // SkipType passes one complete type, however long: in "Fic_vx" it takes the parameters, the
    // underscore and the return type v, leaving "x". If the string ends before the type does, as
    // in "P" or "Dt", or does not begin with a type, the result is null.
    const SkipCase skips[] = {
        {"ic", "c"},
        {"Ulx", "x"},
        {"PCcx", "x"},
        {"Fic_vx", "x"},
        {"M" + N("K") + "ix", "x"},
        {N("K") + "x", "x"},
        {Q({N("K"), N("Inner")}) + "x", "x"},
        {T("vector", "i") + "x", "x"},
        {"_i", "<null>"},
        {"", "<null>"},
        {"P", "<null>"},
        {"Oix", "x"},
        {"Dax", "x"},
        {"Dnx", "x"},
        {"DpPcx", "x"},
        {"Dt" + N("a + b") + "x", "x"},
        {"CGFv_vx", "x"},
        {"Dz", "<null>"},
        {"Dt", "<null>"},
    };
    for (const SkipCase& c : skips) {
        char* encoding = Keep(c.encoding);
        char* rest = TypeInfo::SkipType(encoding, file);
        // Null is tested first because a std::string cannot be made from a null pointer.
        EXPECT_EQ(rest == nullptr ? "<null>" : std::string(rest), c.rest) << "encoding " << c.encoding;
    }

    // The encoding starts after the F, at the parameters; the result is what follows their
    // underscore, or null if there is none.
    char* f = Keep("ic_Pv");
    EXPECT_STREQ(TypeInfo::GetReturnType(f, file), "Pv");
    EXPECT_EQ(TypeInfo::GetReturnType(Keep("ic"), file), nullptr);
    // A qualified name is skipped as a whole, not component by component.
    char* name = Keep(Q({N("K"), N("Inner")}) + "i");
    EXPECT_STREQ(TypeInfo::SkipName(name, file), "i");
    EXPECT_EQ(TypeInfo::SkipName(Keep("i"), file), nullptr);

    struct CvCase {
        std::string encoding;
        std::string rest;
        Environment* scope;
    };
    // Cv codes are dropped until a typedef is met, then its own encoding is returned with its cv
    // codes intact: C before TC gives "Ci", not "i". Chains of typedefs are followed to the end,
    // so TT gives K. In "CPCc" the inner C belongs to the char and stays.
    const CvCase cvs[] = {
        {"CVi", "i", file},
        {"CPCc", "PCc", file},
        {"C" + N("TC"), "Ci", file},
        {N("TT"), N("K"), file},
        {N("K"), N("K"), file},
        {Q({N("K"), N("Inner")}), Q({N("K"), N("Inner")}), file},
    };
    for (const CvCase& c : cvs) {
        // Passed by reference: SkipCv may replace it with the scope in which the returned encoding
        // has to be read.
        Environment* e = file;
        char* rest = TypeInfo::SkipCv(Keep(c.encoding), e);
        EXPECT_EQ(std::string(rest), c.rest) << "encoding " << c.encoding;
        EXPECT_EQ(e, c.scope) << "encoding " << c.encoding;
    }
    Typedef(inner_body, "Size", "Ul");
    Environment* e = file;
    // Size was declared in Inner's body, so its encoding must be read there and e moves from file
    // to inner_body.
    EXPECT_STREQ(TypeInfo::SkipCv(Keep(Q({N("K"), N("Inner"), N("Size")})), e), "Ul");
    EXPECT_EQ(e, inner_body);
    EXPECT_EQ(TypeInfo::SkipCv(nullptr, e), nullptr);
}

TEST_F(TypeInfoTest, QualifiedNamesOfClasses)
{
    // The result holds the enclosing classes and a closing "::", without the class itself, and is
    // null for a class at the top.
    EXPECT_EQ(Bracketed(TypeInfo::GetQualifiedName2(inner)), "[K ::]");
    EXPECT_EQ(TypeInfo::GetQualifiedName2(k), nullptr);
    EXPECT_EQ(Bracketed(TypeInfo::GetQualifiedName(k_body, Word("Inner"))), "[K ::]");
    EXPECT_EQ(TypeInfo::GetQualifiedName(file, Word("K")), nullptr);
    // An unknown name also gives null, so null does not show that the class exists.
    EXPECT_EQ(TypeInfo::GetQualifiedName(file, Word("Unknown")), nullptr);

    // Namespaces are not part of the qualification.
    Environment* ns = Namespace(file, "N");
    Class* in_ns;
    Environment* body = metaobjects.Define(ns, "InNs", &in_ns);
    Class* nested;
    metaobjects.Define(new Environment(body), "Nested", &nested);
    EXPECT_EQ(TypeInfo::GetQualifiedName2(in_ns), nullptr);
    EXPECT_EQ(Bracketed(TypeInfo::GetQualifiedName2(nested)), "[InNs ::]");
}

TEST_F(TypeInfoTest, TypedefCyclesEnd)
{
    // The calls have to return at all, whatever typedef they stop at. The pointer to foo keeps its
    // P and may answer PointerType.
    for (std::string encoding : {N("foo"), N("A1"), "P" + N("foo"), "C" + N("B1")}) {
        SCOPED_TRACE("encoding " + encoding);
        TypeInfo t = Type(encoding);
        EXPECT_EQ(t.ClassMetaobject(), nullptr);
        EXPECT_FALSE(t.IsEnum());
        TypeInfoId id = t.WhatIs();
        EXPECT_TRUE(id == UndefType || id == PointerType);
        t.Dereference();
        // The value is of no interest here; after the Dereference the walk meets the cycle once
        // more and must end.
        t.WhatIs();
        EXPECT_EQ(t.IsBuiltInType(), 0u);
    }
}

TEST_F(TypeInfoTest, SkipNameWithoutAScopeIsFatal)
{
    // Must exist before the first call that fails, since it collects the message compared below.
    CerrCapture capture;
    EXPECT_THROW(TypeInfo::SkipName(Keep(N("K")), nullptr), FatalErrorException);
    std::string expected = "ksc: MOP error: in TypeInfo::SkipName(), 0 environment\n";
    // Just the beginning is compared, so further output after the message is allowed.
    EXPECT_EQ(capture.Text().substr(0, expected.size()), expected);

    // Walking a function type with a class parameter needs the scope.
    TypeInfo t;
    // K is the first parameter, so counting has to skip a name and reaches the same fatal error
    // through NumOfArguments.
    t.Set(Keep("F" + N("K") + "i_v"), nullptr);
    EXPECT_THROW(t.NumOfArguments(), FatalErrorException);
    // Without names no scope is needed.
    TypeInfo plain;
    plain.Set(Keep("Fic_v"), nullptr);
    EXPECT_EQ(plain.NumOfArguments(), 2);
}
