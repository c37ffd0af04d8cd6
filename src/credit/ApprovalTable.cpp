/*
 * Reads and writes approvals in a table of their own for each year. Both reads share rowsWhere,
 * which filters on one column, while a save searches by customer and day and then edits the row
 * found or adds one. Table names are pasted into the SQL text and values are bound as parameters,
 * so statements take their name from namedTable, which throws when the year gives none.
 */
#include "credit/ApprovalTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

namespace cc::credit {

namespace {

using engine::Recordset;
using engine::RecordsetType;

QString namedTable(const QString &year)
{
    const QString name = approvalTableName(year);
    // Throwing here stops the work before a statement without a table name is built. Callers that
    // prefer a test to an exception ask approvalTableName and check for empty.
    if (name.isEmpty())
        throw schema::TableNameRefused(QLatin1String(schema::approvalLayout().baseName) + year);
    return name;
}

QVariant nullForEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);  // the engine takes no zero-length text
}

Approval readRow(const Recordset &set)
{
    Approval row;
    row.userId = set.value(QStringLiteral("UserID")).toString();
    row.customerCode = set.value(QStringLiteral("CustomerCode")).toString();
    row.newCreditLimit = set.value(QStringLiteral("NewCreditLimit")).toDouble();
    const QVariant day = set.value(QStringLiteral("LastUpdate"));
    row.lastUpdate = day.isNull() ? 0 : day.toDouble();
    row.period = set.value(QStringLiteral("Period")).toInt();
    row.week = set.value(QStringLiteral("Week")).toInt();
    return row;
}

// The column goes into the statement as text, so it must be a fixed field name, as both callers
// pass; only the value is bound.
std::vector<Approval> rowsWhere(engine::Database &history, const QString &year, const char *column, double value)
{
    const QString sql = QLatin1String("Select * from ") + namedTable(year) + QLatin1String(" Where ")
                        + QLatin1String(column) + QLatin1String(" = ? Order by CustomerCode");
    const auto set = history.openRecordset(sql, RecordsetType::Snapshot, {value});
    std::vector<Approval> rows;
    // Rows are copied out before the set is closed, so the result does not depend on it. No match
    // gives an empty vector.
    for (; !set->eof(); set->moveNext())
        rows.push_back(readRow(*set));
    set->close();
    return rows;
}

} // namespace

QString approvalTableName(const QString &year)
{
    return schema::tableName(schema::approvalLayout(), db::dataSuffix(), schema::Year{year});
}

void CreateApprovalTable(engine::Database &history, const QString &year)
{
    const QString name = namedTable(year);
    // Only the table's existence is checked. One that already exists is left as it is, even if its
    // columns differ from the declared layout.
    if (!history.tableExists(name))
        schema::createTable(history, schema::approvalLayout(), name);
}

void saveApproval(engine::Database &history, const QString &year, const Approval &approval)
{
    // Must come before the query, which names the table and would otherwise find none on the
    // year's first save.
    CreateApprovalTable(history, year);
    const QString sql = QLatin1String("Select * from ") + namedTable(year)
                        + QLatin1String(" Where CustomerCode = ? And LastUpdate = ?");
    // The same converted date is searched for and stored, so the key and the field cannot differ
    // through a second conversion.
    const QDateTime day = text::dateTimeFromDayNumber(approval.lastUpdate);
    const auto set = history.openRecordset(sql, RecordsetType::Dynaset, {approval.customerCode, day});
    if (set->eof()) {
        set->addNew();
    } else {
        // Only the first match is edited. A later approval for the same customer and day thus
        // replaces user, limit, period and week, and the earlier values are not kept.
        set->moveFirst();
        set->edit();
    }
    set->setValue(QStringLiteral("UserID"), nullForEmpty(approval.userId));
    set->setValue(QStringLiteral("CustomerCode"), nullForEmpty(approval.customerCode));
    set->setValue(QStringLiteral("NewCreditLimit"), approval.newCreditLimit);
    set->setValue(QStringLiteral("LastUpdate"), day);
    set->setValue(QStringLiteral("Period"), approval.period);
    set->setValue(QStringLiteral("Week"), approval.week);
    set->update();
    set->close();
}

std::vector<Approval> approvalsOfDay(engine::Database &history, const QString &year, double day)
{
    return rowsWhere(history, year, "LastUpdate", day);
}

std::vector<Approval> approvalsOfPeriod(engine::Database &history, const QString &year, double period)
{
    // The period arrives as a double because the selector is parsed as a number. Saved periods are
    // whole numbers, so 3.5 matches none.
    return rowsWhere(history, year, "Period", period);
}

} // namespace cc::credit
