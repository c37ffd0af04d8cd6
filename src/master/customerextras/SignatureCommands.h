// The customer signatures (SignatureFiles.h, SignatureTable.h). Requests behind
// the command: 1-20 customer code, 21-40 signature number (1-4), and for the
// save 41-60 customer ID, 61-80 user ID, 81 on the signature data.
//
//   SaveCustomerSignature: the file written, then the properties stored in one
//       step; "@@SaveCustomerSignatureIsDone@@" after the commit (701 ms). A
//       code that is not 1-12 letters and digits, or a number outside 1-4,
//       writes nothing and gets "@@ERRORSaveCustomerSignature@@" + reason.
//   GetCustomerSignatureFile: "@@SendingCustomerSignatureFile@@", the
//       properties (customer ID and user ID in 20 each; 20 blanks when that
//       signature's customer ID was never stored; nothing without a row) and
//       the file in whole 1024-character records (701 ms). Such a code or
//       number reads nothing: the marker alone.
#pragma once

#include "master/customerextras/ExtrasRequests.h"

namespace cc::master::customerextras {

QCoro::Task<> SaveCustomerSignature(net::ConnectionPtr connection, QString text);
QCoro::Task<> GetCustomerSignatureFile(net::ConnectionPtr connection, QString text);

} // namespace cc::master::customerextras
