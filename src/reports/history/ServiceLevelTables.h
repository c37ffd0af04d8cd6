// What the service-level listing reads from the year's RecordCard and from the
// current database's PendingOrder: a customer's successful order calls, and for
// one order run its deliveries, their returns, the item's service movements, the
// payments of the order's first delivery and a giro's later states. Every outside
// value is bound; each read of an order run answers no rows when it cannot be
// run, so one unreadable part never stops a row.
#pragma once

#include "reports/history/HistoryListing.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cc::engine {
class Database;
class Recordset;
}

namespace cc::reports::history {

using RecordRows = std::shared_ptr<cc::engine::Recordset>;

// One card row as an order run reads it; a column its read does not give is
// an invalid value.
struct CardRow {
    QVariant spNumber, code, refNumber, descCode, salesVolume, satuanPembagi, priceType, priceSet, dateTRN;
};
// The rows of one read of the card, in NoUrut order; nothing when they could not be read.
using CardRows = std::optional<std::vector<CardRow>>;

// The customer's successful order calls (CallsType 0, CallsResult 1) of the
// year, in NoUrut order; narrowed to one Periode when `period` is given.
// `year` must be four digits; the caller gives the row text.
ListingQuery serviceLevelOrders(const QString &year, const QString &customerCode, std::optional<double> period);

// The reads of one order run on the year's card `table`. Each answers nothing
// (never throws) when its rows cannot be read.
//
// Every card read is of one outlet's rows: the first read of an outlet reads
// all its rows once, with the fixed parts of each read's condition worked out
// by the statement, and the reads then match the rest (the order, item or
// reference, compared as the statement compares texts) in memory. Where that
// read fails, each read runs its own statement.
class OrderRunReads {
public:
    OrderRunReads(cc::engine::Database &history, cc::engine::Database *current, QString table);
    ~OrderRunReads();

    // Deliveries (TypeCall 2, CallsType 1) of an order's item.
    CardRows deliveries(const QString &outlet, const QString &order, const QString &item) const;
    // Returns (TypeCall 4, CallsType 1) of a delivery, keyed by the delivery's
    // reference as an order number.
    CardRows returns(const QString &outlet, const QString &deliveryOrder, const QString &item) const;
    // The item's service movements ("ServiceOut", "ServiceIN"; TypeCall and
    // CallsType 19), of any order and date.
    CardRows serviceMovements(const QString &outlet, const QString &item) const;
    // Cash and giro payments (CallsType 18) whose trimmed RefNumber is `reference`.
    CardRows payments(const QString &outlet, const QString &reference) const;
    // A giro's cancellation, denial and clearing rows.
    CardRows giroStates(const QString &outlet, const QString &giro) const;
    // Every pending-order line of an order, whatever its item and outlet.
    RecordRows pendingLines(const QString &order) const;

private:
    struct OutletCard;
    enum class Kind { Delivery, Return, Service, Payment, GiroState };

    // The outlet's rows read at once; null when they could not be read so.
    const OutletCard *outletCard(const QString &outlet) const;
    // The rows of `kind` of the outlet's card whose columns pass `match`, or, where
    // the card could not be read at once, the rows of the read's own statement:
    // `columns` where `keyCondition` (with `params`) and the kind's condition hold.
    CardRows read(Kind kind, const QString &outlet, const std::function<bool(const CardRow &, const QVariant &)> &match,
                  const QString &columns, const QString &keyCondition, const QVariantList &params) const;
    RecordRows cardRows(const QString &columns, const QString &outlet, const QString &condition,
                        const QVariantList &params) const;

    cc::engine::Database &history_;
    cc::engine::Database *current_;
    QString table_;
    mutable std::unique_ptr<OutletCard> card_;
};

} // namespace cc::reports::history
