// The parse fixture: source text parsed in memory by the real lexer and parser.
#ifndef KSC_TESTS_SUPPORT_PARSEDTEXT_H
#define KSC_TESTS_SUPPORT_PARSEDTEXT_H

#include <string>
#include <vector>

#include "CerrCapture.h"
#include "TextProgram.h"
#include "parser/CerrErrorLog.h"
#include "parser/ErrorLog.h"
#include "parser/Lex.h"
#include "parser/MetaclassLoader.h"
#include "parser/Parser.h"
#include "parser/Ptree.h"

namespace TestKit {

// The top-level definitions of a source text named unit.cc, parsed one
// after another to the end as ksc parses them, and what the parser wrote to
// std::cerr meanwhile. The buffer, lexer and parser live until the process
// ends, as in ksc: leaves point into the buffer and walkers remember the
// first parser they met. extensions turns on ksc's own keywords (metaclass
// and the user keywords); loader, when given, is asked for the metaclasses
// that metaclass declarations name.
class ParsedText {
public:
    explicit ParsedText(const std::string& text, bool extensions = true,
                        Kestrum::MetaclassLoader* loader = nullptr)
        : program_(new TextProgram(text, "unit.cc")),
          parser_(new Kestrum::Parser(new Kestrum::Lex(program_, true, extensions),
                                      *new Kestrum::CerrErrorLog()))
    {
        if (loader != nullptr)
            parser_->InstallMetaclassLoader(loader);
        CerrCapture capture;
        Kestrum::Ptree* def;
        try {
            while (parser_->rProgram(def))
                defs_.push_back(def);
        }
        catch (Kestrum::TooManyErrorsException&) {
            stopped_ = true;
        }
        errors_ = capture.Text();
    }

    const std::vector<Kestrum::Ptree*>& Defs() const { return defs_; }
    // The i-th definition, or null when there are fewer.
    Kestrum::Ptree* Def(size_t i = 0) const { return i < defs_.size() ? defs_[i] : nullptr; }
    const std::string& Errors() const { return errors_; }
    bool SyntaxErrors() const { return parser_->SyntaxErrorsFound(); }
    // Whether the parse stopped at the error limit before the end.
    bool Stopped() const { return stopped_; }
    Kestrum::Parser* GetParser() const { return parser_; }
    TextProgram* GetProgram() const { return program_; }

private:
    TextProgram* program_;
    Kestrum::Parser* parser_;
    std::vector<Kestrum::Ptree*> defs_;
    std::string errors_;
    bool stopped_ = false;
};

}  // namespace TestKit

#endif
