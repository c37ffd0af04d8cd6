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
//
// The engine keeps no moment of change per table: the current database file's last
// change stands for the customer table's (it is never older than the table's).
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::net::userid {

struct CustomerCode {
    QString code;
    QString name;
};

// One customer's message.
QString customerCodeMessage(const CustomerCode &customer);

// `SendAllCustomerRecordsTRN`: opens the current database into the connection's
// slot (OpenFileMasterWareHouse) and sends the list.
QCoro::Task<> SendAllCustomerRecordsTRN(ConnectionPtr connection);

} // namespace cc::net::userid
