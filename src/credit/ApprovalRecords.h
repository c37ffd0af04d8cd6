// The wire side of the credit-limit approvals: the save request of the client
// modules, the 170-character approval record of the transaction clients'
// listing, and the listing's messages (batches of 50 behind the total count,
// then the end message with the rest).
#pragma once

#include "credit/CreditServices.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace cc::credit {

inline constexpr QStringView kSaveApprovalCreditLimitIsDone = u"@@SaveApprovalCreditLimitIsDone@@";
inline constexpr QStringView kSendingApprovalCreditLimit = u"@@SendingApprovalCreditLimit@@";
inline constexpr QStringView kEOF_SendingApprovalCreditLimit = u"@@EOF-SendingApprovalCreditLimit@@";

inline constexpr int kApprovalBatchRows = 50;
inline constexpr int kApprovalRecordWidth = 170;

// One stored approval.
struct Approval {
    QString userId;
    QString customerCode;
    double newCreditLimit = 0;
    double lastUpdate = 0;  // day number
    int period = 0;
    int week = 0;
};

// The save request behind "@@SaveApprovalCreditLimit@@": user ID 1-20, customer
// 21-40, new limit 41-60, day number 61-80, each trimmed. Nothing when the day
// field holds no plain number (the approval is keyed by its day).
std::optional<Approval> readApprovalRequest(QStringView request);

// Period (characters 5-6) and week (the last two) of a period code YYYYPPWW.
int periodOfCode(QStringView periodCode);
int weekOfCode(QStringView periodCode);

// One approval record, always 170 characters: the approval's four fields, then
// the general row's name and figures, blank when the customer has none.
QString approvalRecord(const Approval &approval, const std::optional<GeneralRowCredit> &general);

// The messages of one listing of `records`: floor(n/50) batches (marker, total
// count in 20, 50 records), then the end message with the n mod 50 left.
QStringList approvalMessages(const QStringList &records);

} // namespace cc::credit
