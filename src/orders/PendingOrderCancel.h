// Cancel with trace: the line's text is posted on the record card as an order
// cancellation, then the line is deleted; both inside the caller's write step, so a
// posting that fails leaves line and card as they were.
#pragma once

#include "orders/OrdersServices.h"
#include "orders/PendingOrderTable.h"

namespace cc::orders {

// Posts the trace of the line (its amounts as they stand now); the caller deletes it.
void postCancellation(const PostOrderCancellation &post, engine::Database &history, const PendingLine &line);

// Cancels every line whose `where` holds (bound to `params`); the number cancelled.
int cancelLinesWhere(const PostOrderCancellation &post, engine::Database &current, engine::Database &history,
                     const QString &where, const QVariantList &params);

} // namespace cc::orders
