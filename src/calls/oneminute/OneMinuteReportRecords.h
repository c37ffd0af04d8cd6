// The one-minute report and its progress note as the transaction service receives
// them (the text behind the command), and the values a save stores.
#pragma once

#include "platform/text/FixedRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace cc::calls {

// "@@SendingOneMinuteReportToServer@@": 1620 characters.
inline constexpr cc::text::FieldSpec kOneMinuteReport[] = {
    {"UserID", 1, 20},         {"Year", 21, 20},          {"CustomerCode", 41, 20}, {"ReportCode", 61, 20},
    {"MeetWith", 81, 20},      {"Theme", 101, 20},        {"Subject", 121, 100},    {"SAStrength", 221, 200},
    {"SAWeakness", 421, 200},  {"SAOpportunity", 621, 200}, {"SAThreat", 821, 200},  {"Summary", 1021, 100},
    {"ActionPlan1", 1121, 100}, {"ActionPlan2", 1221, 100}, {"ActionPlan3", 1321, 100},
    {"ActionPlan4", 1421, 100}, {"ActionPlan5", 1521, 100}};
static_assert(cc::text::fieldsAreConsecutive(kOneMinuteReport));

// "@@SendingProgressOneMinuteReport@@": 180 characters.
inline constexpr cc::text::FieldSpec kOneMinuteProgress[] = {
    {"Year", 1, 20}, {"CustomerCode", 21, 20}, {"ReportCode", 41, 20}, {"UserID", 61, 20},
    {"ProgressReport", 81, 100}};
static_assert(cc::text::fieldsAreConsecutive(kOneMinuteProgress));

// The columns a save writes after the key: names and values in the order written.
struct ReportColumn {
    QString name;
    QVariant value;
};

// The calendar stamps of a save.
struct ReportStamp {
    QDate date;    // the working date
    int week = 0;  // LocalPeriodWeek
    int month = 0; // LocalPeriodMonth
};

// One row of either table: its year (the file and table it goes to), its key and
// the other columns in the order written. Throws std::invalid_argument for a theme
// beyond the 16-bit range.
struct OneMinuteRow {
    QString year;
    QString customerCode;
    QString reportCode;
    QList<ReportColumn> columns;
};

OneMinuteRow oneMinuteReportRow(QStringView request);
OneMinuteRow oneMinuteProgressRow(QStringView request);

} // namespace cc::calls
