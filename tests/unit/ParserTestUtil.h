// Parsing source text in tests: the definitions with their bracketed display,
// the encodings of declarators, and the parse errors written to std::cerr.
#ifndef KESTRUM_TESTS_PARSERTESTUTIL_H
#define KESTRUM_TESTS_PARSERTESTUTIL_H

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "TextProgram.h"
#include "parser/CerrErrorLog.h"
#include "parser/Encoding.h"
#include "parser/Lex.h"
#include "parser/Parser.h"
#include "parser/Ptree.h"
#include "parser/PtreeUtil.h"

namespace Kestrum {

// Redirects std::cerr into a string for the lifetime of the object.
class ParseErrCapture {
public:
    ParseErrCapture() : old_(std::cerr.rdbuf(buf_.rdbuf())) {}
    ~ParseErrCapture() { std::cerr.rdbuf(old_); }
    std::string Text() const { return buf_.str(); }

private:
    std::ostringstream buf_;
    std::streambuf* old_;
};

// One source text run through the parser to its end.
class ParsedText {
public:
    explicit ParsedText(const std::string& text, bool extensions = true)
        : program_(text), lex_(&program_, false, extensions), parser_(&lex_, log_)
    {
        ParseErrCapture capture;
        Ptree* def;
        try {
            while (parser_.rProgram(def))
                defs_.push_back(def);
        }
        catch (TooManyErrorsException&) {
            stopped_ = true;
        }
        errors_ = capture.Text();
    }

    const std::vector<Ptree*>& Defs() const { return defs_; }
    Ptree* Def(size_t i = 0) const { return i < defs_.size() ? defs_[i] : 0; }
    const std::string& Errors() const { return errors_; }
    bool SyntaxErrors() const { return parser_.SyntaxErrorsFound(); }
    bool Stopped() const { return stopped_; }
    Parser& GetParser() { return parser_; }

private:
    TextProgram program_;
    Lex lex_;
    CerrErrorLog log_;
    Parser parser_;
    std::vector<Ptree*> defs_;
    std::string errors_;
    bool stopped_ = false;
};

// The bracketed display of a tree, without the final newline.
inline std::string Show(Ptree* p)
{
    std::ostringstream os;
    p->Display(os);
    std::string s = os.str();
    if (!s.empty() && s[s.size() - 1] == '\n')
        s.erase(s.size() - 1);
    return s;
}

// The printed form of an encoding (length bytes as digits); "null" for none.
inline std::string ShowEncoding(char* enc)
{
    if (enc == 0)
        return "null";
    std::ostringstream os;
    Encoding::Print(os, enc);
    return os.str();
}

// A source text and the display of its first definition, which must parse
// without errors.
struct ShapeCase {
    const char* source;
    const char* display;
};

inline void ExpectShapes(const ShapeCase* cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        ParsedText parsed(cases[i].source);
        ASSERT_NE(parsed.Def(), nullptr) << cases[i].source << "\n" << parsed.Errors();
        EXPECT_EQ(Show(parsed.Def()), cases[i].display) << cases[i].source;
        EXPECT_EQ(parsed.Errors(), "") << cases[i].source;
    }
}

// The statements of the body of the first function definition in the text.
inline std::vector<Ptree*> BodyStatements(Ptree* def)
{
    std::vector<Ptree*> result;
    Ptree* body = PtreeUtil::Nth(def, 3);
    for (Ptree* p = PtreeUtil::Second(body); p != 0; p = p->Cdr())
        result.push_back(p->Car());
    return result;
}

// The single statement of `void f() { <statement> }', or null; errors gets
// what the parser reported. The parsed text lives until the test ends.
inline Ptree* ParseStatement(const std::string& statement, std::string& errors)
{
    ParsedText* parsed = new ParsedText("void f() {\n" + statement + "\n}");
    errors = parsed->Errors();
    if (parsed->Def() == 0)
        return 0;
    std::vector<Ptree*> body = BodyStatements(parsed->Def());
    return body.size() == 1 ? body[0] : 0;
}

}

#endif
