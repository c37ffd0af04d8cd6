// Every table layout of the database schema, one accessor per table. Tables that
// share a layout (the five geography levels, the code tables, the man-power level
// tables, the outlet-position levels) each have their own TableLayout with the
// same columns and indexes, so each knows its own base name and name form.
#pragma once

#include "schema/TableLayout.h"

#include <vector>

namespace cc::schema {

// --- Current database: master data -------------------------------------------

// "SubRouteSequence" + sub-route code + suffix: visit order of one sub-route.
const TableLayout &subRouteSequenceLayout();

enum class GeographyLevel { Area, Depo, StockPoint, Route, SubRoute };
// ServerGeographicArea/Depo/StockPoint/Route/SubRoute + suffix, one layout.
const TableLayout &geographyLayout(GeographyLevel level);
// The five levels in the order Area, Depo, StockPoint, Route, SubRoute.
const std::vector<const TableLayout *> &geographyLayouts();

// The code tables a client may name in a code-table add or look-up; the two
// internal ones are created by the internal master data with the same layout.
enum class CodeTable { PriceType, OutletType, InternalPriceType, InternalOutletType };
const TableLayout &codeTableLayout(CodeTable table);
const std::vector<const TableLayout *> &codeTableLayouts();

const TableLayout &customerGroupLayout();  // ServerMasterCustomerGroup + suffix
const TableLayout &divisionLayout();       // ServerMasterDivision + suffix
const TableLayout &customerBGLayout();     // ServerMasterCustomerBG + suffix

// ServerMasterManPowerLevel1Executive + suffix; ServerMasterManPowerLevel2 and
// ServerMasterManPowerLevel3 + node code + suffix. One layout.
const TableLayout &manPowerLevel1ExecutiveLayout();
const TableLayout &manPowerLevel2Layout();
const TableLayout &manPowerLevel3Layout();

const TableLayout &manPowerLayout();  // ServerMasterManPower + suffix

// SubRouteSalesmanInUsed + suffix: the in-use locks of sub-routes and salesmen.
const TableLayout &subRouteSalesmanInUseLayout();
// ServerGeographyAccessDate and ServerCustomersLastAccessed + suffix: when the
// geography and the customers last changed, one row, no index (the stored shape
// of the statement that makes them). The price families' tables are never made
// here and so not declared.
enum class AccessDate { Geography, Customers };
const TableLayout &accessDateLayout(AccessDate family);
const std::vector<const TableLayout *> &accessDateLayouts();

// The reference tables the client modules keep: ServerMasterDocument and
// ServerMasterProductCompetitor + suffix.
const TableLayout &documentLayout();
const TableLayout &productCompetitorLayout();

// --- Current database: price list -------------------------------------------

const TableLayout &priceListLayout();  // ServerMasterPriceList + suffix
const TableLayout &internalPriceListLayout();  // ServerMasterInternalPriceList + suffix, same layout

// --- Current database: pending orders -----------------------------------------

const TableLayout &pendingOrderLayout();     // PendingOrder + suffix
const TableLayout &pendingOrderTwinLayout(); // tmpPendingOrder + suffix, used by the rebuild
// ServerMasterMovingControl + suffix: per control code the days a pending order may
// wait (code "01" sets the expiry).
const TableLayout &movingControlLayout();

// --- Current database: customers ----------------------------------------------

const TableLayout &customerLayout();               // ServerMasterCustomer + suffix
const TableLayout &customerMultiCreditLayout();    // ServerMasterCustomerMultiCreditLimitETC + suffix
const TableLayout &customerTaxPropertiesLayout();  // ServerMasterCustomerTaxProperties + suffix
const TableLayout &internalCustomerLayout();               // ServerMasterInternalCustomer + suffix
const TableLayout &internalCustomerTaxPropertiesLayout();  // ServerMasterInternalCustomerTaxProperties + suffix
const TableLayout &assignedItemLayout();               // AssignedItem + suffix: the items a customer may buy
const TableLayout &signaturePropertiesLayout();        // MasterSignatureProperties + suffix
const TableLayout &deliveryAddressLayout();            // DeliveryAddress + suffix

// --- Current database: user accounts ------------------------------------------

const TableLayout &usersLayout();  // CCUsersFile + suffix

// --- Current database: outlet positions ---------------------------------------

// "OutletPosition" + level word + node code + suffix; the company-wide table
// OutletPositionLevelExecutive + suffix has no node code.
enum class OutletLevel { SubRoute, Route, StockPoint, Depo, Area, Salesman, LevelExecutive, Level1, Level2 };
const TableLayout &outletPositionLayout(OutletLevel level);
const std::vector<const TableLayout *> &outletPositionLayouts();
// "VerifiedOpenOutletCounters" in the current database, no suffix, no index:
// the one guard row of the recount of the outlet-position tables from their
// rows (Status: the number of the counting rule it followed, once done).
const TableLayout &verifiedOpenOutletCountersLayout();

// --- History database of a year -----------------------------------------------

const TableLayout &salesRecordCardLayout();       // RecordCard + yyyy + suffix
const TableLayout &spvCallsRecordCardLayout();    // SPVCallsRecordCard + yyyy + suffix
const TableLayout &mktAuditRecordCardLayout();    // MKTAuditRecordCard + yyyy + suffix
const TableLayout &oneMinuteReportLayout();       // OneMinuteReport + yyyy + suffix
const TableLayout &oneMinuteProgressReportLayout(); // OneMinuteProgressReport + yyyy + suffix

const TableLayout &customersLoyaltyLayout();       // CustomersLoyalty + suffix
const TableLayout &productSellingOutPriceLayout(); // ProductSellingOutPrice + suffix
const TableLayout &totalCallsLayout();             // TotalCalls + suffix
const TableLayout &customerMonthlyCardLayout();    // RecordCard + yyyy + pp + suffix
const TableLayout &productProfitabilityLayout();   // yyyy + pp + ProductProfitability + suffix
const TableLayout &salesTrendYearLayout();         // SalesTrendYear + yyyy + suffix
const TableLayout &priceListLogLayout();           // PriceListLogFilePeriod + yyyy + suffix
const TableLayout &internalPriceListLogLayout();   // InternalPriceListLogFilePeriod + yyyy + suffix
// CallsCycleServerLog + YYYYPPWW + suffix: the weekly call log, 52 columns, every
// text column storing empty texts; other subsystems list and mark its rows.
const TableLayout &callsCycleServerLogLayout();

// --- The calendar: set-up database, and its date parameter -------------------

// "Year" + yyyy, no data suffix: 52 weeks (53 when the editor added one).
const TableLayout &yearTableLayout();
// "tmpYear" + yyyy: the work copy the calendar window edits, same columns.
const TableLayout &yearWorkCopyLayout();
// "ConnectionMap" + suffix: twelve rows, module 0 to 11 in LinkNumber order.
const TableLayout &connectionMapLayout();
// "ComputerRegistration", no suffix, as the info-center link creates it (with
// the unused ModuleOfInfoCenter column) ...
const TableLayout &computerRegistrationLayout();
// ... and as the calendar window creates it (two columns). Both serve alike.
const TableLayout &workStationRegistrationLayout();
// "LastDateClosingStatus" + suffix: one row.
const TableLayout &closingStatusLayout();
// "CurrentDateParameter" in the current database, no suffix: one row.
const TableLayout &currentDateParameterLayout();
// Every calendar layout above, each once.
const std::vector<const TableLayout *> &calendarLayouts();

inline constexpr const char *kComputerRegistrationTable = "ComputerRegistration";
inline constexpr const char *kCurrentDateParameterTable = "CurrentDateParameter";

// --- The program's other tables -------------------------------------------------

// "ComputerSetup", no suffix: this computer's set-up, one row in MainLocalZOTA
// and the server's in MainZOTA. An older table lacks LocationName.
const TableLayout &computerSetupLayout();
// "ScreenPosition" in MainLocalZOTA, no suffix: the main window's place, one row.
const TableLayout &screenPositionLayout();
// "ConfirmNumberTRN" + suffix in the current database: the last confirmation
// number handed out and the working date of its draw, one row.
const TableLayout &confirmNumberLayout();
// "MasterStatusCheckPricedStock" + suffix in the current database: the settings
// of the priced-stock check, one row, no index.
const TableLayout &statusCheckPricedStockLayout();

// --- The tax-invoice parameters of the current database ----------------------

// "TaxInvoiceParameter" + suffix: the company's tax identity, the tax-invoice
// and credit-note number ranges with their last-used numbers, four invoice
// options; one row, no index.
const TableLayout &taxInvoiceParameterLayout();
// "InvoiceParameterProperties" + suffix: the fixed discount percent and who
// saved it last; one row (none before the first save), no index.
const TableLayout &invoiceParameterPropertiesLayout();

// --- Credit control ------------------------------------------------------------

// "MasterApproval" + yyyy + suffix in the history database of that year: the
// credit-limit approvals, at most one per customer and day.
const TableLayout &approvalLayout();
// "VerifiedCustomerRemainingCreditLimit" in the current database, no suffix,
// no index: the one guard row of the remaining-credit check.
const TableLayout &verifiedRemainingCreditLayout();

// The sales-invoice module's files: the three tables this server makes there
// when they are missing (the module's own tables are its own). Kept out of the
// registry below: no installation file of this server holds them.
const TableLayout &pendingARSummaryOutletLayout(); // PendingARSummaryOutlet + suffix
const TableLayout &pendingDetailARCardLayout();    // PendingDetailARCard + suffix
const TableLayout &archiveARCardLayout();          // DetailARCard + suffix + "Year" + yyyy
const std::vector<const TableLayout *> &salesInvoiceLayouts();

// --- Registry -----------------------------------------------------------------

// The tables of the installation's data above (master data, pending orders,
// customers, user accounts, outlet positions, the history files), each once:
// the tables the creators make and a stored name may name (TableNames.h). Each
// has its Ndex index first.
const std::vector<const TableLayout *> &dataLayouts();
// The program's own tables: the calendar's and the others above, whose stored
// shapes keep the names and indexes the installations have, and the one-row
// tables without an index (the tax-invoice parameters, the access dates).
const std::vector<const TableLayout *> &programLayouts();
// Every layout above, each table once: the data tables, then the program's.
const std::vector<const TableLayout *> &allLayouts();

} // namespace cc::schema
