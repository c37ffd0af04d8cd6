/*
 * Reads and writes the credit and hold columns of customers, whose rows sit either in a general
 * table or in a division table. Both table names come from the schema layouts plus the data
 * suffix. Postings, holds and limit changes edit rows in place through a Dynaset recordset. For a
 * recalculation, creditRowsInCodeOrder lists the rows first and setRemainsFromBalance then takes
 * each listed row back to its table, using the general flag to pick the table and group column. No
 * function here opens a write step, so the caller must supply one.
 */
#include "credit/CreditRemainsTable.h"

#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QVariant>

namespace cc::credit {

namespace {

using cc::engine::Database;
using cc::engine::RecordsetType;

// The suffix is trimmed before the name is built, so a blank-padded suffix reaches the same table
// as a clean one.
QString generalTable(const QString &dataSuffix)
{
    return cc::schema::tableName(cc::schema::customerLayout(), dataSuffix.trimmed());
}

// The division counterpart of generalTable, with the same trimming, so one suffix always leads to
// a matching pair of tables.
QString divisionTable(const QString &dataSuffix)
{
    return cc::schema::tableName(cc::schema::customerMultiCreditLayout(), dataSuffix.trimmed());
}

// Turns empty text into a null value. A caller that wants blanks treated as empty must trim first,
// as holdFirstRow does with the user ID.
QVariant textValue(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);  // the engine takes no zero-length text
}

// Stores the hold on the first row the query finds; false when it finds none.
bool holdFirstRow(Database &current, const QString &sql, const QVariantList &params, const CustomerHold &hold)
{
    // A Dynaset is needed because the found row is edited through the same recordset. The params
    // must stand in the order of the question marks in the SQL.
    const auto rows = current.openRecordset(sql, RecordsetType::Dynaset, params);
    if (rows->eof()) {
        rows->close();
        return false;
    }
    rows->edit();
    // A blank user ID is stored as null, not as empty text.
    rows->setValue(QStringLiteral("UserID"), textValue(hold.userId.trimmed()));
    rows->setValue(QStringLiteral("StatusCust"), hold.status);
    // The day is stored as its first moment, so LastUpdate carries a date without a meaningful
    // time of day.
    rows->setValue(QStringLiteral("LastUpdate"), hold.day.startOfDay());
    rows->update();
    rows->close();
    return true;
}

// Gives the limit to the rows of one table whose CreditLimit is 0 and returns how many it changed.
// A missing table counts as 0 rows. A null CreditLimit is not selected, since null never equals 0.
int giveLimit(Database &current, const QString &table, double amount)
{
    if (!current.tableExists(table))
        return 0;
    // Read every row first: the rows leave the selection as their limit changes.
    const QString sql = QLatin1String("Select * from ") + table + QLatin1String(" Where CreditLimit = 0");
    const auto rows = current.openRecordset(sql, RecordsetType::Dynaset);
    int changed = 0;
    for (; !rows->eof(); rows->moveNext()) {
        // Read before the edit, because the new remainder builds on the old one; a null reads as
        // 0.
        const double remains = rows->value(QStringLiteral("CreditRemains")).toDouble();
        rows->edit();
        rows->setValue(QStringLiteral("CreditLimit"), amount);
        // The remainder moves by the same amount as the limit, so credit already used stays
        // counted: with remains -30 and amount 100 the row ends with limit 100 and remains 70.
        rows->setValue(QStringLiteral("CreditRemains"), remains + amount);
        rows->update();
        ++changed;
    }
    rows->close();
    return changed;
}

// Adds the rows of one table to the end of out without clearing it, so the order of the calls is
// the order of the list. groupColumn names the column that holds the group in this table.
void appendRows(Database &current, const QString &table, const char *groupColumn, bool general,
                std::vector<CreditRow> &out)
{
    if (!current.tableExists(table))
        return;
    // A Snapshot is enough because the rows are only copied out, and sorting by Code fixes the
    // order within the table.
    const auto rows = current.openRecordset(QLatin1String("Select * from ") + table + QLatin1String(" Order by Code"),
                                            RecordsetType::Snapshot);
    for (; !rows->eof(); rows->moveNext())
        out.push_back({rows->value(QStringLiteral("Code")).toString(),
                       rows->value(QLatin1String(groupColumn)).toString(), general});
    rows->close();
}

} // namespace

bool namesGeneralLine(const QString &groupText)
{
    return groupText.contains(QLatin1String("general"), Qt::CaseInsensitive);
}

