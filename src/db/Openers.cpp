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
    co_await runOpenPattern(row, target, &slot, currentPeriodYear());
}

// A year the caller names: anything but four digits is refused before a path
// is built, and the target is left empty. The rows of named years have no box.
void openNamedYear(const OpenerRow &row, DatabasePtr &target, SlotDatabases &slot, const QString &year)
{
    runOpenPatternWithoutBox(row, target, &slot, year);
    slot.openedYear = year;
}

} // namespace

void OpenFileTCP()
{
    runOpenPatternWithoutBox({"OpenFileTCP", Main, true, Default, None},
                             programDatabases().WorkstationCheckDatabase, nullptr);
}

QCoro::Task<> OpenMainFile()
{
    co_await runOpenPattern({"OpenMainFile", Main, false, Default, IllegalProcedure},
                            programDatabases().SetupDatabase, nullptr);
}

QCoro::Task<> OpenFileInventory()
{
    co_await runOpenPattern({"OpenFileInventory", Current, true, Default, PasswordMismatch},
                            programDatabases().GlobalCurrentDatabase, nullptr);
}

QCoro::Task<> OpenFileCustomerOnline(SlotDatabases &slot)
{
    co_await runOpenPattern({"OpenFileCustomerOnline", Current, true, Depot, FileInUse}, slot.DepoDatabase, &slot);
}

QCoro::Task<> OpenFileGeoGraphyOnline(SlotDatabases &slot)
{
    co_await runOpenPattern({"OpenFileGeoGraphyOnline", Current, true, Depot, PasswordMismatch},
                            slot.DepoDatabase, &slot);
}

QCoro::Task<> OpenFileManPowerOnline(SlotDatabases &slot)
{
    co_await runOpenPattern({"OpenFileManPowerOnline", Current, true, Depot, PasswordMismatch},
                            slot.DepoDatabase, &slot);
}

QCoro::Task<> OpenFilePriceListOnline(SlotDatabases &slot)
{
    co_await runOpenPattern({"OpenFilePriceListOnline", Current, true, Depot, PasswordMismatch},
                            slot.DepoPriceListDatabase, &slot);
}

QCoro::Task<> OpenFileOutletTypeOnline(SlotDatabases &slot)
{
    co_await runOpenPattern({"OpenFileOutletTypeOnline", Current, true, Depot, FileInUse},
                            slot.DepoPriceListDatabase, &slot);
}

void OpenFileHistoryOnline(SlotDatabases &slot, const QString &year)
{
    openNamedYear({"OpenFileHistoryOnline", History, false, Depot, None}, slot.DepoHistoryDatabase, slot, year);
}

QCoro::Task<> OpenFileHistoryDepot(SlotDatabases &slot)
{
    co_await openThisYear({"OpenFileHistoryDepot", History, false, Depot, PasswordMismatch}, slot.DepoDatabase, slot);
}

QCoro::Task<> OpenFileHistoryDepotInternal(SlotDatabases &slot)
{
    co_await openThisYear({"OpenFileHistoryDepotInternal", History, false, Depot, PasswordMismatch},
                          slot.DepoDatabase, slot);
}

QCoro::Task<> OpenFileSumCCMonitor(SlotDatabases &slot)
{
    co_await runOpenPattern({"OpenFileSumCCMonitor", Current, true, Monitor, FileInUse}, slot.MonitorDatabase, &slot);
}

QCoro::Task<> OpenFileTrnCCMonitor(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileTrnCCMonitor", History, true, Monitor, ImportantFile};
    const CurrentPeriod period = currentPeriod();
    const QString year = period.periodCode.left(4);
    co_await runOpenPattern(row, slot.MonitorDatabase, &slot, year);
    slot.WorkTableName = year + cc::text::zeroFilled(period.periodMonth, 2);
}

QCoro::Task<> OpenFileCustomerOnlineTRN(SlotDatabases &slot)
{
    co_await runOpenPattern({"OpenFileCustomerOnlineTRN", Current, true, Trn, FileInUse}, slot.TrnDatabase, &slot);
}

QCoro::Task<> OpenFileMasterWareHouse(SlotDatabases &slot)
{
    co_await runOpenPattern({"OpenFileMasterWareHouse", Current, true, Trn, IllegalAccess},
                            slot.TrnPerformanceDatabase,
                            &slot);
}

void OpenFileHistoryTRN(SlotDatabases &slot, const QString &year)
{
    openNamedYear({"OpenFileHistoryTRN", History, false, Trn, None}, slot.TrnDatabase, slot, year);
}

QCoro::Task<> OpenPerformanceOnline(SlotDatabases &slot)
{
    co_await openThisYear({"OpenPerformanceOnline", History, true, Trn, ImportantFile},
                          slot.TrnPerformanceDatabase, slot);
}

QCoro::Task<> OpenFileHistoryTRNPrice(SlotDatabases &slot)
{
    co_await openThisYear({"OpenFileHistoryTRNPrice", History, false, Trn, PasswordMismatch}, slot.TrnDatabase, slot);
}

QCoro::Task<> OpenFileHistoryTRNInternalPrice(SlotDatabases &slot)
{
    co_await openThisYear({"OpenFileHistoryTRNInternalPrice", History, false, Trn, PasswordMismatch},
                          slot.TrnDatabase, slot);
}

} // namespace cc::db
