// The openers: each opens one database file into one handle and ends only
// with the file open there. On failure the handle is empty and
// DatabaseOpenError is thrown, after the opener's box if it has one (see
// OpenFailure.h for what the caller does with it).
//
// An opener with a box is a coroutine: the caller awaits it, and while its box
// waits for the operator every other connection goes on being served. The
// slot must outlive the task (a handler holds its connection). An opener
// without a box returns at once.
//
// A handler gets its slot's handles with slotDatabases(*connection), e.g.
//     co_await OpenFileCustomerOnline(slotDatabases(*conn));
//     cc::engine::Database &db = *slotDatabases(*conn).DepoDatabase;
//
// Current database = SvrCC/SvrSumCC, main family, workspace "DatabaseCurrent".
// History database = SvrCC/SvTrnCC<year>, local family, workspace "DatabaseHistory";
// "this year" is the first four characters of the current period code.
#pragma once

#include "db/DatabaseHandles.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::db {

// --- Workspace 0, program-wide handles ---
// MainZOTA into WorkstationCheckDatabase; failure to the caller.
void OpenFileTCP();
// MainZOTA into SetupDatabase; failure: "Illegal procedure encountered !".
[[nodiscard]] QCoro::Task<> OpenMainFile();
// Current database into GlobalCurrentDatabase; failure: password-mismatch box.
[[nodiscard]] QCoro::Task<> OpenFileInventory();

// --- Client-module slots ---
// Current database into DepoDatabase; failure: Retry / Cancel box.
[[nodiscard]] QCoro::Task<> OpenFileCustomerOnline(SlotDatabases &slot);
// Current database into DepoDatabase; failure: password-mismatch box.
[[nodiscard]] QCoro::Task<> OpenFileGeoGraphyOnline(SlotDatabases &slot);
[[nodiscard]] QCoro::Task<> OpenFileManPowerOnline(SlotDatabases &slot);
// Current database into DepoPriceListDatabase; failure: password-mismatch box.
[[nodiscard]] QCoro::Task<> OpenFilePriceListOnline(SlotDatabases &slot);
// Current database into DepoPriceListDatabase; failure: Retry / Cancel box.
[[nodiscard]] QCoro::Task<> OpenFileOutletTypeOnline(SlotDatabases &slot);
// The history database of `year` (four digits) into DepoHistoryDatabase;
// failure to the caller. On success the slot's openedYear is the year.
void OpenFileHistoryOnline(SlotDatabases &slot, const QString &year);
// This year's history database into DepoDatabase; failure: password-mismatch box.
[[nodiscard]] QCoro::Task<> OpenFileHistoryDepot(SlotDatabases &slot);
[[nodiscard]] QCoro::Task<> OpenFileHistoryDepotInternal(SlotDatabases &slot);

// --- User-ID slots ---
// Current database into MonitorDatabase; failure: Retry / Cancel box.
[[nodiscard]] QCoro::Task<> OpenFileSumCCMonitor(SlotDatabases &slot);
// This year's history database into MonitorDatabase; failure: the
// important-file warning, then again. Leaves WorkTableName = year + period
// month in two digits.
[[nodiscard]] QCoro::Task<> OpenFileTrnCCMonitor(SlotDatabases &slot);

// --- Transaction slots ---
// Current database into TrnDatabase; failure: Retry / Cancel box.
[[nodiscard]] QCoro::Task<> OpenFileCustomerOnlineTRN(SlotDatabases &slot);
// Current database into TrnPerformanceDatabase; failure: "Illegal Access !..." box.
[[nodiscard]] QCoro::Task<> OpenFileMasterWareHouse(SlotDatabases &slot);
// The history database of `year` (four digits) into TrnDatabase; failure to the
// caller. On success the slot's openedYear is the year.
void OpenFileHistoryTRN(SlotDatabases &slot, const QString &year);
// This year's history database into TrnPerformanceDatabase; failure: the
// important-file warning, then again.
[[nodiscard]] QCoro::Task<> OpenPerformanceOnline(SlotDatabases &slot);
// This year's history database into TrnDatabase; failure: password-mismatch box.
[[nodiscard]] QCoro::Task<> OpenFileHistoryTRNPrice(SlotDatabases &slot);
[[nodiscard]] QCoro::Task<> OpenFileHistoryTRNInternalPrice(SlotDatabases &slot);

} // namespace cc::db
