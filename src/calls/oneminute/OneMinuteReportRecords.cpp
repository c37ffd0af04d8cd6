/*
 * Cuts the two request texts into rows for the table code. Each row carries its customer and
 * report code twice: as trimmed strings that find the stored row, and among the columns to be
 * written, where an empty code becomes a null value. The year is kept outside the columns, as it
 * chooses the file and the table.
 */
#include "calls/oneminute/OneMinuteReportRecords.h"

#include <QVariant>

#include <cmath>
#include <stdexcept>

namespace cc::calls {

namespace {

// A trimmed key or code; an empty one is stored as no value (a text column takes no
// zero-length text).
QVariant trimmedValue(const cc::text::FixedRecord &record, std::string_view name)
{
    const QString text = record.trimmed(name);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Rounds to a whole number before the range test, so 32767.4 is taken as 32767 while 40000 raises.
qint16 themeOf(const cc::text::FixedRecord &record)
{
    const double value = std::nearbyint(record.number("Theme"));
    // Tested before the cast, since converting a double outside the target's range is undefined
    // behaviour in C++.
    if (!std::isfinite(value) || value < -32768.0 || value > 32767.0)
        throw std::invalid_argument("The theme is beyond the range of its column.");
    return static_cast<qint16>(value);
}

} // namespace

OneMinuteRow oneMinuteReportRow(QStringView request)
{
    const cc::text::FixedRecord record(kOneMinuteReport, request);
    OneMinuteRow row{record.trimmed("Year"), record.trimmed("CustomerCode"), record.trimmed("ReportCode"), {}};
    row.columns = {{QStringLiteral("ReportCode"), trimmedValue(record, "ReportCode")},
                   {QStringLiteral("CustomerCode"), trimmedValue(record, "CustomerCode")},
                   {QStringLiteral("UserID"), trimmedValue(record, "UserID")},
                   {QStringLiteral("Theme"), QVariant(int(themeOf(record)))}};
    // Taken with field() and not trimmed(), so blanks in these texts are kept and an empty one is
    // not turned into a null value.
    for (const char *untrimmed : {"MeetWith", "Subject", "SAStrength", "SAWeakness", "SAOpportunity", "SAThreat",
                                  "Summary", "ActionPlan1", "ActionPlan2", "ActionPlan3", "ActionPlan4",
                                  "ActionPlan5"})
        row.columns.push_back({QString::fromLatin1(untrimmed), record.field(untrimmed)});
    return row;
}

OneMinuteRow oneMinuteProgressRow(QStringView request)
{
    const cc::text::FixedRecord record(kOneMinuteProgress, request);
    OneMinuteRow row{record.trimmed("Year"), record.trimmed("CustomerCode"), record.trimmed("ReportCode"), {}};
    row.columns = {{QStringLiteral("ReportCode"), trimmedValue(record, "ReportCode")},
                   {QStringLiteral("CustomerCode"), trimmedValue(record, "CustomerCode")},
                   {QStringLiteral("UserID"), trimmedValue(record, "UserID")},
                   {QStringLiteral("ProgressReport"), record.field("ProgressReport")}};
    return row;
}

} // namespace cc::calls
