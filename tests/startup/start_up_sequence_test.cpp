#include <QCoro/QCoroTask>
#include "calendar/year/CalendarState.h"
#include "platform/engine/Database.h"
#include "platform/os/OperatingSystem.h"
#include "platform/registry/Registry.h"
#include "calendar/link/LinkPorts.h"
#include "startup/PasswordPanelLogic.h"
#include "startup/SetupFiles.h"
#include "startup/StartUpSequence.h"

#include "StartUpTestFolder.h"
#include "support/AwaitTask.h"

#include <QDir>
#include <QFileInfo>

namespace start_up_sequence_test {

using namespace cc::startup;
using cc::startup::test::StartUpTestFolder;

namespace {

// Records where the start went.
class RecordingWindows : public StartUpWindows {
public:
    void showPanel(std::unique_ptr<PasswordPanelLogic> p) override { panel = std::move(p); }
    void showMainWindow() override { ++mainWindows; }
    void endProgram(int code) override { exitCode = code; }

    // Takes over the panel, so a test can still look at it after Main has returned.
    std::unique_ptr<PasswordPanelLogic> panel;
    int mainWindows = 0;
    // Stays empty unless the program was told to end, which keeps "not ended" apart from an exit
    // code of 0.
    std::optional<int> exitCode;
};

class StartUpSequence : public StartUpTestFolder {
protected:
    void SetUp() override
    {
        StartUpTestFolder::SetUp();
        setComputerName(QStringLiteral("CCTEST"));
        // Notes only the two file names, without their folders, so the expected text does not
        // depend on where the test folder lies; no table is copied.
        startUpHooks().copyCalenderTables = [this](const QString &source, const QString &target) {
            copies << QFileInfo(source).fileName() + QStringLiteral(" -> ") + QFileInfo(target).fileName();
        };
        startUpHooks().convertLocalDatabasesIfOld = [this]() -> QCoro::Task<> {
            steps << QStringLiteral("local conversion");
            co_return;
        };
        // The role is read when the hook runs, not when it is set, so the recorded text also shows
        // which computer setup was in force at that moment.
        startUpHooks().convertServerDatabasesIfOld = [this]() -> QCoro::Task<> {
            steps << QStringLiteral("server conversion, role %1").arg(cc::db::computerSetup().ComputerSetupCalender);
            co_return;
        };
    }

    static void setComputerName(const QString &name)
    {
        QString value = name;
        cc::registry::RegSetValue(cc::registry::Hive::LocalMachine, QLatin1String(cc::os::kComputerNameKey),
                                  cc::registry::REG_SZ, QLatin1String(cc::os::kComputerNameValue), value);
    }

    // Writes this computer's local row with the role and bypass given.
    void setLocalRole(int role, int bypass)
    {
        // The read has to come first: an UPDATE changes only a row that is already there.
        cc::test::awaitTask(cc::db::ReadLocalComputerSetup());
        localDatabase()->execute(QStringLiteral("UPDATE ComputerSetup SET ComputerSetupCalender = ?, "
                                                "ShowMasterServer = ?"),
                                 {role, bypass});
        // Closes the databases opened here, so that the start under test opens the file itself and
        // reads the changed row.
        cc::engine::Engine::instance().closeAll();
    }

