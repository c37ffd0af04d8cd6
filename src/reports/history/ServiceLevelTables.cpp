/*
 * Builds the statement that lists a customer's order calls and answers the smaller reads that go
 * with each order run. The five kinds of card read share one cached outlet: outletCard fills it on
 * the first read of that outlet, and read filters it by a kind flag and a key match. If the
 * filling statement fails, the failure is remembered and each read sends its own statement, so
 * both routes must select the same rows. One outlet is held at a time, so calls grouped by outlet
 * avoid reloading. Pending lines come from the other database and bypass the cache.
 */
#include "reports/history/ServiceLevelTables.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TextCollation.h"
#include "reports/history/RowValues.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QStringList>

#include <iterator>

namespace cc::reports::history {

namespace {

// Turns a DbError into a null pointer, so callers test the pointer instead of catching. Null
// stands for "could not be read", which is not the same as a recordset without rows; other
// exceptions still pass through.
RecordRows rowsOrNone(cc::engine::Database &db, const QString &sql, const QVariantList &params)
{
    try {
        return db.openRecordset(sql, cc::engine::RecordsetType::Snapshot, params);
    } catch (const cc::engine::DbError &) {
        return RecordRows();
    }
}

// The columns a quantity sum reads.
const QString kQuantity = QStringLiteral("SalesVolume, SatuanPembagi");

} // namespace

ListingQuery serviceLevelOrders(const QString &year, const QString &customerCode, std::optional<double> period)
{
    const QString suffix = db::dataSuffix();
    ListingQuery query;
    query.year = year;
    query.table = schema::tableName(schema::salesRecordCardLayout(), suffix, schema::Year{year});
    // Suffix and year are captured by value because the callback is kept in the returned query and
    // can run after this function has ended.
    query.create = [suffix, year](engine::Database &db) { return schema::CreateRecordCard(db, suffix, schema::Year{year}); };
    // The columns an order-run row reads.
    QString sql = QLatin1String("Select SPNumber, DateTRN, Code, UnitOfProduct, ContainedSmallUnit, SatuanPembagi, "
                                "SalesVolume, RefDate, CallsBy, DescCode from [") +
                  query.table + QLatin1String("] Where DescKey = 'outlet' And DescCode = ?");
    // Parameters are positional: the customer code belongs to the first question mark and the
    // period, if given, to the second. For customer C1 and period 3 the list is C1, 3.
    query.params << customerCode;
    if (period) {
        sql += QLatin1String(" And Periode = ?");
        query.params << *period;
    }
    // Added after the optional period condition, since Order by has to close the statement.
    sql += QLatin1String(" And CallsType = 0 And CallsResult = 1 Order by NoUrut, Periode, SPNumber, Code");
    query.sql = sql;
    return query;
}

// The outlet's card rows, read at once: each row's columns, its trimmed
// reference and which reads' fixed conditions it meets.
struct OrderRunReads::OutletCard {
    struct Entry {
        CardRow row;
        QVariant trimmedRef;
        // Indexed by Kind. Its size must keep up with kKindConditions, because the filling loop
        // runs over that array's length; a new kind needs an enum value, a condition at the same
        // position and a wider array here.
        bool is[5] = {};
    };
    QString outlet; // as the reads name it
    // Stays false until every row is in, so a card that is present but unread marks an outlet
    // whose reads must run their own statements.
    bool read = false;
    std::vector<Entry> entries;
};

namespace {

// The fixed part of each read's condition, in the order of OrderRunReads::Kind:
// worked out for every row when an outlet's rows are read at once, and put
// after the read's own key condition when it runs its own statement.
const char *const kKindConditions[] = {
    "TypeCall = 2 And CallsType = 1",
    "TypeCall = 4 And CallsType = 1",
    "(PriceType = 'ServiceOut' Or PriceType = 'ServiceIN') And TypeCall = 19 And CallsType = 19",
    "(PriceType = 'Payment' Or PriceType = 'CBG') And CallsType = 18",
    "(PriceType = 'CBG-CANCEL' Or PriceType = 'DENIED' Or PriceType = 'Clearing') And CallsType = 18",
};

// A condition's value as WHERE takes it: true only when neither null nor 0.
bool holds(const QVariant &value)
{
    // A comparison with a null column gives null, not false. A row without a PriceType can thus
    // give null for the payment condition, and has to be left out here just as WHERE would leave
    // it out.
    return value.isValid() && !value.isNull() && value.toDouble() != 0;
}

// The values fill CardRow by position, so their order must follow the order of its fields.
CardRow cardRowAt(const cc::engine::Recordset &rows)
{
    return {valueAt(rows, u"SPNumber"_qs),    valueAt(rows, u"Code"_qs),          valueAt(rows, u"RefNumber"_qs),
            valueAt(rows, u"DescCode"_qs),    valueAt(rows, u"SalesVolume"_qs),   valueAt(rows, u"SatuanPembagi"_qs),
            valueAt(rows, u"PriceType"_qs),   valueAt(rows, u"PriceSet"_qs),      valueAt(rows, u"DateTRN"_qs)};
}

// Keeps failure and emptiness apart: a null recordset becomes nullopt, one without rows an empty
// vector.
CardRows cardRowsOf(const RecordRows &rows)
{
    if (!rows)
        return std::nullopt;
    std::vector<CardRow> found;
    for (; !rows->eof(); rows->moveNext())
        found.push_back(cardRowAt(*rows));
    rows->close();
    return found;
}

} // namespace

// Neither database is owned, so both must outlive this object. `current` may be null, in which
// case pendingLines has nothing to read.
OrderRunReads::OrderRunReads(cc::engine::Database &history, cc::engine::Database *current, QString table)
    : history_(history), current_(current), table_(std::move(table))
{
}

// Defined here because the unique_ptr needs the complete OutletCard to delete it, and the header
// only declares that type.
OrderRunReads::~OrderRunReads() = default;

// `condition` goes into the statement as text, so outside values belong in `params`, bound after
// the outlet. And binds tighter than Or, so a condition with an outer Or must bring its own
// parentheses, or it would escape the outlet filter.
RecordRows OrderRunReads::cardRows(const QString &columns, const QString &outlet, const QString &condition,
                                   const QVariantList &params) const
{
    QVariantList bound{outlet};
    bound << params;
    return rowsOrNone(history_,
                      QLatin1String("Select ") + columns + QLatin1String(" from [") + table_ +
                          QLatin1String("] Where DescKey = 'outlet' And DescCode = ? And ") + condition +
                          QLatin1String(" Order by NoUrut"),
                      bound);
}

// The returned pointer is valid until a call for another outlet replaces the card.
const OrderRunReads::OutletCard *OrderRunReads::outletCard(const QString &outlet) const
{
    if (card_ && card_->outlet == outlet)
        return card_->read ? card_.get() : nullptr;
    // The new card is stored with its outlet name before the statement runs. A failure is then
    // remembered, and later reads of this outlet do not repeat the large statement.
    card_ = std::make_unique<OutletCard>();
    card_->outlet = outlet;
    // The trimming is left to the engine, so that the in-memory match sees the same text as
    // Trim(RefNumber) in the single statements.
    QString columns = QStringLiteral("SPNumber, Code, RefNumber, DescCode, SalesVolume, SatuanPembagi, PriceType, "
                                     "PriceSet, DateTRN, Trim(RefNumber) As TrimmedRef");
    QStringList anyKind;
    for (std::size_t k = 0; k < std::size(kKindConditions); ++k) {
        // Adds one computed column per kind; for k = 0 it is ", (TypeCall = 2 And CallsType = 1)
        // As Is0".
        columns += QStringLiteral(", (%1) As Is%2").arg(QLatin1String(kKindConditions[k])).arg(k);
        anyKind << QLatin1String("(") + QLatin1String(kKindConditions[k]) + QLatin1String(")");
    }
    // Every row of the outlet the reads could want: none of them has a condition beyond these.
    const RecordRows rows =
        cardRows(columns, outlet, QLatin1String("(") + anyKind.join(QLatin1String(" Or ")) + QLatin1String(")"), {});
    if (!rows)
        return nullptr;
    const int trimmedRef = rows->fieldIndex(u"TrimmedRef"_qs);
    // The flag columns Is0 to Is4 were added one after another, so flag k is found at this index
    // plus k without a name lookup per row.
    const int firstKind = rows->fieldIndex(u"Is0"_qs);
    for (; !rows->eof(); rows->moveNext()) {
        OutletCard::Entry entry{cardRowAt(*rows), rows->value(trimmedRef), {}};
        for (int k = 0; k < int(std::size(kKindConditions)); ++k)
            entry.is[k] = holds(rows->value(firstKind + k));
        card_->entries.push_back(std::move(entry));
    }
    rows->close();
    // Set last: if the loop is left by an exception, the half-filled entries are never used.
    card_->read = true;
    return card_.get();
}

// `match` and `keyCondition` must express the same test, as either may decide the result. Rows
// from the card carry every CardRow column, but the fallback fills just those named in `columns`,
// so callers may rely on no others.
CardRows OrderRunReads::read(Kind kind, const QString &outlet,
                             const std::function<bool(const CardRow &, const QVariant &)> &match,
                             const QString &columns, const QString &keyCondition, const QVariantList &params) const
{
    const OutletCard *card = outletCard(outlet);
    if (!card)
        return cardRowsOf(cardRows(columns, outlet,
                                   keyCondition + QLatin1String(" And ") + QLatin1String(kKindConditions[int(kind)]),
                                   params));
    std::vector<CardRow> found;
    for (const OutletCard::Entry &entry : card->entries)
        if (entry.is[int(kind)] && match(entry.row, entry.trimmedRef))
            found.push_back(entry.row);
    return found;
}

// The lambda holds references to the arguments, which is fine because read applies it before
// returning.
CardRows OrderRunReads::deliveries(const QString &outlet, const QString &order, const QString &item) const
{
    return read(
        Kind::Delivery, outlet,
        [&](const CardRow &row, const QVariant &) {
            return cc::engine::columnEqualsText(row.spNumber, order) && cc::engine::columnEqualsText(row.code, item);
        },
        QStringLiteral("RefNumber, DescCode, Code, SalesVolume, SatuanPembagi"),
        QStringLiteral("SPNumber = ? And Code = ?"), {order, item});
}

CardRows OrderRunReads::returns(const QString &outlet, const QString &deliveryOrder, const QString &item) const
{
    // `deliveryOrder` is compared with SPNumber, not with RefNumber: a return is booked under the
    // delivery's reference.
    return read(
        Kind::Return, outlet,
        [&](const CardRow &row, const QVariant &) {
            return cc::engine::columnEqualsText(row.spNumber, deliveryOrder) &&
                   cc::engine::columnEqualsText(row.code, item);
        },
        kQuantity, QStringLiteral("SPNumber = ? And Code = ?"), {deliveryOrder, item});
}

CardRows OrderRunReads::serviceMovements(const QString &outlet, const QString &item) const
{
    return read(
        Kind::Service, outlet,
        [&](const CardRow &row, const QVariant &) { return cc::engine::columnEqualsText(row.code, item); },
        QStringLiteral("PriceType, SalesVolume, SatuanPembagi"), QStringLiteral("Code = ?"), {item});
}

// Compares the engine-trimmed RefNumber; `reference` itself is not trimmed here, so the caller
// should pass it trimmed.
CardRows OrderRunReads::payments(const QString &outlet, const QString &reference) const
{
    return read(
        Kind::Payment, outlet,
        [&](const CardRow &, const QVariant &trimmedRef) { return cc::engine::columnEqualsText(trimmedRef, reference); },
        QStringLiteral("PriceType, PriceSet, DateTRN, SPNumber"), QStringLiteral("Trim(RefNumber) = ?"), {reference});
}

CardRows OrderRunReads::giroStates(const QString &outlet, const QString &giro) const
{
    return read(
        Kind::GiroState, outlet,
        [&](const CardRow &, const QVariant &trimmedRef) { return cc::engine::columnEqualsText(trimmedRef, giro); },
        QStringLiteral("PriceType, PriceSet, DateTRN"), QStringLiteral("Trim(RefNumber) = ?"), {giro});
}

// Not cached: each call checks for the table and runs a statement. Null covers a missing database,
// a missing table and a failed read alike.
RecordRows OrderRunReads::pendingLines(const QString &order) const
{
    if (!current_)
        return RecordRows();
    const QString table = schema::tableName(schema::pendingOrderLayout(), db::dataSuffix());
    // A missing table has no lines; asked first, as a failed read costs far more per row.
    if (!current_->tableExists(table))
        return RecordRows();
    return rowsOrNone(*current_,
                      QLatin1String("Select OrderQty, SatuanPembagi from [") + table + QLatin1String("] Where SPNumber = ?"),
                      {order});
}

} // namespace cc::reports::history
