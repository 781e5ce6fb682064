/*
 * Makes a uniquely named directory on construction and deletes its whole tree on destruction, so
 * it lasts exactly as long as the object.
 */
#include "PrivateDirectory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace KscLaunch {

PrivateDirectory::PrivateDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ksc-launch-XXXXXX";
    // mkdtemp writes the unique name over the X characters, so it needs a writable,
    // null-terminated copy.
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    if (mkdtemp(text.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary directory from " + pattern + ": " + std::strerror(errno));
    path_ = text.data();
}

PrivateDirectory::~PrivateDirectory()
{
    // With an error_code, remove_all reports failures there and does not throw filesystem errors
    // out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace KscLaunch
