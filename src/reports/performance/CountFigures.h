// The two count figures: man-power rows ("@@GetSummaryFileManPower@@", the
// request is not read) and customers ("@@GetSummaryFileCustomer@@": all of them
// for a blank request or "level0", those a salesman handles, or the total over
// a sales team's salesmen). A count whose table is missing creates it once,
// from its declared layout, and counts 0.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::reports::performance {

QCoro::Task<double> CountManPowerRecords(net::ConnectionPtr connection, QString request);
QCoro::Task<double> CountCustomers(net::ConnectionPtr connection, QString request);

} // namespace cc::reports::performance
