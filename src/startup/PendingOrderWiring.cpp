/*
 * Adapts the order functions to the callbacks that call recording uses. The step works out a
 * call's effect on its pending order at once, but hands the database work back as a closure, which
 * receives both databases when it is run. The cancellation posting is shared by both functions
 * here.
 */
#include "startup/PendingOrderWiring.h"

#include "calls/cardpostings/RecordCardPostings.h"
#include "orders/PendingOrderFromCall.h"
#include "platform/text/Numbers.h"

#include <QVariantHash>

namespace cc::startup {

namespace {

// The cancellation row on the record card of the current period's year.
void postOrderCancellation(const std::function<QDate()> &workingDate, engine::Database &history,
                           const QString &outletCode, const QString &lineText)
{
    // Asked at each posting, not when the services are built, so a long-running program follows
    // the date. Without a date function the system date serves.
    const QDate today = workingDate ? workingDate() : QDate::currentDate();
    calls::PostOrderCancellationRecordCard(history, calls::currentCardDay(today), outletCode, lineText);
}

} // namespace

orders::OrdersServices ordersServices(std::function<QDate()> workingDate)
{
    orders::OrdersServices services;
    services.workingDate = workingDate;
    // Captured by value, because the closure outlives this call.
    services.postCancellation = [workingDate](engine::Database &history, const QString &outlet, const QString &line) {
        postOrderCancellation(workingDate, history, outlet, line);
    };
    return services;
}

std::function<calls::PendingOrderPart(const QString &, const calls::CallRow &, bool)>
pendingOrderStep(std::function<QDate()> workingDate)
{
    const orders::PostOrderCancellation post = ordersServices(workingDate).postCancellation;
    return [workingDate, post](const QString &record, const calls::CallRow &card, bool invoicing) {
        QVariantHash columns;
        // A column that occurs twice keeps its later value.
        for (const calls::ColumnValue &value : card.values())
            columns.insert(value.column, value.value);
        const QDate today = workingDate ? workingDate() : QDate::currentDate();
        const orders::CallOrderStep step =
            orders::pendingOrderOfCall(record, columns, invoicing, text::dayNumber(today));
        calls::PendingOrderPart part;
        // Without a new line the part keeps its default bonus fields.
        if (step.newLine) {
            part.setsBonus = true;
            part.bonusCode = step.newLine->bonusCode;
            part.bonusPackage = step.newLine->bonusPackage;
            part.bonusQty = step.newLine->bonusQty;
        }
        // The write stays unset when there is nothing to store. It holds copies of step and post,
        // so it can run after this call returns; the step keeps the day taken above, while post
        // asks for the date again.
        if (step.writes())
            part.write = [step, post](engine::Database &current, engine::Database &history, const QString &confirmation) {
                orders::writeCallOrder(step, current, history, confirmation, post);
            };
        return part;
    };
}

} // namespace cc::startup
