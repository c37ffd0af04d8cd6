// Entry point of the calls-cycle server: reads the command line, makes the
// application object (windowed or unattended), ends at once and silently when
// another instance runs in the same program folder, and hands over to the
// start-up sequence. SIGTERM and SIGINT end the event loop in an orderly way.
#include "platform/engine/Engine.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/WriteTurn.h"
#include "platform/options/ProgramOptions.h"
#include "platform/os/DescriptorLimit.h"
#include "platform/os/FileCopy.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/TerminationSignals.h"
#include "platform/ui/BoxPresenter.h"
#include "platform/ui/UnattendedBoxes.h"
#include "platform/ui/gui/WidgetBoxes.h"
#include "startup/StartUpSequence.h"
#include "startup/StartUpWiring.h"
#include "startup/UnattendedStart.h"
#include "startup/gui/WindowedStart.h"

#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace {

void say(const QString &line)
{
    std::fprintf(stderr, "ccserver: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// The system's start-up sequence: machine checks, set-up, log-in and the main
// window. It runs once, as a coroutine started from the event loop after the
// platform is ready (its boxes are awaited); its windows (on screen or
// unattended) live as long as the program. A failure that nothing on the way
// trapped ends the program instead of leaving it without a window.
QCoro::Task<> runStartUpSequence(cc::startup::StartUpWindows &windows)
{
    cc::startup::installStartUpHooks([&windows](int exitCode) { windows.endProgram(exitCode); });
    std::optional<QString> failure;
    try {
        co_await cc::startup::Main(windows);
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    if (failure) {
        cc::startup::reportStartFailure(*failure);
        windows.endProgram(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto parsed = cc::options::ProgramOptions::parse(arguments, QProcessEnvironment::systemEnvironment());
    if (!parsed.ok) {
        say(parsed.error);
        std::fputs(qPrintable(cc::options::ProgramOptions::usage()), stderr);
        return 2;
    }
    if (parsed.helpRequested) {
        std::fputs(qPrintable(cc::options::ProgramOptions::usage()), stdout);
        return 0;
    }
    const cc::options::ProgramOptions &options = parsed.options;

    cc::os::keepFreesShort();
    std::unique_ptr<QCoreApplication> app;
    if (options.unattended) {
        // The plain event dispatcher: the GLib one writes a wake-up for every change
        // of a socket's notifiers, two system calls per request served.
        qputenv("QT_NO_GLIB", "1");
        app = std::make_unique<QCoreApplication>(argc, argv);
        cc::ui::setPresenter(std::make_shared<cc::ui::UnattendedBoxes>());
    } else {
        app = cc::ui::gui::startWindowedApplication(argc, argv);
    }

    if (!QDir().mkpath(options.home)) {
        say(QStringLiteral("the program folder %1 cannot be made").arg(options.home));
        return 1;
    }
    cc::options::applyProgramOptions(options);

    cc::os::SingleInstance instance(options.home);
    if (!instance.acquire())
        return 1;  // another instance serves this folder: end at once, without a message

    cc::os::quitOnTerminationSignals(*app);
    // One descriptor per connection: as many as the system lets this process have.
    cc::os::raiseDescriptorLimit();

    std::unique_ptr<cc::startup::StartUpWindows> windows;
    if (options.unattended)
        windows = std::make_unique<cc::startup::UnattendedStart>();
    else
        windows = std::make_unique<cc::startup::gui::WindowedStart>();

    say(QStringLiteral("started in %1").arg(options.home));
    QTimer::singleShot(0, app.get(), [&windows] { runStartUpSequence(*windows); });
    const int code = app->exec();
    // Postings still waiting for their turn to write are given none: they
    // write nothing, so nothing is stored that its client was not confirmed.
    cc::engine::endWriteTurns();
    // Whatever ended the loop (the exit, a signal), the windows and services
    // go first, then the writes of the last turn are committed and every file
    // is closed. A write step never spans a turn, so none is open here.
    windows.reset();
    // A back-up's copy may have a step in flight on its worker: wait for it,
    // so that its answer is among the events delivered below and the copy,
    // its window gone, ends there instead of staying suspended (or writing
    // into the back-up after the next start has cleared it).
    cc::os::waitForFileWorker();
    // The services closed their connections as they went, and each close woke
    // the requests still waiting on that connection through a posted call: run
    // them now, so that each sees its connection closed, ends and lets go of it
    // (else it stays suspended for good, holding its connection). An import
    // window's loop waiting for its next turn (a posted call too) sees its
    // window gone and ends the same way; one waiting for its run's commit
    // ends at the commit below, which stores that run.
    QCoreApplication::sendPostedEvents();
    // Connections are given back through the event loop (deleteLater), and the
    // last ones went with the windows and those requests just now, after the
    // loop ended: delete them here, so each closes its socket and lets its
    // files go first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cc::engine::GroupCommit::commitIfIdle();
    cc::engine::Engine::instance().closeAll();
    say(QStringLiteral("ended after %1 group commits").arg(cc::engine::GroupCommit::commitCount()));
    // The presenter may be the windowed one: let it go while the application lives.
    cc::ui::setPresenter(nullptr);
    return code;
}
