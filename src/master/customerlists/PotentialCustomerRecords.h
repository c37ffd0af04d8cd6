// The potential-customer messages of "@@GetPotentialCustomers@@": one
// 118-character record per outlet type (marker, code 20, description 50, number
// 20), the end marker and the no-records marker.
#pragma once

#include <QString>
#include <QStringView>

namespace cc::master::customerlists {

inline constexpr QStringView kSendingPotentialCustomer = u"@@SendingPotentialCustomer@@";
inline constexpr QStringView kPotentialCustomers_EOF = u"@@PotentialCustomers-EOF@@";
inline constexpr QStringView kPotentialCustomers_NoRecords = u"@@PotentialCustomers-NoRecords@@";
inline constexpr QStringView kNotAvailable = u"Not Available";
// The mode that selects the by-item form, in exact case.
inline constexpr QStringView kByItem = u"ByItem";

inline constexpr int kPotentialCustomerRecordLength = 118;

// The code is trimmed; the description cut to 50; the number as its plain text.
QString potentialCustomerRecord(const QString &code, const QString &description, double number);

struct PotentialCustomersRequest {
    bool byItem = false;
    QString itemCode;  // by item, trimmed
    QString levelWord; // by level, trimmed
    QString nodeCode;  // by level, trimmed
};

// The text behind the command: the mode 1-20, the item or node code 21-40.
PotentialCustomersRequest readPotentialCustomersRequest(QStringView behindCommand);

} // namespace cc::master::customerlists
