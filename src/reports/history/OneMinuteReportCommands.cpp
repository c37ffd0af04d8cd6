/*
 * Answers four report listing requests on a connection. Each handler cuts the fixed-width request
 * into fields, checks them, and either sends a refusal or passes a ListingQuery with its markers
 * to runListing. The connection's listing turn is taken before anything is sent and stays in a
 * local until the coroutine ends, so refusals wait for it too. Both progress requests meet in
 * listProgress, while the overview adds its own filters and lookups.
 */
#include "reports/history/OneMinuteReportCommands.h"

#include "db/OpenFailure.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "net/WaitFlags.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "reports/history/CustomerTable.h"
#include "reports/history/HistoryListing.h"
#include "reports/history/HistoryRecords.h"
#include "reports/history/OneMinuteReportTables.h"
#include "trnsvc/TransactionDispatch.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace cc::reports::history {

namespace {

const ListingMarkers kReports{trnsvc::kGetOneMinuteReport, kSendingOneMinuteReport, kEOF_OneMinuteReport, true,
                              net::Watchdog::History};

ListingMarkers progressMarkers(QStringView command)
{
    return {command, kSendingProgressOneMinuteReport, kEOF_OneMinuteProgressReport, true, net::Watchdog::Report};
}

// The parameters are taken by value so that the coroutine's frame owns them across its
// suspensions. An unknown period mode arrives as a flag, which keeps its refusal behind the turn.
QCoro::Task<> listProgress(net::ConnectionPtr connection, ListingMarkers markers, QString customer, QString year,
                           QString reportCode, std::optional<int> period, QDate workingDate, bool modeKnown = true)
{
    const ListingTurn turn = co_await takeListingTurn(connection);
    if (!turn)
        co_return;
    // The year becomes part of the table name, where no SQL parameter can stand, so it must pass
    // this check before progressReports builds its statement.
    if (!modeKnown || !isListingYear(year, workingDate)) {
        co_await refuseListing(connection, markers);
        co_return;
    }
    ListingQuery query = progressReports(year, customer, reportCode, period);
    co_await runListing(connection, markers, std::move(query));
}

const ListingMarkers kOverview{trnsvc::kGetOneMinuteReportAll, kSendingOMR, kEOF_OMR, false, net::Watchdog::Report};

// A field code: its leading number, halves to even; nothing outside 0 to 7.
std::optional<int> overviewCode(const QString &field)
{
    const double n = periodModeOf(field);
    // Written as a negated range so that NaN is refused as well. The bounds keep the result a
    // valid index into kOverviewColumns.
    if (!(n >= 0 && n <= 7))
        return std::nullopt;
    return static_cast<int>(n);
}

// Indexed by field code: 0 adds no filter and 4 replaces the year, so neither has a column. A
// request picks a column by number only, so its text never becomes a column name in the SQL.
const char *const kOverviewColumns[] = {nullptr,  "ReportDate",   "ReportWeek", "ReportPeriod",
                                        nullptr,  "ReportCode",   "CustomerCode", "UserID"};

// The names and counts of each overview row, read just before it is sent.
struct OverviewLookups {
    db::DatabasePtr current;
    db::DatabasePtr history; // the listing's own, kept for every row
    QString year;

    // Serves as the query's rowText. A null code is looked up as empty text. The count is 0
    // without the history database or when progressLineCount cannot read its table.
    QString rowOf(const engine::Recordset &rows) const
    {
        const QVariant code = rows.value(QStringLiteral("CustomerCode"));
        const QVariant report = rows.value(QStringLiteral("ReportCode"));
        const QString customerCode = code.isNull() ? QString() : cc::text::trimBlanks(code.toString());
        const QString reportCode = report.isNull() ? QString() : cc::text::trimBlanks(report.toString());
        std::optional<QString> name;
        if (current)
            name = customerName(*current, customerCode);
        const int lines = history ? progressLineCount(*history, year, reportCode, customerCode) : 0;
        return overviewRow(rows, name, lines);
    }
};

} // namespace

