#include "ChildProcess.h"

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
    if (InterruptGuard::Received() != 0)
        return 128 + InterruptGuard::Received();
    std::cerr.flush();
    const pid_t pid = fork();
    if (pid < 0) {
        std::cerr << "ksc-launch: cannot start " << argv[0] << ": " << std::strerror(errno) << std::endl;
        return 127;
    }
    if (pid == 0)
        StartChild(argv);
    InterruptGuard::SetChild(pid);
    const int status = Wait(pid);
    InterruptGuard::SetChild(0);
    return status;
}

void ChildProcess::StartChild(const std::vector<std::string>& argv) const
{
    if (!dir_.empty() && chdir(dir_.c_str()) != 0) {
        std::cerr << "ksc-launch: cannot enter " << dir_ << ": " << std::strerror(errno) << std::endl;
        _exit(127);
    }
    for (const std::string& setting : env_)
        putenv(const_cast<char*>(setting.c_str()));
    Exec(argv);
    _exit(127);
}

int ChildProcess::Wait(int pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 127;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace KscLaunch
