#include "KscLocator.h"

#include <cstdlib>
#include <filesystem>

namespace KscLaunch {

std::string KscLocator::Find(const std::string& named)
{
    if (!named.empty())
        return Absolute(named);
    const char* fromEnvironment = std::getenv("KSC_LAUNCH_KSC");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0')
        return Absolute(fromEnvironment);
    return Beside();
}

std::string KscLocator::Beside()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "ksc";  // then it is searched in PATH
    return (self.parent_path() / "ksc").string();
}

// A bare name ("ksc") is left to the PATH search.
std::string KscLocator::Absolute(const std::string& path)
{
    if (path.find('/') == std::string::npos)
        return path;
    return std::filesystem::absolute(path).lexically_normal().string();
}

}  // namespace KscLaunch
