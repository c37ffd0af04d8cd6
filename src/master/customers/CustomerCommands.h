// The customer commands of the client-module port. Each opens the current
// database in its connection's slot; a save or delete writes in one write step
// and answers once that step is stored:
//
//   ADDCUSTOMERS              "@@ADDCUSTOMERS@@" + the customer record ->
//                             "@@ADDCUSTOMERSDONE@@" + the number of customers
//                             (leading blank); refused or failed ->
//                             "@@ERRORADDCUSTOMERS@@" + a short reason. Sent once.
//   DELETERECORD              "@@DELETERECORD@@" + two digits of length + code ->
//                             "@@DELETERECORDis@@" + the number of customers; with
//                             division rows "@@ERRORDELETECustomer@@You must clear
//                             all division's call to continue.". Sent once.
//   FINDCustomer              "@@FINDCustomer:@@" at 33 [+ "$Division$" (20) +
//                             division (20)] + two digits of length + code ->
//                             "@@FindCustomer@@" + the find body, by the standard
//                             loop at 1701 ms
//   FINDCustomerOnly          "@@FINDCustomerOnly@@" + code (20) ->
//                             "@@FindCustomerOnly@@" + body, at 1701 ms
//   GetCustomerTaxProperties  "@@GetCustomerTaxProperties@@" + code ->
//                             "@@SendingCustomerTaxProperties@@" + 230, at 701 ms
#pragma once

#include "master/customers/CustomerSave.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

struct CustomerServices {
    std::function<QDate()> workingDate;
    // `ReadTaxInvoiceParameter`: the 80 characters of the tax-invoice numbers.
    std::function<QString(cc::engine::Database &)> taxNumbers;
    // Moves the customer between the open-outlet counters (none: no counters).
    OutletCounters counters;
};

QCoro::Task<> ADDCUSTOMERS(net::ConnectionPtr connection, QString text, CustomerServices services);
QCoro::Task<> DELETERECORD(net::ConnectionPtr connection, QString text, CustomerServices services);
QCoro::Task<> FINDCustomer(net::ConnectionPtr connection, QString text, CustomerServices services);
QCoro::Task<> FINDCustomerOnly(net::ConnectionPtr connection, QString text, CustomerServices services);
QCoro::Task<> GetCustomerTaxProperties(net::ConnectionPtr connection, QString text);

} // namespace cc::master::customers
