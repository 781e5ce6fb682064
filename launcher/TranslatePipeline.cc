#include "TranslatePipeline.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "ChildProcess.h"
#include "PendingOutput.h"
#include "PrivateDirectory.h"

namespace KscLaunch {

TranslatePipeline::TranslatePipeline(const LaunchRequest& request, const CompileCommand& command,
                                     const std::string& ksc)
    : request_(request), command_(command), ksc_(ksc)
{
}

int TranslatePipeline::Run() const
{
    PrivateDirectory dir;
    return RunIn(dir.Path());
}

int TranslatePipeline::RunIn(const std::string& dir) const
{
    const std::string preprocessed = Stem() + ".ksc";
    ChildProcess local(request_.Verbose());
    int status = local.Run(PreprocessCommand(dir + "/" + preprocessed));
    if (status != 0)
        return status;

    ChildProcess translator(request_.Verbose());
    translator.SetDirectory(dir);
    translator.AddEnvironment("LTDL_LIBRARY_PATH=" + PluginSearchPath());
    // The metaclasses compiled into ksc announce themselves on every run;
    // in a build that is noise, shown only in verbose mode.
    if (!request_.Verbose())
        translator.DropErrorLines("[MetaclassRegistration(");
    status = translator.Run(TranslateCommand(preprocessed));
    if (status != 0)
        return status;

    PendingOutput object(command_.Output());
    status = local.Run(CompileStep(dir + "/" + Stem() + ".ii", object.Path()));
    if (status != 0)
        return status;
    if (!object.Commit()) {
        std::cerr << "ksc-launch: cannot write " << command_.Output() << ": " << std::strerror(errno) << std::endl;
        return 1;
    }
    return 0;
}

// The compiler's own preprocessor, with the macro that ksc defines, writing
// the dependency file the build asked for: it names the user's source and
// headers, and the object as its target.
std::vector<std::string> TranslatePipeline::PreprocessCommand(const std::string& preprocessed) const
{
    std::vector<std::string> argv{request_.Compiler()};
    const std::vector<std::string>& options = command_.PreprocessOptions();
    argv.insert(argv.end(), options.begin(), options.end());
    const std::vector<std::string> dependency = command_.DependencyOptions();
    argv.insert(argv.end(), dependency.begin(), dependency.end());
    argv.insert(argv.end(), {"-D__kestrum", "-E", "-o", preprocessed, "-x", "c++", command_.Source()});
    return argv;
}

// ksc on the preprocessed file, run inside the private directory, where
// it writes <stem>.ii.
std::vector<std::string> TranslatePipeline::TranslateCommand(const std::string& preprocessed) const
{
    std::vector<std::string> argv{ksc_, "-n", "-E", "--private--libtool-plugins"};
    const std::vector<std::string>& options = request_.KscOptions();
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(preprocessed);
    return argv;
}

// The wrappers and the compiler with every compile flag, on the translated
// file; its line markers keep the user's file names and lines.
std::vector<std::string> TranslatePipeline::CompileStep(const std::string& translated, const std::string& object) const
{
    std::vector<std::string> argv(request_.Wrappers());
    argv.push_back(request_.Compiler());
    const std::vector<std::string>& options = command_.CompileOptions();
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-o", object, translated});
    return argv;
}

// --ksc-plugin-path directories (made absolute: ksc runs elsewhere), then
// the LTDL_LIBRARY_PATH the launcher was given.
std::string TranslatePipeline::PluginSearchPath() const
{
    std::string path;
    for (const std::string& dir : request_.PluginPath())
        path += (path.empty() ? "" : ":") + std::filesystem::absolute(dir).string();
    const char* inherited = std::getenv("LTDL_LIBRARY_PATH");
    if (inherited != nullptr && *inherited != '\0')
        path += (path.empty() ? "" : ":") + std::string(inherited);
    return path;
}

std::string TranslatePipeline::Stem() const
{
    return std::filesystem::path(command_.Source()).stem().string();
}

}  // namespace KscLaunch
