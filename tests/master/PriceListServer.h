// The real server logged in to a fake info-center whose calendar puts today in a
// known period and week, with the transaction service open to link 1's password
// and a fake inventory module on the inventory port; and the records and requests
// of the price-list tests.
#pragma once

#include "../startup/RunningServer.h"

#include "calendar/link/CalendarBlock.h"
#include "calendar/year/CalendarPosition.h"
#include "calendar/year/CalendarTables.h"
#include "calendar/service/LoginRequest.h"
#include "calendar/service/LoginVerdict.h"
#include "calendar/year/YearTable.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"
#include "startup/UnattendedCalendar.h"
#include "support/FakeInfoCenter.h"
#include "support/ServerWaits.h"

#include <QDir>

namespace cc::master::test {

using cc::text::padRight;

inline const QString kLinkPassword = QStringLiteral("demolink");
inline const QString kTransactionPassword = QStringLiteral("trnpw");

// An item record of an upload: Code, Description, Price1 (the others 2 to 10),
// tax 10, units, the client's stamp, user, principal and change time.
inline QString itemRecord(const QString &code, const QString &price1 = QStringLiteral("1"),
                          const QString &principal = QStringLiteral("abc"), const QString &changeTime = {},
                          const QString &description = QStringLiteral("Tea 250g"))
{
    QString record = padRight(code, 20) + padRight(description, 50) + padRight(price1, 20);
    for (int i = 2; i <= 10; ++i)
        record += padRight(QString::number(i), 20);
    record += padRight(u"10", 20) + padRight(u"box", 20) + padRight(u"12", 20) + padRight(u"pcs", 20);
    record += padRight(u"client stamp", 50) + padRight(u"user7", 20) + padRight(principal, 20)
              + padRight(changeTime, 20);
    return record;
}

// The acknowledgement of one record of a list.
inline const QString kListGoOn = QStringLiteral("@@GetAllGeography-Accepted@@");

// Reads the next record, checks its start and acknowledges it.
inline QString nextRecord(cc::test::TestClient &client, const QString &start, const QString &ack = kListGoOn)
{
    const QString record = client.readText();
    EXPECT_TRUE(record.startsWith(start)) << qPrintable(record.left(60)) << " is not " << qPrintable(start);
    client.send(ack);
    return record;
}

class PriceListServer : public cc::startup::test::RunningServer {
protected:
    // The give-up time unless a test names its own (scaled for a sanitizer build).
    static constexpr int kGiveUpSeconds = cc::test::giveUpSeconds(5);

    void SetUp() override
    {
        infoCenter = std::make_unique<cc::test::FakeInfoCenter>(cc::startup::test::serverVersionTag());
        inventory = std::make_unique<cc::test::FakeInfoCenter>(cc::startup::test::serverVersionTag());
    }

    // Starts the server against the fake info-center and waits for its services;
    // `moreSettings` is added to the settings file, and a connection that waits
    // longer than `giveUpSeconds` for its client is given up (a close-all as
    // long for the requests that run).
    void startServer(const QByteArray &moreSettings = {}, int giveUpSeconds = kGiveUpSeconds)
    {
        startAgainstFakes(moreSettings, giveUpSeconds);
        ASSERT_TRUE(listens(servicePorts()));
    }

    // The same without waiting: the services listen once the calendar
    // arrival's housekeeping has ended.
    void startAgainstFakes(const QByteArray &moreSettings = {}, int giveUpSeconds = kGiveUpSeconds)
    {
        calendar::YearCalendars calendars;
        for (int year = today.year() - 1; year <= today.year() + 1; ++year)
            calendars.add(calendar::YearCalendar(year, startup::standardYearCalendar(year)));
        const calendar::PositionResult found = calendar::findCalenderPosition(calendars, today, {});
        period = found.values.position.localPeriodMonth;
        week = found.values.position.localPeriodWeek;
        year = found.tableYear;
        periodCode = found.values.currentPeriodCode();
        calendar::AcceptedPosition accepted;
        accepted.position = found.values.position;
        accepted.locationName = QStringLiteral("FAKE CENTER");
        accepted.workingDate = today;
        accepted.timeOfDay = QTime(12, 0);
        infoCenter->setScripts({infoCenter->calendarExchange(
            accepted, cc::test::FakeInfoCenter::loopbackModuleMap(kTransactionPassword, kLinkPassword),
            {{QStringLiteral("WS01"), QStringLiteral("new1")}},
            calendar::CalendarBlock::of(today, found.values, 0))});
        start("[Unattended]\nRefreshSeconds=1\n[InfoCenter]\nPort=" + QByteArray::number(infoCenter->port())
                  + "\nLoginMilliseconds=1000\n[Net]\nGiveUpSeconds=" + QByteArray::number(giveUpSeconds)
                  + "\n[Ports]\nInventory=" + QByteArray::number(inventory->port()) + "\n" + moreSettings,
              kLinkPassword);
    }

    cc::test::TestClient clientModule() const
    {
        return cc::test::TestClient(ports.clientModule, cc::startup::test::serverVersionTag(), kLinkPassword,
                                    server->working());
    }
    cc::test::TestClient transaction() const
    {
        return cc::test::TestClient(ports.transaction, cc::startup::test::serverVersionTag(), kTransactionPassword,
                                    server->working());
    }

    // One request and its reply on a connection.
    static QString exchange(cc::test::TestClient &client, const QString &text)
    {
        client.send(text);
        return client.readText();
    }

    // Only while no server runs: the server holds the files.
    std::shared_ptr<engine::Database> openFile(const QString &name, bool history)
    {
        EXPECT_FALSE(server && server->running()) << "a database is opened while the server runs";
        settings::Settings::open(folder());
        const dataguard::PasswordPieces &pieces = dataguard::buildPasswordPieces();
        const QString password = history ? pieces.LocalFilePassword
                                         : QStringLiteral("demo") + pieces.CurrentMidPart + QStringLiteral("demo");
        return engine::Engine::instance().defaultWorkspace()->openDatabase(
            QDir(folder()).filePath(QStringLiteral("SvrCC/") + name), false, false, QStringLiteral(";pwd=") + password);
    }
    std::shared_ptr<engine::Database> openCurrent() { return openFile(QStringLiteral("SvrSumCC.ZCC"), false); }
    std::shared_ptr<engine::Database> openHistory()
    {
        return openFile(QStringLiteral("SvTrnCC%1.ZCC").arg(year), true);
    }

    QString todayText() const { return today.toString(QStringLiteral("dd/MM/yyyy")); }

    QDate today = QDate::currentDate();
    int period = 0;
    int week = 0;
    int year = 0;
    QString periodCode; // this week's
    std::unique_ptr<cc::test::FakeInfoCenter> infoCenter;
    std::unique_ptr<cc::test::FakeInfoCenter> inventory;
};

} // namespace cc::master::test
