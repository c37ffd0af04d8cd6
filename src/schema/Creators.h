// The table creators: one call per table (or family of tables with one layout),
// each making the table under its stored name from the declared layout, with
// every column and index (see TableCreation.h). Each takes the open database the
// table belongs in and the parts of the name, and returns the name it created.
//
// Failures reach the caller: engine::DbError when the table exists already or the
// database cannot be written, TableNameRefused when the parts do not make a
// name of this system (a node code with quotes or brackets, a year that is not
// four digits, a code-table or geography name a client sent that is not one of
// those tables). A refused name creates nothing.
#pragma once

#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::schema {

// --- Current database: master data -------------------------------------------

// "SubRouteSequence" + sub-route code + suffix.
QString CreateSubRouteSequenceTable(engine::Database &db, const QString &dataSuffix, const NodeCode &subRoute);
// A geography level named by its base name ("ServerGeographicArea", ...), as a
// client's "@@APPENDGeography@@" or "@@ADDGeography@@" request names it.
QString CreateGeographicTable(engine::Database &db, const QString &baseName, const QString &dataSuffix);
// A code table named by its base name ("ServerMasterPriceType", ...), as a
// client's "@@APPENDPriceType@@", "@@ADDPriceType@@" or internal twin names it.
QString CreateCodeTable(engine::Database &db, const QString &baseName, const QString &dataSuffix);
QString CreateCustomerGroupTable(engine::Database &db, const QString &dataSuffix);
QString CreateDivisionTable(engine::Database &db, const QString &dataSuffix);
QString CreateCustomerBGTable(engine::Database &db, const QString &dataSuffix);

enum class ManPowerLevel { Level1Executive, Level2, Level3 };
// The executives' table has no node code; the level-2 and level-3 tables one
// per node code.
QString CreateManPowerLevelTable(engine::Database &db, ManPowerLevel level, const QString &dataSuffix,
                                 const NodeCode &node = {});
QString CreateManPowerTable(engine::Database &db, const QString &dataSuffix);
QString CreateDocumentTable(engine::Database &db, const QString &dataSuffix);
QString CreateProductCompetitorTable(engine::Database &db, const QString &dataSuffix);
QString CreateSubRouteSalesmanInUseTable(engine::Database &db, const QString &dataSuffix);
// `CreateAccessDateTable`: ServerGeographyAccessDate or ServerCustomersLastAccessed
// + suffix, "(LastUpDate Text(25))". A table that exists raises, as always.
QString CreateAccessDateTable(engine::Database &db, AccessDate family, const QString &dataSuffix);

// --- Current database: pending orders, customers, outlet positions -----------

QString CreatePendingOrderTable(engine::Database &db, const QString &dataSuffix);
QString CreateCustomerTable(engine::Database &db, const QString &dataSuffix);
QString CreateCustomerMultiCreditTable(engine::Database &db, const QString &dataSuffix);
QString CreateCustomerTaxPropertiesTable(engine::Database &db, const QString &dataSuffix);
QString CreateAssignedItemTable(engine::Database &db, const QString &dataSuffix);
QString CreateMasterSignaturePropertiesTable(engine::Database &db, const QString &dataSuffix);
QString CreateDeliveryAddressTable(engine::Database &db, const QString &dataSuffix);
// The company-wide level (LevelExecutive) takes no node code; every other level does.
QString CreateOutletPositionTable(engine::Database &db, OutletLevel level, const QString &dataSuffix,
                                  const NodeCode &node = {});

// --- History database of a year -----------------------------------------------

QString CreateRecordCard(engine::Database &db, const QString &dataSuffix, const Year &year);
QString CreateRecordCardSPVCall(engine::Database &db, const QString &dataSuffix, const Year &year);
QString CreateRecordCardMKTAudit(engine::Database &db, const QString &dataSuffix, const Year &year);
QString CreateOneMinuteReportTable(engine::Database &db, const QString &dataSuffix, const Year &year);
QString CreateOneMinuteProgressReportTable(engine::Database &db, const QString &dataSuffix, const Year &year);
QString CreateSellingOutPriceRecord(engine::Database &db, const QString &dataSuffix);
QString CreateCustomerLoyalty(engine::Database &db, const QString &dataSuffix);
QString CreateTotalCallsRecord(engine::Database &db, const QString &dataSuffix);
QString CreateCustomerMonthlyCardTable(engine::Database &db, const QString &dataSuffix, const YearPeriod &period);
QString CreateProductProfitabilityTable(engine::Database &db, const QString &dataSuffix, const YearPeriod &period);
QString CreateSalesTrendYearTable(engine::Database &db, const QString &dataSuffix, const Year &year);
// The week's call log, in the history database of the period code's year.
QString CreateCallsCycleServerLogTable(engine::Database &db, const QString &dataSuffix, const PeriodCode &week);

} // namespace cc::schema
