// The wire texts of the history listings of the transaction port: the request
// fields, the row markers and end markers, and the row layouts of the one-minute
// reports and their progress lines.
#pragma once

#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace cc::engine {
class Recordset;
}

namespace cc::reports::history {

// Row and end markers.
inline constexpr QStringView kSendingOneMinuteReport = u"@@SendingOneMinuteReport@@";
inline constexpr QStringView kEOF_OneMinuteReport = u"@@EOF-OneMinuteReport@@";
inline constexpr QStringView kSendingProgressOneMinuteReport = u"@@SendingProgressOneMinuteReport@@";
inline constexpr QStringView kEOF_OneMinuteProgressReport = u"@@EOF-OneMinuteProgressReport@@";
inline constexpr QStringView kSendingOMR = u"@@SendingOMR@@";
inline constexpr QStringView kEOF_OMR = u"@@EOF-OMR@@";

// The request behind "@@GetOneMinuteReport@@" and "@@GetProgressOneMinuteReport@@".
inline constexpr auto kOneMinuteReportRequest =
    cc::text::consecutiveFields({{"CustomerCode", 20}, {"Year", 20}, {"ReportCode", 20}});
// The request behind "@@GetOMRProgressReport@@".
inline constexpr auto kOMRProgressRequest =
    cc::text::consecutiveFields({{"CustomerCode", 20}, {"ReportCode", 20}, {"PeriodMode", 20}, {"Year", 20}});

// The request behind "@@GetOneMinuteReportAll@@": two filters (field code and
// value; the second value's leading number also chooses the order) and the theme.
inline constexpr auto kOverviewRequest = cc::text::consecutiveFields(
    {{"FirstCode", 20}, {"FirstValue", 20}, {"SecondCode", 20}, {"SecondValue", 20}, {"Unused", 20}, {"Theme", 20}});

// A one-minute report: 1600 characters.
inline constexpr auto kOneMinuteReportRow = cc::text::consecutiveFields({
    {"CustomerCode", 20}, {"ReportDate", 20}, {"UserID", 20}, {"Theme", 20}, {"MeetWith", 20},
    {"Subject", 100}, {"SAStrength", 200}, {"SAWeakness", 200}, {"SAOpportunity", 200}, {"SAThreat", 200},
    {"Summary", 100}, {"ActionPlan1", 100}, {"ActionPlan2", 100}, {"ActionPlan3", 100}, {"ActionPlan4", 100},
    {"ActionPlan5", 100},
});
static_assert(cc::text::layoutLength(kOneMinuteReportRow) == 1600);

// A progress line: 160 characters.
inline constexpr auto kProgressReportRow =
    cc::text::consecutiveFields({{"CustomerCode", 20}, {"ReportDate", 20}, {"UserID", 20}, {"ProgressReport", 100}});
static_assert(cc::text::layoutLength(kProgressReportRow) == 160);

// A report of the overview, with its customer's name and its number of progress
// lines: 1670 characters, every value trimmed.
inline constexpr auto kOverviewRow = cc::text::consecutiveFields({
    {"ReportDate", 20}, {"ReportCode", 20}, {"CustomerCode", 20}, {"CustomerName", 50}, {"UserID", 20},
    {"MeetWith", 20}, {"Subject", 100}, {"SAStrength", 200}, {"SAWeakness", 200}, {"SAOpportunity", 200},
    {"SAThreat", 200}, {"Summary", 100}, {"ActionPlan1", 100}, {"ActionPlan2", 100}, {"ActionPlan3", 100},
    {"ActionPlan4", 100}, {"ActionPlan5", 100}, {"ProgressCount", 20},
});
static_assert(cc::text::layoutLength(kOverviewRow) == 1670);
// The name of a report whose customer is not in the customer master.
inline constexpr QStringView kNoCustomerName = u"N/A";

// The row texts of the current row; a column without a value gives blanks.
QString oneMinuteReportRow(const cc::engine::Recordset &rows);
QString progressReportRow(const cc::engine::Recordset &rows);
// `customerName` empty: "N/A".
QString overviewRow(const cc::engine::Recordset &rows, const std::optional<QString> &customerName, int progressLines);

// The period mode of "@@GetOMRProgressReport@@": the field's leading number,
// halves to even (no number reads as 0).
double periodModeOf(QStringView field);

} // namespace cc::reports::history
