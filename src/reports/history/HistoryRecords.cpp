/*
 * Turns the current record of a history record set into the fixed-width text sent to the client.
 * Each row function starts a record from its layout in the header, fills the fields by name from
 * the columns of the same name, and returns the joined text. The functions only read the record
 * they are given; moving through the set is left to the caller.
 */
#include "reports/history/HistoryRecords.h"

#include "platform/engine/Recordset.h"
#include "platform/engine/ValueCoercion.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "reports/history/RowValues.h"


namespace cc::reports::history {

namespace {

QString trimmedColumn(const cc::engine::Recordset &rows, const QString &column)
{
    return cc::text::trimBlanks(storedAt(rows, column));
}

// A number column as its trimmed number text; a date column as its day number
// (a 16-bit column holds a whole number, written in full either way).
QString numberTextAt(const cc::engine::Recordset &rows, const QString &column)
{
    // The value is tested before conversion, so a column without one leaves its field blank
    // instead of showing a number.
    const QVariant value = valueAt(rows, column);
    if (!hasValue(value))
        return QString();
    return cc::text::strTrimmed(dayNumberOf(value));
}

} // namespace

// Only the customer code is trimmed; the other texts go out as stored, while the date and theme go
// out as numbers. Theme is set before UserID although it follows it in the layout: fields are
// found by name, not by call order.
QString oneMinuteReportRow(const cc::engine::Recordset &rows)
{
    cc::text::FixedRecord row(kOneMinuteReportRow);
    row.set("CustomerCode", trimmedColumn(rows, u"CustomerCode"_qs));
    row.set("ReportDate", numberTextAt(rows, u"ReportDate"_qs));
    row.set("Theme", numberTextAt(rows, u"Theme"_qs));
    for (const char *column : {"UserID", "MeetWith", "Subject", "SAStrength", "SAWeakness", "SAOpportunity",
                               "SAThreat", "Summary", "ActionPlan1", "ActionPlan2", "ActionPlan3", "ActionPlan4",
                               "ActionPlan5"})
        row.set(column, storedAt(rows, QString::fromLatin1(column)));
    return row.text();
}

QString progressReportRow(const cc::engine::Recordset &rows)
{
    cc::text::FixedRecord row(kProgressReportRow);
    row.set("CustomerCode", trimmedColumn(rows, u"CustomerCode"_qs));
    row.set("ReportDate", numberTextAt(rows, u"ReportDate"_qs));
    row.set("UserID", storedAt(rows, u"UserID"_qs));
    row.set("ProgressReport", storedAt(rows, u"ProgressReport"_qs));
    return row.text();
}

// Unlike the single report, every text column is trimmed here. The name and the count are not
// columns of this record, so the caller supplies both.
QString overviewRow(const cc::engine::Recordset &rows, const std::optional<QString> &customerName, int progressLines)
{
    cc::text::FixedRecord row(kOverviewRow);
    row.set("ReportDate", numberTextAt(rows, u"ReportDate"_qs));
    // Only an absent name becomes the placeholder; a name that is present but empty stays blank.
    row.set("CustomerName", customerName ? cc::text::trimBlanks(*customerName) : kNoCustomerName.toString());
    for (const char *column : {"ReportCode", "CustomerCode", "UserID", "MeetWith", "Subject", "SAStrength",
                               "SAWeakness", "SAOpportunity", "SAThreat", "Summary", "ActionPlan1", "ActionPlan2",
                               "ActionPlan3", "ActionPlan4", "ActionPlan5"})
        row.set(column, trimmedColumn(rows, QString::fromLatin1(column)));
    // A report without progress lines shows 0, not a blank field.
    row.set("ProgressCount", QString::number(progressLines));
    return row.text();
}

double periodModeOf(QStringView field)
{
    // "0.5" gives 0 and "1.5" gives 2, so a fraction can still land on a valid mode.
    return cc::engine::roundHalfEven(cc::text::val(field));
}

} // namespace cc::reports::history
