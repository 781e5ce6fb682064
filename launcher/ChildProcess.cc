/*
 * Runs a command with fork and execvp and turns the way it ends into a shell-style exit status.
 * Run forks; the child goes through StartChild to Exec, while the parent registers the pid with
 * InterruptGuard, filters the child's standard error in CopyErrors if a prefix is to be dropped,
 * and reaps the child in Wait. Without such a prefix there is no pipe, and the child writes
 * straight to the inherited standard error.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "InterruptGuard.h"

namespace KscLaunch {

void ChildProcess::Echo(const std::vector<std::string>& argv)
{
    std::string line = "ksc-launch:";
    for (const std::string& arg : argv)
        line += " " + arg;
    std::cerr << line << std::endl;
}

void ChildProcess::Exec(const std::vector<std::string>& argv)
{
    // The pointers borrow the strings of argv and execvp reads up to the null entry. argv must
    // hold at least the program name.
    std::vector<char*> pointers;
    for (const std::string& arg : argv)
        pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    execvp(pointers[0], pointers.data());
    std::cerr << "ksc-launch: cannot run " << argv[0] << ": " << std::strerror(errno) << std::endl;
}

int ChildProcess::Run(const std::vector<std::string>& argv) const
{
    if (verbose_)
        Echo(argv);
    // A signal that arrived before the fork stops the command from starting at all; SIGINT, number
    // 2, gives 130.
    if (InterruptGuard::Received() != 0)
        return 128 + InterruptGuard::Received();
    // -1 stands for no pipe, so a failed pipe2 only costs the filtering. O_CLOEXEC closes both
    // pipe descriptors at exec, while the copy that dup2 puts on descriptor 2 stays open.
    int errorPipe[2] = {-1, -1};
    if (!dropped_.empty() && pipe2(errorPipe, O_CLOEXEC) != 0)
        errorPipe[0] = errorPipe[1] = -1;
    std::cerr.flush();
    const pid_t pid = fork();
    if (pid < 0) {
        std::cerr << "ksc-launch: cannot start " << argv[0] << ": " << std::strerror(errno) << std::endl;
        return 127;
    }
    if (pid == 0)
        StartChild(argv, errorPipe[1]);
    InterruptGuard::SetChild(pid);
    if (errorPipe[0] >= 0) {
        // While the parent holds the write end, read cannot report end of file. The pipe is
        // drained before Wait because a child blocked on a full pipe would never exit.
        close(errorPipe[1]);
        CopyErrors(errorPipe[0]);
    }
    const int status = Wait(pid);
    // A reaped pid may be reused by the system, so signals must not be passed on to it any longer.
    InterruptGuard::SetChild(0);
    return status;
}

void ChildProcess::StartChild(const std::vector<std::string>& argv, int errorPipe) const
{
    if (errorPipe >= 0)
        dup2(errorPipe, 2);
    if (!dir_.empty() && chdir(dir_.c_str()) != 0) {
        std::cerr << "ksc-launch: cannot enter " << dir_ << ": " << std::strerror(errno) << std::endl;
        _exit(127);
    }
    // putenv keeps the pointer itself, so the strings in env_ must stay alive until the exec.
    for (const std::string& setting : env_)
        putenv(const_cast<char*>(setting.c_str()));
    Exec(argv);
    // Ends the forked copy here; returning would let it carry on as a second launcher.
    _exit(127);
}

// Reads the child's standard error to its end, passing on every line that
// does not begin with the dropped prefix.
void ChildProcess::CopyErrors(int errorPipe) const
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(errorPipe, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // A read may end in the middle of a line, so the rest waits in pending until its newline
        // arrives.
        pending.append(buffer, static_cast<std::string::size_type>(got));
        std::string::size_type end;
        while ((end = pending.find('\n')) != std::string::npos) {
            if (pending.compare(0, dropped_.size(), dropped_) != 0)
                std::cerr << pending.substr(0, end + 1);
            pending.erase(0, end + 1);
        }
    }
    std::cerr << pending << std::flush;
    close(errorPipe);
}

int ChildProcess::Wait(int pid)
{
    int status = 0;
    // A caught signal interrupts waitpid with EINTR; the child is still there, so the wait starts
    // again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 127;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace KscLaunch
