// The two figures that compare volumes or prices of a period:
//
// GetOrderVsInvoiceAccomplishment ("@@GetOrderVsInvoiceAccomplishment@@"): the
// volume delivered against the volume ordered in the successful orders of the
// period (volume x unit divisor). One pass ("salesman": his own order rows by
// CallsBy; "level0": all) answers a percentage, a sales team a ratio (85
// against .85), both rounded half to even to 2 decimals; 0 when nothing was
// ordered. A level-1 team holds only the salesmen of the request's van.
//
// GetSellingOutVsSellingIn ("@@GetSellingOutPriceAgainstSellingPrice@@"): by
// how many percent the audited selling-out prices exceed the list selling-in
// prices, rounded the same way; 0 when the selling-in prices add up to 0.
//
// Passes over more than 50 rows send progress messages (a team's selling-out
// figure sends none).
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::os {
class TurnTaking;
}

namespace cc::reports::performance {

QCoro::Task<double> GetOrderVsInvoiceAccomplishment(net::ConnectionPtr connection, QString request,
                                                    cc::os::TurnTaking &turns);
QCoro::Task<double> GetSellingOutVsSellingIn(net::ConnectionPtr connection, QString request);

} // namespace cc::reports::performance
