/*
 * Answers questions about one import row with small SELECT statements on the handle the caller
 * passes in. Look-ups by code share `firstValue`, which takes one value from the first row found;
 * the price-type count and the division-row check open their own recordsets, the latter because it
 * has to tell a missing table from a missing row. Each function that touches the database catches
 * `DbError` and turns it into its negative or empty answer, so a caller cannot tell an unreadable
 * table from an absent one. Nothing is remembered between calls, and `createDivisionRowTable`
 * alone writes.
 */
#include "transfer/CustomerImportChecks.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/OpenOrCreate.h"
#include "schema/TableNames.h"

namespace cc::transfer {

namespace {

using cc::engine::Database;

// The suffix is read at each call, so the name follows the current one and should not be kept.
QString tableOf(const cc::schema::TableLayout &layout)
{
    return cc::schema::tableName(layout, cc::db::dataSuffix().trimmed());
}

// The first value of `column` in the rows `where` selects; nothing when there
// is none, or the table is missing or cannot be read.
std::optional<QVariant> firstValue(Database &db, const cc::schema::TableLayout &layout, const char *column,
                                   const QString &where, const QVariantList &params)
{
    try {
        // `column` and `where` become part of the statement and must be fixed text; values that
        // come from a row belong in `params`, bound to the question marks.
        const auto rows = cc::schema::openIfTableExists(
            db, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(QLatin1String(column), tableOf(layout), where),
            cc::engine::RecordsetType::Snapshot, params);
        if (!rows || rows->eof())
            return std::nullopt;
        // A row whose column is NULL still gives a filled optional, so `has_value()` tells whether
        // a row was found, not whether it holds anything.
        return rows->value(QLatin1String(column));
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
}

bool codeFound(Database &db, const cc::schema::TableLayout &layout, const QString &code)
{
    return firstValue(db, layout, "Code", QStringLiteral("Code = ?"), {code}).has_value();
}

} // namespace

bool CheckCodeCharacters(QStringView code)
{
    const QString lower = code.toString().toLower();
    // The count comes from the trimmed text but the characters from the untrimmed one: "AB "
    // examines "A" and "B" and passes, " AB" examines the blank first and fails. An empty code
    // examines nothing and passes. The minimum keeps the index inside `lower`, whose length can
    // differ from the code's.
    const qsizetype examined = std::min(lower.size(), cc::text::trimBlanksView(code).size());
    for (qsizetype i = 0; i < examined; ++i) {
        const QChar c = lower[i];
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

bool customerMasterTablesExist(Database &db)
{
    try {
        return db.tableExists(tableOf(cc::schema::geographyLayout(cc::schema::GeographyLevel::SubRoute)))
               && db.tableExists(tableOf(cc::schema::codeTableLayout(cc::schema::CodeTable::OutletType)))
               && db.tableExists(tableOf(cc::schema::manPowerLayout()));
    } catch (const cc::engine::DbError &) {
        return false;
    }
}

bool subRouteExists(Database &db, const QString &code)
{
    return codeFound(db, cc::schema::geographyLayout(cc::schema::GeographyLevel::SubRoute), code);
}

bool salesmanExists(Database &db, const QString &code)
{
    return codeFound(db, cc::schema::manPowerLayout(), code);
}

bool outletTypeExists(Database &db, const QString &code)
{
    return codeFound(db, cc::schema::codeTableLayout(cc::schema::CodeTable::OutletType), code);
}

std::optional<QString> divisionDescription(Database &db, const QString &code)
{
    const std::optional<QVariant> description =
        firstValue(db, cc::schema::divisionLayout(), "Description", QStringLiteral("Code = ?"), {code});
    if (!description)
        return std::nullopt;
    // A division without a description gives an empty string, which a caller must keep apart from
    // "no such division".
    return description->toString();
}

int priceTypeCount(Database &db)
{
    const QString table = tableOf(cc::schema::codeTableLayout(cc::schema::CodeTable::PriceType));
    try {
        if (!db.tableExists(table))
            return 0;
        const auto rows = db.openRecordset(QStringLiteral("SELECT Count(*) FROM %1").arg(table),
                                           cc::engine::RecordsetType::Snapshot);
        const int count = rows->eof() ? 0 : rows->value(0).toInt();
        rows->close();
        return count;
    } catch (const cc::engine::DbError &) {
        return 0;
    }
}

bool customerExists(Database &db, const QString &code)
{
    return codeFound(db, cc::schema::customerLayout(), code);
}

bool customerHeldUnder(Database &db, const QString &code, const QString &division)
{
    // Both conditions have to hold in the same row, so a customer stored under another division is
    // not found here although `customerExists` finds it.
    return firstValue(db, cc::schema::customerLayout(), "Code", QStringLiteral("Code = ? AND Division = ?"),
                      {code, division})
        .has_value();
}

DivisionRowAnswer divisionRowFound(Database &db, const QString &code, const QString &division)
{
    const QString table = tableOf(cc::schema::customerMultiCreditLayout());
    try {
        if (!db.tableExists(table))
            return DivisionRowAnswer::NoTable;
        const auto rows = db.openRecordset(QStringLiteral("SELECT Code FROM %1 WHERE Code = ? AND GroupCode = ?").arg(table),
                                           cc::engine::RecordsetType::Snapshot, {code, division});
        const bool found = !rows->eof();
        rows->close();
        return found ? DivisionRowAnswer::Found : DivisionRowAnswer::NotFound;
    } catch (const cc::engine::DbError &) {
        // A failed read answers NoTable too, so this answer alone does not prove that the table is
        // absent.
        return DivisionRowAnswer::NoTable;
    }
}

std::optional<cc::engine::CommitTicket> createDivisionRowTable(Database &db)
{
    try {
        // An error raised inside the step ends as nothing, so the result must be tested before the
        // ticket is used.
        return cc::engine::writeStep(QStringLiteral("CreateCustomerMultiCreditTable"), [&] {
            cc::schema::CreateCustomerMultiCreditTable(db, cc::db::dataSuffix());
        });
    } catch (const cc::engine::DbError &) {
        return std::nullopt;
    }
}

} // namespace cc::transfer
