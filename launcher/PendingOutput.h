// An output file written under a temporary name beside its final place and renamed there only when complete.
#ifndef KSC_LAUNCHER_PENDINGOUTPUT_H
#define KSC_LAUNCHER_PENDINGOUTPUT_H

#include <string>

namespace KscLaunch {

class PendingOutput {
public:
    // Reserves a unique name in final's directory, with final's extension
    // (some wrappers look at it); throws std::runtime_error when it cannot.
    // An existing final that is not a regular file is written directly.
    explicit PendingOutput(const std::string& final);
    // Removes the temporary file unless it was committed.
    ~PendingOutput();

    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    const std::string& Path() const { return temporary_; }
    // Renames the temporary file to the final name; false (with errno set)
    // when that fails.
    bool Commit();

private:
    std::string final_;
    std::string temporary_;
    bool committed_ = false;
};

}  // namespace KscLaunch

#endif
