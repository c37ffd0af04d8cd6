// The wire texts and records of the customers' bank guarantees.
//
// Key (list, delete and the start of the save request):
//   1-20 customer code, 21-40 division code, 41-60 guarantee number
// Save request (170): the key, 61-110 BGName, 111-130 Amounted (a number with
//   a point), 131-150 ReceivedDate and 151-170 ValidThru (day first, "dd/MM/yyyy")
// List record (190): the key, BGName, Amounted, ReceivedDate and ValidThru as
//   day numbers (plain number form), Stamp (20); values trimmed.
#pragma once

#include "master/customers/BankGuaranteeTable.h"
#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

namespace cc::master::customerextras {

inline constexpr cc::text::FieldSpec kGuaranteeFields[] = {
    {"Code", 1, 20},         {"GroupCode", 21, 20},     {"BGNumber", 41, 20},  {"BGName", 61, 50},
    {"Amounted", 111, 20},   {"ReceivedDate", 131, 20}, {"ValidThru", 151, 20}, {"Stamp", 171, 20}};
static_assert(cc::text::fieldsAreConsecutive(kGuaranteeFields));

inline constexpr QStringView kBankGuaranteeInfo = u"@@BankGuaranteeInfo@@";
inline constexpr QStringView kEOF_BankGuaranteeList = u"@@EOF-BankGuaranteeList@@";
inline constexpr QStringView kADDBankGuaranteeIsDONE = u"@@ADDBankGuaranteeIsDONE@@";
inline constexpr QStringView kDeleteBankGuaranteeIsDone = u"@@DeleteBankGuaranteeIsDone@@";

struct GuaranteeKey {
    QString code;
    QString division;
    QString bgNumber;
};
GuaranteeKey readGuaranteeKey(QStringView request);

// The guarantee a save request describes (without its stamp); a code that is
// blank or longer than its column, or a date text that is no date, gives a
// refusal text.
struct GuaranteeSave {
    customers::BankGuarantee guarantee;
    QString refusal;
};
GuaranteeSave readGuaranteeSave(QStringView request);

QString guaranteeListRecord(const customers::BankGuarantee &guarantee);

} // namespace cc::master::customerextras
