// The customer code list for transaction clients ("@@GETALLRECORDS@@" once the
// work-station check has passed): every customer of ServerMasterCustomer, in
// ascending order of Code as the database orders it, as one 37-character message
// (Code trimmed in 12 characters, Name trimmed in 25), then "@@OK@@" followed at
// once by the table's last-updated moment; "@@NORECORDS@@" when the table is empty
// or cannot be read.
//
// Each message is sent once and awaited until it has left the socket; the client
// does not acknowledge them. A connection that ends meanwhile ends the list without
// its closing text. The rows are read before the first message goes out, so changes
// made by other connections during the transfer do not appear in it.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <vector>

namespace cc::trnsvc {

struct CustomerCode {
    QString code;
    QString name;
};

struct CustomerList {
    std::vector<CustomerCode> customers; // in ascending order of Code
    QDateTime lastUpdated;               // invalid when no such moment is known
};

// The customer table the list is read from.
class CustomerCodeSource {
public:
    virtual ~CustomerCodeSource() = default;
    // Every customer with the table's last-updated moment. The task ends with an
    // error when the table cannot be read; opening it may wait for the operator's
    // answer to a box, so the connection must outlive the task.
    virtual QCoro::Task<CustomerList> readCustomers(net::Connection &connection) = 0;
};

// ServerMasterCustomer of the current database, opened into the connection's slot
// by OpenFileMasterWareHouse. The engine keeps no moment of change per table: the
// current database file's last change stands for the customer table's (it is never
// older than the table's).
class CurrentCustomerCodes : public CustomerCodeSource {
public:
    QCoro::Task<CustomerList> readCustomers(net::Connection &connection) override;
};

// One customer's message.
QString customerCodeMessage(const CustomerCode &customer);

// `SendAllCustomerRecordsTRN`: reads the list from the source and sends it.
QCoro::Task<> SendAllCustomerRecordsTRN(net::ConnectionPtr connection, CustomerCodeSource &source);

} // namespace cc::trnsvc
