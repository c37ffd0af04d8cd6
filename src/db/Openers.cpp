/*
 * Describes each opener as a row of file, folder step, workspace and failure box, and hands it
 * with a target handle to the shared open pattern. Rows with a box go through the awaited form,
 * rows with None through the plain one. History openers take their year from the current period or
 * from the caller. Several openers share a target, so the handle there belongs to whichever file
 * was opened last.
 */
#include "db/Openers.h"

#include "db/CurrentPeriod.h"
#include "db/OpenPattern.h"

#include "platform/text/Padding.h"


namespace cc::db {

namespace {

using enum DbFile;
using enum SlotWorkspace;
using enum FailureBox;

// The current year's file; without a current period the path is refused.
QCoro::Task<> openThisYear(OpenerRow row, DatabasePtr &target, SlotDatabases &slot)
{
    // The path follows the year fetched at this call; if the target is open on another file, the
    // pattern lets that handle go and opens this one.
    co_await runOpenPattern(row, target, &slot, currentPeriodYear());
}

// A year the caller names: anything but four digits is refused before a path
// is built, and the target is left empty. The rows of named years have no box.
void openNamedYear(const OpenerRow &row, DatabasePtr &target, SlotDatabases &slot, const QString &year)
{
    runOpenPatternWithoutBox(row, target, &slot, year);
    // Set last because a failed open throws above. The field then still names an earlier year, so
    // it is no sign that the target is open.
    slot.openedYear = year;
}

} // namespace

void OpenFileTCP()
{
    // A null slot works only with the Default workspace; any other would raise ObjectInvalid
    // before the open.
    runOpenPatternWithoutBox({"OpenFileTCP", Main, true, Default, None},
                             programDatabases().WorkstationCheckDatabase, nullptr);
}

QCoro::Task<> OpenMainFile()
{
    const OpenerRow row{"OpenMainFile", Main, false, Default, IllegalProcedure};
    co_await runOpenPattern(row, programDatabases().SetupDatabase, nullptr);
}

QCoro::Task<> OpenFileInventory()
{
    // A PasswordMismatch row gets a single attempt. After its box the error has programEndAsked
    // set, which tells start-up code to end the program.
    const OpenerRow row{"OpenFileInventory", Current, true, Default, PasswordMismatch};
    co_await runOpenPattern(row, programDatabases().GlobalCurrentDatabase, nullptr);
}

QCoro::Task<> OpenFileCustomerOnline(SlotDatabases &slot)
{
    // Shares file, workspace and target with the geography and manpower openers. Once one of them
    // has succeeded, the others find the handle open on the same path and return without a new
    // open.
    const OpenerRow row{"OpenFileCustomerOnline", Current, true, Depot, FileInUse};
    co_await runOpenPattern(row, slot.DepoDatabase, &slot);
}

QCoro::Task<> OpenFileGeoGraphyOnline(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileGeoGraphyOnline", Current, true, Depot, PasswordMismatch};
    co_await runOpenPattern(row, slot.DepoDatabase, &slot);
}

QCoro::Task<> OpenFileManPowerOnline(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileManPowerOnline", Current, true, Depot, PasswordMismatch};
    co_await runOpenPattern(row, slot.DepoDatabase, &slot);
}

// A second handle on the current database, which stays in place when DepoDatabase is moved to a
// history file.
QCoro::Task<> OpenFilePriceListOnline(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFilePriceListOnline", Current, true, Depot, PasswordMismatch};
    co_await runOpenPattern(row, slot.DepoPriceListDatabase, &slot);
}

QCoro::Task<> OpenFileOutletTypeOnline(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileOutletTypeOnline", Current, true, Depot, FileInUse};
    co_await runOpenPattern(row, slot.DepoPriceListDatabase, &slot);
}

void OpenFileHistoryOnline(SlotDatabases &slot, const QString &year)
{
    openNamedYear({"OpenFileHistoryOnline", History, false, Depot, None}, slot.DepoHistoryDatabase, slot, year);
}

// Replaces whatever DepoDatabase held, so a caller that next needs the current database must run
// one of its openers again.
QCoro::Task<> OpenFileHistoryDepot(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileHistoryDepot", History, false, Depot, PasswordMismatch};
    co_await openThisYear(row, slot.DepoDatabase, slot);
}

QCoro::Task<> OpenFileHistoryDepotInternal(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileHistoryDepotInternal", History, false, Depot, PasswordMismatch};
    co_await openThisYear(row, slot.DepoDatabase, slot);
}

QCoro::Task<> OpenFileSumCCMonitor(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileSumCCMonitor", Current, true, Monitor, FileInUse};
    co_await runOpenPattern(row, slot.MonitorDatabase, &slot);
}

QCoro::Task<> OpenFileTrnCCMonitor(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileTrnCCMonitor", History, true, Monitor, ImportantFile};
    // One reading of the period supplies both the file's year and the month of the table name, so
    // the two agree even if the period changes while a box is waiting.
    const CurrentPeriod period = currentPeriod();
    const QString year = period.periodCode.left(4);
    co_await runOpenPattern(row, slot.MonitorDatabase, &slot, year);
    // Period code 2024... with month 3 gives 202403. A failed open ends the task above and leaves
    // the former name.
    slot.WorkTableName = year + cc::text::zeroFilled(period.periodMonth, 2);
}

QCoro::Task<> OpenFileCustomerOnlineTRN(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileCustomerOnlineTRN", Current, true, Trn, FileInUse};
    co_await runOpenPattern(row, slot.TrnDatabase, &slot);
}

QCoro::Task<> OpenFileMasterWareHouse(SlotDatabases &slot)
{
    // This box offers no retry, and the error that follows does not ask for the program's end.
    const OpenerRow row{"OpenFileMasterWareHouse", Current, true, Trn, IllegalAccess};
    co_await runOpenPattern(row, slot.TrnPerformanceDatabase,
                            &slot);
}

// Writes the same openedYear as OpenFileHistoryOnline, so on one slot the field names the year of
// the later call.
void OpenFileHistoryTRN(SlotDatabases &slot, const QString &year)
{
    openNamedYear({"OpenFileHistoryTRN", History, false, Trn, None}, slot.TrnDatabase, slot, year);
}

QCoro::Task<> OpenPerformanceOnline(SlotDatabases &slot)
{
    // The warning has only an OK button: the open starts again after it until the retry limit is
    // used up or the program is ending.
    const OpenerRow row{"OpenPerformanceOnline", History, true, Trn, ImportantFile};
    co_await openThisYear(row, slot.TrnPerformanceDatabase, slot);
}

QCoro::Task<> OpenFileHistoryTRNPrice(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileHistoryTRNPrice", History, false, Trn, PasswordMismatch};
    co_await openThisYear(row, slot.TrnDatabase, slot);
}

QCoro::Task<> OpenFileHistoryTRNInternalPrice(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileHistoryTRNInternalPrice", History, false, Trn, PasswordMismatch};
    co_await openThisYear(row, slot.TrnDatabase, slot);
}

} // namespace cc::db
