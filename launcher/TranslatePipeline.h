// Preprocesses, translates with ksc and compiles one C++ source, in a private directory.
#ifndef KSC_LAUNCHER_TRANSLATEPIPELINE_H
#define KSC_LAUNCHER_TRANSLATEPIPELINE_H

#include <string>
#include <vector>

#include "CompileCommand.h"
#include "LaunchRequest.h"

namespace KscLaunch {

class TranslatePipeline {
public:
    TranslatePipeline(const LaunchRequest& request, const CompileCommand& command, const std::string& ksc);

    // Runs the three steps and returns the status of the first that fails,
    // or 0. Intermediate files go into a private directory that is removed
    // at the end; the object appears under its name only when complete.
    int Run() const;

private:
    int RunIn(const std::string& dir) const;
    std::vector<std::string> PreprocessCommand(const std::string& preprocessed) const;
    std::vector<std::string> TranslateCommand(const std::string& preprocessed) const;
    std::vector<std::string> CompileStep(const std::string& translated, const std::string& object) const;
    std::string PluginSearchPath() const;
    std::string Stem() const;

    const LaunchRequest& request_;
    const CompileCommand& command_;
    std::string ksc_;
};

}  // namespace KscLaunch

#endif
