/*
 * Turns a stretch of order-call rows into one fixed-width text row. orderFulfilmentRow walks the
 * orders cursor forward to sum the run, steps back to its last row, and from there reads
 * deliveries, returns, pending lines, service movements and payments through context.reads.
 * Quantities are summed as 32-bit whole numbers through addQuantity, and dates are handled as day
 * numbers. The cursor must be able to move backwards, and its position matters: first-row columns
 * are written before the walk, last-row columns after it.
 */
#include "reports/history/OrderFulfilmentRow.h"

#include "platform/engine/Recordset.h"
#include "platform/engine/ValueCoercion.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "reports/history/RowValues.h"
#include "reports/history/ServiceLevelTables.h"

#include <cmath>
#include <limits>
#include <optional>

namespace cc::reports::history {

namespace {

// A missing value becomes empty text, so null and blank columns compare equal when runs are cut.
QString trimmedOf(const QVariant &value)
{
    return cc::text::trimBlanks(hasValue(value) ? value.toString() : QString());
}

QString trimmedColumnAt(const cc::engine::Recordset &rows, const char *column)
{
    return trimmedOf(valueAt(rows, QString::fromLatin1(column)));
}

// Missing and unreadable numbers both come back empty, and the caller decides: quantities skip the
// row, amounts count as 0, and text columns stay blank.
std::optional<double> numberOfValue(const QVariant &value)
{
    if (!hasValue(value))
        return std::nullopt;
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

std::optional<double> numberAt(const cc::engine::Recordset &rows, const char *column)
{
    return numberOfValue(valueAt(rows, QString::fromLatin1(column)));
}

// A row's quantity: its count times its divisor; the total unchanged when either is missing.
qint32 addQuantityOf(qint32 total, const QVariant &count, const QVariant &divisor)
{
    const std::optional<double> n = numberOfValue(count);
    const std::optional<double> d = numberOfValue(divisor);
    return n && d ? addQuantity(total, *n * *d) : total;
}

qint32 addQuantityOf(qint32 total, const cc::engine::Recordset &rows)
{
    return addQuantityOf(total, valueAt(rows, u"SalesVolume"_qs), valueAt(rows, u"SatuanPembagi"_qs));
}

qint32 addQuantityOf(qint32 total, const CardRow &row)
{
    return addQuantityOf(total, row.salesVolume, row.satuanPembagi);
}

// `total` with the quantity of every row added (none when they could not be read).
qint32 quantityOf(qint32 total, const CardRows &rows)
{
    if (rows)
        for (const CardRow &row : *rows)
            total = addQuantityOf(total, row);
    return total;
}

// The same for pending-order lines, counted in `count`.
qint32 quantityOf(qint32 total, const RecordRows &rows, const char *count)
{
    if (!rows)
        return total;
    // Reads forward to the end and then closes the recordset, so the caller cannot go on using it.
    for (; !rows->eof(); rows->moveNext())
        total = addQuantityOf(total, valueAt(*rows, QString::fromLatin1(count)), valueAt(*rows, u"SatuanPembagi"_qs));
    rows->close();
    return total;
}

// A missing date counts as day 0, which later() never prefers to the day it holds.
double dayOf(const QVariant &value)
{
    return hasValue(value) ? dayNumberOf(value) : 0.0;
}

double dayAt(const cc::engine::Recordset &rows, const char *column)
{
    return dayOf(valueAt(rows, QString::fromLatin1(column)));
}

QString wholeText(qint32 n)
{
    return QString::number(n);
}

QString numberText(const cc::engine::Recordset &rows, const char *column)
{
    const std::optional<double> n = numberAt(rows, column);
    return n ? cc::text::strTrimmed(*n) : QString();
}

// The amounts of the payment block of an order's last run.
struct PaymentBlock {
    double payment = 0, giro = 0, cancelled = 0, denied = 0, cleared = 0;
    double latestPayment = 0;  // a day number; day 0 when nothing was paid

    void later(double day)
    {
        if (day > latestPayment)
            latestPayment = day;
    }
};

// Rows typed "payment" add to the payments and may move the latest day; every other row counts as
// a giro whose states are looked up. A giro moves that day only through a clearing: 500 cleared in
// full on day 45200 gives giro 500, cleared 500 and latestPayment 45200 if no later day is known.
PaymentBlock paymentsOf(const OrderRunContext &context, const QString &firstDelivery)
{
    PaymentBlock block;
    const CardRows payments = context.reads.payments(context.outletCode, firstDelivery);
    if (!payments)
        return block;
    for (const CardRow &payment : *payments) {
        const double amount = numberOfValue(payment.priceSet).value_or(0.0);
        if (trimmedOf(payment.priceType).toLower() == QLatin1String("payment")) {
            block.payment += amount;
            block.later(dayOf(payment.dateTRN));
            continue;
        }
        block.giro += amount;
        // The giro is looked up by the last 12 characters, trimmed again because the cut can start
        // on a blank: "AB 12345678901" gives "12345678901".
        const QString giro = cc::text::trimBlanks(trimmedOf(payment.spNumber).right(12));
        const CardRows states = context.reads.giroStates(context.outletCode, giro);
        if (!states)
            continue;
        for (const CardRow &state : *states) {
            const QString kind = trimmedOf(state.priceType).toLower();
            const double stateAmount = numberOfValue(state.priceSet).value_or(0.0);
            if (kind == QLatin1String("cbg-cancel")) {
                block.cancelled += stateAmount;
            } else if (kind == QLatin1String("denied")) {
                block.denied += stateAmount;
            } else if (kind == QLatin1String("clearing")) {
                block.cleared += stateAmount;
                block.later(dayOf(state.dateTRN));
            }
        }
    }
    return block;
}

} // namespace

qint32 addQuantity(qint32 total, double contribution)
{
    // The sum is rounded, not the contribution: 2 + 0.5 gives 2 and 3 + 0.5 gives 4. A sum that is
    // not finite or does not fit qint32 drops the contribution, since converting it would be
    // undefined behaviour.
    const double sum = cc::engine::roundHalfEven(static_cast<double>(total) + contribution);
    if (!std::isfinite(sum) || sum < std::numeric_limits<qint32>::min() || sum > std::numeric_limits<qint32>::max())
        return total;
    return static_cast<qint32>(sum);
}

qint32 daysBetween(double from, double to)
{
    // Each end is floored first, so 10.9 to 11.1 is one day. The negated test also turns NaN into
    // 0, and the result is capped at the largest qint32.
    const double days = std::floor(to) - std::floor(from);
    if (!(days > 0))
        return 0;
    return days > std::numeric_limits<qint32>::max() ? std::numeric_limits<qint32>::max() : static_cast<qint32>(days);
}

QString orderFulfilmentRow(const OrderRunContext &context, cc::engine::Recordset &orders)
{
    cc::text::FixedRecord row(kOrderFulfilmentRow);
    row.set("SPNumber", trimmedColumnAt(orders, "SPNumber"));
    // Left blank when the date is missing, because dayAt would give 0 and print it as a day.
    if (hasValue(valueAt(orders, u"DateTRN"_qs)))
        row.set("DateTRN", cc::text::strTrimmed(dayAt(orders, "DateTRN")));
    row.set("Code", trimmedColumnAt(orders, "Code"));
    row.set("UnitOfProduct", trimmedColumnAt(orders, "UnitOfProduct"));
    row.set("ContainedSmallUnit", numberText(orders, "ContainedSmallUnit"));
    row.set("SatuanPembagi", numberText(orders, "SatuanPembagi"));

    // The run: rows of the same item and order, compared trimmed and exactly.
    const QString item = trimmedColumnAt(orders, "Code");
    const QString order = trimmedColumnAt(orders, "SPNumber");
    qint32 ordered = 0;
    double orderDay = 0;
    // The first row is added before any comparison, so a run has at least one row. orderDay is
    // overwritten on each pass and ends as the last row's date.
    for (;;) {
        ordered = addQuantityOf(ordered, orders);
        orderDay = dayAt(orders, "DateTRN");
        orders.moveNext();
        if (orders.eof() || trimmedColumnAt(orders, "Code") != item || trimmedColumnAt(orders, "SPNumber") != order)
            break;
    }
    // The loop stops one row past the run or at the end; either way one step back lands on the
    // run's last row, which the reads below rely on.
    orders.movePrevious();
    row.set("Ordered", wholeText(ordered));

    const QString lastOutlet = trimmedColumnAt(orders, "DescCode");
    qint32 delivered = 0;
    qint32 returned = 0;
    double referenceDay = 0;
    QString firstDelivery;
    if (const CardRows deliveries = context.reads.deliveries(lastOutlet, order, item); deliveries) {
        // Without deliveries firstDelivery stays empty and referenceDay stays 0. With them the day
        // comes from RefDate of the run's last row, not from the delivery.
        if (!deliveries->empty()) {
            firstDelivery = trimmedOf(deliveries->front().refNumber);
            referenceDay = dayAt(orders, "RefDate");
        }
        for (const CardRow &delivery : *deliveries) {
            delivered = addQuantityOf(delivered, delivery);
            const QString deliveryOrder = trimmedOf(delivery.refNumber).right(12);
            returned = quantityOf(returned,
                                  context.reads.returns(trimmedOf(delivery.descCode), deliveryOrder, trimmedOf(delivery.code)));
        }
    }
    // With 100 ordered, 70 delivered and 20 pending, 30 are outstanding and 10 lost.
    const qint32 outstanding = ordered - delivered;
    const qint32 pending = quantityOf(0, context.reads.pendingLines(order), "OrderQty");
    const qint32 lost = outstanding - pending;
    // While something is pending the count runs to the working day: an order of day 45000 with
    // working day 45010 gives 10. Otherwise it runs to the reference day, and a reference day of 0
    // gives 0.
    const qint32 daysToDeliver = daysBetween(orderDay, pending > 0 ? context.workingDay : referenceDay);
    row.set("Delivered", wholeText(delivered));
    row.set("DaysToDeliver", wholeText(daysToDeliver));
    row.set("Returned", wholeText(returned));
    row.set("Outstanding", wholeText(outstanding));
    row.set("Lost", wholeText(lost));
    row.set("Pending", wholeText(pending));

    qint32 serviceOut = 0;
    qint32 serviceIn = 0;
    if (const CardRows movements = context.reads.serviceMovements(lastOutlet, trimmedColumnAt(orders, "Code")); movements) {
        for (const CardRow &movement : *movements) {
            if (trimmedOf(movement.priceType).toLower() == QLatin1String("serviceout"))
                serviceOut = addQuantityOf(serviceOut, movement);
            else
                serviceIn = addQuantityOf(serviceIn, movement);
        }
    }
    row.set("ServiceOut", wholeText(serviceOut));
    row.set("ServiceIn", wholeText(serviceIn));

    // The payment block belongs to the order's last run.
    orders.moveNext();
    const bool lastRunOfOrder = orders.eof() || trimmedColumnAt(orders, "SPNumber") != order;
    orders.movePrevious();
    if (lastRunOfOrder) {
        const PaymentBlock block = paymentsOf(context, firstDelivery);
        row.set("Payment", cc::text::strTrimmed(block.payment));
        row.set("Giro", cc::text::strTrimmed(block.giro));
        row.set("GiroCancelled", cc::text::strTrimmed(block.cancelled));
        row.set("GiroDenied", cc::text::strTrimmed(block.denied));
        row.set("GiroCleared", cc::text::strTrimmed(block.cleared));
        // Nothing paid leaves latestPayment at 0, so the difference is not positive and the column
        // shows 0.
        row.set("DaysToPay", wholeText(daysBetween(referenceDay, block.latestPayment)));
    }
    row.set("CallsBy", trimmedColumnAt(orders, "CallsBy"));
    row.set("DescCode", lastOutlet);
    row.set("CustomerName", context.customerName);
    return row.text();
}

} // namespace cc::reports::history
