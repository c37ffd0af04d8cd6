// The real server executable, started unattended (or with its windows on the
// off-screen platform) in a program folder with a settings file written for
// the test, and what it writes on standard error.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <functional>

#include "startup/TestPorts.h"
#include "support/ServerWaits.h"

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

    // Reads standard error until it holds the text, the program has ended or the
    // time is up (scaled for a sanitizer build).
    bool waitForError(const QString &text, int ms = 20000) { return readErrors(text, cc::test::serverWait(ms)); }

    // Reads standard error for the time or until the program has ended: a
    // pause that keeps `errors` up to date.
    void readErrorsFor(int ms) { readErrors({}, ms); }

    // True once the program has ended within the time (scaled for a sanitizer build).
    bool finishes(int ms = 20000)
    {
        const bool done = process.waitForFinished(cc::test::serverWait(ms));
        errors += QString::fromUtf8(process.readAllStandardError());
        return done;
    }

    bool running() const { return process.state() == QProcess::Running; }

    // The processor time the program has used so far, in clock ticks; -1 when
    // it cannot be read (the program has ended).
    long long cpuTicks() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.value(11).toLongLong() + fields.value(12).toLongLong();
    }

    QProcess process;
    QString errors;

private:
    // Reads standard error until it holds the text (never for an empty one),
    // the program has ended or the time is up.
    bool readErrors(const QString &text, int ms)
    {
        const auto found = [&] { return !text.isEmpty() && errors.contains(text); };
        QDeadlineTimer deadline(ms);
        while (!found()) {
            if (deadline.hasExpired() || (process.state() == QProcess::NotRunning && !process.bytesAvailable()))
                break;
            process.waitForReadyRead(50);
            errors += QString::fromUtf8(process.readAllStandardError());
        }
        errors += QString::fromUtf8(process.readAllStandardError());
        return found();
    }
};

inline constexpr auto kMainWindowOpen = "ccserver: main window open";

} // namespace cc::startup::test
