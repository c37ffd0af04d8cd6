// The real server with its windows on a virtual X display (Xvfb), driven as an
// operator drives it, through xdotool: a display of the test's own, the
// operator's hands that find windows by their titles and press keys in them,
// and a fixture that makes the server's folder, seeds or reads its current
// database while it is stopped, and starts it windowed.
// Tests with it skip where Xvfb or xdotool is not installed; those that run the
// windows under a window manager (openbox) skip where it, xprop or xwininfo
// is not.
#pragma once

#include "RunningServer.h"

#include "support/ServerWaits.h"
#include "support/VirtualDisplay.h"
#include "support/WhileItWorks.h"

#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/PasswordFamilies.h"
#include "db/WorkspaceRegistry.h"
#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <csignal>
#include <sys/types.h>

namespace cc::startup::test {

// Window titles, as xdotool's patterns.
inline const QString kPanelTitle = QStringLiteral("^Password Panel - CALLS-CYCLE Module");
inline const QString kLogInTitle = QStringLiteral("^PASSWORD TO LOGIN by Vantrel Corporation$");
inline const QString kPasswordTitle = QStringLiteral("^Password by Vantrel International$");
inline const QString kMainTitle = QStringLiteral("^CALLS-CYCLE KOV by Vantrel International$");
inline const QString kBoxTitle = QStringLiteral("Zoruv-Ovuzu KOV Module");

using cc::test::endProgram;
using cc::test::VirtualDisplay;

inline constexpr int kEndsWithinMs = 5000;

// SIGTERM: the program ends within 5 s with exit code 0, and its closing line
// is the last it writes.
inline void endByTerminationSignal(StartedProgram &program)
{
    QElapsedTimer clock;
    clock.start();
    program.process.terminate();
    ASSERT_TRUE(program.finishes()) << "still running:\n" << qPrintable(program.errors);
    ASSERT_LE(clock.elapsed(), cc::test::serverWait(kEndsWithinMs)) << qPrintable(program.errors);
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0) << qPrintable(program.errors);
    QStringList lines = program.errors.trimmed().split(u'\n');
    // A server built with the sanitizers lists the leak suppressions it used
    // after its own last line, behind a rule of dashes.
    if (cc::test::kSanitizersOn) {
        const qsizetype report = lines.indexOf(QRegularExpression(QStringLiteral("^-{20,}$")));
        if (report > 0)
            lines = lines.mid(0, report);
    }
    EXPECT_TRUE(lines.last().startsWith(QLatin1String("ccserver: ended after "))) << qPrintable(program.errors);
}

// While it lives, the process is starved of the processor as on a busy
// machine: a thread of the test stops it for `stopMs` and lets it run for
// `runMs`, again and again (SIGSTOP, SIGCONT). What is sent to it meanwhile
// waits, and reaches it several at once. Continued for good at the end.
class SlowedProcess {
public:
    SlowedProcess(qint64 pid, int stopMs, int runMs)
        : pid_(pid_t(pid))
        , slowing_([this, stopMs, runMs] {
            while (slow_) {
                ::kill(pid_, SIGSTOP);
                std::this_thread::sleep_for(std::chrono::milliseconds(stopMs));
                ::kill(pid_, SIGCONT);
                std::this_thread::sleep_for(std::chrono::milliseconds(runMs));
            }
        })
    { }
    ~SlowedProcess()
    {
        slow_ = false;
        slowing_.join();
        ::kill(pid_, SIGCONT);
    }
    SlowedProcess(const SlowedProcess &) = delete;
    SlowedProcess &operator=(const SlowedProcess &) = delete;

private:
    const pid_t pid_;
    std::atomic<bool> slow_{true};
    std::thread slowing_;
};

