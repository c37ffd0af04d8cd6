/*
 * Turns a customer record into stored rows: the general customer row and, when the record names a
 * division, that division's own row with its credit. SaveCustomerRecord reads the stored customer
 * first, because the credit carried over and the counters both start from it; then come the visit
 * orders, the division row, the general row and the tax properties. SaveMultiCreditLimitRecord
 * writes the division row alone and shares divisionRowOf with the full save. Neither begins a
 * write step, so the caller's step has to enclose them for a failure to undo all the writes
 * together.
 */
#include "master/customers/CustomerSave.h"

#include "master/customers/CustomerOutletCounters.h"
#include "master/customers/CustomerRecords.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/CustomerTaxTable.h"
#include "master/customers/DivisionRowTable.h"
#include "master/geography/AccessDateTable.h"
#include "master/geography/SubRouteSequenceTable.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

namespace cc::master::customers {

using cc::text::FixedRecord;

namespace {

// The record has 20 characters for the code, but a trimmed code of more than 12 is refused, not
// cut.
constexpr int kCodeWidth = 12;

bool isGeneral(const QString &division)
{
    // Ignores case, so "$General$" and "$general$" both mean the customer as a whole.
    return division.compare(kGeneral, Qt::CaseInsensitive) == 0;
}

// The instalment (or daily-cycle) switch at 2242: any digit but 0.
bool switchOn(const FixedRecord &record)
{
    return wholeField(record, "Flag2") != 0;
}

// The columns every save writes from the record alike.
void readCommonColumns(const FixedRecord &record, Customer &c)
{
    c.code = record.trimmed("Code");
    c.name = record.trimmed("Name");
    c.address1 = record.trimmed("Address1");
    c.address2 = record.trimmed("Address2");
    c.city = record.trimmed("City");
    c.region = record.trimmed("Region");
    c.country = record.trimmed("Country");
    c.zip = record.trimmed("Zip");
    c.phone1 = record.trimmed("Phone1");
    c.phone2 = record.trimmed("Phone2");
    c.fax = record.trimmed("Fax");
    c.emailAddress = record.trimmed("EmailAddress");
    c.webAddress = record.trimmed("WebAddress");
    c.contactPerson = record.trimmed("ContactPerson");
    c.position = record.trimmed("Position");
    c.homePhone = record.trimmed("HomePhone");
    c.mobilePhone = record.trimmed("MobilePhone");
    c.underSubRouteCode = record.trimmed("UnderSubRouteCode");
    c.handleBySalesman = record.trimmed("HandleBySalesman");
    c.bankName = record.trimmed("BankName");
    c.account1 = record.trimmed("Account1");
    c.account2 = record.trimmed("Account2");
    // A blank field is stored as the word "NoTaxNumber", so a later reader of the column finds
    // that word instead of an empty text.
    if (c.account2.isEmpty())
        c.account2 = kNoTaxNumber.toString();
    c.coaCode = record.trimmed("COACode");
    c.coaName = record.trimmed("COAName");
    // The credit and the other call-cycle counts are missing here because their source depends on
    // the division; SaveCustomerRecord sets them.
    c.monthlyIntervalCC = wholeField(record, "MonthlyIntervalCC");
    // refusalOf has already checked that this day number and the one for LastDateCollection are in
    // range.
    c.lastDateCallCycle = cc::text::dateFromDayNumber(record.number("LastDateCallCycle"));
    c.dailyCollectCycle = wholeField(record, "DailyCollectCycle");
    c.dailyIntervalCollectCycle = wholeField(record, "DailyIntervalCollectCycle");
    c.weeklyCollectCycle = wholeField(record, "WeeklyCollectCycle");
    c.weeklyIntervalCollectCycle = wholeField(record, "WeeklyIntervalCollectCycle");
    c.monthlyCollectCycle = wholeField(record, "MonthlyCollectCycle");
    c.monthlyIntervalCollectCycle = wholeField(record, "MonthlyIntervalCollectCycle");
    c.lastDateCollection = cc::text::dateFromDayNumber(record.number("LastDateCollection"));
    c.handleByCollector = record.trimmed("HandleByCollector");
    c.handleByDeliveryMan = record.trimmed("HandleByDeliveryMan");
    c.outletType = record.trimmed("OutletType");
    c.activateAssignCapability = wholeField(record, "ActivateAssignCapability");
    c.recordStatus = 0;
    c.groupCode = record.trimmed("GroupCode");
    if (c.groupCode.isEmpty())
        c.groupCode = QStringLiteral(" ");
    c.division = record.trimmed("Division");
    c.userId = QStringLiteral(" ");
    c.statusCust = 0;
}

// The division row the record makes of the stored one (or of a new row).
DivisionRow divisionRowOf(const FixedRecord &record, const std::optional<DivisionRow> &stored, bool import,
                          const QDate &workingDate)
{
    DivisionRow row;
    if (stored) {
        // Starting from the stored row keeps what the record does not carry: userId, statusCust
        // and lastUpdate stay as they were, and only a new row takes the working date.
        row = *stored;
    } else {
        // A new row: nothing held yet, and a status that no listing meets as Null.
        row.handleBySalesman = QStringLiteral(" ");
        row.underSubRouteCode = QStringLiteral(" ");
        row.userId = QStringLiteral(" ");
        row.statusCust = 0;
        row.lastUpdate = workingDate;
    }
    row.code = record.trimmed("Code");
    row.outletType = record.trimmed("OutletType");
    row.groupCode = record.trimmed("Division");
    row.description = record.trimmed("DivisionDescription");
    const double limit = record.number("CreditLimit");
    // The remains move by the change of the limit, so the amount already used stays the same: a
    // limit of 1000 with 400 left, raised to 1500, gives 400 + 1500 - 1000 = 900. This must come
    // before the old limit is overwritten on the next line.
    row.creditRemains = row.creditRemains + limit - row.creditLimit;
    row.creditLimit = limit;
    row.creditTerm = wholeField(record, "CreditTerm");
    // For a division the WeeklyCC field carries this ratio. An import stores 0 whatever the field
    // holds.
    row.bgRatio = import ? 0 : record.number("WeeklyCC");
    row.hasDownLine = wholeField(record, "Flag1");
    const bool instalments = switchOn(record);
    // With the switch off, both values are dropped: Flag2 "0" with Count "12" stores 0.
    row.installment = instalments ? wholeField(record, "Count") : 0;
    row.intallmentInterval = instalments ? wholeField(record, "Interval") : 0;
    row.underSubRouteCode = record.trimmed("UnderSubRouteCode");
    row.handleBySalesman = record.trimmed("HandleBySalesman");
    // Taken with field() and not trimmed(), so leading blanks stay and the text keeps its
    // positions.
    row.secondCC1 = record.field("SecondCC1");
    row.secondCC2 = record.field("SecondCC2");
    row.secondCC3 = record.field("SecondCC3");
    return row;
}

// The visit orders: out of a different previous sub-route, then placed in
// the new one on every save.
void placeInVisitOrders(cc::engine::Database &db, const FixedRecord &record, bool existed, const SaveRequest &request)
{
    const QString code = record.trimmed("Code");
    const QString previous = record.trimmed("PreviousSubRoute");
    const QString subRoute = record.trimmed("UnderSubRouteCode");
    // The previous sub-route is the one the record names, whereas the counters go by the stored
    // row. A new customer, "@@New@@", a blank or an unchanged sub-route leaves no visit order.
    if (existed && previous != kNew && previous != subRoute && !previous.isEmpty())
        geography::UpdateSubRouteSequence(db, {code, geography::SequenceMode::Remove, 0, previous, request.workingDate});
    // A customer saved without a sub-route is placed nowhere, but the removal above has still
    // taken it out of its old order.
    if (subRoute.isEmpty())
        return;
    // refusalOf has made sure the position is a whole number that fits.
    const int position = cc::text::toInteger<int>(record.number("VisitPosition")).value_or(0);
    geography::SequenceCall place{code, geography::SequenceMode::Place, position, subRoute, request.workingDate};
    // An import without "OK2" gets this far only for a code not yet stored, since
    // SaveCustomerRecord returns Exists for the others. So this flag marks customers that the
    // import adds.
    place.importAppend = request.import && !request.importStatus.contains(kImportOverwrite);
    geography::UpdateSubRouteSequence(db, place);
}

// Where the general row stands for the counters.
RowPlace placeOfCustomer(const Customer &c)
{
    return {c.underSubRouteCode, c.handleBySalesman, c.outletType};
}

} // namespace

std::optional<SaveOutcome> refusalOf(const QString &record)
{
    const FixedRecord fields(kCustomerRecordFields, record);
    const QString code = fields.trimmed("Code");
    if (code.isEmpty() || code.size() > kCodeWidth)
        return SaveOutcome::CodeRefused;
    // A customer without divisions must still send "$general$"; a blank division is refused and
    // not taken as general.
    if (fields.trimmed("Division").isEmpty())
        return SaveOutcome::BlankDivision;
    // These numbers are checked up front because the save converts them after its writes have
    // begun. Once they pass, the fallback to 0 for the visit position is not reached.
    if (!cc::text::toInteger<int>(fields.number("VisitPosition"))
        || !cc::text::dayNumberInRange(fields.number("LastDateCallCycle"))
        || !cc::text::dayNumberInRange(fields.number("LastDateCollection")))
        return SaveOutcome::NumberRefused;
    return std::nullopt;
}

SaveResult SaveCustomerRecord(cc::engine::Database &db, const SaveRequest &request, const OutletCounters &counters)
{
    SaveResult result;
    if (const std::optional<SaveOutcome> refused = refusalOf(request.record)) {
        result.outcome = *refused;
        return result;
    }
    const FixedRecord record(kCustomerRecordFields, request.record);
    // Must run before the customer is read or written, as an old table may lack the secondary
    // sub-route columns. It also runs for an import that then ends as Exists.
    AddSecondCallCycleColumns(db);
    const QString code = record.trimmed("Code");
    const std::optional<Customer> stored = findCustomer(db, code);
    // An import that may not overwrite leaves here, before the visit orders, the counters or any
    // row is touched.
    if (stored && request.import && !request.importStatus.contains(kImportOverwrite)) {
        result.outcome = SaveOutcome::Exists;
        return result;
    }
    placeInVisitOrders(db, record, stored.has_value(), request);

    Customer customer;
    readCommonColumns(record, customer);
    customer.lastUpdate = request.workingDate;
    const double limit = record.number("CreditLimit");
    if (isGeneral(customer.division)) {
        const double oldLimit = stored ? stored->creditLimit : 0;
        const double oldRemains = stored ? stored->creditRemains : 0;
        customer.creditTerm = wholeField(record, "CreditTerm");
        customer.creditLimit = limit;
        // The same carry-over as in divisionRowOf. A new customer starts from 0 and 0, so a limit
        // of 1000 gives 0 - (0 - 1000) = 1000, the full limit.
        customer.creditRemains = oldRemains - (oldLimit - limit);
        // The daily and monthly counts come from Count, Interval and Flag1 in the save tail, not
        // from the common block's DailyCC, DailyIntervalCC and MonthlyCC. storedCustomerRecord
        // fills the same tail fields, so the two must change together.
        customer.dailyCC = switchOn(record) ? wholeField(record, "Count") : 0;
        customer.dailyIntervalCC = wholeField(record, "Interval");
        customer.weeklyCC = wholeField(record, "WeeklyCC");
        customer.weeklyIntervalCC = wholeField(record, "WeeklyIntervalCC");
        customer.monthlyCC = wholeField(record, "Flag1");
        customer.secondCC1 = record.field("SecondCC1");
        customer.secondCC2 = record.field("SecondCC2");
        customer.secondCC3 = record.field("SecondCC3");
    } else {
        // The division row carries the credit and the cycles.
        customer.weeklyCC = 1;
        customer.weeklyIntervalCC = 2;
        customer.secondCC1 = QString(200, u' ');
        customer.secondCC2 = QString(200, u' ');
        customer.secondCC3 = QString(220, u' ');
        // Needed twice, for the credit carried over and as the place the counters move from, so it
        // is read before writeDivisionRow replaces it.
        const std::optional<DivisionRow> storedRow = findDivisionRow(db, code, customer.division);
        const DivisionRow row = divisionRowOf(record, storedRow, request.import, request.workingDate);
        writeDivisionRow(db, row);
        // The division row counts on its own, beside the general row. It is
        // written before the general row's move, which carries a changed type
        // to the customer's other rows of the old type, not to this one.
        moveDivisionRowCounters(counters, db, code, storedRow, row);
    }
    // Cutting the texts before the write also gives the counters below the place exactly as it is
    // stored.
    customerColumns().fitTexts(customer);
    writeCustomer(db, customer);
    // Counted after the write, so a customer just added is included.
    result.customers = customerCount(db);
    geography::stampAccessDate(db, schema::AccessDate::Customers, geography::accessStamp(request.workingDate));
    // The general row moves from where it stood as stored (nowhere for a new
    // customer), not from the previous place the record names: a record whose
    // previous fields are stale (a client's retry of a first save still says
    // "@@New@@") counts the customer once all the same.
    if (counters)
        counters(db, rowMove(code, stored ? std::optional(placeOfCustomer(*stored)) : std::nullopt,
                             placeOfCustomer(customer)));
    const QString taxBlock = record.field("TaxBlock");
    // The block spans 1921-2220. Behind its 19-character marker the text starts at 1921 + 19 =
    // 1940, and its 281 characters end with the block at 2220; mid() counts from 0, hence the - 1.
    // Without the marker no tax properties are written.
    if (taxBlock.toLower().contains(kTaxBlockMarker))
        SaveCustomerTaxProperties(db, code, QStringView(request.record).mid(kTaxTextPosition - 1, kTaxTextWidth));
    return result;
}

// Leaves the visit orders, the general row, the customer count and the access date alone. The
// import status is not consulted, so an existing row is overwritten in any case.
bool SaveMultiCreditLimitRecord(cc::engine::Database &db, const SaveRequest &request, const OutletCounters &counters)
{
    const FixedRecord record(kCustomerRecordFields, request.record);
    const QString code = record.trimmed("Code");
    const std::optional<DivisionRow> stored = findDivisionRow(db, code, record.trimmed("Division"));
    const DivisionRow row = divisionRowOf(record, stored, request.import, request.workingDate);
    const bool added = writeDivisionRow(db, row);
    // `stored` was read before the write and so still holds the old place. The new row can be
    // passed uncut, because moveDivisionRowCounters cuts its texts itself.
    moveDivisionRowCounters(counters, db, code, stored, row);
    return added;
}

} // namespace cc::master::customers
