// The openers: each opens one database file into one handle and returns only
// with the file open there. On failure the handle is empty and
// DatabaseOpenError is thrown, after the opener's box if it has one (see
// OpenFailure.h for what the caller does with it).
//
// A handler gets its slot's handles with slotDatabases(*connection), e.g.
//     OpenFileCustomerOnline(slotDatabases(*conn));
//     cc::db::Database &db = *slotDatabases(*conn).DepoDatabase;
//
// Current database = SvrCC/SvrSumCC, main family, workspace "DatabaseCurrent".
// History database = SvrCC/SvTrnCC<year>, local family, workspace "DatabaseHistory";
// "this year" is the first four characters of the current period code.
#pragma once

#include "db/DatabaseHandles.h"

#include <QString>

namespace cc::dbaccess {

// --- Workspace 0, program-wide handles ---
// MainZOTA into WorkstationCheckDatabase; failure to the caller.
void OpenFileTCP();
// MainZOTA into SetupDatabase; failure: "Illegal procedure encountered !".
void OpenMainFile();
// Current database into GlobalCurrentDatabase; failure: password-mismatch box.
void OpenFileInventory();

// --- Client-module slots ---
// Current database into DepoDatabase; failure: Retry / Cancel box.
void OpenFileCustomerOnline(SlotDatabases &slot);
// Current database into DepoDatabase; failure: password-mismatch box.
void OpenFileGeoGraphyOnline(SlotDatabases &slot);
void OpenFileManPowerOnline(SlotDatabases &slot);
// Current database into DepoPriceListDatabase; failure: password-mismatch box.
void OpenFilePriceListOnline(SlotDatabases &slot);
// Current database into DepoPriceListDatabase; failure: Retry / Cancel box.
void OpenFileOutletTypeOnline(SlotDatabases &slot);
// The history database of `year` (four digits) into DepoHistoryDatabase;
// failure to the caller. On success the slot's openedYear is the year.
void OpenFileHistoryOnline(SlotDatabases &slot, const QString &year);
// This year's history database into DepoDatabase; failure: password-mismatch box.
void OpenFileHistoryDepot(SlotDatabases &slot);
void OpenFileHistoryDepotInternal(SlotDatabases &slot);

// --- User-ID slots ---
// Current database into MonitorDatabase; failure: Retry / Cancel box.
void OpenFileSumCCMonitor(SlotDatabases &slot);
// This year's history database into MonitorDatabase; failure: the
// important-file warning, then again. Leaves WorkTableName = year + period
// month in two digits.
void OpenFileTrnCCMonitor(SlotDatabases &slot);

// --- Transaction slots ---
// Current database into TrnDatabase; failure: Retry / Cancel box.
void OpenFileCustomerOnlineTRN(SlotDatabases &slot);
// Current database into TrnPerformanceDatabase; failure: "Illegal Access !..." box.
void OpenFileMasterWareHouse(SlotDatabases &slot);
// The history database of `year` (four digits) into TrnDatabase; failure to the
// caller. On success the slot's openedYear is the year.
void OpenFileHistoryTRN(SlotDatabases &slot, const QString &year);
// This year's history database into TrnPerformanceDatabase; failure: the
// important-file warning, then again.
void OpenPerformanceOnline(SlotDatabases &slot);
// This year's history database into TrnDatabase; failure: password-mismatch box.
void OpenFileHistoryTRNPrice(SlotDatabases &slot);
void OpenFileHistoryTRNInternalPrice(SlotDatabases &slot);

} // namespace cc::dbaccess
