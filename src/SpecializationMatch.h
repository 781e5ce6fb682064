// Matches the template arguments of a class template instance against the
// argument pattern of a partial or explicit specialization, deducing the
// specialization's parameters; the answer is yes, no, or not known.
#ifndef KESTRUM_SPECIALIZATIONMATCH_H
#define KESTRUM_SPECIALIZATIONMATCH_H

#include <string>
#include <vector>

namespace Kestrum {

class Environment;

class SpecializationMatch {
public:
    enum Result { No, Yes, Unsure };

    // One template argument: an encoded type and the scope of its names.
    struct Argument {
        std::string type;
        Environment* scope;
    };

    // params: the encoded simple names of the specialization's parameters.
    explicit SpecializationMatch(const std::vector<std::string>& params);
    // For the ordering of specializations: the actual arguments are another
    // specialization's pattern, whose parameters (opaque) are types of their
    // own that only a parameter of this pattern matches.
    SpecializationMatch(const std::vector<std::string>& params,
                        const std::vector<std::string>& opaque);

    // Whether the arguments match the pattern; with Yes, every parameter has
    // been deduced. The first given arguments were written in the use, the
    // others are the primary template's defaults. exact: the primary has no
    // defaults and ends in a pack, so that lists of different lengths (the
    // pattern ending in no pack) differ.
    Result Match(const std::vector<Argument>& pattern, const std::vector<Argument>& actual,
                 std::size_t given, bool exact = false);
    // The argument deduced for parameter i.
    const Argument& Deduced(std::size_t i) const { return deduced_[i]; }
    // The instances of alias templates whose type does not depend on their
    // arguments (template <class...> using void_t = void) that the pattern
    // was matched through: they stand for their type only when their
    // arguments are well-formed with the parameters deduced.
    const std::vector<Argument>& AliasChecks() const { return alias_checks_; }

    // Whether the arguments of the alias template instance alias are
    // well-formed where the parameters are bound (scope): No when one of
    // them names a member that a class template instance does not have.
    static Result WellFormed(const std::string& alias, Environment* scope);

    // Splits encoded template arguments (len bytes, names in scope) into
    // their types, a pack expansion (Ts...) of a pack bound in scope into
    // the pack's arguments; false when they cannot be read.
    static bool Split(const char* args, int len, Environment* scope,
                      std::vector<Argument>& out);
    // The arguments of the pack bound to the encoded simple name at name in
    // scope (a parameter pack of an instance); false when it names none.
    static bool BoundPack(const char* name, Environment* scope, std::vector<Argument>& out);
    // Works out the values among the arguments, each where it is read: a
    // value argument becomes its value, or "*" when that is not known.
    static void WorkOutValues(std::vector<Argument>& args);
    // The arguments from first on as one pack: a Dk code holding their
    // encodings one after the other (read in one scope); false when they
    // are read in different scopes or do not fit.
    static bool Pack(const std::vector<Argument>& args, std::size_t first, Argument& pack);

private:
    Result MatchType(const char*& p, Environment* penv, const char*& a, Environment* aenv,
                     int depth);
    // Two value arguments: Yes when both are known and equal, No when both
    // are known and differ.
    Result MatchValues(const char*& p, const char*& a);
    // Matches argument lists; a pattern that ends in a pack expansion of a
    // parameter (Ts...) deduces the pack from the arguments left.
    Result MatchList(const std::vector<Argument>& pattern, const std::vector<Argument>& actual,
                     int depth);
    // Appends the encoded types from from to end, read in scope, to out,
    // with the pack expansions among them expanded when expand is set;
    // false when they cannot be read.
    static bool AppendTypes(const char* from, const char* end, Environment* scope, bool expand,
                            std::vector<Argument>& out);
    // When the argument from p to next is a pack expansion (Ts...) of a
    // pack bound in scope, appends the pack's arguments to out.
    static bool ExpandPack(const char* p, const char* next, Environment* scope,
                           std::vector<Argument>& out);
    // The parameter whose pack expansion the argument is, or -1.
    int PackParameterAt(const char* p) const;
    Result MatchNames(const char*& p, Environment* penv, const char*& a, Environment* aenv,
                      int depth);
    Result MatchTemplateNames(const char* p, Environment* ptemplates, Environment* penv,
                              const char* a, Environment* atemplates, Environment* aenv,
                              int depth);
    // Binds the parameter named at p to the type at a; Unsure when it was
    // bound to something else already or a cannot be read.
    Result Deduce(std::size_t param, const char*& p, const char*& a, Environment* aenv);
    // The parameter named at p, or -1.
    int ParameterAt(const char* p) const;
    // Notes the name at p when it is an instance of an alias template whose
    // type does not depend on its arguments.
    void NoteAliasCheck(const char* p, Environment* penv);
    // Whether the type exists: Yes when it is known, No when it names a
    // member that an instance does not have, Unsure otherwise.
    static Result Exists(const char* type, Environment* scope);
    // Whether the simple name at p is one of the opaque names.
    bool IsOpaque(const char* p) const;

    std::vector<std::string> params_;
    std::vector<std::string> opaque_;
    std::vector<Argument> deduced_;
    std::vector<bool> bound_;
    std::vector<Argument> alias_checks_;
};

}

#endif
