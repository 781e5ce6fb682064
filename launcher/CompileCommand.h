// A g++ command line sorted into what the preprocess and compile steps each need.
#ifndef KSC_LAUNCHER_COMPILECOMMAND_H
#define KSC_LAUNCHER_COMPILECOMMAND_H

#include <string>
#include <vector>

#include "OptionTable.h"

namespace KscLaunch {

class CompileCommand {
public:
    // Sorts the arguments that follow the compiler (response files already
    // expanded).
    explicit CompileCommand(const std::vector<std::string>& args);

    // True when the command compiles exactly one C++ source into an object
    // (or assembly) and nothing else: the commands the launcher translates.
    bool Translatable() const;
    // Why a command that names C++ sources is not translated; empty when it
    // is or when it names none.
    std::string Refusal() const;

    const std::string& Source() const { return sources_.front(); }
    // The file the compile step writes: -o's value or g++'s default name.
    std::string Output() const;

    // The preprocessor's options in their order (values kept with them).
    const std::vector<std::string>& PreprocessOptions() const { return preprocess_; }
    // The compiler's arguments without the source, -o, -x and the options
    // that only the preprocessor needs.
    const std::vector<std::string>& CompileOptions() const { return compile_; }
    // The options that ask the preprocessor for a dependency file, with
    // the file and target made explicit (-MF, -MQ), or nothing.
    std::vector<std::string> DependencyOptions() const;

private:
    void Sort(const std::vector<std::string>& args);
    void TakeOption(const std::vector<std::string>& args, std::vector<std::string>::size_type& i);
    void Route(OptionKind kind, const std::vector<std::string>& words);
    void TakeInput(const std::string& arg);
    bool IsCxxInput(const std::string& arg) const;
    std::string DependencyFile() const;

    std::vector<std::string> preprocess_;
    std::vector<std::string> compile_;
    std::vector<std::string> dependency_;  // as given, values included
    std::vector<std::string> sources_;     // C++ sources
    int otherInputs_ = 0;                  // inputs that are not C++ sources
    std::string output_;
    std::string language_;  // the -x in effect, "" for none
    bool compileOnly_ = false;
    bool assemble_ = false;  // -S
    bool preprocessed_ = false;
    bool makeDepend_ = false;  // -MD or -MMD
    bool userDepend_ = false;  // -MMD: user headers only
    bool explicitTarget_ = false;
};

}  // namespace KscLaunch

#endif
