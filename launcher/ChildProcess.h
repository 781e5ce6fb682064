// Runs one external command and waits for it, echoing it in verbose mode.
#ifndef KSC_LAUNCHER_CHILDPROCESS_H
#define KSC_LAUNCHER_CHILDPROCESS_H

#include <string>
#include <vector>

namespace KscLaunch {

class ChildProcess {
public:
    explicit ChildProcess(bool verbose) : verbose_(verbose) {}

    // Where the command runs ("" for the launcher's own directory) and
    // variables added to its environment.
    void SetDirectory(const std::string& dir) { dir_ = dir; }
    void AddEnvironment(const std::string& setting) { env_.push_back(setting); }
    // Lines of the command's standard error that begin with prefix are
    // dropped; the others are passed on as they come.
    void DropErrorLines(const std::string& prefix) { dropped_ = prefix; }

    // Runs argv and returns its exit status (128 + the signal number when
    // a signal ended it, 127 when it could not be started).
    int Run(const std::vector<std::string>& argv) const;

    // Replaces the launcher by argv; returns only when that fails.
    static void Exec(const std::vector<std::string>& argv);
    static void Echo(const std::vector<std::string>& argv);

private:
    void StartChild(const std::vector<std::string>& argv, int errorPipe) const;
    void CopyErrors(int errorPipe) const;
    static int Wait(int pid);

    bool verbose_;
    std::string dir_;
    std::vector<std::string> env_;
    std::string dropped_;
};

}  // namespace KscLaunch

#endif
