// The credit-limit approvals. "@@SaveApprovalCreditLimit@@" (client modules)
// stores an approval in the year's history database, keyed by customer and day,
// with the period and week of the current period code; the customer's own limit
// is not touched. "@@GetApprovalCreditLimit@@" (transaction clients) lists the
// approvals of the working date or of a period in CustomerCode order, 50 to a
// batch; each batch waits for the client's acknowledgement (1 goes on, 5 stops),
// the end message carries the rest.
#pragma once

#include "credit/CreditServices.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::credit {

QCoro::Task<> SaveApprovalCreditLimit(net::ConnectionPtr connection, QString request, CreditServices services);

QCoro::Task<> SendApprovalCreditLimit(net::ConnectionPtr connection, QString request, CreditServices services);

} // namespace cc::credit
