#include "db/ComputerSetup.h"

#include "db/ComputerSetupTable.h"
#include "db/DatabaseHandles.h"
#include "db/OpenFailure.h"
#include "db/OpenPattern.h"
#include "db/PasswordFamilies.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/StartSteps.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"
#include "platform/ui/MessageBox.h"

namespace cc::db {

namespace {

using cc::engine::DbError;

// Passes of ReadLocalComputerSetup that may make the table again.
constexpr int kTableRepairs = 2;

qint16 integer(const cc::engine::Recordset &row, SetupColumn column)
{
    return qint16(setupNumber(row, column));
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
    setSetupValue(table, SetupColumn::Role, setup.ComputerSetupCalender);
    setSetupValue(table, SetupColumn::ClosingMode, setup.ClosingCalender);
    setSetupValue(table, SetupColumn::InfoCenterModule, setup.ModuleOfInfoCenter);
    setSetupValue(table, SetupColumn::LoginBypass, setup.ShowMasterServer);
    setSetupValue(table, SetupColumn::ComputerName, setup.LocalComputerName);
    setSetupValue(table, SetupColumn::LoginPassword, setup.LocalLoginPassword);
    setSetupValue(table, SetupColumn::KeptLoginPassword, setup.AutoLoginPassword);
    table.update();
    table.close();
}

void readRow(cc::engine::Recordset &table, ComputerSetupSettings &setup)
{
    table.moveFirst();
    setup.ComputerSetupCalender = integer(table, SetupColumn::Role);
    setup.ShowMasterServer = integer(table, SetupColumn::LoginBypass);
    setup.ModuleOfInfoCenter = integer(table, SetupColumn::InfoCenterModule);
    setup.ClosingCalender = setupNumber(table, SetupColumn::ClosingMode);
    setup.MasterCalenderTCPIP = setupText(table, SetupColumn::InfoCenterAddress);
    setup.RemoteTCPIPPassword = setupText(table, SetupColumn::LinkPassword);
    setup.PasswordWorksheet = setupText(table, SetupColumn::PasswordHint);
    setup.AutoLoginPassword = setupText(table, SetupColumn::KeptLoginPassword);
    setup.LocalComputerName = setupText(table, SetupColumn::ComputerName);
    setup.LocalLoginPassword = setupText(table, SetupColumn::LoginPassword);
}

// The set-up table of SetupDatabase; a missing one is made, a bounded number of times.
QCoro::Task<RecordsetPtr> openSetupTable()
{
    ProgramDatabases &handles = programDatabases();
    for (int repairs = 0;; ++repairs) {
        std::optional<DbError> locked;
        try {
            co_return handles.SetupDatabase->openRecordset(computerSetupTableName(), cc::engine::RecordsetType::Table);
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
            os::startMomentComes(u"CreateComputerSetupTable");
            OpenMainLocal();
            CreateComputerSetupTable();
        } catch (const std::exception &error) {
            // The program's end refused it: no pass would do better.
            if (refusedByTheEnd(error))
                throw;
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

QString defaultLocationName()
{
    return settings::Settings::value(QStringLiteral("Setup/Location"), QLatin1String(kDefaultLocationName)).toString();
}

QString storedLoginPassword(const QString &password, bool bypassOn)
{
    return bypassOn && !password.isEmpty() ? password : QLatin1String(kBlankPassword);
}

} // namespace cc::db
