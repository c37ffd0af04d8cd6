// The customer code list for transaction clients ("@@GETALLRECORDS@@" once the
// work-station check has passed): every customer as one 37-character message (code 12,
// name 25), each sent once and awaited until it has left, then "@@OK@@" with the
// customer table's last-updated moment; "@@NORECORDS@@" for an empty or unreadable
// table. The client does not acknowledge the messages.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <vector>

namespace cc::net {

struct CustomerCode {
    QString code;
    QString name;
};

// The customer table of the current database. Each call throws when the table cannot
// be read.
class CustomerCodeSource {
public:
    virtual ~CustomerCodeSource() = default;
    // Every customer, in ascending order of `Code` as the database orders it.
    virtual std::vector<CustomerCode> customersByCode(Connection &connection) = 0;
    // When the table was last changed; invalid when the database keeps no such moment.
    virtual QDateTime lastUpdated(Connection &connection) = 0;
};

// One customer's message: the trimmed code in 12 characters, the trimmed name in 25.
QString CustomerCodeMessage(const CustomerCode &customer);

// Sends the list on the connection; stops without a closing text when the connection ends.
QCoro::Task<> SendAllCustomerRecords(ConnectionPtr connection, CustomerCodeSource &source);

} // namespace cc::net
