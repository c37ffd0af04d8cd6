// The wire side of holds, releases and the new-customer credit limit: the
// request fields the client modules send and the texts the server answers.
#pragma once

#include <QString>
#include <QStringView>

namespace cc::credit {

inline constexpr QStringView kHoldCustomerIsDone = u"@@HoldCustomerIsDone@@";
inline constexpr QStringView kReleaseCustomerIsDone = u"@@ReleaseCustomerIsDone@@";
inline constexpr QStringView kFinishedUpdateCreditLimitNewCustomer = u"@@FinishedUpdateCreditLimitNewCustomer@@";
inline constexpr QStringView kErrorUpdateCreditLimit = u"@@ErrorUpdateCreditLimit@@";

// The request behind "@@HoldCustomer@@" and "@@ReleaseCustomer@@": user ID 1-20,
// division 21-40 ("$general$" for the general row), customer code 41-60, status
// 61-80 (its leading number), each trimmed. A short request reads as blanks.
struct HoldRequest {
    QString userId;
    QString division;
    QString customerCode;
    double status = 0;
};
HoldRequest readHoldRequest(QStringView request);

// Whether a status fits the 16-bit StatusCust column once rounded.
bool isStorableStatus(double status);

// The amount behind "@@UpdateAllCreditLimitForNewCustomer@@" (1-20, its leading
// number; 0 when the field holds none).
double readMinimumCredit(QStringView request);

} // namespace cc::credit
