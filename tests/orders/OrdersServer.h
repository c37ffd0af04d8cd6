// The real server for the pending-order tests: order calls and deliveries through
// its transaction port, the stored lines and record-card rows read through the
// engine after it stopped.
#pragma once

#include "../calls/CallsServer.h"

#include "platform/text/Numbers.h"

namespace cc::orders::test {

using cc::calls::test::CallRecordText;
using cc::calls::test::Db;
using cc::calls::test::kAccepted;
using cc::calls::test::successCall;
using cc::test::TestClient;
using cc::text::padRight;

inline QString f20(const QString &text) { return padRight(text, 20); }

// An order line the tests make: one order call.
struct Order {
    QString item = QStringLiteral("ITEM1");
    QString sp = QStringLiteral("SP-01");
    QString ref = QStringLiteral("WS01/INV-0001");
    QString division = QStringLiteral("general");
    QString outlet = QStringLiteral("OUT1");
    int refDateShift = 0;  // days before the working date
    QString quantity = QStringLiteral("10");
};

class OrdersServer : public cc::calls::test::CallsServer {
protected:
    QString dayText(int daysBefore = 0) const
    {
        return QString::number(qint64(cc::text::dayNumber(today.addDays(-daysBefore))));
    }

    // An order call (TypeCall 1): 10 units of 12 small units at 1100 with 10 % tax.
    CallRecordText orderCall(const Order &o) const
    {
        CallRecordText r = successCall(o.outlet);
        r.put({{121, f20(dayText(o.refDateShift))},
               {141, f20(o.ref)},
               {261, f20(dayText())},
               {281, f20(o.sp)},
               {321, f20(u"10"_qs)},
               {341, f20(o.item)},
               {446, padRight(o.division, 15)},
               {501, f20(u"12"_qs)},
               {581, f20(u"1"_qs)},
               {641, f20(o.quantity)},
               {741, f20(u"1100"_qs)},
               {1711, f20(u"2.5"_qs)}});
        return r;
    }

    // A delivery of the line (NoUrut, NumberTRN, SP number) in the settlement mode.
    CallRecordText delivery(const QString &noUrut, const QString &ref, const QString &sp, const QString &mode,
                            const QString &volume, const QString &fix = {}) const
    {
        CallRecordText r = orderCall(Order{});
        r.put({{421, f20(u"@@PendingCall@@"_qs)},
               {641, f20(volume)},
               {841, f20(fix)},
               {1291, f20(noUrut)},
               {1311, f20(ref)},
               {1331, f20(sp)},
               {1351, f20(mode)}});
        return r;
    }

    QString order(TestClient &c, const Order &o) { return call(c, orderCall(o)); }
    QString deliver(TestClient &c, const CallRecordText &r) { return call(c, r, u"0@@SaveInvoicing@@MOD01"_qs); }

    static QList<QVariantMap> lines(cc::engine::Database &current)
    {
        return rows(current, tableStarting(current, u"PendingOrder"_qs));
    }
    // The record card's rows of one CallsType.
    static QList<QVariantMap> cardRows(cc::engine::Database &history, int callsType)
    {
        QList<QVariantMap> found;
        for (const QVariantMap &row : rows(history, tableStarting(history, u"RecordCard"_qs)))
            if (row.value(u"CallsType"_qs).toInt() == callsType)
                found << row;
        return found;
    }
};

} // namespace cc::orders::test
