// What the pending orders take from outside their folder.
#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace cc::engine {
class Database;
}

namespace cc::orders {

// Posts the record-card trace of a cancelled line (CallsType 50, "C/CC/9999999") on
// the year's record card of the history database, inside the caller's write step;
// throws when it cannot, and the caller's step then keeps the line.
using PostOrderCancellation =
    std::function<void(engine::Database &history, const QString &outletCode, const QString &lineText)>;

struct OrdersServices {
    std::function<QDate()> workingDate;
    PostOrderCancellation postCancellation;

    QDate today() const { return workingDate ? workingDate() : QDate::currentDate(); }
};

} // namespace cc::orders
