// The info-center link against a FakeInfoCenter on loopback: this computer's
// set-up names the fake (127.0.0.1, module 1, its link password), the link
// connects to the fake's port ([InfoCenter] Port) with short time limits, and
// the calendar the fake sends lies in the fixture years (May 2012, week 3 of
// period 5).
#pragma once

#include "CalendarDbFixture.h"

#include "calendar/link/CalendarArrivalHooks.h"
#include "calendar/link/InfoCenterLink.h"
#include "calendar/service/PositionReply.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "net/Frame.h"
#include "calendar/link/LinkPorts.h"
#include "startup/StartValues.h"
#include "support/FakeInfoCenter.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>

#include <memory>

namespace cc::calendar::testing {

inline const QDate kLinkWorkingDate(2012, 5, 16);
inline const QDate kProgramDateBefore(2012, 6, 20);
inline const QString kLinkPassword = QStringLiteral("linkpw");
inline const QString kInfoCenterAddress = QStringLiteral("127.0.0.1");

// "@ACCEPTED@" of the working date: week 3 of period 5, international week 20.
inline AcceptedPosition linkAcceptedPosition()
{
    AcceptedPosition accepted;
    accepted.position = {QDate(2012, 5, 14), QDate(2012, 5, 20), 0, 3, 5, 20};
    accepted.locationName = QStringLiteral("Head Office");
    accepted.workingDate = kLinkWorkingDate;
    accepted.timeOfDay = QTime(9, 30, 15);
    return accepted;
}

// The calendar block of the same week: period 5 of 2012 has five weeks.
inline CalendarBlock linkCalendarBlock()
{
    CalendarBlock block;
    block.workingDate = kLinkWorkingDate;
    block.lastClosingDate = QDate(2012, 4, 29);
    block.nextClosingDate = QDate(2012, 6, 3);
    block.closingReport = 1;
    block.instructionToCloseReport = 1;
    for (int i = 0; i < kBlockWeeks; ++i) {
        const QDate start = QDate(2012, 4, 30).addDays(7 * i);
        block.currentPeriodWeeks[size_t(i)] = {periodCode(2012, 5, i + 1), start, start.addDays(6)};
        if (i < 4) {
            const QDate before = QDate(2012, 4, 2).addDays(7 * i);
            block.previousPeriodWeeks[size_t(i)] = {periodCode(2012, 4, i + 1), before, before.addDays(6)};
        }
    }
    return block;
}

// Twelve modules; module 5 has no address.
inline std::vector<ConnectionMapRow> linkModuleMap()
{
    std::vector<ConnectionMapRow> rows;
    for (int k = 0; k < kModuleCount; ++k)
        rows.push_back(k == 5 ? ConnectionMapRow{QString(), QString(), k}
                              : ConnectionMapRow{QStringLiteral("192.168.1.%1").arg(k + 10),
                                                 QStringLiteral("pw%1").arg(k), k});
    return rows;
}

class InfoCenterLinkTest : public CalendarDbTest {
protected:
    void SetUp() override
    {
        CalendarDbTest::SetUp();
        // The program's clock is ahead of the info-center's calendar.
        workOn(kProgramDateBefore);
        os::clearRecordedSystemCalls();
        mainZota();  // the installation's set-up database exists
        fake = std::make_unique<test::FakeInfoCenter>(versionTag());
        db::ComputerSetupSettings &setup = db::computerSetup();
        setup.MasterCalenderTCPIP = kInfoCenterAddress;
        setup.RemoteTCPIPPassword = kLinkPassword;
        setup.ModuleOfInfoCenter = 1;
        setLinkLimits(3000, 3);
        settings::Settings::setValue(QStringLiteral("InfoCenter/Port"), fake->port());
        calendar::FillLinkPortTable();
        calendar::calendarState().infoCenterLoginPending = true;
        // No price list to upgrade: the inventory module is never asked.
        setArrivalPrincipalCodeLookUp([](QString) -> QCoro::Task<schema::PrincipalCodeAnswer> {
            co_return schema::PrincipalCodeAnswer{schema::PrincipalCodeAnswer::Kind::Unreachable, {}};
        });
    }

    void TearDown() override
    {
        fake.reset();
        clearCalendarArrivalHooks();
        startup::startValues() = {};
        CalendarDbTest::TearDown();
    }

    static QString versionTag() { return net::makeVersionTag(db::dataSuffix()); }

    static void setLinkLimits(int loginMs, double exchangeSeconds)
    {
        settings::Settings::setValue(QStringLiteral("InfoCenter/LoginMilliseconds"), loginMs);
        settings::Settings::setValue(QStringLiteral("Net/GiveUpSeconds"), exchangeSeconds);
    }

    test::FakeInfoCenter::Script standardExchange(const std::vector<RegistrationRow> &stations = {
                                                      {QStringLiteral("WS01"), QStringLiteral("new1")},
                                                      {QStringLiteral("WS02"), QStringLiteral("pw2")}}) const
    {
        return fake->calendarExchange(linkAcceptedPosition(), linkModuleMap(), stations, linkCalendarBlock());
    }

    // Runs the link to its end; the time it took.
    qint64 connect()
    {
        QElapsedTimer clock;
        clock.start();
        result = QCoro::waitFor(ConnectToInfoCenter());
        return clock.elapsed();
    }

    std::unique_ptr<test::FakeInfoCenter> fake;
    LinkResult result;
};

} // namespace cc::calendar::testing
