/*
 * Turns a request for an outlet's rows of the record card into a query that the listing runs
 * later: SQL text, the parameters bound to its ? marks, and callbacks that create the table,
 * format a row and fetch nested rows. The SQL and the parameters grow together, so they must be
 * extended in the same order. Nested rows are asked for only when a filter is on SPNumber; they
 * come from further queries on the same table, built from the main record set's current row and
 * the date of the row after it.
 */
#include "reports/history/SalesCallTables.h"

#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "reports/history/RowValues.h"
#include "reports/history/SalesCallRecords.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::history {

namespace {

// The outlet's rows of the card narrowed by `condition` (its ? marks bound to
// `params`), in NoUrut order.
db::RecordsetPtr outletRows(engine::Database &history, const QString &table, const QString &outletCode,
                   const QString &condition, QVariantList params)
{
    // The outlet code goes in front because its ? stands before those of the condition. The list
    // is this function's own copy, so the caller's stays as it was.
    params.prepend(outletCode);
    return history.openRecordset(QLatin1String("Select * from [") + table +
                                     QLatin1String("] Where DescKey = 'outlet' And DescCode = ? And ") + condition +
                                     QLatin1String(" Order by NoUrut"),
                                 engine::RecordsetType::Snapshot, params);
}

void appendRows(QStringList &texts, const db::RecordsetPtr &rows)
{
    for (; !rows->eof(); rows->moveNext())
        texts << salesCallRow(SalesCallRowKind::Nested, *rows);
}

// A text value for a ? mark: empty, not missing, when the row holds none.
QString textOf(const engine::Recordset &rows, const QString &column)
{
    // Qt tells a null QString from an empty one; the literal makes the result empty but not null.
    const QString text = storedAt(rows, column);
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// The rows nested under the current order row of the main record set.
QStringList nestedOrderRows(engine::Database &history, const QString &table, const QString &outletCode,
                            double workingDay, engine::Recordset &main)
{
    QStringList texts;
    const QVariant callsType = valueAt(main, u"CallsType"_qs);
    if (!hasValue(callsType) || callsType.toDouble() != 1)
        return texts;
    // These values belong to the current row, so they must be read before the record set moves.
    const QString refNumber = textOf(main, u"RefNumber"_qs);
    const QString item = textOf(main, u"Code"_qs);
    const double day = dayNumberOf(valueAt(main, u"DateTRN"_qs));
    // Looks one row ahead for the end of the service span, then steps back, so that whoever walks
    // the main rows finds its place unchanged. After the last row the working day ends the span.
    main.moveNext();
    const double nextDay = main.eof() ? workingDay : dayNumberOf(valueAt(main, u"DateTRN"_qs));
    main.movePrevious();

    const db::RecordsetPtr payments = outletRows(history, table, outletCode, u"RefNumber = ? And CallsType = 18"_qs, {refNumber});
    for (; !payments->eof(); payments->moveNext()) {
        texts << salesCallRow(SalesCallRowKind::Nested, *payments);
        // The last 12 characters of the payment's SPNumber, without blanks, are the RefNumber of
        // its giro rows: "ABCDEFGH    GIRO0012" gives "GIRO0012". A text shorter than 12 is taken
        // whole.
        const QString giro = cc::text::trimBlanks(textOf(*payments, u"SPNumber"_qs).right(12));
        appendRows(texts, outletRows(history, table, outletCode, u"Trim(RefNumber) = ? And CallsType = 18"_qs, {giro}));
    }
    // SPNumber is compared with the last 12 characters of the order's RefNumber, here untrimmed:
    // "AB1234567890123" is looked up as "234567890123".
    appendRows(texts, outletRows(history, table, outletCode, u"SPNumber = ? And Code = ?"_qs,
                                 {refNumber.right(12), item}));
    // The span includes its first day and excludes its last: with day 45000 and nextDay 45007,
    // rows dated 45000 up to but not including 45007 are taken. Equal days select nothing.
    appendRows(texts, outletRows(history, table, outletCode,
                                 u"Left(PriceType, 7) = 'Service' And DateTRN >= ? And DateTRN < ? And Code = ?"_qs,
                                 {day, nextDay, item}));
    return texts;
}

} // namespace

std::optional<ListingQuery> outletSalesCalls(const QString &year, const QString &outletCode,
                                             const std::vector<SalesCallFilter> &filters, QDate workingDate)
{
    const schema::TableLayout &layout = schema::salesRecordCardLayout();
    const QString suffix = db::dataSuffix();
    ListingQuery query;
    query.year = year;
    query.table = schema::tableName(layout, suffix, schema::Year{year});
    // Creation uses the same layout family, suffix and year as the table name above, captured by
    // value because the callback runs after this function has returned.
    query.create = [suffix, year](engine::Database &db) { return schema::CreateRecordCard(db, suffix, schema::Year{year}); };
    QString sql = QLatin1String("Select * from [") + query.table +
                  QLatin1String("] Where DescKey = 'outlet' And DescCode = ?");
    query.params << outletCode;
    bool byItem = false;
    for (const SalesCallFilter &filter : filters) {
        // A column name cannot be bound to a ? mark, so the name put in the brackets is the
        // layout's own, not the request's text.
        const schema::ColumnLayout *column = layout.column(filter.column);
        if (!column)
            return std::nullopt;
        byItem = byItem || filter.column == QLatin1String("SPNumber");
        const bool pattern = filter.value.contains(QLatin1Char('*'));
        // A filter only sifts the outlet's rows: its column is written as a value
        // (unary +), so that the engine never finds the rows by its index (a
        // period's or a salesman's) and passes over every other outlet's rows.
        sql += (pattern ? QLatin1String(" And [") : QLatin1String(" And +[")) + QLatin1String(column->name)
               + (pattern ? QLatin1String("] LIKE ?") : QLatin1String("] = ?"));
        // LIKE compares text, so a pattern stays text even for a numeric column: "45*" is bound as
        // written, while "45" becomes the number 45.
        if (column->type == engine::FieldType::Text || pattern) {
            query.params << filter.value;
            continue;
        }
        // An empty value or one such as "1,5" fails this conversion and ends the whole query, not
        // just its filter.
        bool isNumber = false;
        const double number = filter.value.toDouble(&isNumber);
        if (!isNumber)
            return std::nullopt;
        query.params << number;
    }
    // Sorting by Code first keeps an item's rows together, so the row after an order is normally
    // of the same item when its date is taken.
    sql += byItem ? QLatin1String(" Order by Code, NoUrut") : QLatin1String(" Order by NoUrut");
    query.sql = sql;
    query.rowText = [](const engine::Recordset &rows) { return salesCallRow(SalesCallRowKind::Main, rows); };
    if (byItem) {
        const QString table = query.table;
        const double workingDay = cc::text::dayNumber(workingDate);
        query.nestedRows = [table, outletCode, workingDay](engine::Database &history, engine::Recordset &main) {
            return nestedOrderRows(history, table, outletCode, workingDay, main);
        };
    }
    return query;
}

} // namespace cc::reports::history
