// Scopes filled from parsed declarations, so that lookups and types work on
// the encodings the parser really produces.
#include <gtest/gtest.h>

#include "Environment.h"
#include "ParserTestUtil.h"
#include "SemanticTestSupport.h"
#include "TypeInfo.h"
#include "Walker.h"
#include "parser/PtreeKinds.h"
#include "PtreeTypeUtil.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// Declared ahead because a namespace body makes RecordDefinition call back into RecordDefinitions,
// which in turn calls RecordDefinition.
void RecordDefinitions(Environment* env, Ptree* defs);

// Records a class or enum named in the type part of a declaration or typedef. Callers run it
// before recording the declarators, so the type's name is in the scope first. A type part without
// such a specifier records nothing.
void RecordTypeSpecifier(Environment* env, Ptree* tspec)
{
    Ptree* spec = PtreeTypeUtil::GetClassOrEnumSpec(tspec);
    if (spec == nullptr)
        return;
    // An enum hands over its whole specifier, which IsEnum later gives back. A class is recorded
    // by encoded name with no metaobject, and one without an encoded name is skipped.
    if (spec->IsA(ntEnumSpec))
        env->RecordEnumName(spec);
    else if (spec->GetEncodedName() != nullptr)
        env->RecordClassName(spec->GetEncodedName(), nullptr);
}

// Records one top-level or namespace-level definition as a walker would.
void RecordDefinition(Environment* env, Ptree* def)
{
    switch (def->What()) {
    case ntDeclaration: {
        RecordTypeSpecifier(env, PtreeUtil::Second(def));
        Ptree* decls = PtreeUtil::Third(def);
        // The third element may be a single declarator or a list of them. Null or a leaf ends the
        // loop at once, so a declaration that only defines a type records no variable.
        if (decls != nullptr && decls->IsA(ntDeclarator))
            env->RecordDeclarator(decls);
        else
            for (Ptree* p = decls; p != nullptr && !p->IsLeaf(); p = p->Cdr())
                env->RecordDeclarator(p->Car());
        break;
    }
    case ntTypedef:
        RecordTypeSpecifier(env, PtreeUtil::Second(def));
        env->RecordTypedefName(PtreeUtil::Third(def));
        break;
    case ntNamespaceSpec: {
        Ptree* name = PtreeUtil::Second(def);
        // LookupNamespace0 looks only among this scope's own namespaces. A second block of the
        // same name thus adds to the first scope; a new one each time would split geo in two, and
        // more would not be found beside Point.
        Environment* ns = env->LookupNamespace0(name);
        if (ns == nullptr) {
            ns = new Environment(env);
            // The namespace is registered before its body is recorded, so qualified names inside
            // the body can already refer to it.
            env->RecordNamespace(ns, name);
        }
        RecordDefinitions(ns, PtreeUtil::Second(PtreeUtil::Third(def)));
        break;
    }
    case ntAliasDecl:
        env->RecordAliasName(def);
        break;
    case ntTemplateDecl:
        // Templates other than alias templates are left out of the scope. The parameter list goes
        // along because RecordAliasName needs it to tell whether the aliased type names a
        // parameter.
        if (PtreeUtil::Nth(def, 4)->IsA(ntAliasDecl))
            env->RecordAliasName(PtreeUtil::Nth(def, 4), PtreeUtil::Third(def));
        break;
    case ntUsing:
        if (static_cast<PtreeUsing*>(def)->isNamespace())
            env->RecordUsingNamespace(def);
        else
            env->RecordUsing(def);
        break;
    default:
        break;
    }
}

void RecordDefinitions(Environment* env, Ptree* defs)
{
    for (Ptree* p = defs; p != nullptr; p = p->Cdr())
        RecordDefinition(env, p->Car());
}

// The file scope of a parsed text; the text stays alive with the scope.
Environment* FileScope(const std::string& source)
{
    // A parse error is reported with EXPECT_EQ, since the ASSERT macros return without a value and
    // cannot be used in a function that returns a pointer.
    ParsedText parsed(source);
    EXPECT_EQ(parsed.Errors(), "") << source;
    // The cast picks the constructor that takes a walker; a bare nullptr would fit the one taking
    // an enclosing scope just as well.
    Environment* file = new Environment(static_cast<Walker*>(nullptr));
    for (Ptree* def : parsed.Defs())
        RecordDefinition(file, def);
    return file;
}

TypeInfo TypeOfName(Environment* env, const std::string& name)
{
    // After a failed lookup the test goes on with whatever t then holds, so the failure message
    // carries the name.
    TypeInfo t;
    EXPECT_TRUE(env->Lookup(Word(name), t)) << name;
    return t;
}

const char* const Source =
    "typedef unsigned long size_type;\n"
    "namespace geo {\n"
    "  struct Point { int x; int y; };\n"
    "  typedef Point* PointPtr;\n"
    "  typedef const PointPtr ConstPointPtr;\n"
    "  enum Color { red, green };\n"
    "  typedef Color Hue;\n"
    "  int area(int w, int h);\n"
    "  int area(double r);\n"
    "  namespace detail { long counter; }\n"
    "}\n"
    "namespace geo { char more; }\n"
    "geo::Point origin;\n"
    "geo::PointPtr cursor, *cursors[4];\n"
    "size_type (*measure)(const char*, ...);\n"
    "using geo::Hue;\n"
    "using namespace geo;\n";

}  // namespace

