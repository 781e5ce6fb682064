/*
 * Installs one handler for the signals in caught; it records the latest one and forwards it to the
 * registered child. A signal handler receives no object, so the state is shared by the whole file.
 * Reraise repeats the recorded signal with its default action.
 */
#include "InterruptGuard.h"

#include <csignal>

namespace KscLaunch {

namespace {

const int caught[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t received = 0;
volatile pid_t child = 0;
struct sigaction previous[sizeof caught / sizeof caught[0]];

}  // namespace

InterruptGuard::InterruptGuard()
{
    // sa_flags stays 0, without SA_RESTART, so a blocking read or waitpid returns with EINTR.
    struct sigaction action = {};
    action.sa_handler = &InterruptGuard::Handle;
    sigemptyset(&action.sa_mask);
    for (unsigned i = 0; i < sizeof caught / sizeof caught[0]; ++i)
        sigaction(caught[i], &action, &previous[i]);
}

InterruptGuard::~InterruptGuard()
{
    for (unsigned i = 0; i < sizeof caught / sizeof caught[0]; ++i)
        sigaction(caught[i], &previous[i], nullptr);
}

void InterruptGuard::SetChild(pid_t pid) { child = pid; }

int InterruptGuard::Received() { return received; }

void InterruptGuard::Handle(int signal)
{
    received = signal;
    if (child > 0)
        kill(child, signal);
}

void InterruptGuard::Reraise()
{
    const int signal = received;
    if (signal == 0)
        return;
    // The default action must be back first, or raise would only run Handle again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace KscLaunch
