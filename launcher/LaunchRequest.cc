/*
 * Splits the launcher's command line in one pass. TakeLauncherOption sees each argument first; of
 * the rest, leading wrapper names are collected, the first other name is the compiler, and what
 * follows belongs to the compiler. "ccache g++ -c a.cc" gives one wrapper, the compiler "g++" and
 * two arguments. A bad launcher option or a missing compiler ends the constructor with UsageError.
 */
#include "LaunchRequest.h"

#include <cstdlib>

namespace KscLaunch {

namespace {

const char* const wrapperNames[] = {"distcc", "ccache", "icecc", "sccache"};

std::string BaseName(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Begins(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

LaunchRequest::LaunchRequest(const std::vector<std::string>& args)
{
    const char* verbose = std::getenv("KSC_LAUNCH_VERBOSE");
    // Unset, empty and "0" leave verbose mode off; --ksc-verbose can still turn it on.
    verbose_ = verbose != nullptr && *verbose != '\0' && std::string(verbose) != "0";
    for (const std::string& arg : args) {
        if (TakeLauncherOption(arg))
            continue;
        // Tested before IsWrapper, so a wrapper's name after the compiler is an ordinary argument.
        if (!compiler_.empty())
            compilerArgs_.push_back(arg);
        else if (IsWrapper(arg))
            wrappers_.push_back(arg);
        else
            compiler_ = arg;
    }
    if (compiler_.empty())
        throw UsageError("no compiler named: usage is ksc-launch [--ksc-...] [wrapper] <compiler> <arguments>");
}

bool LaunchRequest::IsWrapper(const std::string& program)
{
    // Only the last path component counts, so "/usr/bin/ccache" is a wrapper too.
    const std::string name = BaseName(program);
    for (const char* wrapper : wrapperNames)
        if (name == wrapper)
            return true;
    return false;
}

bool LaunchRequest::TakeValued(const std::string& arg, const char* name, std::string& value) const
{
    // The "=" belongs to the prefix, so "--ksc-S=x" does not match the name "--ksc" even though
    // that is tried first.
    const std::string prefix = std::string(name) + "=";
    if (!Begins(arg, prefix))
        return false;
    value = arg.substr(prefix.size());
    if (value.empty())
        throw UsageError("missing value in " + arg);
    return true;
}

// The launcher's own options all begin with --ksc; they are taken out
// wherever they stand, so that they may also come with the compiler flags.
bool LaunchRequest::TakeLauncherOption(const std::string& arg)
{
    if (!Begins(arg, "--ksc"))
        return false;
    // Both "--ksc-S=Name" and "--ksc-SName" become "-SName", and "--ksc-Mkey=value" becomes
    // "-Mkey=value"; 7 is the length of "--ksc-S" and "--ksc-M". What matches no branch is an
    // error and is not passed to the compiler.
    std::string value;
    if (arg == "--ksc-verbose")
        verbose_ = true;
    else if (TakeValued(arg, "--ksc", ksc_))
        ;
    else if (TakeValued(arg, "--ksc-S", value) || (Begins(arg, "--ksc-S") && !(value = arg.substr(7)).empty()))
        kscOptions_.push_back("-S" + value);
    else if (Begins(arg, "--ksc-M") && arg.size() > 7)
        kscOptions_.push_back("-M" + arg.substr(7));
    else if (TakeValued(arg, "--ksc-plugin-path", value))
        pluginPath_.push_back(value);
    else if (TakeValued(arg, "--ksc-option", value))
        kscOptions_.push_back(value);
    else
        throw UsageError("unknown launcher option " + arg);
    return true;
}

}  // namespace KscLaunch
