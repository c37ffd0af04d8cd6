/*
 * Builds the filtered requests of the benchmark as wire text, each with the markers by which its
 * rows and their acknowledgements are known. filteredListings looks for a customer whose visit
 * falls in the week the log requests name, then fills the filter fields with the salesman, day and
 * document numbers of that visit. Nothing is sent or looked up here: the values are worked out
 * again from HistoryYear's formulas, so they match stored rows only while YearWriter in
 * HistoryYear.cpp writes the same number patterns.
 */
#include "yearhistory/FilteredListings.h"
#include "yearhistory/WireField.h"

#include "platform/text/Numbers.h"

namespace cc::bench {

namespace {

// A customer of `salesman` visited in the second week of a period (working
// days 5 to 9); the first from `from` on.
int visitedInSecondWeek(const HistoryYear &year, const QString &salesman, int from)
{
    const int customers = year.site().customers();
    for (int n = 0; n < customers; ++n) {
        // Wraps round after the last customer, so each one is tried once: from 7 of 10 the order
        // is 7, 8, 9, 0 and on to 6.
        const int c = (from + n) % customers;
        if (year.visitDay(c) / HistoryYear::kDaysAWeek == 1 && year.salesmanOf(c) == salesman)
            return c;
    }
    // Without a match the starting customer is returned, and its visit may then lie outside the
    // second week.
    return from;
}

} // namespace

std::vector<FilteredListing> filteredListings(const HistoryYear &year, int customer, int period)
{
    const QString salesman = year.salesmanOf(customer);
    // The log requests are fixed to week 2, while `customer` may be visited in another week; a
    // customer of the same salesman from week 2 gives the order, transaction and item filters a
    // row to find.
    const int visited = visitedInSecondWeek(year, salesman, customer);
    const QString visitDay = QString::number(cc::text::dayNumber(year.dateOf(period, year.visitDay(visited))), 'f', 0);
    // The call log of the period's second week: period code, date flag, date, filter code, filter value.
    const auto log = [&](const QString &command, const QString &flag, const QString &day, const QString &code,
                         const QString &value) {
        return command + wireField20(year.weekCode(period, 2)) + wireField20(flag) + wireField20(day) + wireField20(code)
            + wireField20(value);
    };
    const QString ccLog = QStringLiteral("@@GetCCLogFromServerLogPeriod@@");
    const QString logRow = QStringLiteral("@@SendingCCLogFromServer@@");
    const QString logAccepted = QStringLiteral("@@SendingCCLogFromServerAccepted@@");
    const QString orderListing = QStringLiteral("@@GetOrderListingFromServerLogPeriod@@");
    const QString orderRow = QStringLiteral("@@SendingOrderListingFromServer@@");
    // The overview of theme 1 in this year: first code and value, second code and value.
    const auto overview = [](const QString &code1, const QString &value1, const QString &code2, const QString &value2) {
        return QStringLiteral("@@GetOneMinuteReportAll@@") + wireField20(code1) + wireField20(value1) + wireField20(code2)
            + wireField20(value2) + wireField20(QString()) + wireField20(QStringLiteral("1"));
    };
    const QString overviewRow = QStringLiteral("@@SendingOMR@@");
    const QString recordAccepted = QStringLiteral("@@RecordCard-Accepted@@");
    // YearWriter stores a report with theme day % 3 + 1, so a request for theme 1 needs a customer
    // visited on day 0, 3, 6 and so on: day 3 gives 3 % 3 + 1 = 1.
    const int reportDay = year.visitDay(customer); // the customer's report: theme 1
    const QString reportDate = QString::number(cc::text::dayNumber(year.dateOf(period, reportDay)), 'f', 0);
    // Must stay the pattern of the ReportCode that YearWriter::report stores: salesman, period,
    // day counted from 0.
    const QString report = QStringLiteral("R%1-%2-%3").arg(salesman).arg(period).arg(reportDay);

    // The two flags that end an entry are numbered and narrow. An item code comes back every 50
    // customers, so its filter lists more at a larger site and is not narrow; an order or
    // transaction number belongs to one visit.
    return {
        {QStringLiteral("a week's call log, one salesman"), log(ccLog, u"0"_qs, QString(), u"5"_qs, salesman), logRow,
         logAccepted, true, true},
        {QStringLiteral("  the same, one day"), log(ccLog, u"1"_qs, visitDay, u"5"_qs, salesman), logRow, logAccepted,
         true, true},
        {QStringLiteral("  the same, one order"),
         log(ccLog, u"0"_qs, QString(), u"6"_qs, HistoryYear::orderNumber(visited, period)), logRow, logAccepted, true,
         true},
        {QStringLiteral("  the same, one transaction"),
         log(ccLog, u"0"_qs, QString(), u"8"_qs, QStringLiteral("T%1-%2").arg(visited).arg(period)), logRow,
         logAccepted, true, true},
        {QStringLiteral("  the same, one item"),
         log(ccLog, u"0"_qs, QString(), u"7"_qs, HistoryYear::itemCode(visited, period, 0)), logRow, logAccepted, true,
         false},
        {QStringLiteral("  the same, call type SalesCalls"), log(ccLog, u"0"_qs, QString(), u"1"_qs, u"SalesCalls"_qs),
         logRow, logAccepted, true, false},
        {QStringLiteral("  the same, one day of every salesman"), log(ccLog, u"1"_qs, visitDay, u"0"_qs, QString()),
         logRow, logAccepted, true, false},
        {QStringLiteral("a week's order listing, one salesman"),
         log(orderListing, u"0"_qs, QString(), u"2"_qs, salesman), orderRow, logAccepted, true, true},
        {QStringLiteral("one-minute overview, salesman, any customer"), overview(u"7"_qs, salesman, u"6"_qs, u"*"_qs),
         overviewRow, recordAccepted, false, true},
        {QStringLiteral("  the same, one customer"),
         overview(u"6"_qs, LargeSite::customerCode(customer), u"0"_qs, QString()), overviewRow, recordAccepted, false,
         true},
        {QStringLiteral("  the same, one report"), overview(u"5"_qs, report, u"0"_qs, QString()), overviewRow,
         recordAccepted, false, true},
        {QStringLiteral("  the same, one period"), overview(u"3"_qs, QString::number(period), u"0"_qs, QString()),
         overviewRow, recordAccepted, false, false},
        {QStringLiteral("  the same, one day"), overview(u"1"_qs, reportDate, u"0"_qs, QString()), overviewRow,
         recordAccepted, false, false},
    };
}

} // namespace cc::bench