QCoro::Task<> GetOneMinuteReportAll(net::ConnectionPtr connection, QString request, std::function<QDate()> workingDate)
{
    const ListingTurn turn = co_await takeListingTurn(connection);
    if (!turn)
        co_return;
    const cc::text::FixedRecord fields(kOverviewRequest, request);
    const std::optional<int> first = overviewCode(fields.trimmed("FirstCode"));
    const std::optional<int> second = overviewCode(fields.trimmed("SecondCode"));
    bool themeIsNumber = false;
    const double theme = fields.trimmed("Theme").toDouble(&themeIsNumber);
    const QDate today = workingDate ? workingDate() : QDate::currentDate();
    QString year = QString::number(today.year());
    std::vector<OverviewFilter> filters;
    if (first && second) {
        const std::pair<int, QString> chosen[] = {{*first, fields.trimmed("FirstValue")},
                                                  {*second, fields.trimmed("SecondValue")}};
        // The pairs are taken in order, so if both codes are 4 the second value wins as the year.
        // Codes 4 with "2023" and 6 with "C01" give the table of 2023 and one filter, CustomerCode
        // LIKE "C01".
        for (const auto &[code, value] : chosen) {
            if (code == 4)
                year = value;
            else if (kOverviewColumns[code])
                filters.push_back({QString::fromLatin1(kOverviewColumns[code]), value});
        }
    }
    // Checked after the loop because a code 4 may have replaced the year. The theme must lie in
    // the signed 16-bit range, and the negated test also refuses NaN.
    if (!first || !second || !themeIsNumber || !(theme >= -32768 && theme <= 32767) || !isListingYear(year, today)) {
        co_await refuseListing(connection, kOverview);
        co_return;
    }
    // The second value does double duty: with code 5 and value "12" it filters ReportCode and,
    // being non-zero, also orders the rows by customer.
    const bool customerOrder = cc::text::val(fields.trimmed("SecondValue")) != 0;

    // Shared by both callbacks, which travel with the query: historyOpened stores the database
    // that rowOf counts in, so it must run before a row can carry a real count.
    auto lookups = std::make_shared<OverviewLookups>();
    lookups->year = year;
    // Without the current database the rows go with "N/A" names.
    lookups->current = co_await openListingCurrent(connection);
    ListingQuery query = reportOverview(year, filters, theme, customerOrder);
    query.rowText = [lookups](const engine::Recordset &rows) { return lookups->rowOf(rows); };
    query.historyOpened = [lookups](const db::DatabasePtr &history) { lookups->history = history; };
    co_await runListing(connection, kOverview, std::move(query));
}

QCoro::Task<> GetOneMinuteReport(net::ConnectionPtr connection, QString request, std::function<QDate()> workingDate)
{
    const ListingTurn turn = co_await takeListingTurn(connection);
    if (!turn)
        co_return;
    const cc::text::FixedRecord fields(kOneMinuteReportRequest, request);
    const QString year = fields.trimmed("Year");
    if (!isListingYear(year, workingDate())) {
        co_await refuseListing(connection, kReports);
        co_return;
    }
    ListingQuery query = oneMinuteReports(year, fields.trimmed("CustomerCode"), fields.trimmed("ReportCode"));
    co_await runListing(connection, kReports, std::move(query));
}

QCoro::Task<> GetProgressOneMinuteReport(net::ConnectionPtr connection, QString request,
                                         std::function<QDate()> workingDate)
{
    const cc::text::FixedRecord fields(kOneMinuteReportRequest, request);
    co_await listProgress(connection, progressMarkers(trnsvc::kGetProgressOneMinuteReport),
                          fields.trimmed("CustomerCode"), fields.trimmed("Year"), fields.trimmed("ReportCode"),
                          std::nullopt, workingDate());
}

QCoro::Task<> GetOMRProgressReport(net::ConnectionPtr connection, QString request, std::function<int()> currentPeriod,
                                   std::function<QDate()> workingDate)
{
    const cc::text::FixedRecord fields(kOMRProgressRequest, request);
    const ListingMarkers markers = progressMarkers(trnsvc::kGetOMRProgressReport);
    const double mode = periodModeOf(fields.trimmed("PeriodMode"));
    std::optional<int> period;
    // Only mode 0 sets a period: if currentPeriod answers 7, ReportPeriod = 7 joins the condition.
    // Mode 1 leaves it empty for all periods, and the last argument below turns other modes into a
    // refusal.
    if (mode == 0)
        period = currentPeriod ? currentPeriod() : 0;
    co_await listProgress(connection, markers, fields.trimmed("CustomerCode"), fields.trimmed("Year"),
                          fields.trimmed("ReportCode"), period, workingDate(), mode == 0 || mode == 1);
}

} // namespace cc::reports::history
