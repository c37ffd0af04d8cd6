// Holds, releases and the new-customer credit limit of the client modules.
// "@@HoldCustomer@@" and "@@ReleaseCustomer@@" store who changed the hold status,
// the status and the working date on the customer's general row (division
// "$general$") or division row and answer once, with no resend and without
// becoming the reply a follow-up repeats; a code that matches no row is answered
// the same. "@@UpdateAllCreditLimitForNewCustomer@@" stores the minimum credit
// and gives it as the limit to every general and division row without one, in
// one write step, and answers by the reply loop of the customer finds.
#pragma once

#include "credit/CreditServices.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::credit {

QCoro::Task<> HoldCustomer(net::ConnectionPtr connection, QString text, CreditServices services);
QCoro::Task<> ReleaseCustomer(net::ConnectionPtr connection, QString text, CreditServices services);
QCoro::Task<> UpdateAllCreditLimitForNewCustomer(net::ConnectionPtr connection, QString text,
                                                 CreditServices services);

} // namespace cc::credit
