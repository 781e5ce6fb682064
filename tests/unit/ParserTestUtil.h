// Table-driven parser checks: source pieces and the bracketed form and kind they parse to.
#ifndef KESTRUM_TESTS_PARSERTESTUTIL_H
#define KESTRUM_TESTS_PARSERTESTUTIL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParsedText.h"
#include "TreeText.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace TestKit {

// A source text and the bracketed form of its first definition, which must
// parse without errors.
struct ShapeCase {
    const char* source;
    const char* bracketed;
};

inline void ExpectShapes(const ShapeCase* cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        ParsedText parsed(cases[i].source);
        ASSERT_NE(parsed.Def(), nullptr) << cases[i].source << "\n" << parsed.Errors();
        EXPECT_EQ(Bracketed(parsed.Def()), cases[i].bracketed) << cases[i].source;
        EXPECT_EQ(parsed.Errors(), "") << cases[i].source;
    }
}

// A declaration and the encoded type of its first declarator.
struct TypeEncodingCase {
    const char* source;
    const char* type;
};

inline void ExpectTypeEncodings(const TypeEncodingCase* cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        ParsedText parsed(cases[i].source);
        ASSERT_NE(parsed.Def(), nullptr) << cases[i].source;
        int nth = 0;
        Kestrum::Ptree* decl = Kestrum::PtreeUtil::NthDeclarator(parsed.Def(), nth);
        ASSERT_NE(decl, nullptr) << cases[i].source;
        EXPECT_EQ(EncodingText(decl->GetEncodedType()), cases[i].type) << cases[i].source;
    }
}

// The statements of the body of the function definition def.
inline std::vector<Kestrum::Ptree*> BodyStatements(Kestrum::Ptree* def)
{
    std::vector<Kestrum::Ptree*> result;
    Kestrum::Ptree* body = Kestrum::PtreeUtil::Nth(def, 3);
    for (Kestrum::Ptree* p = Kestrum::PtreeUtil::Second(body); p != nullptr; p = p->Cdr())
        result.push_back(p->Car());
    return result;
}

// The single statement of `void f() { <statement> }', or null; errors gets
// what the parser reported.
inline Kestrum::Ptree* ParseStatement(const std::string& statement, std::string& errors)
{
    ParsedText parsed("void f() {\n" + statement + "\n}");
    errors = parsed.Errors();
    if (parsed.Def() == nullptr)
        return nullptr;
    std::vector<Kestrum::Ptree*> body = BodyStatements(parsed.Def());
    return body.size() == 1 ? body[0] : nullptr;
}

// A piece of source, the bracketed form of the node it parses to and the
// kind (What()) of that node.
struct KindCase {
    const char* source;
    const char* bracketed;
    int kind;
};

// How the source of a KindCase is parsed: the node it gives (null for
// none), with what the parser reported in errors.
typedef Kestrum::Ptree* (*PieceParser)(const std::string& source, std::string& errors);

// The single definition of the text, or null when it has none or more.
inline Kestrum::Ptree* ParseDefinition(const std::string& text, std::string& errors)
{
    ParsedText parsed(text);
    errors = parsed.Errors();
    return parsed.Defs().size() == 1 ? parsed.Def() : nullptr;
}

// Parses every case with parse, which must give a node of the case's
// bracketed form and kind without errors.
inline void ExpectKinds(const KindCase* cases, size_t n, PieceParser parse)
{
    for (size_t i = 0; i < n; ++i) {
        std::string errors;
        Kestrum::Ptree* node = parse(cases[i].source, errors);
        ASSERT_NE(node, nullptr) << cases[i].source << "\n" << errors;
        EXPECT_EQ(Bracketed(node), cases[i].bracketed) << cases[i].source;
        EXPECT_EQ(node->What(), cases[i].kind) << cases[i].source;
        EXPECT_EQ(errors, "") << cases[i].source;
    }
}

}  // namespace TestKit

#endif
