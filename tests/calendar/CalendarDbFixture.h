// Calendar tests on real database files: a temporary program folder with
// MainZOTA and the current database, year tables laid out as the calendar
// window lays them out (see CalendarFixture.h), a set-up row, a module map and
// work-station registrations, and the program's calendar values reset around
// every test.
#pragma once

#include "db/WorkstationRegistrationTable.h"
#include "CalendarFixture.h"

#include "calendar/year/CalendarState.h"
#include "calendar/year/CalendarTables.h"
#include "calendar/service/MasterCalendarService.h"
#include "calendar/modulemap/ConnectionMapTable.h"
#include "calendar/year/YearTable.h"

#include "db/ComputerSetupTable.h"
#include "db/ComputerSetup.h"
#include "support/DbFilesTestSupport.h"
#include "db/Openers.h"

#include "platform/engine/Recordset.h"
#include "platform/os/SystemCalls.h"
#include "support/AwaitTask.h"

namespace cc::calendar::testing {

struct SetupRowValues {
    QString password = QStringLiteral("calpw");
    QString location = QStringLiteral("North Depot");
    int role = kServerRole;
};

class CalendarDbTest : public db::test::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        resetCalendarState();
        db::computerSetup() = {};
    }

    void TearDown() override
    {
        stopMasterCalendarService();
        resetCalendarState();
        db::computerSetup() = {};
        os::ProgramClock::reset();
        os::clearRecordedSystemCalls();
        DbFilesTest::TearDown();
    }

    // MainZOTA, open in the program's SetupDatabase.
    static engine::Database &mainZota()
    {
        cc::test::awaitTask(db::OpenMainFile());
        return *db::programDatabases().SetupDatabase;
    }

    // The current database, open in the program's GlobalCurrentDatabase.
    static engine::Database &currentDatabase()
    {
        cc::test::awaitTask(db::OpenFileInventory());
        return *db::programDatabases().GlobalCurrentDatabase;
    }

    static void addYear(engine::Database &db, const QString &table, const std::vector<WeekRow> &rows)
    {
        CreateYearTable(db, table);
        appendWeekRows(db, table, rows);
    }

    // The fixture years as year tables of MainZOTA.
    static void addFixtureYears(int first = 2010, int last = 2014)
    {
        engine::Database &db = mainZota();
        for (int year = first; year <= last; ++year)
            addYear(db, yearTableName(year), fixtureYear(year).rows());
    }

    static void addSetupRow(const SetupRowValues &values = {})
    {
        mainZota();
        db::CreateComputerSetupTable();
        const auto set = mainZota().openRecordset(QStringLiteral("ComputerSetup"), engine::RecordsetType::Table);
        set->addNew();
        set->setValue(QStringLiteral("ComputerSetupCalender"), values.role);
        set->setValue(QStringLiteral("RemoteTCPIPPassword"), storedText(values.password));
        set->setValue(QStringLiteral("ShowMasterServer"), 0);
        set->setValue(QStringLiteral("LocationName"), storedText(values.location));
        set->update();
        set->close();
    }

    // Module k at "10.0.0.k" with the link password "link<k>".
    static void addModuleMap()
    {
        engine::Database &db = mainZota();
        for (int k = 0; k < kModuleCount; ++k)
            storeModuleMapItem(db, k, QStringLiteral("10.0.0.%1").arg(k), QStringLiteral("link%1").arg(k));
    }

    static void addRegistrations(const std::vector<RegistrationRow> &rows)
    {
        engine::Database &db = mainZota();
        for (const RegistrationRow &row : rows)
            cc::db::storeRegistration(db, row.computerTcpIp, row.computerPassword);
    }

    // Everything a module needs to be served.
    static void addInstallation()
    {
        addSetupRow();
        addModuleMap();
        addRegistrations({{QStringLiteral("WS01"), QStringLiteral("ws1pw")}, {QStringLiteral("WS02"), QStringLiteral("ws2pw")}});
        addFixtureYears();
    }

    // Moves the program clock to a date (the time of day runs on).
    static void workOn(const QDate &date) { os::setSystemDate(date); }
};

} // namespace cc::calendar::testing
