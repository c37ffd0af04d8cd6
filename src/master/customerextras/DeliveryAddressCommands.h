// The delivery addresses. The 330-character record (save request and find
// reply): CustomerCode 20, CustomerName 50, Address1 50, Address2 50, City 20,
// Region 20, Country 20, Zip 20, Phone1 20, Phone2 20, MobilePhone 20,
// FaxNumber 20.
//
//   SaveDeliveryAddress + record: every field stored trimmed as text (phone
//       and zip texts such as "0812-345 678" stay as they are);
//       "@@SaveAddressIsDone@@" after the commit (701 ms), else
//       "@@ERRORSaveDeliveryAddress@@" + reason.
//   FINDCustomerDeliveryAddress + customer (20): "@@FindCustomerDeliveryAddress@@"
//       + the record as stored, or "@@NoFindCustomerAddress@@" (1701 ms).
#pragma once

#include "master/customerextras/ExtrasRequests.h"

namespace cc::master::customerextras {

QCoro::Task<> SaveDeliveryAddress(net::ConnectionPtr connection, QString text);
QCoro::Task<> FINDCustomerDeliveryAddress(net::ConnectionPtr connection, QString text);

} // namespace cc::master::customerextras
