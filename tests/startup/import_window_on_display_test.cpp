// The real server with its windows on a virtual X display (Xvfb), driven as an
// operator drives it, through xdotool: the log-in on the password panel, then
// F6 in the main window, the log-in password in the password window and Yes to
// the closing question open the price-list import window. A client connected
// before the window opened is answered while it is open, the service ports
// take no new connection meanwhile, and they listen again once the window is
// closed. Skipped where Xvfb or xdotool is not installed.
#include "RunningServer.h"
#include "support/TextPrinters.h"

#include <QProcess>
#include <QStandardPaths>

namespace import_window_on_display_test {

using namespace cc::startup::test;

namespace {

const QString kLogin = QStringLiteral("demo");
const QString kLink = QStringLiteral("demolink");
const QString kTestRequest = QStringLiteral("@@TESTTCPIP@@demolink");
const QString kOk = QStringLiteral("@@OK@@");
constexpr int kWindowWithinMs = 20000;

// Window titles, as xdotool's patterns.
const QString kPanelTitle = QStringLiteral("^Password Panel - CALLS-CYCLE Module");
const QString kLogInTitle = QStringLiteral("^PASSWORD TO LOGIN by Vantrel Corporation$");
const QString kPasswordTitle = QStringLiteral("^Password by Vantrel International$");
const QString kMainTitle = QStringLiteral("^CALLS-CYCLE KOV by Vantrel International$");
const QString kBoxTitle = QStringLiteral("Zoruv-Ovuzu KOV Module");
const QString kImportTitle = QStringLiteral("^Price List Master - Import by Vantrel International$");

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
    QString windowTitled(const QString &pattern, int ms = kWindowWithinMs)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            const QString found = shownWindows(pattern).value(0);
            if (!found.isEmpty() || deadline.hasExpired())
                return found;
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

    // The letters pressed in the window one key each, then Return (xdotool's
    // "type" followed by "key" in one call garbled the text on this display).
    bool typeAndEnter(const QString &window, const QString &letters)
    {
        QStringList keys;
        for (const QChar letter : letters)
            keys << QString(letter);
        return press(window, keys << QStringLiteral("Return"));
    }

private:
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

class ImportWindowOnDisplay : public RunningServer {
protected:
    void SetUp() override
    {
        for (const char *tool : {"Xvfb", "xdotool"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed: this test drives the windows on a virtual X display";
        }
    }

    // The folder made the server, with its calendar, by an unattended start;
    // the windowed start that follows shows the log-in panel.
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
        if (!hands.typeAndEnter(password, kLogin))
            return ::testing::AssertionFailure() << "the password could not be typed";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(ImportWindowOnDisplay, AnEarlierClientIsAnsweredWhileTheImportWindowIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(makeServerFolder());
    VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start: " << qPrintable(display.errors());
    Operator hands(display.name());
    startWindowed(display.name());

    // The log-in panel's button, then the log-in password: the main window loads and serves.
    const QString panel = hands.windowTitled(kPanelTitle);
    ASSERT_FALSE(panel.isEmpty()) << qPrintable(server->errors);
    ASSERT_TRUE(hands.press(panel, {QStringLiteral("Return")}));
    ASSERT_TRUE(logIn(hands, kLogInTitle)) << qPrintable(server->errors);
    ASSERT_TRUE(server->waitForError(QLatin1String(kMainWindowOpen))) << qPrintable(server->errors);
    ASSERT_TRUE(listenWithin(servicePorts(), 20000)) << qPrintable(server->errors);

    cc::test::TestClient earlier(ports.userId, serverVersionTag(), kLink);
    ASSERT_TRUE(earlier.isConnected());
    earlier.send(kTestRequest);
    ASSERT_EQ(earlier.readText(10000), kOk);

    // F6 (Tools > Import > Price List), the log-in password, Yes to the closing question.
    const QString mainWindow = hands.windowTitled(kMainTitle);
    ASSERT_FALSE(mainWindow.isEmpty());
    ASSERT_TRUE(hands.press(mainWindow, {QStringLiteral("F6")}));
    ASSERT_TRUE(logIn(hands, kPasswordTitle)) << qPrintable(server->errors);
    const QString question = hands.windowTitled(kBoxTitle);
    ASSERT_FALSE(question.isEmpty()) << qPrintable(server->errors);
    ASSERT_TRUE(hands.press(question, {QStringLiteral("y")}));
    const QString importWindow = hands.windowTitled(kImportTitle);
    ASSERT_FALSE(importWindow.isEmpty()) << qPrintable(server->errors);

    // The connection made before the window opened goes on being served; no
    // new one is taken while the window is open.
    earlier.send(kTestRequest);
    EXPECT_EQ(earlier.readText(10000), kOk);
    EXPECT_TRUE(noneListens(servicePorts()));
    EXPECT_FALSE(hands.windowTitled(kImportTitle, 0).isEmpty()); // still open

    // "&C l o s e": the services listen again and answer a new connection.
    ASSERT_TRUE(hands.press(importWindow, {QStringLiteral("alt+c")}));
    EXPECT_TRUE(hands.noWindowTitled(kImportTitle)) << qPrintable(server->errors);
    ASSERT_TRUE(listenWithin(servicePorts(), 20000)) << qPrintable(server->errors);
    EXPECT_EQ(answer(ports.userId, kLink, kTestRequest), kOk);
    earlier.send(kTestRequest);
    EXPECT_EQ(earlier.readText(10000), kOk);

    ASSERT_TRUE(stop()) << qPrintable(server->errors); // SIGTERM
    EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);
}

} // namespace import_window_on_display_test
