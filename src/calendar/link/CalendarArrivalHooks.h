// The steps of other subsystems that the calendar arrival runs, by name, at
// their place in the arrival's housekeeping. A subsystem registers its step
// once (at start-up); a step that nobody registered is passed over. Each step
// runs inside the arrival and relies on nothing the others do; what it throws
// is logged and the arrival goes on. Once the program's end has begun no
// further step begins.
//
// The order of the housekeeping after the calendar block:
//   OpenFileTrnCCMonitor                     the monitors' history database
//   the price-list upgrade and rebuild       (schema, with the principal codes
//                                             of the inventory module)
//   ConvertInternalPriceListTable
//   the closing state                        (login pending cleared, program
//                                             date := working date, closing
//                                             status read and saved)
//   the index repair of the history databases  (within the index-build
//                                             limit below)
//   the record-card and server-log upgrades  (schema)
//   PurgeLongMovingPendingOrders
//   MigrateDivisionCustomersToMultiCredit
//   RecountRemainingCredit
#pragma once

#include "calendar/link/PrincipalCodeLookUp.h"
#include "schema/UpgradeRunner.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QString>

#include <functional>

namespace cc::calendar {

namespace arrival_step {
inline constexpr auto kOpenMonitorHistory = "OpenFileTrnCCMonitor";
inline constexpr auto kConvertInternalPriceList = "ConvertInternalPriceListTable";
inline constexpr auto kPurgePendingOrders = "PurgeLongMovingPendingOrders";
inline constexpr auto kMigrateMultiCredit = "MigrateDivisionCustomersToMultiCredit";
inline constexpr auto kRecountRemainingCredit = "RecountRemainingCredit";
} // namespace arrival_step

// A step is awaited at its place (it may wait, e.g. for the answer to an
// opener's box).
using ArrivalStep = std::function<QCoro::Task<>()>;

// Registers (or, with an empty step, removes) the step of that name.
void setCalendarArrivalStep(const QString &name, ArrivalStep step);
// The registered step, wrapped so that what it throws is logged, or an empty
// function when none is registered.
ArrivalStep calendarArrivalStep(const QString &name);

// The price-list subsystem's maker of the price list under a given name
// (`CreateServerMasterPriceList`), for the rebuild with Double prices.
void setArrivalPriceListCreator(schema::TableMakerByName creator);
const schema::TableMakerByName &arrivalPriceListCreator();

// The principal-code look-up of the price-list upgrade. Without one set, the
// inventory module is asked at the address and password of link 1 of the
// module map, on the inventory port of the settings.
void setArrivalPrincipalCodeLookUp(schema::PrincipalCodeLookUp lookUp);
schema::PrincipalCodeLookUp arrivalPrincipalCodeLookUp();

// The time limit of the arrival's index builds (db/HistoryIndexRepair.h),
// asked as its housekeeping begins: the main window gives one while the
// services listen, none before they do (the start). Without a limit set, the
// builds have none.
using IndexBuildLimit = std::function<QDeadlineTimer()>;
void setArrivalIndexBuildLimit(IndexBuildLimit limit);
QDeadlineTimer arrivalIndexBuildDeadline();

// Every registration removed (tests).
void clearCalendarArrivalHooks();

} // namespace cc::calendar
