// What a calendar arrival leaves behind: the program's calendar values, the
// module map and the work-stations in MainZOTA, the current date parameter,
// the closing status, the program's date and time, the history database of
// the year and the registry value; the housekeeping's order; and this program
// as its own info-center.
#include "db/WorkstationRegistrationTable.h"
#include "platform/os/OperatingSystem.h"
#include "calendar/MasterCalendarTable.h"
#include "calendar/InfoCenterLinkFixture.h"

#include "calendar/closing/ClosingStatusTable.h"
#include "calendar/link/CalendarArrival.h"
#include "calendar/CalendarWireTexts.h"
#include "calendar/year/DateParameterTable.h"

#include "platform/os/PostedTurn.h"
#include "platform/registry/Registry.h"
#include "startup/AutoStartSetting.h"
#include "support/AwaitTask.h"
#include "support/ProgramEndForACase.h"

#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

namespace calendar_arrival_test {

using namespace cc::calendar;
using namespace cc::calendar::testing;
using cc::test::FakeInfoCenter;

namespace {

QString registryLocation()
{
    QString value;
    cc::registry::RegGetString(cc::registry::Hive::LocalMachine, QLatin1String(kLocationRegistryKey),
                               QLatin1String(kLocationRegistryValue), value);
    return value;
}

bool historyFileExists(const char *year)
{
    return QFile::exists(cc::db::databasePath(cc::db::DbFile::History, QString::fromLatin1(year)));
}

PeriodWeeks periodWeeksOf(const BlockWeeks &weeks)
{
    PeriodWeeks all{};
    std::copy(weeks.begin(), weeks.end(), all.begin());
    return all;
}

} // namespace

TEST_F(InfoCenterLinkTest, TheArrivalStoresWhatTheInfoCenterSent)
{
    // This computer knows a work-station the info-center has since removed.
    addRegistrations({{QStringLiteral("WS01"), QStringLiteral("old1")}, {QStringLiteral("WS09"), QStringLiteral("pw9")}});
    fake->setScripts({standardExchange()});
    connect();
    ASSERT_EQ(result.outcome, LinkOutcome::CalendarArrived) << result.message.toStdString();
    EXPECT_EQ(infoCenterLinkStatus().linkState, kLinkCalendarReceived);
    EXPECT_FALSE(cc::calendar::calendarState().infoCenterLoginPending);

    const AcceptedPosition accepted = linkAcceptedPosition();
    const CalendarBlock block = linkCalendarBlock();
    const CalendarState &state = calendarState();
    EXPECT_EQ(state.workingDate, block.workingDate);
    CalendarPosition position = accepted.position;
    position.closingReport = block.closingReport;  // the block's word on the week is the last
    EXPECT_EQ(state.values.position, position);
    EXPECT_EQ(state.values.lastClosingDate, block.lastClosingDate);
    EXPECT_EQ(state.values.nextClosingDate, block.nextClosingDate);
    EXPECT_EQ(state.values.currentPeriodWeeks, periodWeeksOf(block.currentPeriodWeeks));
    EXPECT_EQ(state.values.previousPeriodWeeks, periodWeeksOf(block.previousPeriodWeeks));
    EXPECT_EQ(state.values.currentPeriodCode(), QStringLiteral("20120503"));
    EXPECT_EQ(state.setup.values.locationName, QStringLiteral("Head Office"));

    // The module map, row by row and in the link tables; module 5 has no address.
    cc::engine::Database &main = mainZota();
    EXPECT_EQ(readConnectionMap(main), linkModuleMap());
    for (int k = 0; k < kModuleCount; ++k) {
        SCOPED_TRACE(k);
        const ModuleLink *link = state.links.entry(k);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->address, linkModuleMap()[size_t(k)].tcpIp);
        EXPECT_EQ(link->password, linkModuleMap()[size_t(k)].tcpEncript);
        EXPECT_EQ(link->present, std::optional<bool>(k != 5));
    }
    // WS01 takes its new password, WS02 is added, WS09 is gone.
    EXPECT_EQ(cc::db::readRegistrations(main), (std::vector<RegistrationRow>{{QStringLiteral("WS01"), QStringLiteral("new1")},
                                                                     {QStringLiteral("WS02"), QStringLiteral("pw2")}}));

    // The position of "@ACCEPTED@" as the current date parameter.
    EXPECT_EQ(cc::test::awaitTask(LoadCurrentDateParameter()), accepted.position);

