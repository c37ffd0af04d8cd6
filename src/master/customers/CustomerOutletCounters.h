// The open-outlet counters of a customer's rows. The general row and every
// division row count on their own, each at its own place (its sub-route,
// salesman and outlet type): a customer saved under a division stands twice
// in the counters of their place, once for each row. A row that is written or
// deleted moves its counters from where it stood as stored to where it stands
// as stored now, never from what a request says it stood: so the counters
// always count the rows there are, and a salesman or geography node that a
// row names is held.
#pragma once

#include "master/customers/CustomerSave.h"
#include "master/customers/DivisionRowTable.h"

#include <optional>

namespace cc::master::customers {

// Moves a saved or deleted customer between the open-outlet counters, inside
// the caller's write step: the customer save's `OutletCounters` in service. A
// failure is thrown, so that the caller's step fails as a whole.
void moveCustomerOutletCounters(cc::engine::Database &db, const OutletChange &change);

// Where a row stands for the counters, as stored.
struct RowPlace {
    QString subRoute;
    QString salesman;
    QString outletType;
};

// One row's move between the counters: from `before` (nothing: a new row,
// "@@New@@" as its previous place) to `after` (nothing: the row is gone, a
// removal only); the values trimmed.
OutletChange rowMove(const QString &customerCode, const std::optional<RowPlace> &before,
                     const std::optional<RowPlace> &after);

// Moves the counters of the customer's division row from `before` (nothing:
// the row is new) to `after` (nothing: the row is gone), inside the caller's
// write step; `after` counts with its texts cut to their columns, as they are
// stored. A row without an outlet type stands in no counter. Nothing moves
// without `counters`; a failure to move them is thrown on.
void moveDivisionRowCounters(const OutletCounters &counters, cc::engine::Database &db, const QString &customerCode,
                             const std::optional<DivisionRow> &before, const std::optional<DivisionRow> &after);

} // namespace cc::master::customers
