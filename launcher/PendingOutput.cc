#include "PendingOutput.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace KscLaunch {

namespace {

// "dir/name.o" gives "dir/.name.o.XXXXXX.o" and the length of ".o".
std::string Template(const std::string& final, int& suffixLength)
{
    const std::string::size_type slash = final.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : final.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? final : final.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    suffixLength = static_cast<int>(ext.size());
    return dir + "." + name + ".XXXXXX" + ext;
}

}  // namespace

PendingOutput::PendingOutput(const std::string& final) : final_(final)
{
    // A device or pipe (-o /dev/null) is written as it is, never replaced.
    struct stat existing;
    if (stat(final.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        temporary_ = final;
        committed_ = true;
        return;
    }
    int suffixLength = 0;
    const std::string pattern = Template(final, suffixLength);
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    const int fd = mkstemps(text.data(), suffixLength);
    if (fd < 0)
        throw std::runtime_error("cannot make a temporary file beside " + final + ": " + std::strerror(errno));
    // mkstemps makes the file private; the object gets the mode that a
    // compiler creating it would give it.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    temporary_ = text.data();
}

PendingOutput::~PendingOutput()
{
    if (!committed_)
        unlink(temporary_.c_str());
}

bool PendingOutput::Commit()
{
    if (temporary_ != final_)
        committed_ = std::rename(temporary_.c_str(), final_.c_str()) == 0;
    return committed_;
}

}  // namespace KscLaunch
