#include "startup/ComputerSetupRows.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/FileCreation.h"
#include "db/PasswordFamilies.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/os/SystemCalls.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "startup/SetupFiles.h"

#include <QFileInfo>

namespace cc::startup {

namespace {

using db::DbFile;

const QString kTable = QLatin1String(db::kComputerSetupTable);
const QString kBlank = QLatin1String(db::kBlankPassword);

QString orBlank(const QString &text)
{
    return text.isEmpty() ? kBlank : text;
}

// Opens ComputerSetup of SetupDatabase into SetupRecordset, making the table
// once when it cannot be opened; a second failure reaches the caller.
engine::Recordset &openSetupTable()
{
    db::ProgramDatabases &handles = db::programDatabases();
    try {
        handles.SetupRecordset = handles.SetupDatabase->openRecordset(kTable);
    } catch (const engine::DbError &) {
        db::CreateComputerSetupTable();
        handles.SetupRecordset = handles.SetupDatabase->openRecordset(kTable);
    }
    return *handles.SetupRecordset;
}

// The fields that the setup row of the main database and the local setup row share:
// the computer's calendar role and its link to the info-center.
void writeCalendarRole(engine::Recordset &rows, const db::ComputerSetupSettings &values)
{
    rows.setValue(QStringLiteral("ComputerSetupCalender"), values.ComputerSetupCalender);
    rows.setValue(QStringLiteral("MasterCalenderTCPIP"), orBlank(values.MasterCalenderTCPIP));
    rows.setValue(QStringLiteral("ClosingCalender"), values.ClosingCalender);
    rows.setValue(QStringLiteral("RemoteTCPIPPassword"), values.RemoteTCPIPPassword);
    rows.setValue(QStringLiteral("ModuleOfInfoCenter"), values.ModuleOfInfoCenter);
    rows.setValue(QStringLiteral("ShowMasterServer"), values.ShowMasterServer);
}

} // namespace

NewServerRow NewServerRow::fromSettings()
{
    NewServerRow row;
    row.infoCenterAddress =
        settings::Settings::value(QStringLiteral("Setup/InfoCenterAddress"), QStringLiteral("192.168.0.1")).toString();
    row.location = settings::Settings::value(QStringLiteral("Setup/Location"), QStringLiteral("HEAD OFFICE")).toString();
    return row;
}

QCoro::Task<ExistingDatabases> CheckExistingDatabasesForNewServer()
{
    ExistingDatabases found;
    const QString current = db::databasePath(DbFile::Current);
    if (QFileInfo::exists(current)) {
        closeWorkspaceZero();
        try {
            openMainFamilyFile(current, false)->close();
            found.copy = true;
        } catch (const engine::DbError &) {
            found.retry = true;
        }
        if (found.retry)
            co_await ui::messageBox(QStringLiteral("You must enter the same password with the previous one. "
                                                   "Your current database is exist."),
                                    ui::Icon::Information);
        co_return found;
    }
    const QString year = QString::number(os::ProgramClock::today().year()).rightJustified(4, QLatin1Char('0'));
    const QString history = db::databasePath(DbFile::History, year);
    if (QFileInfo::exists(history)) {
        co_await ui::messageBox(QStringLiteral("Your current '") + history + QStringLiteral("' is exist.\r\n")
                                    + QStringLiteral("To Create a New-Set of Database, you must delete all existing "
                                                     "database-file."),
                                ui::Icon::Information);
        found.retry = true;
    }
    co_return found;
}

void OpenFileMaster()
{
    const QString path = db::databasePath(DbFile::Main);
    db::CreateDatabaseIfMissing(path, db::PasswordFamily::Main);
    openMainFamilyFile(path, false);
    openSetupTable();
}

void OpenLocalComputerSetup()
{
    db::OpenMainLocal();
    openSetupTable();
}

void GetCalenderParameter(const NewServerRow &newServer)
{
    db::ComputerSetupSettings &values = db::computerSetup();
    OpenFileMaster();
    {
        engine::Recordset &rows = *db::programDatabases().SetupRecordset;
        if (rows.recordCount() > 0) {
            rows.moveFirst();
            values.ComputerSetupCalender = qint16(rows.value(QStringLiteral("ComputerSetupCalender")).toInt());
            values.MasterCalenderTCPIP = rows.value(QStringLiteral("MasterCalenderTCPIP")).toString();
            values.ClosingCalender = rows.value(QStringLiteral("ClosingCalender")).toInt();
            values.RemoteTCPIPPassword = rows.value(QStringLiteral("RemoteTCPIPPassword")).toString();
            values.ModuleOfInfoCenter = qint16(rows.value(QStringLiteral("ModuleOfInfoCenter")).toInt());
            values.ShowMasterServer = qint16(rows.value(QStringLiteral("ShowMasterServer")).toInt());
            values.AutoLoginPassword = rows.value(QStringLiteral("AutoLoginPassword")).toString();
            return;
        }
        values.ComputerSetupCalender = kRoleServer;
        values.ClosingCalender = 0;
        values.MasterCalenderTCPIP = newServer.infoCenterAddress;
        values.ModuleOfInfoCenter = newServer.infoCenterModule;
        values.RemoteTCPIPPassword = orBlank(newServer.linkPassword);
        values.ShowMasterServer = newServer.loginBypass;
        values.AutoLoginPassword = kBlank;
        values.LocationName = orBlank(newServer.location);
        rows.addNew();
        writeCalendarRole(rows, values);
        rows.setValue(QStringLiteral("AutoLoginPassword"), kBlank);
        rows.setValue(QStringLiteral("PasswordLama"), kBlank);
        rows.setValue(QStringLiteral("LocationName"), values.LocationName);
        rows.update();
        rows.close();
    }

    OpenLocalComputerSetup();
    engine::Recordset &rows = *db::programDatabases().SetupRecordset;
    if (rows.recordCount() == 0) {
        rows.addNew();
    } else {
        rows.moveFirst();
        rows.edit();
    }
    writeCalendarRole(rows, values);
    // The log-in password is kept only where the log-in bypass needs it at the next start.
    rows.setValue(QStringLiteral("AutoLoginPassword"),
                  db::storedLoginPassword(db::LoginPassword(), values.ShowMasterServer != 0));
    rows.setValue(QStringLiteral("PasswordLama"), kBlank);
    rows.setValue(QStringLiteral("LocalComputerName"), orBlank(values.LocalComputerName));
    rows.setValue(QStringLiteral("LocalLoginPassword"), orBlank(values.LocalLoginPassword));
    rows.update();
    rows.close();
}

void EnsureMainComputerSetupRow()
{
    openMainFamilyFile(db::databasePath(DbFile::Main), false);
    engine::Recordset &rows = openSetupTable();
    if (rows.recordCount() > 0)
        return;
    rows.addNew();
    rows.setValue(QStringLiteral("ComputerSetupCalender"), 0);
    rows.setValue(QStringLiteral("MasterCalenderTCPIP"), kBlank);
    rows.setValue(QStringLiteral("ClosingCalender"), 0);
    rows.setValue(QStringLiteral("RemoteTCPIPPassword"), kBlank);
    rows.setValue(QStringLiteral("PasswordLama"), kBlank);
    rows.setValue(QStringLiteral("ShowMasterServer"), 0);
    rows.setValue(QStringLiteral("LocalComputerName"), kBlank);
    rows.setValue(QStringLiteral("LocalLoginPassword"), kBlank);
    rows.setValue(QStringLiteral("AutoLoginPassword"), kBlank);
    rows.update();
    rows.close();
    openSetupTable();
}

} // namespace cc::startup