// A window manager on the display (openbox, as on an operator's desktop): it
// frames the windows with a title bar and borders, places them and answers
// their moves and resizes itself. Ready once it has announced itself on the
// root window (_NET_SUPPORTING_WM_CHECK, read with xprop). Ended with the object.
class WindowManager {
public:
    explicit WindowManager(const QString &display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        process_.setProcessEnvironment(env);
        // It reads its theme and fonts first: seconds on a busy machine, as
        // long as it works towards it. One that ends before it announced
        // itself is started again.
        for (int start = 0; start < 3 && !ready_; ++start) {
            process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            ready_ = cc::test::whileItWorks(
                cc::test::WorkingProcess(process_.processId()), [&] { return announced(env); }, {}, 50);
            // Still running without a word: it will not announce itself.
            if (ready_ || !process_.waitForFinished(1000))
                break;
            errors_ += QStringLiteral("[openbox ended with code %1] ").arg(process_.exitCode())
                + QString::fromLocal8Bit(process_.readAllStandardError());
        }
    }
    ~WindowManager() { endProgram(process_); }
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    // It and the tools that read its frames (xprop, xwininfo) are installed.
    static bool installed()
    {
        for (const char *program : {"openbox", "xprop", "xwininfo"}) {
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                return false;
        }
        return true;
    }

    bool ready() const { return ready_; }
    qint64 processId() const { return process_.processId(); }
    // What it wrote on standard error, with the exit codes of starts that failed.
    QString errors() { return errors_ + QString::fromLocal8Bit(process_.readAllStandardError()); }

private:
    static bool announced(const QProcessEnvironment &env)
    {
        QProcess xprop;
        xprop.setProcessEnvironment(env);
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return xprop.waitForFinished(5000) && xprop.exitCode() == 0
            && xprop.readAllStandardOutput().contains("window id");
    }

    QProcess process_;
    bool ready_ = false;
    QString errors_;
};

// The operator's hands on the display: xdotool finds windows by their title,
// gives them the keyboard focus and types into them. What it waits for (a
// window, its going, its size) it awaits while the server works towards it
// (support/WhileItWorks.h).
class Operator {
public:
    // `server`: the program whose windows these are, as it is at each wait (a
    // test may start it again).
    Operator(const QString &display, std::function<cc::test::WorkingProcess()> server)
        : server_(std::move(server))
    {
        environment_.insert(QStringLiteral("DISPLAY"), display);
    }

    // The first shown window whose title matches the pattern, once there is
    // one; empty when none came.
    QString windowTitled(const QString &pattern) { return nextWindowTitled(pattern, {}); }

    // The same, for a window other than `earlier` (which may still show a moment).
    QString nextWindowTitled(const QString &pattern, const QString &earlier)
    {
        QString found;
        whileItWorks([&] { return !(found = shownWindowTitled(pattern, earlier)).isEmpty(); });
        return found;
    }

    // The first window shown at this moment whose title matches the pattern,
    // other than `earlier`; empty when there is none.
    QString shownWindowTitled(const QString &pattern, const QString &earlier = {})
    {
        QStringList found = shownWindows(pattern);
        found.removeAll(earlier);
        return found.value(0);
    }

    // The titles of the windows shown at this moment, for a failure to tell.
    QString shownTitles()
    {
        QStringList titles;
        for (const QString &window : shownWindows(QStringLiteral("."))) {
            const auto title = run({QStringLiteral("getwindowname"), window});
            titles << (title ? u'"' + title->trimmed() + u'"' : window);
        }
        return titles.isEmpty() ? QStringLiteral("no window shown") : QStringLiteral("shown: ") + titles.join(u", ");
    }

    // True once no shown window's title matches the pattern.
    bool noWindowTitled(const QString &pattern)
    {
        return whileItWorks([&] { return shownWindows(pattern).isEmpty(); });
    }

