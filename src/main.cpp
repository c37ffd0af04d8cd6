// Entry point of the calls-cycle server: reads the command line, makes the
// application object (windowed or unattended), ends at once and silently when
// another instance runs in the same program folder (with a line when the folder
// takes no lock file), and hands over to the start-up sequence. SIGTERM and
// SIGINT, noted from the first moment on, end the event loop in an orderly way.
#include "platform/engine/GroupCommit.h"
#include "platform/options/ProgramOptions.h"
#include "platform/os/DescriptorLimit.h"
#include "platform/os/FailedEnd.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/LogLimiter.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/StartSteps.h"
#include "platform/os/SystemCalls.h"
#include "platform/os/TerminationSignals.h"
#include "platform/ui/BoxPresenter.h"
#include "platform/ui/UnattendedBoxes.h"
#include "platform/ui/gui/WidgetBoxes.h"
#include "startup/ProgramEnd.h"
#include "startup/StartUpSequence.h"
#include "startup/StartUpWiring.h"
#include "startup/UnattendedStart.h"
#include "startup/gui/WindowedStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <csignal>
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

// The program from its application object to its end: the event loop, then the
// end (the last writes committed and answered while the connections are open,
// then the windows and services go and every file is closed), then the
// application object and whatever goes with it. Nothing when it ends before it
// serves (1 is its code): its folder cannot be made or written, or another
// instance serves that folder.
std::optional<int> serve(const cc::options::ProgramOptions &options, int &argc, char **argv)
{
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
        return std::nullopt;
    }
    cc::options::applyProgramOptions(options);

    cc::os::SingleInstance instance(options.home);
    switch (instance.acquire()) {
    case cc::os::SingleInstance::Outcome::Held:
        break;
    case cc::os::SingleInstance::Outcome::AnotherInstance:
        return std::nullopt; // another instance serves this folder: end at once, without a message
    case cc::os::SingleInstance::Outcome::FolderRefuses:
        say(QStringLiteral("the program folder %1 cannot be written (%2): no lock file can be made there; make it "
                           "writable and start again")
                .arg(QDir(options.home).absolutePath(), instance.refusal()));
        return std::nullopt;
    }

    // A test's day, when the settings name one, before anything reads the date.
    cc::os::startOnTestDay();
    cc::os::quitOnTerminationSignals(*app);
    // Files left half replaced end the loop at once, with their own exit code.
    cc::os::setFailedEndAction([](int exitCode) { QCoreApplication::exit(exitCode); });
    // One descriptor per connection: as many as the system lets this process have.
    cc::os::raiseDescriptorLimit();

    std::unique_ptr<cc::startup::StartUpWindows> windows;
    if (options.unattended)
        windows = std::make_unique<cc::startup::UnattendedStart>();
    else
        windows = std::make_unique<cc::startup::gui::WindowedStart>();

    say(QStringLiteral("started in %1").arg(options.home));
    // A signal noted already ends the loop at its first turn: nothing is started.
    if (!cc::os::programEnding())
        QTimer::singleShot(0, app.get(), [&windows] { runStartUpSequence(*windows); });
    const int loopCode = app->exec();
    // A signal ends the program with code 0, also where a work it cut short
    // (a step of the start refused) asked for another code before the loop
    // took the signal; a failure that left files half replaced keeps its own.
    const int code = cc::os::failedEndCode() != 0         ? cc::os::failedEndCode()
                   : cc::os::terminationRequested() ? 0
                                                    : loopCode;
    // The work of a start the signal cut short ended quietly; this line says why.
    if (cc::os::terminationRequested() && !cc::os::startDone())
        say(QStringLiteral("%1 ended the start before it was done; the next start does the rest")
                .arg(QLatin1String(cc::os::terminationSignal() == SIGINT ? "SIGINT" : "SIGTERM")));
    cc::startup::runProgramEnd([&windows] { windows.reset(); });
    // The presenter may be the windowed one: let it go while the application lives.
    cc::ui::setPresenter(nullptr);
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    // From the first moment on, SIGTERM and SIGINT are noted, whatever the
    // program does when they come: they end it with code 0 and its closing
    // line, and no step of the start begins after them.
    cc::os::noteTerminationSignals();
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

    cc::os::keepFreesShort();
    const std::optional<int> code = serve(parsed.options, argc, argv);
    if (!code)
        return 1;
    // The closing line is the last line the program writes: the counts of the
    // log lines left out that are still due come before it (their timers fire
    // no more, and the thread's end would write them after it), as does
    // whatever the application object's end writes.
    cc::os::flushLogLimited();
    say(QStringLiteral("ended after %1 group commits").arg(cc::engine::GroupCommit::commitCount()));
    return *code;
}