// The group text picks both the table and the search. The general line is found by Code alone,
// while a division row needs Code and GroupCode together.
bool UpdateCustomerCreditRemains(cc::engine::Database &current, const QString &dataSuffix,
                                 const QString &customerCode, CreditMode mode, double amount,
                                 const QString &groupText)
{
    const QString suffix = dataSuffix.trimmed();
    QString sql;
    QVariantList params{customerCode.trimmed()};
    if (namesGeneralLine(groupText)) {
        sql = QLatin1String("Select * from ") + cc::schema::tableName(cc::schema::customerLayout(), suffix)
            + QLatin1String(" Where Code = ?");
    } else {
        sql = QLatin1String("Select * from ") + cc::schema::tableName(cc::schema::customerMultiCreditLayout(), suffix)
            + QLatin1String(" Where Code = ? And GroupCode = ?");
        // Appended after the customer code because GroupCode is the second question mark. The
        // general query has only one, so its parameter list must stay at one value.
        params << groupText;
    }
    const auto rows = current.openRecordset(sql, cc::engine::RecordsetType::Dynaset, params);
    if (rows->eof()) {
        rows->close();
        return false;
    }
    const double remains = rows->value(QStringLiteral("CreditRemains")).toDouble();
    rows->edit();
    // Every mode other than Subtract adds. With remains 500 and amount 120, Subtract leaves 380,
    // while Add and AddNet leave 620. The result has no lower bound and may go negative.
    rows->setValue(QStringLiteral("CreditRemains"), mode == CreditMode::Subtract ? remains - amount : remains + amount);
    rows->update();
    rows->close();
    return true;
}

// Tries the general table first and returns at the first row stored, so one call changes at most
// one row. The division table is reached only when the general one is missing or has no matching
// row.
HoldTarget storeCustomerHold(Database &current, const QString &dataSuffix, const CustomerHold &hold)
{
    // One list serves both queries, because each asks for the code first and the division or group
    // second.
    const QVariantList params{hold.customerCode.trimmed(), hold.division.trimmed()};
    const QString general = generalTable(dataSuffix);
    if (current.tableExists(general)
        && holdFirstRow(current, QLatin1String("Select * from ") + general + QLatin1String(" Where Code = ? And Division = ?"),
                        params, hold))
        return HoldTarget::GeneralRow;
    const QString division = divisionTable(dataSuffix);
    if (current.tableExists(division)
        && holdFirstRow(current,
                        QLatin1String("Select * from ") + division + QLatin1String(" Where Code = ? And GroupCode = ?"),
                        params, hold))
        return HoldTarget::DivisionRow;
    return HoldTarget::None;
}

// The two tables are handled independently and their counts added. With a nonzero amount a second
// run finds none of the rows it changed, since their limit is no longer 0.
int giveCreditLimitToRowsWithout(Database &current, const QString &dataSuffix, double amount)
{
    return giveLimit(current, generalTable(dataSuffix), amount) + giveLimit(current, divisionTable(dataSuffix), amount);
}

std::vector<CreditRow> creditRowsInCodeOrder(Database &current, const QString &dataSuffix)
{
    std::vector<CreditRow> rows;
    // The flag and the column name must agree with the choice setRemainsFromBalance makes, or a
    // listed row could not be found again.
    appendRows(current, generalTable(dataSuffix), "Division", true, rows);
    appendRows(current, divisionTable(dataSuffix), "GroupCode", false, rows);
    return rows;
}

void setRemainsFromBalance(Database &current, const QString &dataSuffix, const CreditRow &row, double balance)
{
    const QString groupColumn = row.general ? QStringLiteral("Division") : QStringLiteral("GroupCode");
    QString sql = QLatin1String("Select * from ") + (row.general ? generalTable(dataSuffix) : divisionTable(dataSuffix))
                  + QLatin1String(" Where Code = ? And ");
    QVariantList params{row.code};
    // A row filed under no group is found by Is Null: an equality never matches a null.
    if (row.group.isEmpty()) {
        // The brackets keep the Or inside the group test. Without them And would bind first, and
        // every row with an empty group would match whatever its code.
        sql += QLatin1Char('(') + groupColumn + QLatin1String(" Is Null Or ") + groupColumn + QLatin1String(" = '')");
    } else {
        sql += groupColumn + QLatin1String(" = ?");
        // Bound only in this branch, because the Is Null form has no second question mark.
        params << row.group;
    }
    const auto rows = current.openRecordset(sql, RecordsetType::Dynaset, params);
    // A row that has gone since it was listed is passed over without an error.
    if (!rows->eof()) {
        const double limit = rows->value(QStringLiteral("CreditLimit")).toDouble();
        rows->edit();
        // The old remainder plays no part, so repeating the call gives the same result: limit 1000
        // and balance 1200 give -200 each time.
        rows->setValue(QStringLiteral("CreditRemains"), limit - balance);
        rows->update();
    }
    rows->close();
}

} // namespace cc::credit
