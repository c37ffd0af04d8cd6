// The pending-order works of the transaction service, each named after its command.
// The dispatcher cuts the request and leaves the keys in the connection's
// TransactionRecord; "@@DeletePendingOrder-Direct@@", "@@DeletePendingOrder@@" and
// "@@UpdateRekapServerLog@@" get their fixed reply from the dispatcher once the work
// has returned, so their works return only after their writes are stored (a failed
// write or commit, or a database that cannot be opened, throws: the command's
// failure reply instead).
//
// Every request's writes are one write step over the current and the history
// database: a cancellation's record-card trace and the line's deletion are stored
// together or not at all.
#pragma once

#include "net/Connection.h"
#include "orders/OrdersServices.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::orders {

QCoro::Task<> DeletePendingOrderDirect(net::ConnectionPtr connection, QString request, OrdersServices services);
QCoro::Task<> DeletePendingOrder(net::ConnectionPtr connection, QString request);
QCoro::Task<> CheckPendingOrder(net::ConnectionPtr connection, QString request);
QCoro::Task<> DeletePendingOrderByUser(net::ConnectionPtr connection, QString request, OrdersServices services);
QCoro::Task<> UpdateRekapServerLog(net::ConnectionPtr connection, QString request);
QCoro::Task<> FindInvoiceReference(net::ConnectionPtr connection, QString request);
QCoro::Task<> SendDualAgreeReferences(net::ConnectionPtr connection, QString request, OrdersServices services);
QCoro::Task<> SendTotalPendingValueForCustomer(net::ConnectionPtr connection, QString request);
QCoro::Task<> SendTotalPendingQtyForItem(net::ConnectionPtr connection, QString request);

} // namespace cc::orders
