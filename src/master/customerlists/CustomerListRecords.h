// The customer list senders' messages: the 90-character short customer record
// of the hierarchy batches, the 140-character customer list record of the code
// and division listings, the 140-character name-list record, and their markers.
// Every field is the column's text trimmed, left-aligned, blank-padded and cut
// to its width; a Null column gives blanks; whole numbers have no leading blank.
#pragma once

#include "master/customerlists/CustomerListTable.h"

#include <QString>
#include <QStringView>

namespace cc::master::customerlists {

inline constexpr QStringView kSendingCustomerListInProgress = u"@@SendingCustomerListInProgress@@";
inline constexpr QStringView kAllCustomers_EOF = u"@@AllCustomers-EOF@@";
inline constexpr QStringView kAllCustomers_NoRecords = u"@@AllCustomers-NoRecords@@";
inline constexpr QStringView kSendingAllCustomerByName = u"@@SendingAllCustomerByName@@";
inline constexpr QStringView kEOF_SendingAllCustomerByName = u"@@EOF-SendingAllCustomerByName@@";
inline constexpr QStringView kSalesmanLink = u"@@SalesmanLink@@";
inline constexpr QStringView kDivisionMark = u"$division$";

inline constexpr int kListCap = 25; // records of a hierarchy batch; customers of a code or division listing

QString shortCustomerRecord(const ListedCustomer &customer);  // 90
QString customerListRecord(const ListedCustomer &customer);   // 140
QString nameListRecord(const ListedCustomer &customer);       // 140

} // namespace cc::master::customerlists