    RecordingWindows windows;
    QStringList copies;
    QStringList steps;
};

} // namespace

TEST_F(StartUpSequence, AFreshComputerGoesToTheFirstTimeSetUp)
{
    cc::test::awaitTask(Main(windows));
    EXPECT_FALSE(windows.exitCode.has_value());
    // Asserted rather than expected, because the next line dereferences the panel.
    ASSERT_TRUE(windows.panel);
    EXPECT_TRUE(windows.panel->look().firstTimeSetup);
    EXPECT_EQ(windows.mainWindows, 0);
    // The list fixes the order too: local conversion before server conversion, with the role still
    // 0.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("local conversion"), QStringLiteral("server conversion, role 0")}));

    const StartValues &values = startValues();
    EXPECT_EQ(values.ComputerName, QStringLiteral("CCTEST"));
    EXPECT_EQ(values.dataSuffix, QStringLiteral("ZCC"));
    // Twenty characters: 3 of suffix, 7 of version number and 10 blanks.
    EXPECT_EQ(values.versionTag, QStringLiteral("ZCC1.1.614          "));
    EXPECT_TRUE(cc::calendar::calendarState().infoCenterLoginPending);
    EXPECT_TRUE(values.PanelFirstShowing);
    EXPECT_EQ(cc::calendar::linkPort(cc::calendar::kThisModule), 21748);
    EXPECT_TRUE(QFileInfo::exists(mainLocalZotaPath()));
    EXPECT_TRUE(boxes->messages().isEmpty());
}

TEST_F(StartUpSequence, RoutesBySetUpRoleAndLogInBypass)
{
    struct Case {
        int role;
        int bypass;
        bool panel;
        bool mainWindow;
        std::optional<int> exitCode;
    };
    // Role 1 ends the program with code 1 whatever the bypass says. For the other roles listed,
    // bypass 1 opens the main window and bypass 0 shows the panel, also for role 7.
    const Case cases[] = {
        {2, 0, true, false, std::nullopt},
        {0, 1, false, true, std::nullopt},
        {2, 1, false, true, std::nullopt},
        {7, 0, true, false, std::nullopt},
        {1, 0, false, false, 1},
        {1, 1, false, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << " bypass " << c.bypass);
        setLocalRole(c.role, c.bypass);
        // The fixture lives through all cases, so what the last one left must go. Without this,
        // the main window count would reach 2 in the third case, and the second role 1 case would
        // find two messages.
        windows = RecordingWindows{};
        copies.clear();
        boxes->clear();
        cc::test::awaitTask(Main(windows));
        EXPECT_EQ(bool(windows.panel), c.panel);
        EXPECT_EQ(windows.mainWindows, c.mainWindow ? 1 : 0);
        EXPECT_EQ(windows.exitCode, c.exitCode);
        if (c.panel) {
            // The panel cases have roles 2 and 7, so an ordinary log-in panel is expected in both.
            EXPECT_EQ(windows.panel->look().firstTimeSetup, c.role == 0);
        }
        // The tables are copied once on the way to the main window, and not at all when the panel
        // shows or the program ends.
        EXPECT_EQ(copies, c.mainWindow ? QStringList{QStringLiteral("SvrSumCC.ZCC -> MainZOTA.ZCC")} : QStringList{});
        if (c.role == 1) {
            EXPECT_EQ(messageTexts(), QStringList{kWorkStationMessage});
        }
        cc::engine::Engine::instance().closeAll();
    }
}

TEST_F(StartUpSequence, AnOverLongComputerNameEndsTheProgramBeforeAnythingIsWritten)
{
    // Eight letters and a trailing blank: too long even without the blank, while the message
    // counts all 9 characters.
    setComputerName(QStringLiteral("ABCDEFGH "));
    cc::test::awaitTask(Main(windows));
    EXPECT_EQ(windows.exitCode, 1);
    EXPECT_FALSE(windows.panel);
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages()[0].request.icon, cc::ui::Icon::Critical);
    EXPECT_TRUE(boxes->messages()[0].request.text.contains(QStringLiteral("ABCDEFGH  ( 9 characters )")));
    // Neither conversion has run and the local file was not made, so the refusal comes ahead of
    // both.
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(mainLocalZotaPath()));
}

TEST_F(StartUpSequence, AnUnreadableSetUpEndsTheProgramWithTheEnginesMessage)
{
    // Puts 4096 bytes that are no database where the local file belongs, so the file exists but
    // cannot be opened as one.
    QFile damaged(mainLocalZotaPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    cc::test::awaitTask(Main(windows));
    EXPECT_EQ(windows.exitCode, 1);
    EXPECT_FALSE(windows.panel);
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages()[0].request.icon, cc::ui::Icon::Critical);
}

} // namespace start_up_sequence_test
