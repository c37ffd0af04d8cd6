// The client-module handlers of the internal customers: save, delete, count,
// list and find. A save or delete that is not stored is answered "@@ERROR" +
// command + "@@" + a short reason, never with its count.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace cc::engine {
class Database;
}

namespace cc::master::internal {

// The 80-character tax-invoice number block of the find (NumberEnd,
// NumberUsed, CNNumberEnd, CNNumberUsed, 20 each), read from the current
// database by the tax-invoice parameters' reader.
using TaxInvoiceNumberBlock = std::function<QString(engine::Database &)>;

// "@@ADDINTERNALCUSTOMERS@@" + record (370) [+ "$custtaxproperties$" + tax block].
QCoro::Task<> ADDINTERNALCUSTOMERS(net::ConnectionPtr connection, QString text);

// "@@DELETEINTERNALRECORD@@" + code (as sent): the customer and its tax row go.
QCoro::Task<> DELETEINTERNALRECORD(net::ConnectionPtr connection, QString text);

// "@@GetSummaryFileInternalCustomer@@": the count (the table created when missing).
QCoro::Task<> GetSummaryFileInternalCustomer(net::ConnectionPtr connection, QString text);

// "@@GetAllInternalCustomers@@": the first 25 customers by Code, each
// acknowledged, then "@@AllInternalCustomers-EOF@@"; a stop ends the list silently.
QCoro::Task<> GetAllInternalCustomers(net::ConnectionPtr connection, QString text);

// "@@FINDInternalCustomer:@@" at 33, the key at 60-79: the record or the
// not-found text, then the price-type codes, the tax-invoice numbers and the
// customer's tax block.
QCoro::Task<> FINDInternalCustomer(net::ConnectionPtr connection, QString text, TaxInvoiceNumberBlock numbers);

} // namespace cc::master::internal
