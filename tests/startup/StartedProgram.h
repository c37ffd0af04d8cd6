// The real server executable, started unattended (or with its windows on the
// off-screen platform) in a program folder with a settings file written for
// the test, and what it writes on standard error.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <csignal>
#include <functional>

#include "startup/TestPorts.h"
#include "support/ServerWaits.h"
#include "support/WhileItWorks.h"

namespace cc::startup::test {

// A settings file for an unattended start: the computer's name (as the
// registry value the program reads), ports of its own and, when a log-in
// password is given, the answers of the set-up and log-in panel.
inline QByteArray unattendedSettings(const QString &computerName, const QString &loginPassword = {},
                                     bool makeServer = true, const TestPorts &ports = TestPorts::pick())
{
    QByteArray text = "[Registry]\n"
                      "HKEY_LOCAL_MACHINE\\System\\currentcontrolset\\control\\computername\\computername\\computername=\""
        + computerName.toUtf8() + "\"\n";
    if (!loginPassword.isEmpty()) {
        text += "\n[Unattended]\n";
        if (makeServer)
            text += "Role=server\n";
        text += "LoginPassword=" + loginPassword.toUtf8() + "\n"
                "InfoCenterAddress=127.0.0.1\nInfoCenterModule=4\nLinkPassword=demolink\nLocation=TEST SITE\n";
    }
    return text + ports.settingsGroup();
}

inline void writeSettingsFile(const QString &folder, const QByteArray &text)
{
    QFile file(QDir(folder).filePath(QStringLiteral("ccserver.ini")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
}

class StartedProgram {
public:
    enum class Mode { Unattended, Windowed };

    // `launcher`: a program and its arguments that start the server in turn (a
    // resource limit set by prlimit), else the server is started directly.
    // `environment`: variables set for the server over the test's own (the
    // windows' platform is the off-screen one unless they name another).
    // `inChild`: run in the new process before the server's program replaces
    // it (async-signal-safe calls only: a signal mask, a resource limit).
    explicit StartedProgram(const QString &folder, Mode mode = Mode::Unattended, const QStringList &launcher = {},
                            const QProcessEnvironment &environment = {}, const std::function<void()> &inChild = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(environment);
        process.setProcessEnvironment(env);
        QStringList command = launcher;
        command << QStringLiteral(CCSERVER_EXECUTABLE)
                << (mode == Mode::Unattended ? QStringLiteral("--unattended") : QStringLiteral("--windowed"))
                << QStringLiteral("--home") << folder;
        process.setProgram(command.first());
        process.setArguments(command.mid(1));
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.start();
    }
    ~StartedProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;

    // The program as a wait on it sees it (support/WhileItWorks.h).
    cc::test::WorkingProcess working() const { return cc::test::WorkingProcess(process.processId()); }

    // Reads standard error until it holds the text: false once the program
    // has ended, or idled for `idling`, without it.
    bool waitForError(const QString &text, cc::test::Idling idling = {})
    {
        return readErrorsUntil([&] { return errors.contains(text); }, idling);
    }

    // Reads standard error until `found` holds (it looks at `errors`), as
    // waitForError does.
    bool readErrorsUntil(const std::function<bool()> &found, cc::test::Idling idling = {})
    {
        const bool seen = cc::test::whileItWorksWaiting(
            working(),
            [&](int ms) {
                if (found())
                    return true;
                process.waitForReadyRead(ms);
                errors += QString::fromUtf8(process.readAllStandardError());
                return found();
            },
            idling);
        return seen || drainErrors(found);
    }

    // Reads standard error for the time or until the program has ended: a
    // pause that keeps `errors` up to date.
    void readErrorsFor(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && !(process.state() == QProcess::NotRunning && !process.bytesAvailable())) {
            process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 50)));
            errors += QString::fromUtf8(process.readAllStandardError());
        }
        errors += QString::fromUtf8(process.readAllStandardError());
    }

    // True once the program has ended (false when it had ended before, as
    // QProcess has it); false once it idles, still running.
    bool finishes(cc::test::Idling idling = {})
    {
        const bool done = cc::test::whileItWorksWaiting(
            working(), [this](int ms) { return process.waitForFinished(ms); }, idling);
        errors += QString::fromUtf8(process.readAllStandardError());
        return done;
    }

    // True once the program has ended within the time: for a test whose claim
    // is that bound (an end that clients busy the server with must not hold).
    bool finishesWithin(int ms)
    {
        const bool done = process.waitForFinished(ms);
        errors += QString::fromUtf8(process.readAllStandardError());
        return done;
    }

    bool running() const { return process.state() == QProcess::Running; }

    // Sends the signal to the program, as the system's kill would; nothing
    // once it has ended and been collected (its id is 0 then, and a signal to
    // 0 would reach every process of the test's group).
    void signal(int number)
    {
        if (const qint64 pid = process.processId(); pid > 0)
            ::kill(pid_t(pid), number);
    }

    // What a failed test shows of the program: all it wrote so far, and how
    // it stands (running, ended with its code or signal, never started).
    QString account()
    {
        // A program that has ended is collected first: QProcess hears of its
        // end only in an event loop, which the test may not have turned.
        if (process.state() != QProcess::NotRunning && working().ended())
            process.waitForFinished(1000);
        errors += QString::fromUtf8(process.readAllStandardError());
        QString state;
        if (process.state() != QProcess::NotRunning)
            state = QStringLiteral("still running as process %1").arg(process.processId());
        else if (process.error() == QProcess::FailedToStart)
            state = QStringLiteral("not started: %1").arg(process.errorString());
        else if (process.exitStatus() == QProcess::CrashExit)
            state = QStringLiteral("ended by a signal");
        else
            state = QStringLiteral("ended with exit code %1").arg(process.exitCode());
        return errors + QStringLiteral("\n[the program: %1]").arg(state);
    }

    QProcess process;
    QString errors;

private:
    // Once the program has ended: the rest of what it wrote, and whether
    // `found` holds with it.
    bool drainErrors(const std::function<bool()> &found)
    {
        if (process.state() != QProcess::NotRunning && !working().ended())
            return false;
        process.waitForFinished(1000);
        errors += QString::fromUtf8(process.readAllStandardError());
        return found();
    }
};

inline constexpr auto kMainWindowOpen = "ccserver: main window open";

} // namespace cc::startup::test
