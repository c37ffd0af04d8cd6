/*
 * Reads the first row of the ComputerSetup table and passes it to two shared places, the mirrors
 * in calendarState() and the program-wide copies in db::computerSetup(). ReadMasterComputerSetup
 * opens the main file, reads through readComputerSetupRow, which may first add a column, and
 * returns a code for the stage reached. The shared values are changed only after the read has
 * succeeded.
 */
#include "calendar/MasterSetupReader.h"

#include "calendar/CalendarState.h"

#include "db/ComputerSetup.h"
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

const QString kTable = QLatin1String(db::kComputerSetupTable);

// Returned untrimmed; the caller trims where needed, and LocationName keeps its blanks.
QString storedValue(const engine::Recordset &row, const char *column)
{
    return row.value(QLatin1String(column)).toString();
}

int number(const engine::Recordset &row, const char *column)
{
    return row.value(QLatin1String(column)).toInt();
}

// An older table gets `LocationName`, and its first row one blank there.
void addLocationName(engine::Database &db)
{
    engine::JoinedStep step(QStringLiteral("set-up location column"));
    db.execute(QStringLiteral("Alter Table ComputerSetup Add Column LocationName Text(20);"));
    // Opened after the Alter Table, since the new column must exist before it can be set. Only the
    // first row is filled, the one readComputerSetupRow reads.
    const auto set = db.openRecordset(kTable, engine::RecordsetType::Table);
    if (!set->eof()) {
        set->edit();
        set->setValue(QStringLiteral("LocationName"), QStringLiteral(" "));
        set->update();
    }
    set->close();
    step.done();
}

// The two numbers cast to qint16 must lie between -32768 and 32767 to keep their value.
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
    // Decided by the number of columns, not by name. It has to come before the snapshot is opened,
    // because LocationName is read from it below.
    if (needsLocationNameColumn(int(db.tableDef(kTable).fields().size())))
        addLocationName(db);
    const auto set = db.openRecordset(kTable, engine::RecordsetType::Snapshot);
    // No value means an empty table; engine errors leave as DbError, so the caller can tell the
    // two apart.
    if (set->eof())
        return std::nullopt;
    ComputerSetupRow row;
    row.computerSetupCalender = number(*set, "ComputerSetupCalender");
    row.masterCalenderTcpIp = text::trimBlanks(storedValue(*set, "MasterCalenderTCPIP"));
    row.closingCalender = number(*set, "ClosingCalender");
    row.remoteTcpIpPassword = text::trimBlanks(storedValue(*set, "RemoteTCPIPPassword"));
    row.showMasterServer = number(*set, "ShowMasterServer");
    row.autoLoginPassword = text::trimBlanks(storedValue(*set, "AutoLoginPassword"));
    row.locationName = storedValue(*set, "LocationName");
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
    // C++ allows no co_await inside a catch handler, so this flag carries the failure out to the
    // message box below.
    bool readable = true;
    try {
        row = readComputerSetupRow(*db::programDatabases().SetupDatabase);
    } catch (const engine::DbError &error) {
        qWarning().noquote() << QStringLiteral("ComputerSetup of MainZOTA: %1").arg(error.description());
        readable = false;
    }
    if (!readable) {
        co_await ui::messageBox(QLatin1String(kSetupUnreadableText), ui::Icon::Critical);
        co_return SetupRead::TableNotOpened;
    }
    SetupMirrors &mirrors = calendarState().setup;
    // Called even without a row, with the old mirrors as second input. The program-wide copies, by
    // contrast, stay as they are when the table is empty.
    mirrors = setupMirrors(row, mirrors);
    if (row)
        refreshProgramCopies(*row);
    co_return SetupRead::Read;
}

} // namespace cc::calendar
