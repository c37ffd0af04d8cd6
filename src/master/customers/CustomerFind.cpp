/*
 * Builds the bodies of the two customer finds as fixed-width text, in which a value is known by
 * its position. FindCustomerRecord keeps the stored row and changes a copy of it, the view: a
 * division's own values replace the general ones, and credit limits may be recalculated from the
 * total of the guarantees. FindCustomerOnly shows the stored row without any of that. Both start a
 * found customer with findBlock and share commonTail, so a change of width in either moves what
 * follows in both replies. The order in which the full find reads its parts also matters, because
 * a failure sends what has been built up to then.
 */
#include "master/customers/CustomerFind.h"

#include "master/customers/CustomerReaders.h"
#include "master/customers/CustomerRecords.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/CustomerTaxTable.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

namespace cc::master::customers {

using cc::text::padRight;
using cc::text::trimBlanks;

namespace {

constexpr int kPriceTypesWidth = 200;
constexpr int kSummaryWidth = 140;
const QString kNoStatus(60, u' ');

// The division is lowered before the comparison, so any letter case of the general division's name
// counts. An empty division is not taken for the general one.
bool isGeneralInAnyCase(const QString &division)
{
    return division.toLower() == kGeneral;
}

// The tail both find bodies share from the price types to the division.
QString commonTail(cc::engine::Database &db, const QString &code, const QString &taxNumbers, const QString &groupCode,
                   const std::optional<QString> &summary, const QString &division)
{
    // The order here is the order in the reply. Padding keeps the places fixed when a value is
    // short or blank. The summary is the one optional part: without it the division follows the
    // group description directly, and the tail is 140 characters shorter.
    QString tail = padRight(ReadPriceTypeList(db), kPriceTypesWidth) + padRight(taxNumbers, 80)
                   + ReadCustomerTaxProperties(db, code) + padRight(groupCode, 20)
                   + padRight(ReadCustomerGroupDescription(db, groupCode), 50);
    if (summary)
        tail += padRight(*summary, kSummaryWidth);
    return tail + padRight(division, 20);
}

// The division view: the division row's values in place of the general row's.
void showDivisionRow(Customer &view, const QString &readerText, const QString &division)
{
    // Positions count from 1 and follow the reader's layout, not the order of the members: monthly
    // stands at 121 to 125, daily at 126 to 130 and its interval at 131 to 140. The total at 101
    // to 120 is not shown here; the caller uses it for the limit. The positions must change
    // together with the reader that writes the text.
    const auto at = [&readerText](int position, int width) {
        return trimBlanks(cc::text::fieldAt(readerText, position, width));
    };
    view.secondCC1 = at(181, 200);
    view.secondCC2 = at(381, 200);
    view.secondCC3 = at(581, 220);
    view.underSubRouteCode = at(141, 20);
    view.handleBySalesman = at(161, 20);
    view.creditTerm = cc::text::val(at(21, 20));
    view.creditLimit = cc::text::val(at(41, 20));
    view.creditRemains = cc::text::val(at(61, 20));
    view.weeklyCC = cc::text::val(at(81, 20));
    view.dailyCC = cc::text::val(at(126, 5));
    view.dailyIntervalCC = cc::text::val(at(131, 10));
    view.monthlyCC = cc::text::val(at(121, 5));
    view.division = division;
}

// The customer exists but has no row for this division. Call cycles, sub-route, salesman and
// credit are blanked, so that the general row's values do not pass for the division's; name,
// address and the rest stay.
void showNoDivisionRow(Customer &view)
{
    view.secondCC1 = view.secondCC2 = view.secondCC3 = QStringLiteral(" ");
    view.underSubRouteCode = view.handleBySalesman = QStringLiteral(" ");
    view.creditTerm = view.creditLimit = view.creditRemains = 0;
    view.weeklyCC = view.dailyCC = view.dailyIntervalCC = view.monthlyCC = 0;
}

QString statusOf(const Customer &row)
{
    return padRight(trimBlanks(row.userId), 20) + numberField(row.statusCust) + dayField(row.lastUpdate);
}

} // namespace

QString findBlock(const Customer &c)
{
    // Values are set by field name and the layout comes from kCommonBlockFields, so the order of
    // the lists below does not matter, but their names must agree with it. The lists point into
    // the customer, which outlives them.
    cc::text::FixedRecord block(kCommonBlockFields);
    const std::pair<std::string_view, const QString *> texts[] = {
        {"Code", &c.code},
        {"Name", &c.name},
        {"Address1", &c.address1},
        {"Address2", &c.address2},
        {"City", &c.city},
        {"Region", &c.region},
        {"Country", &c.country},
        {"Zip", &c.zip},
        {"Phone1", &c.phone1},
        {"Phone2", &c.phone2},
        {"Fax", &c.fax},
        {"EmailAddress", &c.emailAddress},
        {"WebAddress", &c.webAddress},
        {"ContactPerson", &c.contactPerson},
        {"Position", &c.position},
        {"HomePhone", &c.homePhone},
        {"MobilePhone", &c.mobilePhone},
        {"BankName", &c.bankName},
        {"Account1", &c.account1},
        {"Account2", &c.account2},
        {"COACode", &c.coaCode},
        {"COAName", &c.coaName},
        {"UnderSubRouteCode", &c.underSubRouteCode},
        {"HandleBySalesman", &c.handleBySalesman},
        {"HandleByCollector", &c.handleByCollector},
        {"HandleByDeliveryMan", &c.handleByDeliveryMan},
        {"OutletType", &c.outletType},
    };
    for (const auto &[field, value] : texts)
        block.set(field, *value);
    const std::pair<std::string_view, double> numbers[] = {
        {"CreditTerm", c.creditTerm},
        {"CreditLimit", c.creditLimit},
        {"DailyCC", c.dailyCC},
        {"DailyIntervalCC", c.dailyIntervalCC},
        {"WeeklyCC", c.weeklyCC},
        {"WeeklyIntervalCC", c.weeklyIntervalCC},
        {"MonthlyCC", c.monthlyCC},
        {"MonthlyIntervalCC", c.monthlyIntervalCC},
        {"DailyCollectCycle", c.dailyCollectCycle},
        {"DailyIntervalCollectCycle", c.dailyIntervalCollectCycle},
        {"WeeklyCollectCycle", c.weeklyCollectCycle},
        {"WeeklyIntervalCollectCycle", c.weeklyIntervalCollectCycle},
        {"MonthlyCollectCycle", c.monthlyCollectCycle},
        {"MonthlyIntervalCollectCycle", c.monthlyIntervalCollectCycle},
    };
    for (const auto &[field, value] : numbers)
        block.set(field, cc::text::strTrimmed(value));
    block.set("LastDateCallCycle", dayField(c.lastDateCallCycle));
    block.set("LastDateCollection", dayField(c.lastDateCollection));
    // The remaining credit and the assign capability are not fields of the block; they are
    // appended behind it and are part of the start that both finds share.
    return block.text() + numberField(c.creditRemains) + numberField(c.activateAssignCapability);
}

QString FindCustomerRecord(cc::engine::Database &db, const FindRequest &request, bool tableReadable)
{
    const QString code = trimBlanks(request.key).toUpper();
    const QString blank20(20, u' ');
    // Without a table the body is the tail alone, with blank group and division and no not-found
    // marker, followed by a blank status.
    if (!tableReadable)
        return commonTail(db, code, request.taxNumbers, blank20, std::nullopt, blank20) + kStatusMarker.toString() + kNoStatus;

    const std::optional<Customer> stored = findCustomer(db, code);
    if (!stored) {
        QString body = kNoFindCustomers.toString();
        // A code that is no customer may still be an internal one; its block then stands between
        // the not-found marker and the tail.
        if (const std::optional<QString> internal = internalCustomerBlock(db, code))
            body += kInternalCust.toString() + *internal;
        return body + commonTail(db, code, request.taxNumbers, blank20, std::nullopt, blank20) + kStatusMarker.toString()
               + kNoStatus;
    }
    // A column without a value reads as an empty text and shows as blanks.
    const Customer &row = *stored;
    // The row stays as stored, since the used credit, the record status and the general status
    // come from it; only the view takes division values.
    Customer view = row;

    QString division = request.division;
    // The division of the request comes first. Without one the row's own is used, unless that is
    // blank or equals kGeneral; the division then stays empty and takes the second branch below.
    if (division.isEmpty() && !trimBlanks(row.division).isEmpty() && trimBlanks(row.division) != kGeneral)
        division = row.division;

    // No value leaves the summary out of the reply altogether, as in the guarantee branch. The
    // second branch sets it in either case, if need be to 140 blanks.
    std::optional<QString> summary;
    std::optional<QString> divisionStatus;
    // Here weeklyCC serves as a percentage: the guarantees' total is that share of the limit. With
    // a total of 2,500 and weeklyCC 50 the limit is 2,500 / 50 * 100 = 5,000. A stored limit of
    // 1,000 with 400 remaining means 600 used, so 4,400 remain. Testing for more than 1 also keeps
    // the division from meeting a zero.
    if (isGeneralInAnyCase(division) && row.weeklyCC > 1) {
        // The guarantee-based limit: the used credit kept, the limit from the
        // valid guarantees.
        const MultiCreditAnswer answer = ReadMultiCreditLimit(db, division, code, request.workingDate);
        const double total = cc::text::val(cc::text::fieldAt(answer.readerText, 101, 20));
        const double used = cc::text::roundHalfEven(row.creditLimit - row.creditRemains, 2);
        view.creditLimit = cc::text::roundHalfEven(total / row.weeklyCC * 100, 2);
        view.creditRemains = cc::text::roundHalfEven(view.creditLimit - used, 2);
    } else {
        QString readerText;
        if (!isGeneralInAnyCase(division)) {
            const MultiCreditAnswer answer = ReadMultiCreditLimit(db, division, code, request.workingDate);
            readerText = answer.readerText;
            divisionStatus = answer.divisionStatus;
        }
        // Blanks in the first 100 characters mean that no division row was found. For the general
        // division the text was never read and is empty, so it also goes to the else branch, where
        // its view is left alone.
        const bool divisionRow = !trimBlanks(readerText.left(100)).isEmpty();
        if (divisionRow) {
            showDivisionRow(view, readerText, division);
            // The view's weeklyCC is the division's by now, because showDivisionRow ran first.
            // With a total of 900 and weeklyCC 30 the limit becomes 3,000; a division limit of
            // 2,000 with 1,500 remaining means 500 used, so 2,500 remain. At zero the division's
            // own limit and remainder stand.
            if (view.weeklyCC > 0) {
                const double total = cc::text::val(cc::text::fieldAt(readerText, 101, 20));
                const double divisionLimit = cc::text::val(cc::text::fieldAt(readerText, 41, 20));
                const double divisionRemains = cc::text::val(cc::text::fieldAt(readerText, 61, 20));
                view.creditLimit = total / view.weeklyCC * 100;
                view.creditRemains = view.creditLimit - (divisionLimit - divisionRemains);
            }
            summary = readerText.left(kSummaryWidth);
        } else {
            if (!isGeneralInAnyCase(division))
                showNoDivisionRow(view);
            summary = cc::text::padRight(readerText, kSummaryWidth);
        }
    }

    const QString secondCC =
        padRight(view.secondCC1, 200) + padRight(view.secondCC2, 200) + padRight(view.secondCC3, 220);
    const QString groupCode = padRight(view.groupCode, 20);
    const QString shownDivision = padRight(view.division, 20);
    // A division without a status gets blanks, not the status of the general row.
    const QString status = isGeneralInAnyCase(division) ? statusOf(row) : divisionStatus.value_or(kNoStatus);

    // From here on the body is built in the order of the reply: a failure ends
    // the find with the body as far as it stands (the record's first 1,200
    // characters when the geography or the counts fail, which come next).
    QString body = findBlock(view);
    try {
        // The geography and the counts are both read before either is appended, so a failure in
        // one of them leaves just the block in the body. The sub-route is the view's, thus the
        // division's when a division row is shown. Without a counting callback the three counts
        // are zero.
        const QString geography = subRouteGeography(db, trimBlanks(view.underSubRouteCode));
        const std::array<int, 3> cards = request.recordCards ? request.recordCards() : std::array<int, 3>{};
        body += geography + numberField(row.recordStatus, 5);
        for (const int count : cards)
            body += numberField(count, 5);
        body += secondCC;
        // The right side is complete before anything is appended: if a table read in the tail
        // fails, the body ends after the second call cycles, not in the middle of the tail.
        body += commonTail(db, code, request.taxNumbers, groupCode, summary, shownDivision);
    } catch (const std::exception &error) {
        throw FindEnded(error.what(), body);
    }
    return body + kStatusMarker.toString() + status;
}

// No division view, recalculated limit, summary, geography or counts here. The salesman's name, in
// 25 characters and blank when there is none, stands between the block and the tail; an unknown
// customer gets the not-found marker and a tail with blank group and division.
QString FindCustomerOnly(cc::engine::Database &db, const QString &key, const QString &taxNumbers)
{
    const QString code = trimBlanks(key).toUpper();
    const QString blank20(20, u' ');
    const std::optional<Customer> stored = findCustomer(db, code);
    if (!stored)
        return kNoFindCustomersOnly.toString() + commonTail(db, trimBlanks(key), taxNumbers, blank20, std::nullopt, blank20);
    const Customer &row = *stored;
    const std::optional<QString> name = salesmanName(db, trimBlanks(row.handleBySalesman));
    const QString groupCode = padRight(row.groupCode, 20);
    const QString division = padRight(row.division, 20);
    return findBlock(row) + padRight(name.value_or(QString()), 25)
           + commonTail(db, trimBlanks(key), taxNumbers, groupCode, std::nullopt, division);
}

} // namespace cc::master::customers
