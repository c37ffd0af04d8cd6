// The handlers of the customers' bank guarantees (GuaranteeRecords.h gives the
// records). Each takes the command text as it matched.
//
//   GetBankGuaranteeCustomer + customer (20) + division (20): one guarantee a
//       message on the list acknowledgement flag (3500 ms, resent on a time-out)
//       by guarantee number, then "@@EOF-BankGuaranteeList@@" by the standard
//       reply loop, also after a stop; a missing table: the end marker alone.
//   AddBankGuarantee + record: "@@ADDBankGuaranteeIsDONE@@" after the commit,
//       else "@@ERRORAddBankGuarantee@@" + reason.
//   DELETEBankGuarantee + key: "@@DeleteBankGuaranteeIsDone@@" after the commit
//       (also when there was no such guarantee).
#pragma once

#include "master/customerextras/ExtrasRequests.h"

namespace cc::master::customerextras {

QCoro::Task<> GetBankGuaranteeCustomer(net::ConnectionPtr connection, QString text);
QCoro::Task<> AddBankGuarantee(net::ConnectionPtr connection, QString text, ExtrasServices services);
QCoro::Task<> DELETEBankGuarantee(net::ConnectionPtr connection, QString text);

} // namespace cc::master::customerextras
