// The texts of the sub-route customer and visit-order senders:
//   sub-route customer record, 370 characters: Code 20, Name 50, Address1 50,
//       Address2 50, City 20, Region 20, Phone1 20, ContactPerson 20,
//       Position 20, MobilePhone 20, CreditTerm 20, CreditLimit 20,
//       CreditRemains 20, OutletType 20 (texts trimmed, numbers plain)
//   outlet sequence row, 40 characters: OutletCode 20, LastUpdate 20 (trimmed)
#pragma once

#include "master/geography/SubRouteCustomerTable.h"

#include <QString>
#include <QStringView>

namespace cc::master::geography {

inline constexpr QStringView kEOF_TodayCallsSequence = u"@@EOF-TodayCallsSequence@@";
inline constexpr QStringView kSendingCallsSequence = u"@@SendingCallsSequence@@";
inline constexpr QStringView kEOF_OutletSequenceInSubRoute = u"@@EOF-OutletSequenceInSubRoute@@";

QString subRouteCustomerRecord(const SubRouteCustomer &customer);
QString outletSequenceRow(const QString &outletCode, const QString &lastUpdate);

} // namespace cc::master::geography