    // The closing status of the first exchange, in the table and in memory.
    const std::optional<ClosingStatusRow> row = readClosingStatusRow(mainZota());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->lastDateRunServer, block.workingDate);
    EXPECT_EQ(row->closingDateEnd, block.workingDate);
    EXPECT_EQ(row->lastClosingDateEnd, block.lastClosingDate);
    EXPECT_EQ(state.closing.lastDateRunServer, block.workingDate);

    // The program's clock follows the info-center's, though it was ahead.
    EXPECT_EQ(cc::os::ProgramClock::today(), block.workingDate);
    const QStringList calls = cc::os::recordedSystemCalls();
    EXPECT_TRUE(calls.contains(QStringLiteral("SetSystemTime 09:30:15"))) << calls.join(u", ").toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("SetSystemDate 2012-05-16"))) << calls.join(u", ").toStdString();

    EXPECT_TRUE(historyFileExists("2012"));
    EXPECT_EQ(registryLocation(), cc::os::programPath());
}

TEST_F(InfoCenterLinkTest, EmptyListsStillLeadToTheBlock)
{
    addModuleMap();
    addRegistrations({{QStringLiteral("WS01"), QStringLiteral("old1")}});
    const auto mapBefore = readConnectionMap(mainZota());
    fake->setScripts({fake->calendarExchange(linkAcceptedPosition(), {}, {}, linkCalendarBlock())});
    connect();
    ASSERT_EQ(result.outcome, LinkOutcome::CalendarArrived) << result.message.toStdString();
    // Both empty lists were acknowledged.
    EXPECT_EQ(fake->requestTexts().mid(1), (QStringList{wire::kGetConnectionMap.toString(),
                                                        wire::kInfoCenterAccepted.toString(),
                                                        wire::kInfoCenterAccepted.toString()}));
    EXPECT_EQ(readConnectionMap(mainZota()), mapBefore);
    EXPECT_EQ(cc::db::readRegistrations(mainZota()), std::vector<RegistrationRow>{});
}

TEST_F(InfoCenterLinkTest, TheHousekeepingRunsInItsOrderAndPastAFailingStep)
{
    QStringList ran;
    const auto step = [&ran](const char *name, std::function<void()> check = {}) {
        setCalendarArrivalStep(QLatin1String(name), [&ran, name, check]() -> QCoro::Task<> {
            ran << QLatin1String(name);
            if (check)
                check();
            co_return;
        });
    };
    const auto closingNotYetRecorded = [] {
        EXPECT_EQ(cc::os::ProgramClock::today(), kProgramDateBefore);
        EXPECT_TRUE(registryLocation().isEmpty());
    };
    step(arrival_step::kOpenMonitorHistory, closingNotYetRecorded);
    step(arrival_step::kConvertInternalPriceList, closingNotYetRecorded);
    step(arrival_step::kPurgePendingOrders, [] {
        EXPECT_EQ(cc::os::ProgramClock::today(), kLinkWorkingDate);
        EXPECT_TRUE(readClosingStatusRow(mainZota()).has_value());
        EXPECT_TRUE(historyFileExists("2012"));
        EXPECT_TRUE(registryLocation().isEmpty());
    });
    step(arrival_step::kMigrateMultiCredit, [] { throw std::runtime_error("customer table locked"); });
    step(arrival_step::kRecountRemainingCredit, [] { EXPECT_TRUE(registryLocation().isEmpty()); });

    fake->setScripts({standardExchange()});
    connect();
    ASSERT_EQ(result.outcome, LinkOutcome::CalendarArrived) << result.message.toStdString();
    EXPECT_EQ(ran, (QStringList{QLatin1String(arrival_step::kOpenMonitorHistory),
                                QLatin1String(arrival_step::kConvertInternalPriceList),
                                QLatin1String(arrival_step::kPurgePendingOrders),
                                QLatin1String(arrival_step::kMigrateMultiCredit),
                                QLatin1String(arrival_step::kRecountRemainingCredit)}));
    EXPECT_EQ(registryLocation(), cc::os::programPath());
}

