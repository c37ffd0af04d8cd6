// "@@GetAllCustomersByGroup@@" + group code (20): every customer of the group,
// in Code order, in one message "@@SendingAllCustomerByGroup@@" + 320
// characters a customer:
//   OutletType 20, Code 20, Name 50, Address1 50, City 20, Region 20, Phone1 20,
//   ContactPerson 20, Position 20, MobilePhone 20, CreditLimit 20,
//   CreditRemains 20, CreditTerm 20 (values trimmed, numbers in plain form).
// The message waits on the customer acknowledgement flag ("goahead" or "stop"
// behind "@@GetAllCustomersByGroup-Confirmed@@") and goes again whole every
// 701 ms; "goahead" is followed by "@@EOF-SendingAllCustomerByGroup@@" sent
// once, "stop" by nothing. A group without customers gets the end marker alone.
#pragma once

#include "master/customerextras/ExtrasRequests.h"
#include "master/customers/CustomerTable.h"

namespace cc::master::customerextras {

QString groupCustomerRecord(const customers::Customer &customer);

QCoro::Task<> GetAllCustomersByGroup(net::ConnectionPtr connection, QString text);

} // namespace cc::master::customerextras
