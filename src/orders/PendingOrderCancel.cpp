/*
 * Posts the trace of a cancelled line, alone or together with deleting the lines that match a
 * condition.
 */
#include "orders/PendingOrderCancel.h"

#include "orders/PendingOrderRecords.h"
#include "platform/text/Padding.h"

#include <stdexcept>

namespace cc::orders {

void postCancellation(const PostOrderCancellation &post, engine::Database &history, const PendingLine &line)
{
    // An unset function is refused, so no line can be cancelled without its trace.
    if (!post)
        throw std::runtime_error("The record card cannot take the cancellation.");
    post(history, text::trimBlanks(line.outletCode), lineText(line));
}

int cancelLinesWhere(const PostOrderCancellation &post, engine::Database &current, engine::Database &history,
                     const QString &where, const QVariantList &params)
{
    return deleteLinesWhere(current, where, params, [&](const PendingLine &line) {
        // The posting comes first: an exception here skips the true that lets the line be deleted.
        postCancellation(post, history, line);
        return true;
    });
}

} // namespace cc::orders
