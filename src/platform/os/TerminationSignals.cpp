#include "platform/os/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace cc::os {

namespace {

int signalPair[2] = {-1, -1};
volatile std::sig_atomic_t terminationNoted = 0;
bool handlersInstalled = false;

extern "C" void onTerminationSignal(int)
{
    terminationNoted = 1;
    const char byte = 1;
    // Only async-signal-safe work here; a full pipe already carries the news.
    [[maybe_unused]] const ssize_t written = ::write(signalPair[0], &byte, 1);
}

} // namespace

bool noteTerminationSignals()
{
    if (handlersInstalled)
        return true;
    if (signalPair[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPair) != 0)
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
        char buffer[16];
        [[maybe_unused]] const ssize_t drained = ::read(signalPair[1], buffer, sizeof buffer);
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

void forgetTerminationRequest()
{
    terminationNoted = 0;
}

} // namespace cc::os
