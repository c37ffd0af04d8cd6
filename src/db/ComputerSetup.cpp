#include "db/ComputerSetup.h"

#include "db/DatabaseHandles.h"
#include "db/OpenFailure.h"
#include "db/OpenPattern.h"
#include "db/PasswordFamilies.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "platform/ui/MessageBox.h"

namespace cc::db {

namespace {

using cc::engine::DbError;

// Passes of ReadLocalComputerSetup that may make the table again.
constexpr int kTableRepairs = 2;

QString text(const cc::engine::Recordset &row, const char *column)
{
    return cc::text::trimBlanks(row.value(QLatin1String(column)).toString());
}

qint16 integer(const cc::engine::Recordset &row, const char *column)
{
    return qint16(row.value(QLatin1String(column)).toInt());
}

// The row of a new local database, and the copies set to the same values.
void addDefaultRow(cc::engine::Recordset &table, ComputerSetupSettings &setup)
{
    setup.ComputerSetupCalender = 0;
    setup.MasterCalenderTCPIP = QString();
    setup.ClosingCalender = 0;
    setup.RemoteTCPIPPassword = QString();
    setup.ModuleOfInfoCenter = 1;
    setup.ShowMasterServer = 0;
    setup.LocalComputerName = QLatin1String(kBlankPassword);
    setup.LocalLoginPassword = QLatin1String(kBlankPassword);
    setup.PasswordWorksheet = QString();
    setup.AutoLoginPassword = QLatin1String(kBlankPassword);

    // The address, the link password and the hint are empty: the stored data
    // takes no zero-length texts, so they are left without a value, which
    // reads back as empty text.
    table.addNew();
    table.setValue(QStringLiteral("ComputerSetupCalender"), setup.ComputerSetupCalender);
    table.setValue(QStringLiteral("ClosingCalender"), setup.ClosingCalender);
    table.setValue(QStringLiteral("ModuleOfInfoCenter"), setup.ModuleOfInfoCenter);
    table.setValue(QStringLiteral("ShowMasterServer"), setup.ShowMasterServer);
    table.setValue(QStringLiteral("LocalComputerName"), setup.LocalComputerName);
    table.setValue(QStringLiteral("LocalLoginPassword"), setup.LocalLoginPassword);
    table.setValue(QStringLiteral("AutoLoginPassword"), setup.AutoLoginPassword);
    table.update();
    table.close();
}

void readRow(cc::engine::Recordset &table, ComputerSetupSettings &setup)
{
    table.moveFirst();
    setup.ComputerSetupCalender = integer(table, "ComputerSetupCalender");
    setup.ShowMasterServer = integer(table, "ShowMasterServer");
    setup.ModuleOfInfoCenter = integer(table, "ModuleOfInfoCenter");
    setup.ClosingCalender = table.value(QStringLiteral("ClosingCalender")).toInt();
    setup.MasterCalenderTCPIP = text(table, "MasterCalenderTCPIP");
    setup.RemoteTCPIPPassword = text(table, "RemoteTCPIPPassword");
    setup.PasswordWorksheet = text(table, "PasswordWorksheet");
    setup.AutoLoginPassword = text(table, "AutoLoginPassword");
    setup.LocalComputerName = text(table, "LocalComputerName");
    setup.LocalLoginPassword = text(table, "LocalLoginPassword");
}

// The set-up table of SetupDatabase; a missing one is made, a bounded number of times.
QCoro::Task<RecordsetPtr> openSetupTable()
{
    ProgramDatabases &handles = programDatabases();
    for (int repairs = 0;; ++repairs) {
        std::optional<DbError> locked;
        try {
            co_return handles.SetupDatabase->openRecordset(QLatin1String(kComputerSetupTable),
                                                           cc::engine::RecordsetType::Table);
        } catch (const DbError &error) {
            if (error.number() == cc::engine::err::TableLockedByUser)
                locked = error;
            else if (repairs >= kTableRepairs)
                throw;
        }
        if (locked) {
            co_await cc::ui::messageBox(locked->description(), cc::ui::Icon::Critical);
            throw DatabaseOpenError(QStringLiteral("ReadLocalComputerSetup"), locked->number(),
                                    locked->description(), true);
        }
        try {
            OpenMainLocal();
            CreateComputerSetupTable();
        } catch (const std::exception &) {
            // Tried again on the next pass; the last pass raises.
        }
    }
}

} // namespace

ComputerSetupSettings &computerSetup()
{
    static ComputerSetupSettings setup;
    return setup;
}

QStringList computerSetupTableSql()
{
    return {
        QStringLiteral("CREATE TABLE ComputerSetup (") + QStringLiteral("ComputerSetupCalender Integer, MasterCalenderTCPIP TEXT(15), ")
            + QStringLiteral("ClosingCalender Integer, RemoteTCPIPPassword Text(12), ")
            + QStringLiteral("ModuleOfInfoCenter Integer, ")
            + QStringLiteral("ShowMasterServer Integer, PasswordLama Text(24), ")
            + QStringLiteral("LocalComputerName Text(20), LocalLoginPassword Text(20), ")
            + QStringLiteral("PasswordWorksheet Text(24), AutoLoginPassword Text(20), ")
            + QStringLiteral("LocationName Text(20))"),
        QStringLiteral("CREATE INDEX ComputerSetup ") + QStringLiteral("ON ComputerSetup (ComputerSetupCalender); "),
    };
}

void CreateComputerSetupTable()
{
    cc::engine::JoinedStep step(QStringLiteral("set-up table"));
    for (const QString &statement : computerSetupTableSql())
        programDatabases().SetupDatabase->execute(statement);
    step.done();
}

void OpenMainLocal()
{
    // The local family throughout: a pass of the main-password migration over
    // this file could never succeed.
    runOpenPatternWithoutBox({"OpenMainLocal", DbFile::MainLocal, false, SlotWorkspace::Default, FailureBox::None},
                             programDatabases().SetupDatabase, nullptr);
    cc::dataguard::setDataGuardMode(cc::dataguard::kMainFamilyMode);
}

QCoro::Task<> ReadLocalComputerSetup()
{
    OpenMainLocal();
    ProgramDatabases &handles = programDatabases();
    handles.SetupRecordset = co_await openSetupTable();
    ComputerSetupSettings &setup = computerSetup();
    if (handles.SetupRecordset->recordCount() == 0)
        addDefaultRow(*handles.SetupRecordset, setup);
    else
        readRow(*handles.SetupRecordset, setup);
    setLoginPassword(setup.AutoLoginPassword);
}

QString storedLoginPassword(const QString &password, bool bypassOn)
{
    return bypassOn && !password.isEmpty() ? password : QLatin1String(kBlankPassword);
}

} // namespace cc::db
