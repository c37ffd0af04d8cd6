#include "platform/os/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace cc::os {

namespace {

// Both ends do not block: the handler's write never waits (nothing empties
// the pair once the event loop has ended, and a full pair already carries the
// news), and the notifier's read never waits for a byte that is not there.
int signalPair[2] = {-1, -1};
// The number of the signal noted; 0 before any.
volatile std::sig_atomic_t terminationNoted = 0;
bool handlersInstalled = false;

void setDisposition(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

extern "C" void onTerminationSignal(int signal)
{
    // Only async-signal-safe work here, and errno as the interrupted code left
    // it.
    const int interruptedErrno = errno;
    terminationNoted = signal;
    // The end has begun: the signals that follow tell nothing more. Ignored
    // from here on, they are dropped as they are sent, and a storm of them
    // costs the ending program nothing.
    setDisposition(SIG_IGN);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPair[0], &byte, 1);
    errno = interruptedErrno;
}

// Empties the pair of every byte written so far.
void drainSignalPair()
{
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(signalPair[1], buffer, sizeof buffer);
        if (got == ssize_t(sizeof buffer) || (got < 0 && errno == EINTR))
            continue;
        return;
    }
}

} // namespace

bool noteTerminationSignals()
{
    if (handlersInstalled)
        return true;
    if (signalPair[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPair) != 0)
        return false;

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGINT, &action, nullptr) != 0)
        return false;
    handlersInstalled = true;
    // A signal the starting process left blocked, and one pending since, is
    // delivered here, to the handler just installed.
    sigset_t ours;
    sigemptyset(&ours);
    sigaddset(&ours, SIGTERM);
    sigaddset(&ours, SIGINT);
    ::sigprocmask(SIG_UNBLOCK, &ours, nullptr);
    return true;
}

bool quitOnTerminationSignals(QCoreApplication &app)
{
    if (!noteTerminationSignals())
        return false;

    // A byte written before the notifier exists waits in the pair: the
    // notifier fires at the loop's first turn.
    auto *notifier = new QSocketNotifier(signalPair[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, []() {
        drainSignalPair();
        // exit(), not quit(): quit() first asks every window to close, and a
        // window that asks the operator (the main window's exit question)
        // would refuse and keep the program running. A signal ends it without
        // a question, whatever window or box is open.
        QCoreApplication::exit(0);
    });
    return true;
}

bool terminationRequested()
{
    return terminationNoted != 0;
}

int terminationSignal()
{
    return terminationNoted;
}

void forgetTerminationRequest()
{
    terminationNoted = 0;
    // The next signal is noted again.
    if (handlersInstalled)
        setDisposition(onTerminationSignal);
}

} // namespace cc::os
