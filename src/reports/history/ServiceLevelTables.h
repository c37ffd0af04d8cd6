// What the service-level listing reads from the year's RecordCard and from the
// current database's PendingOrder: a customer's successful order calls, and for
// one order run its deliveries, their returns, the item's service movements, the
// payments of the order's first delivery and a giro's later states. Every outside
// value is bound; each read of an order run answers no rows when it cannot be
// run, so one unreadable part never stops a row.
#pragma once

#include "reports/history/HistoryListing.h"

#include <memory>

namespace cc::engine {
class Database;
class Recordset;
}

namespace cc::reports::history {

using RecordRows = std::shared_ptr<cc::engine::Recordset>;

// The customer's successful order calls (CallsType 0, CallsResult 1) of the
// year, in NoUrut order; narrowed to one Periode when `period` is given.
// `year` must be four digits; the caller gives the row text.
ListingQuery serviceLevelOrders(const QString &year, const QString &customerCode, std::optional<double> period);

// The reads of one order run on the year's card `table`. Each answers empty
// (never throws) when its rows cannot be read.
class OrderRunReads {
public:
    OrderRunReads(cc::engine::Database &history, cc::engine::Database *current, QString table);

    // Deliveries (TypeCall 2, CallsType 1) of an order's item.
    RecordRows deliveries(const QString &outlet, const QString &order, const QString &item) const;
    // Returns (TypeCall 4, CallsType 1) of a delivery, keyed by the delivery's
    // reference as an order number.
    RecordRows returns(const QString &outlet, const QString &deliveryOrder, const QString &item) const;
    // The item's service movements ("ServiceOut", "ServiceIN"; TypeCall and
    // CallsType 19), of any order and date.
    RecordRows serviceMovements(const QString &outlet, const QString &item) const;
    // Cash and giro payments (CallsType 18) whose trimmed RefNumber is `reference`.
    RecordRows payments(const QString &outlet, const QString &reference) const;
    // A giro's cancellation, denial and clearing rows.
    RecordRows giroStates(const QString &outlet, const QString &giro) const;
    // Every pending-order line of an order, whatever its item and outlet.
    RecordRows pendingLines(const QString &order) const;

private:
    RecordRows cardRows(const QString &columns, const QString &outlet, const QString &condition,
                        const QVariantList &params) const;

    cc::engine::Database &history_;
    cc::engine::Database *current_;
    QString table_;
};

} // namespace cc::reports::history
