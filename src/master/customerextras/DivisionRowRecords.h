// The wire records of a customer's division rows (positions from the first
// character behind the command or marker; numbers in the plain form).
//
// Division row record (890), behind "@@CustomerMultiDivisionInfo@@": GroupCode,
//   Description, CreditTerm, CreditLimit, CreditRemains, BGRatio,
//   HandleBySalesman, UnderSubRouteCode (values trimmed), SecondCC1..3 (as
//   stored), the valid guarantee count and total, HasDownLine (5),
//   Installment (5), IntallmentInterval (10), OutletType (as stored).
// Removal request (60): customer, division, the sub-route the customer leaves.
// Multi-cycle record (950), behind "@@AddMultiCycle@@": customer, division,
//   name, CreditLimit, CreditTerm, BGRatio, HasDownLine, Installment,
//   IntallmentInterval, OutletType, new sub-route and salesman (blank: keep the
//   stored ones), SecondCC1..3 as received, the visit-order position, the
//   previous sub-route and salesman ("@@New@@" for a new row).
// Division cycle record (740), behind "@@UpdateMultiDivisionCycle@@": customer,
//   division, new sub-route (20), new salesman (12), 8 unread, SecondCC1..3,
//   the visit-order position, the previous sub-route.
#pragma once

#include "master/customers/DivisionRowTable.h"
#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

namespace cc::master::customerextras {

inline constexpr cc::text::FieldSpec kDivisionRowFields[] = {
    {"GroupCode", 1, 20},          {"Description", 21, 50},       {"CreditTerm", 71, 20},
    {"CreditLimit", 91, 20},       {"CreditRemains", 111, 20},    {"BGRatio", 131, 20},
    {"HandleBySalesman", 151, 20}, {"UnderSubRouteCode", 171, 20}, {"SecondCC1", 191, 200},
    {"SecondCC2", 391, 200},       {"SecondCC3", 591, 220},       {"GuaranteeCount", 811, 20},
    {"GuaranteeTotal", 831, 20},   {"HasDownLine", 851, 5},       {"Installment", 856, 5},
    {"IntallmentInterval", 861, 10}, {"OutletType", 871, 20}};
static_assert(cc::text::fieldsAreConsecutive(kDivisionRowFields));

inline constexpr cc::text::FieldSpec kRemovalFields[] = {
    {"Code", 1, 20}, {"GroupCode", 21, 20}, {"SubRoute", 41, 20}};

inline constexpr cc::text::FieldSpec kMultiCycleFields[] = {
    {"Code", 1, 20},                 {"GroupCode", 21, 20},          {"Description", 41, 50},
    {"CreditLimit", 91, 20},         {"CreditTerm", 111, 20},        {"BGRatio", 131, 20},
    {"HasDownLine", 151, 20},        {"Installment", 171, 20},       {"IntallmentInterval", 191, 20},
    {"OutletType", 211, 20},         {"UnderSubRouteCode", 231, 20}, {"HandleBySalesman", 251, 20},
    {"SecondCC1", 271, 200},         {"SecondCC2", 471, 200},        {"SecondCC3", 671, 220},
    {"Position", 891, 20},           {"PreviousSubRoute", 911, 20},  {"PreviousSalesman", 931, 20}};
static_assert(cc::text::fieldsAreConsecutive(kMultiCycleFields));

inline constexpr cc::text::FieldSpec kDivisionCycleFields[] = {
    {"Code", 1, 20},          {"GroupCode", 21, 20},  {"UnderSubRouteCode", 41, 20}, {"HandleBySalesman", 61, 12},
    {"SecondCC1", 81, 200},   {"SecondCC2", 281, 200}, {"SecondCC3", 481, 220},      {"Position", 701, 20},
    {"PreviousSubRoute", 721, 20}};
static_assert(cc::text::fieldsDoNotOverlap(kDivisionCycleFields));

inline constexpr QStringView kCustomerMultiDivisionInfo = u"@@CustomerMultiDivisionInfo@@";
inline constexpr QStringView kEOF_CustomerMultiDivision = u"@@EOF-CustomerMultiDivision@@";
inline constexpr QStringView kRemoveMultiDivisionIsDone = u"@@RemoveMultiDivisionIsDone@@";
inline constexpr QStringView kAddMultiCycle_Accepted = u"@@AddMultiCycle-Accepted@@";
inline constexpr QStringView kUpdateMultiDivisionCycle_Accepted = u"@@UpdateMultiDivisionCycle-Accepted@@";
// The previous salesman and sub-route of a division row that is new.
inline constexpr QStringView kNewRowMark = u"@@New@@";

// Widths of the three secondary sub-route columns.
inline constexpr int kSecondCC1Width = 200;
inline constexpr int kSecondCC2Width = 200;
inline constexpr int kSecondCC3Width = 220;

QString divisionRowRecord(const customers::DivisionRow &row, int guaranteeCount, double guaranteeTotal);

// A visit-order position of a request: the field's number rounded half to
// even and held to the 16-bit range.
int sequencePosition(QStringView field);

} // namespace cc::master::customerextras