TEST(EnvironmentParsed, TypesOfParsedDeclarations)
{
    Environment* file = FileScope(Source);
    struct Case {
        const char* name;
        TypeInfoId id;
        unsigned builtin;
        // One Dereference call removes one layer: array to element, pointer to target, or function
        // to return type.
        int derefs;  // applied before the questions
        const char* full_name;
    };
    // The type of cursors unwinds from array to pointer to PointPtr, and the typedef then counts
    // as the pointer it names, so three steps reach Point. Names print as they were written:
    // origin was declared with geo::Point, while PointPtr was declared inside geo with plain
    // Point.
    const Case cases[] = {
        {"size_type", BuiltInType, UnsignedType | LongType, 0, "unsigned long"},
        {"origin", UndefType, 0, 0, "geo :: Point"},
        {"cursor", PointerType, 0, 0, "<null>"},
        {"cursor", UndefType, 0, 1, "Point"},
        {"cursors", ArrayType, 0, 0, "<null>"},
        {"cursors", UndefType, 0, 3, "Point"},
        {"measure", PointerType, 0, 0, "<null>"},
        {"measure", FunctionType, 0, 1, "<null>"},
        {"measure", BuiltInType, UnsignedType | LongType, 2, "unsigned long"},
        {"Hue", EnumType, 0, 0, "Color"},
        {"area", FunctionType, 0, 0, "<null>"},
        {"area", BuiltInType, IntType, 1, "int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " dereferenced " + std::to_string(c.derefs));
        TypeInfo t = TypeOfName(file, c.name);
        for (int i = 0; i < c.derefs; ++i)
            t.Dereference();
        EXPECT_EQ(t.WhatIs(), c.id);
        EXPECT_EQ(t.IsBuiltInType(), c.builtin);
        EXPECT_EQ(SourceText(t.FullTypeName()), c.full_name);
    }
}

TEST(EnvironmentParsed, OverloadsNamespacesAndUsing)
{
    Environment* file = FileScope(Source);
    // The length is passed apart from the text, here 3 for geo.
    Environment* geo = file->LookupNamespace0("geo", 3);
    ASSERT_NE(geo, nullptr);
    // The namespace reopened later is the same scope.
    EXPECT_NE(FindTop(geo, "more"), nullptr);
    EXPECT_NE(geo->LookupNamespace0("detail", 6), nullptr);

    // Both overloads are recorded, the first declared is found first.
    TypeInfo area = TypeOfName(geo, "area");
    // Two arguments identify area(int w, int h); the overload taking a double has one.
    EXPECT_EQ(area.NumOfArguments(), 2);
    TypeInfo second_param;
    ASSERT_TRUE(area.NthArgument(1, second_param));
    EXPECT_EQ(second_param.IsBuiltInType(), unsigned(IntType));

    // The using-declaration shares geo's entry; the directive makes the rest
    // of geo visible at file scope, but not the nested namespace's names.
    EXPECT_EQ(FindTop(file, "Hue"), FindTop(geo, "Hue"));
    EXPECT_EQ(FindAll(file, "counter"), nullptr);
    EXPECT_NE(FindAll(file, "Point"), nullptr);
    // LookupNamespace follows the using directive into geo and finds detail there, whereas
    // LookupNamespace0 on geo needs no detour. Both must yield the same scope.
    EXPECT_EQ(file->LookupNamespace("detail", 6), geo->LookupNamespace0("detail", 6));

    // A qualified name written in the source designates its namespace.
    ParsedText qualified("long geo::detail::counter;\n");
    // This declaration is parsed but not recorded, so a successful lookup can only come from the
    // counter already in detail.
    ASSERT_EQ(qualified.Errors(), "");
    Ptree* declarator = PtreeUtil::First(PtreeUtil::Third(qualified.Def()));
    Environment* detail = geo->LookupNamespace0("detail", 6);
    Bind* counter = FindTop(detail, "counter");
    ASSERT_NE(counter, nullptr);
    Bind* found = nullptr;
    ASSERT_TRUE(file->Lookup(declarator, found));
    EXPECT_EQ(found, counter);
    // Yields the scope the declarator's name designates without adding an entry to it.
    EXPECT_EQ(file->DontRecordDeclarator(declarator), detail);
    TypeInfo t;
    ASSERT_TRUE(file->Lookup(declarator, t));
    EXPECT_EQ(t.IsBuiltInType(), unsigned(LongType));

    // The enum's specifier is the parsed one.
    Ptree* spec = nullptr;
    // IsEnum also sets spec. The answer passes through two typedef-like steps: Hue names Color,
    // and Color's entry holds the specifier.
    EXPECT_TRUE(TypeOfName(file, "Hue").IsEnum(spec));
    ASSERT_NE(spec, nullptr);
    EXPECT_TRUE(spec->IsA(ntEnumSpec));
    EXPECT_EQ(SourceText(PtreeUtil::Second(spec)), "Color");
}

TEST(EnvironmentParsed, DeclarationsMadeFromParsedTypes)
{
    Environment* file = FileScope(Source);
    struct Case {
        const char* name;
        const char* declaration;
    };
    // Only the looked-up typedef itself is expanded: size_type becomes unsigned long, but measure
    // still prints size_type as its return type. The bound 4 of cursors does not come back, so the
    // brackets are empty.
    const Case cases[] = {
        {"size_type", "unsigned long v"},
        {"cursors", "geo :: PointPtr * v [ ]"},
        {"measure", "size_type ( * v ) ( const char * , ... )"},
        {"origin", "geo :: Point v"},
    };
    for (const Case& c : cases) {
        TypeInfo t = TypeOfName(file, c.name);
        EXPECT_EQ(SourceText(t.MakePtree(Word("v"))), c.declaration) << c.name;
    }
}

TEST(EnvironmentParsed, LineNumbersThroughTheWalkersParser)
{
    ParsedText parsed(
        "int a;\n"
        "\n"
        "int b;\n"
        "# 40 \"lib/header.h\"\n"
        "long c;\n");
    ASSERT_EQ(parsed.Errors(), "");
    ASSERT_EQ(parsed.Defs().size(), 3u);
    Walker* walker = new Walker(parsed.GetParser());
    // Neither scope here is asked to hold a parser. The inner one takes its walker from the outer,
    // and GetLineNumber reaches the source text that way.
    Environment* scope = new Environment(new Environment(walker));

    struct Case {
        Ptree* where;
        int line;
        const char* file;
    };
    const Case cases[] = {
        {PtreeUtil::Second(parsed.Def(1)), 3, "unit.cc"},
        {parsed.Def(1), 3, "unit.cc"},
        {PtreeUtil::First(PtreeUtil::Third(parsed.Def(0))), 1, "unit.cc"},
        {parsed.Def(2), 40, "lib/header.h"},
    };
    for (const Case& c : cases) {
        int line = -1;
        Ptree* file = scope->GetLineNumber(c.where, line);
        EXPECT_EQ(line, c.line) << SourceText(c.where);
        EXPECT_EQ(SourceText(file), c.file) << SourceText(c.where);
    }
    int line = -1;
    // A null tree has no position: the file is null and line is set to 0, overwriting the -1.
    EXPECT_EQ(scope->GetLineNumber(nullptr, line), nullptr);
    EXPECT_EQ(line, 0);
}

// using N = type; is a typedef of the type, in whatever scope it stands; an
// alias template too when its type names none of its parameters, otherwise
// its name is a class template without metaobject: a type name whose type
// is not worked out.
TEST(EnvironmentParsed, AliasDeclarationsAreTypedefs)
{
    Environment* file = FileScope(
        "namespace geo { struct Point { int x; }; using Coord = int; }\n"
        "using Pt = geo::Point;\n"
        "using PtRef = const Pt&;\n"
        "template <class T> using Plain = geo::Point;\n"
        "template <class T, int N> using Arr = T[N];\n"
        "template <class T> using Box = geo::Point (*)(T);\n"
        "Pt p; PtRef r = p; Plain<char> plain; geo::Coord c;\n");
    struct Case {
        const char* name;
        Bind::Kind kind;
        const char* type;   // the encoded type printed, or null
    };
    // In Q23geo5Point, Q2 announces two names, and 3geo and 5Point each give a length and then the
    // text. RC2Pt is a reference to const Pt, with Pt left unexpanded. Plain never uses T and so
    // is a typedef, while Arr and Box mention their parameters.
    const Case cases[] = {
        {"Pt", Bind::isTypedefName, "Q23geo5Point"},
        {"PtRef", Bind::isTypedefName, "RC2Pt"},
        {"Plain", Bind::isTypedefName, "Q23geo5Point"},
        {"Arr", Bind::isTemplateClass, nullptr},
        {"Box", Bind::isTemplateClass, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bind* b = FindTop(file, c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->What(), c.kind);
        EXPECT_EQ(b->ClassMetaobject(), nullptr);
        if (c.type != nullptr) {
            EXPECT_EQ(EncodingText(b->GetEncodedType()), c.type);
        }
    }
    EXPECT_EQ(SourceText(TypeOfName(file, "p").FullTypeName()), "geo :: Point");
    // The argument char plays no part, because Plain stands for the same type whatever T is.
    EXPECT_EQ(SourceText(TypeOfName(file, "plain").FullTypeName()), "geo :: Point");
    TypeInfo r = TypeOfName(file, "r");
    EXPECT_EQ(r.WhatIs(), ReferenceType);
    EXPECT_EQ(TypeOfName(file, "c").IsBuiltInType(), unsigned(IntType));
    bool is_type = false;
    TypeInfo arr;
    // This overload reports separately that the name is a type, which still holds for Arr although
    // its type stays undefined.
    EXPECT_TRUE(file->Lookup(Word("Arr"), is_type, arr));
    EXPECT_TRUE(is_type);
    EXPECT_EQ(arr.WhatIs(), UndefType);
}
