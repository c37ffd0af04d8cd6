#include "db/Openers.h"

#include "db/CurrentPeriod.h"
#include "db/OpenPattern.h"

#include "platform/text/Padding.h"


namespace cc::dbaccess {

namespace {

using enum DbFile;
using enum SlotWorkspace;
using enum FailureBox;

// The current year's file; without a current period the path is refused.
void openThisYear(const OpenerRow &row, DatabasePtr &target, SlotDatabases &slot)
{
    runOpenPattern(row, target, &slot, currentPeriodYear());
}

// A year the caller names: anything but four digits is refused before a path
// is built, and the target is left empty.
void openNamedYear(const OpenerRow &row, DatabasePtr &target, SlotDatabases &slot, const QString &year)
{
    runOpenPattern(row, target, &slot, year);
    slot.openedYear = year;
}

} // namespace

void OpenFileTCP()
{
    runOpenPattern({"OpenFileTCP", Main, true, Default, None}, programDatabases().WorkstationCheckDatabase, nullptr);
}

void OpenMainFile()
{
    runOpenPattern({"OpenMainFile", Main, false, Default, IllegalProcedure}, programDatabases().SetupDatabase, nullptr);
}

void OpenFileInventory()
{
    runOpenPattern({"OpenFileInventory", Current, true, Default, PasswordMismatch},
                   programDatabases().GlobalCurrentDatabase, nullptr);
}

void OpenFileCustomerOnline(SlotDatabases &slot)
{
    runOpenPattern({"OpenFileCustomerOnline", Current, true, Depot, FileInUse}, slot.DepoDatabase, &slot);
}

void OpenFileGeoGraphyOnline(SlotDatabases &slot)
{
    runOpenPattern({"OpenFileGeoGraphyOnline", Current, true, Depot, PasswordMismatch}, slot.DepoDatabase, &slot);
}

void OpenFileManPowerOnline(SlotDatabases &slot)
{
    runOpenPattern({"OpenFileManPowerOnline", Current, true, Depot, PasswordMismatch}, slot.DepoDatabase, &slot);
}

void OpenFilePriceListOnline(SlotDatabases &slot)
{
    runOpenPattern({"OpenFilePriceListOnline", Current, true, Depot, PasswordMismatch}, slot.DepoPriceListDatabase,
                   &slot);
}

void OpenFileOutletTypeOnline(SlotDatabases &slot)
{
    runOpenPattern({"OpenFileOutletTypeOnline", Current, true, Depot, FileInUse}, slot.DepoPriceListDatabase, &slot);
}

void OpenFileHistoryOnline(SlotDatabases &slot, const QString &year)
{
    openNamedYear({"OpenFileHistoryOnline", History, false, Depot, None}, slot.DepoHistoryDatabase, slot, year);
}

void OpenFileHistoryDepot(SlotDatabases &slot)
{
    openThisYear({"OpenFileHistoryDepot", History, false, Depot, PasswordMismatch}, slot.DepoDatabase, slot);
}

void OpenFileHistoryDepotInternal(SlotDatabases &slot)
{
    openThisYear({"OpenFileHistoryDepotInternal", History, false, Depot, PasswordMismatch}, slot.DepoDatabase, slot);
}

void OpenFileSumCCMonitor(SlotDatabases &slot)
{
    runOpenPattern({"OpenFileSumCCMonitor", Current, true, Monitor, FileInUse}, slot.MonitorDatabase, &slot);
}

void OpenFileTrnCCMonitor(SlotDatabases &slot)
{
    const OpenerRow row{"OpenFileTrnCCMonitor", History, true, Monitor, ImportantFile};
    const CurrentPeriod period = currentPeriod();
    const QString year = period.periodCode.left(4);
    runOpenPattern(row, slot.MonitorDatabase, &slot, year);
    slot.WorkTableName = year + cc::text::zeroFilled(period.periodMonth, 2);
}

void OpenFileCustomerOnlineTRN(SlotDatabases &slot)
{
    runOpenPattern({"OpenFileCustomerOnlineTRN", Current, true, Trn, FileInUse}, slot.TrnDatabase, &slot);
}

void OpenFileMasterWareHouse(SlotDatabases &slot)
{
    runOpenPattern({"OpenFileMasterWareHouse", Current, true, Trn, IllegalAccess}, slot.TrnPerformanceDatabase,
                   &slot);
}

void OpenFileHistoryTRN(SlotDatabases &slot, const QString &year)
{
    openNamedYear({"OpenFileHistoryTRN", History, false, Trn, None}, slot.TrnDatabase, slot, year);
}

void OpenPerformanceOnline(SlotDatabases &slot)
{
    openThisYear({"OpenPerformanceOnline", History, true, Trn, ImportantFile}, slot.TrnPerformanceDatabase, slot);
}

void OpenFileHistoryTRNPrice(SlotDatabases &slot)
{
    openThisYear({"OpenFileHistoryTRNPrice", History, false, Trn, PasswordMismatch}, slot.TrnDatabase, slot);
}

void OpenFileHistoryTRNInternalPrice(SlotDatabases &slot)
{
    openThisYear({"OpenFileHistoryTRNInternalPrice", History, false, Trn, PasswordMismatch}, slot.TrnDatabase, slot);
}

} // namespace cc::dbaccess
