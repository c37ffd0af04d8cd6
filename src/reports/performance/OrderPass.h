// One pass of the on-time delivery or the order-versus-invoice figure over
// the order rows of a period, each with its deliveries in the period: a
// salesman's own rows (CallsBy, looked up an order at a time), or every row
// of the period ("level0"), whose lines and deliveries are read once for the
// figures that ask for them at the same time (SharedPeriodLines.h). The pass
// sends the progress messages of its rows, lets other requests in after each
// row and ends early once its client has gone.
#pragma once

#include "net/Connection.h"
#include "reports/performance/FigureSources.h"
#include "reports/performance/RecordCardFigureTable.h"
#include "reports/performance/SummaryRequest.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace cc::os {
class TurnTaking;
}

namespace cc::reports::performance {

// `each` gets every order row (in the order orderLines lists them) with its
// deliveries (as deliveriesOf lists them).
QCoro::Task<> walkOrderPass(
    net::ConnectionPtr connection, FigureDatabases databases, SummaryRequest request, OrderRows which,
    std::optional<QString> callsBy, cc::os::TurnTaking &turns,
    std::function<void(const OrderLine &order, const std::vector<DeliveryLine> &deliveries)> each);

} // namespace cc::reports::performance
