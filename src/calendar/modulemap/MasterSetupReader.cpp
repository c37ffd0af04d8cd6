/*
 * Loads the set-up row through the program's SetupDatabase handle and publishes it in two places,
 * the calendar state's mirrors and the program's own copies. The database opens first, the row is
 * then read into a plain struct, and shared set-up values change only once that read has finished.
 * The failures handled here come back as a SetupRead value instead of an exception.
 */
#include "calendar/modulemap/MasterSetupReader.h"

#include "calendar/year/CalendarState.h"

#include "db/ComputerSetup.h"
#include "db/ComputerSetupTable.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "platform/ui/MessageBox.h"

#include <QDebug>

namespace cc::calendar {

namespace {

using db::SetupColumn;

QString storedValue(const engine::Recordset &row, SetupColumn column)
{
    return db::setupValue(row, column).toString();
}

// The row holds the address and passwords as read, so they are trimmed here; the location name is
// copied unchanged.
void refreshProgramCopies(const ComputerSetupRow &row)
{
    db::ComputerSetupSettings &copies = db::computerSetup();
    copies.ComputerSetupCalender = qint16(row.computerSetupCalender);
    copies.MasterCalenderTCPIP = text::trimBlanks(row.masterCalenderTcpIp);
    copies.ClosingCalender = row.closingCalender;
    copies.RemoteTCPIPPassword = text::trimBlanks(row.remoteTcpIpPassword);
    copies.ShowMasterServer = qint16(row.showMasterServer);
    copies.AutoLoginPassword = text::trimBlanks(row.autoLoginPassword);
    copies.LocationName = row.locationName;
}

} // namespace

std::optional<ComputerSetupRow> readComputerSetupRow(engine::Database &db)
{
    // The upgrade must come before the recordset opens, because the Location column is read below
    // and an older table lacks it.
    if (db::needsLocationColumn(db))
        db::addLocationColumn(db);
    const auto set = db.openRecordset(db::computerSetupTableName(), engine::RecordsetType::Snapshot);
    if (set->eof())
        return std::nullopt;
    ComputerSetupRow row;
    row.computerSetupCalender = db::setupNumber(*set, SetupColumn::Role);
    row.masterCalenderTcpIp = db::setupText(*set, SetupColumn::InfoCenterAddress);
    row.closingCalender = db::setupNumber(*set, SetupColumn::ClosingMode);
    row.remoteTcpIpPassword = db::setupText(*set, SetupColumn::LinkPassword);
    row.showMasterServer = db::setupNumber(*set, SetupColumn::LoginBypass);
    row.autoLoginPassword = db::setupText(*set, SetupColumn::KeptLoginPassword);
    row.locationName = storedValue(*set, SetupColumn::Location);
    set->close();
    return row;
}

QCoro::Task<SetupRead> ReadMasterComputerSetup()
{
    try {
        co_await db::OpenMainFile();
    } catch (const db::DatabaseOpenError &) {
        co_return SetupRead::FileNotOpened;
    }
    std::optional<ComputerSetupRow> row;
    // C++ does not allow co_await inside a catch handler, so the handler only clears this flag and
    // the message box is awaited after it.
    bool readable = true;
    try {
        row = readComputerSetupRow(*db::programDatabases().SetupDatabase);
    } catch (const engine::DbError &error) {
        // The program's end refused the upgrade of the row's table: no fault
        // of the table, and the end takes the program.
        if (error.number() == engine::err::ProgramEnds)
            co_return SetupRead::TableNotOpened;
        qWarning().noquote() << QStringLiteral("%1 of MainZOTA: %2").arg(db::computerSetupTableName(), error.description());
        readable = false;
    }
    if (!readable) {
        co_await ui::messageBox(QLatin1String(kSetupUnreadableText), ui::Icon::Critical);
        co_return SetupRead::TableNotOpened;
    }
    // Reached only after a read without errors, so the early returns above leave the mirrors
    // untouched. An empty table still updates the mirrors, but the program's copies then stay as
    // they were.
    SetupMirrors &mirrors = calendarState().setup;
    mirrors = setupMirrors(row, mirrors);
    if (row)
        refreshProgramCopies(*row);
    co_return SetupRead::Read;
}

} // namespace cc::calendar
