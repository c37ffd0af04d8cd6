/*
 * Builds and runs the queries behind the full customer listings. The three list queries share one
 * path: whereOf turns the filters into a clause and collects their patterns, and readRows runs the
 * finished text with those patterns bound and copies the rows out. Their database errors pass to
 * the caller. The look-ups made for a single record catch DbError instead and fall back to zero
 * figures, to nothing, or to a chain left as it was, so one unreadable side table does not end a
 * listing.
 */
#include "master/customerlists/FullCustomerTable.h"

#include "db/DatabaseFiles.h"
#include "master/geography/GeographyRecords.h"
#include "master/geography/GeographyTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::master::customerlists {

namespace {

using cc::engine::RecordsetType;

// The column name is spliced into the text as it stands, while the pattern goes to params in the
// same order as the question marks. Filters on City and Zip give " Where City LIKE ? And Zip LIKE
// ?" and two params; an empty list gives an empty string and leaves params alone.
QString whereOf(const std::vector<ColumnFilter> &filters, QVariantList &params)
{
    QStringList conditions;
    for (const ColumnFilter &filter : filters) {
        conditions << filter.column + QLatin1String(" LIKE ?");
        params << filter.pattern;
    }
    return conditions.isEmpty() ? QString() : QLatin1String(" Where ") + conditions.join(QLatin1String(" And "));
}

// Copies the whole result into memory and closes the recordset before returning, so the caller can
// run further queries while it walks the rows. Row is named by the caller and Columns is deduced
// from the column map, whose read() must yield that Row.
template <class Row, class Columns>
std::vector<Row> readRows(cc::engine::Database &db, const QString &sql, const QVariantList &params, const Columns &columns)
{
    const auto rows = db.openRecordset(sql, RecordsetType::Snapshot, params);
    std::vector<Row> all;
    for (; !rows->eof(); rows->moveNext())
        all.push_back(columns.read(*rows));
    rows->close();
    return all;
}

} // namespace

std::vector<customers::Customer> generalRowsMatching(cc::engine::Database &db, const std::vector<ColumnFilter> &filters,
                                                     bool byCode)
{
    QVariantList params;
    // whereOf fills params while this text is being built, so the statement has to be finished
    // before params is handed to readRows.
    const QString sql = QLatin1String("Select * from ") + customers::customerTableName() + whereOf(filters, params) +
                        (byCode ? QLatin1String(" Order by Code, OutletType")
                                : QLatin1String(" Order by HandleBySalesman, UnderSubRouteCode, GroupCode, OutletType, Code"));
    return readRows<customers::Customer>(db, sql, params, customers::customerColumns());
}

std::vector<customers::DivisionRow> divisionRowsMatching(cc::engine::Database &db,
                                                         const std::vector<ColumnFilter> &filters, bool byCode)
{
    QVariantList params;
    const QString sql = QLatin1String("Select * from ") + customers::divisionRowTableName() + whereOf(filters, params) +
                        (byCode ? QLatin1String(" Order by Code")
                                : QLatin1String(" Order by HandleBySalesman, UnderSubRouteCode, GroupCode, Code"));
    return readRows<customers::DivisionRow>(db, sql, params, customers::divisionRowColumns());
}

std::vector<customers::Customer> generalCustomersMatching(cc::engine::Database &db,
                                                          const std::vector<ColumnFilter> &filters, bool byCode)
{
    QVariantList params;
    // The Division condition joins whatever whereOf returned. With one filter on City the clause
    // becomes " Where City LIKE ? And Division = '$general$'", and with none it starts the clause
    // itself. It is a literal without a question mark, so the count of params still fits.
    QString where = whereOf(filters, params);
    where += (where.isEmpty() ? QLatin1String(" Where ") : QLatin1String(" And ")) +
             QLatin1String("Division = '$general$'");
    const QString sql = QLatin1String("Select * from ") + customers::customerTableName() + where +
                        (byCode ? QLatin1String(" Order by Code")
                                : QLatin1String(" Order by HandleBySalesman, UnderSubRouteCode, GroupCode, Code"));
    return readRows<customers::Customer>(db, sql, params, customers::customerColumns());
}

// Sums over all divisions of the customer, since the query has no GroupCode condition. A guarantee
// whose last day is the working date itself still counts.
void addGuarantees(cc::engine::Database &db, const QString &code, const QDate &workingDate, RecordFigures &figures)
{
    // Cleared before the query, so a failure leaves 0 and 0 and not the figures of an earlier
    // customer.
    figures.guaranteeCount = 0;
    figures.guaranteeTotal = 0;
    const QString table = schema::tableName(schema::customerBGLayout(), db::dataSuffix());
    try {
        const auto rows = db.openRecordset(QLatin1String("Select Amounted from ") + table +
                                               QLatin1String(" Where Code = ? And ValidThru >= ?"),
                                           RecordsetType::Snapshot,
                                           {cc::text::trimBlanks(code), cc::text::dayNumber(workingDate)});
        // Gathered in locals and stored only after the last row, so an error halfway through
        // cannot leave a partial sum in figures.
        int count = 0;
        double total = 0;
        for (; !rows->eof(); rows->moveNext()) {
            ++count;
            const QVariant amount = rows->value(0);
            // A row without an amount is counted but adds nothing: amounts of 100, null and 50
            // give a count of 3 and a total of 150.
            total += amount.isNull() ? 0.0 : amount.toDouble();
        }
        rows->close();
        figures.guaranteeCount = count;
        figures.guaranteeTotal = total;
    } catch (const cc::engine::DbError &) {
        // A guarantee table that cannot be read counts none.
    }
}

std::optional<std::vector<customers::DivisionRow>> divisionRowsOf(cc::engine::Database &db, const QString &code)
{
    try {
        return readRows<customers::DivisionRow>(
            db, QLatin1String("Select * from ") + customers::divisionRowTableName() +
                    QLatin1String(" Where Code = ? order by GroupCode"),
            {cc::text::trimBlanks(code)}, customers::divisionRowColumns());
    } catch (const cc::engine::DbError &) {
        // Kept apart from an empty vector, which means the table was read and the customer has no
        // division rows.
        return std::nullopt;
    }
}

void addSubRouteChain(cc::engine::Database &db, const QString &subRouteCode, RecordFigures &figures)
{
    const schema::TableLayout &subRoutes = schema::geographyLayout(schema::GeographyLevel::SubRoute);
    std::optional<geography::GeographyRow> row;
    try {
        row = geography::findGeography(db, geography::geographyTableName(subRoutes), cc::text::trimBlanks(subRouteCode));
    } catch (const cc::engine::DbError &) {
        row.reset();  // the chain stays "N/A"
    }
    // The order must stay area, depot, stock point, route, as RecordFigures::chain is read by
    // position. Without a row the chain is not touched, so it reads "N/A" only when the caller
    // passes fresh figures.
    if (row)
        figures.chain = {row->underArea, row->underDepo, row->underStockPoint, row->underRoute};
}

} // namespace cc::master::customerlists
