#include "startup/ComputerSetupRows.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/os/SystemCalls.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "startup/SetupFiles.h"
#include "startup/SetupValues.h"

#include <QFileInfo>

namespace cc::startup {

namespace {

const QString kTable = QStringLiteral("ComputerSetup");
const QString kBlank = QStringLiteral(" ");

QString orBlank(const QString &text)
{
    return text.isEmpty() ? kBlank : text;
}

// Opens ComputerSetup, making the table once when it cannot be opened; a
// second failure reaches the caller.
std::shared_ptr<db::Recordset> openSetupTable(db::Database &database)
{
    try {
        return database.openRecordset(kTable);
    } catch (const db::DbError &) {
        CreateComputerSetupTable(database);
        return database.openRecordset(kTable);
    }
}

} // namespace

NewServerRow NewServerRow::fromSettings()
{
    NewServerRow row;
    row.infoCenterAddress =
        platform::Settings::value(QStringLiteral("Setup/InfoCenterAddress"), QStringLiteral("192.168.0.1")).toString();
    row.location = platform::Settings::value(QStringLiteral("Setup/Location"), QStringLiteral("HEAD OFFICE")).toString();
    return row;
}

ExistingDatabases CheckExistingDatabasesForNewServer(const QString &password)
{
    ExistingDatabases found;
    const QString current = currentDatabasePath();
    if (QFileInfo::exists(current)) {
        closeWorkspaceZero();
        try {
            openMainFamilyFile(current, password, false)->close();
            found.copy = true;
        } catch (const db::DbError &) {
            found.retry = true;
            ui::messageBox(QStringLiteral("You must enter the same password with the previous one. "
                                          "Your current database is exist."),
                           ui::Icon::Information);
        }
        return found;
    }
    const QString history = historyDatabasePath(platform::ProgramClock::today().year());
    if (QFileInfo::exists(history)) {
        ui::messageBox(QStringLiteral("Your current '") + history + QStringLiteral("' is exist.\r\n")
                           + QStringLiteral("To Create a New-Set of Database, you must delete all existing database-file."),
                       ui::Icon::Information);
        found.retry = true;
    }
    return found;
}

OpenedSetup OpenFileMaster()
{
    const QString path = mainZotaPath();
    CreateDatabaseIfMissing(path, platform::kMainFamilyMode);
    OpenedSetup opened;
    opened.database = openMainFamilyFile(path, setup().LoginPassword, false);
    opened.rows = openSetupTable(*opened.database);
    return opened;
}

OpenedSetup OpenLocalComputerSetup()
{
    OpenedSetup opened;
    opened.database = OpenMainLocal();
    opened.rows = openSetupTable(*opened.database);
    return opened;
}

void GetCalenderParameter(const NewServerRow &newServer)
{
    SetupValues &values = setup();
    {
        OpenedSetup master = OpenFileMaster();
        db::Recordset &rows = *master.rows;
        if (rows.recordCount() > 0) {
            rows.moveFirst();
            values.ComputerSetupCalender = qint16(rows.value(QStringLiteral("ComputerSetupCalender")).toInt());
            values.MasterCalenderTCPIP = rows.value(QStringLiteral("MasterCalenderTCPIP")).toString();
            values.ClosingCalender = rows.value(QStringLiteral("ClosingCalender"));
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
        rows.addNew();
        rows.setValue(QStringLiteral("ComputerSetupCalender"), values.ComputerSetupCalender);
        rows.setValue(QStringLiteral("MasterCalenderTCPIP"), values.MasterCalenderTCPIP);
        rows.setValue(QStringLiteral("ClosingCalender"), values.ClosingCalender);
        rows.setValue(QStringLiteral("RemoteTCPIPPassword"), values.RemoteTCPIPPassword);
        rows.setValue(QStringLiteral("ModuleOfInfoCenter"), values.ModuleOfInfoCenter);
        rows.setValue(QStringLiteral("ShowMasterServer"), values.ShowMasterServer);
        rows.setValue(QStringLiteral("AutoLoginPassword"), kBlank);
        rows.setValue(QStringLiteral("PasswordLama"), kBlank);
        rows.setValue(QStringLiteral("LocationName"), orBlank(newServer.location));
        rows.update();
        rows.close();
    }

    OpenedSetup local = OpenLocalComputerSetup();
    db::Recordset &rows = *local.rows;
    if (rows.recordCount() == 0) {
        rows.addNew();
    } else {
        rows.moveFirst();
        rows.edit();
    }
    rows.setValue(QStringLiteral("ComputerSetupCalender"), values.ComputerSetupCalender);
    rows.setValue(QStringLiteral("MasterCalenderTCPIP"), values.MasterCalenderTCPIP);
    rows.setValue(QStringLiteral("ClosingCalender"), values.ClosingCalender);
    rows.setValue(QStringLiteral("RemoteTCPIPPassword"), values.RemoteTCPIPPassword);
    rows.setValue(QStringLiteral("ModuleOfInfoCenter"), values.ModuleOfInfoCenter);
    rows.setValue(QStringLiteral("ShowMasterServer"), values.ShowMasterServer);
    // The log-in password is kept only where the log-in bypass needs it at the next start.
    rows.setValue(QStringLiteral("AutoLoginPassword"), values.ShowMasterServer != 0 ? orBlank(values.LoginPassword) : kBlank);
    rows.setValue(QStringLiteral("PasswordLama"), kBlank);
    rows.setValue(QStringLiteral("LocalComputerName"), orBlank(values.LocalComputerName));
    rows.setValue(QStringLiteral("LocalLoginPassword"), orBlank(values.LocalLoginPassword));
    rows.update();
    rows.close();
}

OpenedSetup EnsureMainComputerSetupRow()
{
    OpenedSetup opened;
    opened.database = openMainFamilyFile(mainZotaPath(), setup().LoginPassword, false);
    opened.rows = openSetupTable(*opened.database);
    if (opened.rows->recordCount() == 0) {
        db::Recordset &rows = *opened.rows;
        rows.addNew();
        rows.setValue(QStringLiteral("ComputerSetupCalender"), 0);
        rows.setValue(QStringLiteral("MasterCalenderTCPIP"), kBlank);
        rows.setValue(QStringLiteral("ClosingCalender"), 0);
        rows.setValue(QStringLiteral("RemoteTCPIPPassword"), kBlank);
        rows.setValue(QStringLiteral("PasswordLama"), orBlank(setup().LoginPassword));
        rows.setValue(QStringLiteral("ShowMasterServer"), 0);
        rows.setValue(QStringLiteral("LocalComputerName"), kBlank);
        rows.setValue(QStringLiteral("LocalLoginPassword"), kBlank);
        rows.setValue(QStringLiteral("AutoLoginPassword"), kBlank);
        rows.update();
        opened.rows->close();
        opened.rows = opened.database->openRecordset(kTable);
    }
    return opened;
}

} // namespace cc::startup
