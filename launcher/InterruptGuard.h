// Catches SIGINT, SIGTERM and SIGHUP while the launcher runs its steps, passes them on to the running child, and lets the launcher clean up before it dies of the same signal.
#ifndef KSC_LAUNCHER_INTERRUPTGUARD_H
#define KSC_LAUNCHER_INTERRUPTGUARD_H

#include <sys/types.h>

namespace KscLaunch {

class InterruptGuard {
public:
    InterruptGuard();   // installs the handlers
    ~InterruptGuard();  // restores the previous ones

    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // The child that a signal is passed on to; 0 for none.
    static void SetChild(pid_t child);
    // The signal received, or 0.
    static int Received();
    // Dies of the received signal, with its default action; returns when
    // none was received.
    static void Reraise();

private:
    static void Handle(int signal);
};

}  // namespace KscLaunch

#endif
