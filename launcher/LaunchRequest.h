// The launcher's command line: its own --ksc options, the wrappers, the compiler and its arguments.
#ifndef KSC_LAUNCHER_LAUNCHREQUEST_H
#define KSC_LAUNCHER_LAUNCHREQUEST_H

#include <stdexcept>
#include <string>
#include <vector>

namespace KscLaunch {

// A command line the launcher cannot run at all.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LaunchRequest {
public:
    // argv without the launcher's own name. Throws UsageError when no
    // compiler is named or a --ksc option is malformed.
    explicit LaunchRequest(const std::vector<std::string>& args);

    // Compiler caches and distributors (distcc, ccache, icecc, sccache)
    // named before the compiler; they run the compile step only.
    const std::vector<std::string>& Wrappers() const { return wrappers_; }
    const std::string& Compiler() const { return compiler_; }
    // The compiler's arguments with the launcher's options taken out.
    const std::vector<std::string>& CompilerArgs() const { return compilerArgs_; }
    // Options for ksc: -S<name>, -M<key>=<value> and those of --ksc-option.
    const std::vector<std::string>& KscOptions() const { return kscOptions_; }
    // Directories searched for metaclass plug-ins, before LTDL_LIBRARY_PATH.
    const std::vector<std::string>& PluginPath() const { return pluginPath_; }
    // The ksc named with --ksc=, or "" to look for it.
    const std::string& Ksc() const { return ksc_; }
    bool Verbose() const { return verbose_; }

    static bool IsWrapper(const std::string& program);

private:
    bool TakeLauncherOption(const std::string& arg);
    bool TakeValued(const std::string& arg, const char* name, std::string& value) const;

    std::vector<std::string> wrappers_;
    std::string compiler_;
    std::vector<std::string> compilerArgs_;
    std::vector<std::string> kscOptions_;
    std::vector<std::string> pluginPath_;
    std::string ksc_;
    bool verbose_ = false;
};

}  // namespace KscLaunch

#endif
