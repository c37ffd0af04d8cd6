// The real server with its windows on a virtual X display (Xvfb), driven as an
// operator drives it, through xdotool: a display of the test's own, the
// operator's hands that find windows by their titles and press keys in them,
// and a fixture that makes the server's folder and starts it windowed.
// Tests with it skip where Xvfb or xdotool is not installed.
#pragma once

#include "RunningServer.h"

#include "support/ServerWaits.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace cc::startup::test {

inline constexpr int kWindowWithinMs = cc::test::serverWait(20000);

// Window titles, as xdotool's patterns.
inline const QString kPanelTitle = QStringLiteral("^Password Panel - CALLS-CYCLE Module");
inline const QString kLogInTitle = QStringLiteral("^PASSWORD TO LOGIN by Vantrel Corporation$");
inline const QString kPasswordTitle = QStringLiteral("^Password by Vantrel International$");
inline const QString kMainTitle = QStringLiteral("^CALLS-CYCLE KOV by Vantrel International$");
inline const QString kBoxTitle = QStringLiteral("Zoruv-Ovuzu KOV Module");

// An X server of its own for the test: Xvfb picks a free display number and
// writes it on the descriptor named by -displayfd once it takes clients, so
// tests running side by side never share a display. Ended with the object.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        process_.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24")});
        QDeadlineTimer deadline(10000);
        QByteArray number;
        while (!number.contains('\n') && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(100);
            number += process_.readAllStandardOutput();
        }
        if (number.contains('\n'))
            name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
    ~VirtualDisplay()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(1000);
        }
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":N"; empty when the server did not start.
    QString name() const { return name_; }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

private:
    QProcess process_;
    QString name_;
};

// The operator's hands on the display: xdotool finds windows by their title,
// gives them the keyboard focus and types into them.
class Operator {
public:
    explicit Operator(const QString &display) { environment_.insert(QStringLiteral("DISPLAY"), display); }

    // The first shown window whose title matches the pattern, once there is
    // one; empty when none came in time.
    QString windowTitled(const QString &pattern, int ms = kWindowWithinMs) { return nextWindowTitled(pattern, {}, ms); }

    // The same, for a window other than `earlier` (which may still show a moment).
    QString nextWindowTitled(const QString &pattern, const QString &earlier, int ms = kWindowWithinMs)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            QStringList found = shownWindows(pattern);
            found.removeAll(earlier);
            if (!found.isEmpty() || deadline.hasExpired())
                return found.value(0);
            QThread::msleep(100);
        }
    }

    // True once no shown window's title matches the pattern.
    bool noWindowTitled(const QString &pattern, int ms = kWindowWithinMs)
    {
        QDeadlineTimer deadline(ms);
        while (!shownWindows(pattern).isEmpty()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(100);
        }
        return true;
    }

    // The keys (xdotool's names, e.g. "F6", "alt+c") pressed in the window.
    bool press(const QString &window, const QStringList &keys)
    {
        return run(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                               QStringLiteral("--delay"), QStringLiteral("50")}
                   + keys)
            .has_value();
    }

    // The text pressed in the window one key each (xdotool's "type" followed
    // by "key" in one call garbled the text on this display).
    bool type(const QString &window, const QString &text) { return press(window, keysOf(text)); }

    // The text pressed one key each, then Return.
    bool typeAndEnter(const QString &window, const QString &text)
    {
        return press(window, keysOf(text) << QStringLiteral("Return"));
    }

private:
    // The key names of the characters: letters and digits are their own
    // names, the few signs of a file path have names of their own.
    static QStringList keysOf(const QString &text)
    {
        static const QHash<QChar, QString> named{{u'/', QStringLiteral("slash")},
                                                 {u'-', QStringLiteral("minus")},
                                                 {u'_', QStringLiteral("underscore")},
                                                 {u'.', QStringLiteral("period")}};
        QStringList keys;
        for (const QChar c : text)
            keys << named.value(c, QString(c));
        return keys;
    }

    QStringList shownWindows(const QString &pattern)
    {
        const auto found
            = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
        return found ? found->split(u'\n', Qt::SkipEmptyParts) : QStringList{};
    }

    // xdotool's standard output; nothing when it failed or did not end in time
    // (a focus that never comes keeps "--sync" waiting).
    std::optional<QString> run(const QStringList &arguments)
    {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(environment_);
        xdotool.setProcessEnvironment(env);
        xdotool.start(QStringLiteral("xdotool"), arguments);
        if (!xdotool.waitForFinished(5000)) {
            xdotool.kill();
            xdotool.waitForFinished(1000);
            return std::nullopt;
        }
        if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(xdotool.readAllStandardOutput());
    }

    QProcessEnvironment environment_;
};

class ServerOnDisplay : public RunningServer {
protected:
    void SetUp() override
    {
        for (const char *tool : {"Xvfb", "xdotool"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed: this test drives the windows on a virtual X display";
        }
    }

    // The folder made the server, with its calendar, by an unattended start
    // with `loginPassword` as its log-in password; the windowed start that
    // follows shows the log-in panel.
    void makeServerFolder()
    {
        start("[Unattended]\nMakeCalendar=1\n");
        ASSERT_TRUE(server->waitForError(QLatin1String(kMainWindowOpen))) << qPrintable(server->errors);
        ASSERT_TRUE(stop()) << qPrintable(server->errors);
    }

    void startWindowed(const QString &display)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        server = std::make_unique<StartedProgram>(folder(), StartedProgram::Mode::Windowed, QStringList{}, env);
        server->process.waitForStarted(5000);
    }

    // The log-in password typed into the password window of that title, once it is shown.
    ::testing::AssertionResult logIn(Operator &hands, const QString &title)
    {
        const QString password = hands.windowTitled(title);
        if (password.isEmpty())
            return ::testing::AssertionFailure() << "no password window";
        if (!hands.typeAndEnter(password, loginPassword))
            return ::testing::AssertionFailure() << "the password could not be typed";
        return ::testing::AssertionSuccess();
    }

    // The log-in panel's button, then the log-in password: the main window
    // loads and its services listen.
    void logInOnThePanel(Operator &hands)
    {
        const QString panel = hands.windowTitled(kPanelTitle);
        ASSERT_FALSE(panel.isEmpty()) << qPrintable(server->errors);
        ASSERT_TRUE(hands.press(panel, {QStringLiteral("Return")}));
        ASSERT_TRUE(logIn(hands, kLogInTitle)) << qPrintable(server->errors);
        ASSERT_TRUE(server->waitForError(QLatin1String(kMainWindowOpen))) << qPrintable(server->errors);
        ASSERT_TRUE(listenWithin(servicePorts(), 20000)) << qPrintable(server->errors);
    }

    // The main window's key that opens a window closing everything else, the
    // log-in password in the password window, Yes to the closing question:
    // the window titled `title` is shown; its id, empty when it did not come.
    QString openClosingWindow(Operator &hands, const QString &key, const QString &title)
    {
        const QString mainWindow = hands.windowTitled(kMainTitle);
        if (mainWindow.isEmpty() || !hands.press(mainWindow, {key}) || !logIn(hands, kPasswordTitle))
            return {};
        const QString question = hands.windowTitled(kBoxTitle);
        if (question.isEmpty() || !hands.press(question, {QStringLiteral("y")}))
            return {};
        return hands.windowTitled(title);
    }
};

} // namespace cc::startup::test