// The program's end begins while a step of the housekeeping waits (for a
// box, for a peer), or before the housekeeping: no step begins after it, and
// nothing after it is written: no closing status, no history file made, no
// registry value. What is left is the next arrival's.
TEST_F(InfoCenterLinkTest, NoStepOfTheHousekeepingBeginsOnceTheProgramsEndHasBegun)
{
    const char *const order[]
        = {arrival_step::kOpenMonitorHistory, arrival_step::kConvertInternalPriceList,
           arrival_step::kPurgePendingOrders, arrival_step::kMigrateMultiCredit, arrival_step::kRecountRemainingCredit};
    // In this order, each case finding what those before it left.
    const struct {
        const char *endsIn;   // the step during which the end begins; nullptr: before the housekeeping
        bool historyMade;     // as the upgrades begin
        bool closingRecorded; // after the price list, before the record card
    } cases[] = {
        {nullptr, false, false},
        {arrival_step::kOpenMonitorHistory, false, false},
        {arrival_step::kConvertInternalPriceList, true, false},
        {arrival_step::kPurgePendingOrders, true, true},
        {arrival_step::kMigrateMultiCredit, true, true},
        {arrival_step::kRecountRemainingCredit, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.endsIn ? c.endsIn : "before the housekeeping");
        const cc::test::ProgramEndForACase ends;
        QStringList ran;
        for (const char *name : order) {
            const bool ends = c.endsIn && std::string_view(name) == c.endsIn;
            setCalendarArrivalStep(QLatin1String(name), [&ran, name, ends]() -> QCoro::Task<> {
                ran << QLatin1String(name);
                if (ends)
                    cc::os::beginProgramEnd();
                co_return;
            });
        }
        QStringList expected;
        if (c.endsIn) {
            for (const char *name : order) {
                expected << QLatin1String(name);
                if (std::string_view(name) == c.endsIn)
                    break;
            }
            fake->setScripts({standardExchange()});
            connect();
            ASSERT_EQ(result.outcome, LinkOutcome::CalendarArrived) << result.message.toStdString();
        } else {
            calendarState().values.position = linkAcceptedPosition().position;
            calendarState().workingDate = kLinkWorkingDate;
            cc::os::beginProgramEnd();
            QCoro::waitFor(runCalendarArrivalHousekeeping());
        }
        // What is left is read as the next start reads it (the reads may make
        // a missing table, which the end would refuse).
        cc::os::cancelProgramEnd();
        EXPECT_EQ(ran, expected);
        EXPECT_TRUE(registryLocation().isEmpty()) << qPrintable(registryLocation());
        EXPECT_EQ(readClosingStatusRow(mainZota()).has_value(), c.closingRecorded);
        EXPECT_EQ(historyFileExists("2012"), c.historyMade);
    }
}

TEST_F(InfoCenterLinkTest, ThisComputerAsItsOwnInfoCenter)
{
    // Module 4 is this module: its map row names this computer with the link
    // password, which is also the password of its master calendar service.
    addInstallation();
    cc::engine::Database &main = mainZota();
    main.execute(QStringLiteral("UPDATE ComputerSetup SET MasterCalenderTCPIP = '127.0.0.1'"));
    storeModuleMapItem(main, kCallsCycleModule, kInfoCenterAddress, QStringLiteral("calpw"));
    const auto mapBefore = readConnectionMap(main);
    const auto stationsBefore = cc::db::readRegistrations(main);

    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    cc::settings::Settings::setValue(QStringLiteral("Ports/MasterCalendar"), port);
    cc::settings::Settings::remove(QStringLiteral("InfoCenter/Port"));
    cc::calendar::FillLinkPortTable();
    ASSERT_EQ(cc::calendar::linkPort(kCallsCycleModule), port);

    cc::db::ComputerSetupSettings &setup = cc::db::computerSetup();
    setup.MasterCalenderTCPIP = kInfoCenterAddress;
    setup.RemoteTCPIPPassword = QStringLiteral("calpw");
    setup.ModuleOfInfoCenter = kCallsCycleModule;
    workOn(kLinkWorkingDate);
    ASSERT_EQ(cc::test::awaitTask(startMasterCalendarService(cc::calendar::testing::masterCalendarTable())), MasterCalendarStart::Listening);
    const CalendarValues computed = calendarState().values;
    ASSERT_TRUE(computed.position.holdsWeek());

    connect();
    ASSERT_EQ(result.outcome, LinkOutcome::CalendarArrived) << result.message.toStdString();
    // The service's own values came back unchanged.
    EXPECT_EQ(calendarState().workingDate, kLinkWorkingDate);
    EXPECT_EQ(calendarState().values, computed);
    EXPECT_EQ(readConnectionMap(mainZota()), mapBefore);
    EXPECT_EQ(cc::db::readRegistrations(mainZota()), stationsBefore);
    const ModuleLink *own = calendarState().links.entry(kCallsCycleModule);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->address, kInfoCenterAddress);
    EXPECT_EQ(own->present, std::optional<bool>(true));
    EXPECT_EQ(cc::test::awaitTask(LoadCurrentDateParameter()), computed.position);
    EXPECT_TRUE(readClosingStatusRow(mainZota()).has_value());
    const QString year = computed.currentPeriodCode().left(4);
    EXPECT_TRUE(QFile::exists(cc::db::databasePath(cc::db::DbFile::History, year)));
}

} // namespace calendar_arrival_test
