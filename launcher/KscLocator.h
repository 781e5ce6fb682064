// Finds the ksc that translates for the launcher.
#ifndef KSC_LAUNCHER_KSCLOCATOR_H
#define KSC_LAUNCHER_KSCLOCATOR_H

#include <string>

namespace KscLaunch {

class KscLocator {
public:
    // The ksc named on the command line (--ksc=) if any, else the one named
    // by KSC_LAUNCH_KSC, else the ksc beside the launcher's own executable;
    // always an absolute path, since ksc runs in another directory.
    static std::string Find(const std::string& named);

private:
    static std::string Beside();
    static std::string Absolute(const std::string& path);
};

}  // namespace KscLaunch

#endif
