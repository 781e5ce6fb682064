// A temporary directory of one launcher run, made with mkdtemp and removed with everything in it.
#ifndef KSC_LAUNCHER_PRIVATEDIRECTORY_H
#define KSC_LAUNCHER_PRIVATEDIRECTORY_H

#include <string>

namespace KscLaunch {

class PrivateDirectory {
public:
    // Made under $TMPDIR (or /tmp); throws std::runtime_error when it cannot.
    PrivateDirectory();
    ~PrivateDirectory();

    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace KscLaunch

#endif
