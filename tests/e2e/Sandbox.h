// End-to-end harness: runs ksc in a fresh temporary directory and captures what it did.
// ksc (or any other program) is run with given arguments, standard input
// and environment; its standard output, standard error and exit status are
// captured.
#ifndef KESTRUM_E2E_SANDBOX_H
#define KESTRUM_E2E_SANDBOX_H

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TestKit {

struct Result {
    int status = -1;  // exit status; 128 + signal number when killed
    std::string out;
    std::string err;
    // Lines "[MetaclassRegistration(...)]" that metaclasses compiled into
    // ksc write before main runs; taken off the front of err.
    std::vector<std::string> registrations;
};

struct RunOptions {
    std::string input;                 // standard input
    std::vector<std::string> env;      // extra NAME=VALUE settings
    unsigned long addressSpaceKb = 0;  // bound on the child's address space; 0 for none
    unsigned cpuSeconds = 0;           // bound on the child's CPU time; 0 for none
    // When not empty, standard input is read from this file (relative to
    // the sandbox) instead of input ...
    std::string inputFile{};
    // ... and standard output goes to this file (opened for appending, as
    // the shell's >> does; Result::out stays empty).
    std::string outputFile{};
};

// A program started by Sandbox::Start and not yet waited for.
class Process {
public:
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();
    int Pid() const { return pid_; }
    // Waits for the program to end; the sandbox's private-directory paths
    // in its output are written as <tmp> (see Sandbox::Ksc).
    Result Wait();

private:
    friend class Sandbox;
    Process() = default;
    int pid_ = -1;
    std::string in_, out_, err_;  // temporary files outside the sandbox
    std::string tmpdir_;          // TMPDIR of a ksc run, or empty
    bool registrations_ = false;  // ksc: take the registration lines off err
};

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Copies tests/e2e/fixtures/<fixture> to <name> in the sandbox.
    void CopyFixture(const std::string& fixture, const std::string& name);
    // Writes the file, making the directories above it.
    void Write(const std::string& name, const std::string& text);
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    void MakeDir(const std::string& name);
    // Every file below the sandbox, as relative paths.
    std::set<std::string> Files() const;

    // Runs ksc in the sandbox with TMPDIR set to TmpDir(), where each run
    // makes its private directory (ksc-XXXXXX) for intermediate files; in
    // the output, the path of that directory is written as "<tmp>". Files
    // left in it show in Files() as .tmp/ksc-XXXXXX/<name>.
    Result Ksc(const std::vector<std::string>& args, const RunOptions& options = RunOptions());
    // The same with ksc-test, the translator with the test metaclasses.
    Result KscTest(const std::vector<std::string>& args, const RunOptions& options = RunOptions());
    // Runs program (searched in PATH unless it contains a slash).
    Result Run(const std::string& program, const std::vector<std::string>& args,
               const RunOptions& options = RunOptions());
    // Starts ksc (as Ksc does) or another program and returns at once.
    std::unique_ptr<Process> StartKsc(const std::vector<std::string>& args, const RunOptions& options = RunOptions());
    std::unique_ptr<Process> Start(const std::string& program, const std::vector<std::string>& args,
                                   const RunOptions& options = RunOptions());
    // The TMPDIR of ksc runs: .tmp in the sandbox.
    std::string TmpDir() const { return Path(".tmp"); }

private:
    std::unique_ptr<Process> Launch(const std::string& program, const std::vector<std::string>& args,
                                    const RunOptions& options, bool ksc);
    std::string dir_;
};

// What ksc writes back for a preprocessed program that nothing changes: the
// text, then the closing line marker that names the output.
std::string Unchanged(const std::string& text, const std::string& outputName);

// The usage text that ksc writes for an unknown option.
extern const char* const usageText;

}  // namespace TestKit

#endif