    // The keys (xdotool's names, e.g. "F6", "alt+c") pressed in the window.
    bool press(const QString &window, const QStringList &keys)
    {
        return run(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                               QStringLiteral("--delay"), QStringLiteral("50")}
                   + keys)
            .has_value();
    }

    // The keys pressed in the window again and again until a window whose
    // title matches the pattern shows, other than `earlier` (which may still
    // show a moment): a step whose end the window does not show otherwise (the
    // keys do nothing until it has ended). What ends the wait is that window,
    // shown (looked for before every press too), or the server idling without
    // it, nothing else: a busy server may show it long after the press that
    // asked for it (a window that comes only once a long work has ended, a
    // verification of many rows, comes as late as that work ends), and a
    // press may fail meanwhile (xdotool not done in time on a busy machine, or
    // the focus taken from the window as the one looked for comes up); the
    // keys of a press made while it comes up are blocked behind it. A press
    // that did not reach the window says nothing of the server's idling,
    // which is watched afresh after it (up to kFailedPressesInARow in a row).
    // The window's id; empty when none came.
    QString pressUntilWindowTitled(const QString &window, const QStringList &keys, const QString &pattern,
                                   const QString &earlier = {})
    {
        QString shown;
        presses_ = {};
        cc::test::WorkWatch watch(server_(), {});
        for (;;) {
            if (!(shown = shownWindowTitled(pattern, earlier)).isEmpty())
                return shown;
            ++presses_.made;
            if (press(window, keys)) {
                presses_.failedInARow = 0;
            } else {
                ++presses_.failed;
                // Keys that never reached the server say nothing of its
                // idling: it is watched afresh from here, a few times over.
                if (++presses_.failedInARow <= kFailedPressesInARow)
                    watch = cc::test::WorkWatch(server_(), {});
            }
            // The next press a second later at the soonest.
            for (QDeadlineTimer pace(1000); shown.isEmpty() && !pace.hasExpired(); QThread::msleep(100))
                shown = shownWindowTitled(pattern, earlier);
            if (!shown.isEmpty() || !watch.works())
                return shown.isEmpty() ? shownWindowTitled(pattern, earlier) : shown;
        }
    }

    // What the last pressUntilWindowTitled did, for a failure to tell.
    QString pressAccount() const
    {
        return QStringLiteral("%1 presses, %2 of them not made (the window's focus did not come)")
            .arg(presses_.made)
            .arg(presses_.failed);
    }

    // True once the window's height differs from `height` (a window that
    // grows or shrinks as its controls show or hide); `height` itself comes
    // from heightOf.
    bool heightChangesFrom(const QString &window, int height)
    {
        return whileItWorks([&] {
            const int now = heightOf(window);
            return now != 0 && now != height;
        });
    }

    // The window's height in pixels; 0 when it could not be read.
    int heightOf(const QString &window)
    {
        const auto shell = run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        if (!shell)
            return 0;
        for (const QString &line : shell->split(u'\n')) {
            if (line.startsWith(QLatin1String("HEIGHT=")))
                return line.mid(7).toInt();
        }
        return 0;
    }

    // The window with the frame its manager drew around it (the title bar and
    // borders it announces on the window, _NET_FRAME_EXTENTS), read with
    // xwininfo: xdotool's place of a framed window adds its place inside the
    // frame to its place on the screen. Empty until the manager has framed
    // the window, and where none runs.
    QRect framedGeometryOf(const QString &window)
    {
        const WindowInfo info = windowInfo(window);
        return info.frame && !info.geometry.isEmpty() ? info.geometry + *info.frame : QRect{};
    }

    // The window with its frame once it has kept its place and size for
    // `quietMs`: the window manager's answers to the window's resizes and
    // moves, and the window's own answers to them, have ended. Empty when it
    // did not settle or the manager did not frame it.
    QRect settledFramedGeometryOf(const QString &window, int quietMs = 1500)
    {
        QRect last = framedGeometryOf(window);
        QDeadlineTimer quiet(quietMs);
        const bool settled = whileItWorks([&] {
            const QRect now = framedGeometryOf(window);
            if (now != last) {
                last = now;
                quiet.setRemainingTime(quietMs);
                return false;
            }
            return quiet.hasExpired();
        });
        return settled ? last : QRect{};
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
    // Presses in a row that may fail before the server's idling ends a wait.
    static constexpr int kFailedPressesInARow = 5;
    struct Presses {
        int made = 0;
        int failed = 0;
        int failedInARow = 0;
    };
    Presses presses_;

    struct WindowInfo {
        QRect geometry;
        std::optional<QMargins> frame;
    };

    // xwininfo's account of the window: its place and size, and the frame its
    // manager announces ("Frame extents: left, right, top, bottom").
    WindowInfo windowInfo(const QString &window)
    {
        const auto info = runTool(QStringLiteral("xwininfo"),
                                  {QStringLiteral("-id"), window, QStringLiteral("-stats"), QStringLiteral("-wm")});
        if (!info)
            return {};
        QHash<QString, QString> values;
        for (const QString &line : info->split(u'\n', Qt::SkipEmptyParts))
            values.insert(line.section(u':', 0, 0).trimmed(), line.section(u':', 1).trimmed());
        const auto number = [&values](const char *name) { return values.value(QLatin1String(name)).toInt(); };
        WindowInfo read{QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                              number("Height")),
                        std::nullopt};
        const QStringList sides = values.value(QStringLiteral("Frame extents")).split(u',');
        if (sides.size() == 4)
            read.frame = QMargins(sides[0].toInt(), sides[2].toInt(), sides[1].toInt(), sides[3].toInt());
        return read;
    }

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
    std::optional<QString> run(const QStringList &arguments) { return runTool(QStringLiteral("xdotool"), arguments); }

    // The same for another X tool on the display.
    std::optional<QString> runTool(const QString &program, const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(environment_);
        tool.setProcessEnvironment(env);
        tool.start(program, arguments);
        if (!tool.waitForFinished(5000)) {
            tool.kill();
            tool.waitForFinished(1000);
            return std::nullopt;
        }
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(tool.readAllStandardOutput());
    }

    // True once `happened` holds, looked at every tenth of a second (each
    // look runs a tool) while the server works.
    bool whileItWorks(const std::function<bool()> &happened)
    {
        return cc::test::whileItWorks(server_(), happened, {}, 100);
    }

    QProcessEnvironment environment_;
    std::function<cc::test::WorkingProcess()> server_;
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

    void TearDown() override
    {
        engine::Engine::instance().closeAll();
        db::programDatabases() = {};
        db::WorkspaceRegistry::instance().clear();
        db::setLoginPassword({});
        dataguard::resetDataGuardBracket();
        RunningServer::TearDown();
    }

    // The program's values in this process over the server's folder, as the
    // server has them after its log-in: its settings, password pieces, data
    // guard and log-in password. Only while no server runs.
    void takeServerFolder()
    {
        ASSERT_FALSE(server && server->running()) << "the server holds its files";
        settings::Settings::open(folder());
        dataguard::buildPasswordPieces();
        dataguard::resetDataGuardBracket();
        dataguard::DataGuard::instance().PrepareGuard();
        db::WorkspaceRegistry::instance().clear();
        db::setLoginPassword(loginPassword);
    }

    // `work` on the folder's current database, opened here while no server
    // runs: rows seeded before a start, or read after the server has stopped.
    void withServerDatabase(const std::function<void(engine::Database &)> &work)
    {
        ASSERT_NO_FATAL_FAILURE(takeServerFolder());
        auto current = engine::Engine::instance().defaultWorkspace()->openDatabase(
            db::databasePath(db::DbFile::Current), false, false,
            db::openConnectText(db::creationPassword(db::PasswordFamily::Main)));
        work(*current);
        current->close();
        engine::Engine::instance().closeAll();
        settings::Settings::sync();
    }

    // The folder made the server, with its calendar, by an unattended start
    // with `loginPassword` as its log-in password; the windowed start that
    // follows shows the log-in panel.
    void makeServerFolder()
    {
        start("[Unattended]\nMakeCalendar=1\n");
        // The whole start, up to the services: a signal lets no step of it begin.
        ASSERT_TRUE(server->waitForError(QStringLiteral("ccserver: the services listen"))) << qPrintable(server->errors);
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
    ::testing::AssertionResult logIn(Operator &operatorHands, const QString &title)
    {
        const QString password = operatorHands.windowTitled(title);
        if (password.isEmpty())
            return ::testing::AssertionFailure() << "no password window";
        if (!operatorHands.typeAndEnter(password, loginPassword))
            return ::testing::AssertionFailure() << "the password could not be typed";
        return ::testing::AssertionSuccess();
    }

    // The operator's sign-in in a transfer window, whose user ID box has the
    // focus: the user ID and Enter; once the sign-in has found the user, it
    // asks for the password in the password window: the password and Enter.
    // That window's going is the sign-in's end as the display shows it: the
    // window is unlocked by then and its file-name box has the focus. (A user
    // without a password signs in showing nothing, and what is typed meanwhile
    // goes into the user ID box, whose change locks the window again.) Before
    // the user ID and after the sign-in, the window takes the keyboard back
    // with a key that types nothing: a box selects its text a moment after it
    // takes the focus, and a letter typed meanwhile would be replaced by the next.
    ::testing::AssertionResult signIn(Operator &operatorHands, const QString &window, const QString &userId,
                                      const QString &password)
    {
        if (!operatorHands.press(window, {QStringLiteral("End")})
            || !operatorHands.typeAndEnter(window, userId))
            return ::testing::AssertionFailure() << "the user ID could not be typed";
        const QString passwordWindow = operatorHands.windowTitled(kPasswordTitle);
        if (passwordWindow.isEmpty())
            return ::testing::AssertionFailure() << "no password asked; " << qPrintable(operatorHands.shownTitles());
        if (!operatorHands.typeAndEnter(passwordWindow, password))
            return ::testing::AssertionFailure() << "the password could not be typed";
        if (!operatorHands.noWindowTitled(kPasswordTitle))
            return ::testing::AssertionFailure() << "the password window stays";
        if (!operatorHands.press(window, {QStringLiteral("End")}))
            return ::testing::AssertionFailure() << "the window did not take the keyboard back";
        return ::testing::AssertionSuccess();
    }

    // The log-in panel's button, then the log-in password: the main window
    // loads and its services listen.
    void logInOnThePanel(Operator &operatorHands)
    {
        const QString panel = operatorHands.windowTitled(kPanelTitle);
        ASSERT_FALSE(panel.isEmpty()) << "no log-in panel; " << qPrintable(operatorHands.shownTitles()) << '\n'
                                      << qPrintable(server->account());
        ASSERT_TRUE(operatorHands.press(panel, {QStringLiteral("Return")}));
        ASSERT_TRUE(logIn(operatorHands, kLogInTitle)) << qPrintable(server->errors);
        ASSERT_TRUE(server->waitForError(QLatin1String(kMainWindowOpen))) << qPrintable(server->errors);
        ASSERT_TRUE(listens(servicePorts())) << qPrintable(server->errors);
    }

    // A display of the test's own, the server started windowed on it and
    // logged in on its panel: `hands` work on its windows from here. The
    // display's screen is `screen` (size and depth); with `managed`, a window
    // manager frames the windows (skip first where WindowManager::installed()
    // is false).
    void startLoggedInOnDisplay(const QString &screen = QStringLiteral("1280x1024x24"), bool managed = false)
    {
        display.emplace(screen);
        ASSERT_FALSE(display->name().isEmpty()) << "Xvfb did not start: " << qPrintable(display->errors());
        if (managed) {
            manager.emplace(display->name());
            ASSERT_TRUE(manager->ready()) << "openbox did not start: " << qPrintable(manager->errors());
        }
        hands.emplace(display->name(), [this] { return working(); });
        startWindowed(display->name());
        ASSERT_NO_FATAL_FAILURE(logInOnThePanel(*hands));
    }

    // A file of the test written into the server's folder; its path.
    QString writeIntoFolder(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(folder()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
        file.write(bytes);
        return path;
    }

    // The main window's key that opens a window, then the log-in password in
    // the password window: the window titled `title` is shown; its id, empty
    // when it did not come.
    QString openWindow(Operator &operatorHands, const QString &key, const QString &title)
    {
        if (!pressBehindPassword(operatorHands, key))
            return {};
        return operatorHands.windowTitled(title);
    }

    // The same for a window that closes everything else: Yes to the closing
    // question after the password.
    QString openClosingWindow(Operator &operatorHands, const QString &key, const QString &title)
    {
        if (!pressBehindPassword(operatorHands, key))
            return {};
        const QString question = operatorHands.windowTitled(kBoxTitle);
        if (question.isEmpty() || !operatorHands.press(question, {QStringLiteral("y")}))
            return {};
        return operatorHands.windowTitled(title);
    }

    // Set by startLoggedInOnDisplay; the manager ends before its display.
    std::optional<VirtualDisplay> display;
    std::optional<WindowManager> manager;
    std::optional<Operator> hands;

private:
    // The key in the main window and the log-in password in the password window it asks for.
    bool pressBehindPassword(Operator &operatorHands, const QString &key)
    {
        const QString mainWindow = operatorHands.windowTitled(kMainTitle);
        return !mainWindow.isEmpty() && operatorHands.press(mainWindow, {key})
               && logIn(operatorHands, kPasswordTitle);
    }
};

} // namespace cc::startup::test
