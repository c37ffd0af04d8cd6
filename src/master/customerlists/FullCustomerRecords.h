// The full customer record listing's messages: the count message, the
// 1094-character "@@SendingCustomersOnly@@" record (master data, credit, call
// cycle, salesman, guarantees, division rows, sub-route chain) and the request
// behind "@@GetAllCustomersOnly@@". Texts are trimmed, left-aligned,
// blank-padded and cut to their fields; numbers are written plainly (no leading
// blank, ".5" for a half).
#pragma once

#include "master/customers/CustomerTable.h"
#include "master/customers/DivisionRowTable.h"
#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

#include <array>

namespace cc::master::customerlists {

inline constexpr QStringView kListOfCustomersAre = u"@@ListOfCustomersAre@@";
inline constexpr QStringView kSendingCustomersOnly = u"@@SendingCustomersOnly@@";

// Two filters (a kind 0 to 6 and a LIKE pattern each) and the order flag.
inline constexpr auto kCustomersOnlyRequest = cc::text::consecutiveFields(
    {{"Kind1", 20}, {"Value1", 20}, {"Kind2", 20}, {"Value2", 20}, {"Order", 20}});

inline constexpr auto kFullCustomerRecord = cc::text::consecutiveFields({
    {"Code", 20},          {"Name", 50},          {"Address1", 50},        {"Address2", 50},
    {"City", 20},          {"Region", 20},        {"Country", 20},         {"Zip", 20},
    {"Phone1", 20},        {"Phone2", 20},        {"Fax", 20},             {"EmailAddress", 50},
    {"WebAddress", 50},    {"ContactPerson", 20}, {"Position", 50},        {"HomePhone", 20},
    {"MobilePhone", 20},   {"CreditTerm", 20},    {"CreditLimit", 20},     {"BankName", 50},
    {"Account1", 50},      {"CreditRemains", 20}, {"UnderSubRouteCode", 20}, {"HandleBySalesman", 20},
    {"OutletType", 20},    {"GroupCode", 20},     {"ActivateAssignCapability", 20}, {"Cycle", 20},
    {"CycleAgain", 20},    {"Interval", 20},      {"Account2", 50},        {"GuaranteeCount", 20},
    {"GuaranteeTotal", 20}, {"RowCount", 20},     {"AssignmentCount", 20}, {"Division", 20},
    {"Area", 20},          {"Depot", 20},         {"StockPoint", 20},      {"Route", 20},
});
static_assert(cc::text::layoutLength(kFullCustomerRecord) == 1070);

// The values a record takes from its listed row: the general row itself, or a
// division row of the customer.
struct ListedValues {
    double creditTerm = 0;
    double creditLimit = 0;
    double creditRemains = 0;
    QString underSubRouteCode;
    QString handleBySalesman;
    double cycle = 0;       // field 28
    double cycleAgain = 0;  // field 29
    double interval = 0;    // field 30
    QString division;       // field 36
    std::array<QString, 3> secondCC;
};
ListedValues listedValues(const customers::Customer &general);
ListedValues listedValues(const customers::DivisionRow &division);

// What a record counts and looks up beside its rows.
struct RecordFigures {
    int guaranteeCount = 0;
    double guaranteeTotal = 0;
    int rowCount = 1;         // the customer's division rows plus 1
    int assignmentCount = 1;  // 1 plus the non-blank secondary sub-route slots
    std::array<QString, 4> chain{QStringLiteral("N/A"), QStringLiteral("N/A"), QStringLiteral("N/A"),
                                 QStringLiteral("N/A")};  // area, depot, stock point, route
};

// The non-blank 20-character slots of the three secondary sub-route columns.
int filledSlots(const std::array<QString, 3> &secondCC);

// The whole message: "@@SendingCustomersOnly@@" and the record.
QString fullCustomerRecord(const customers::Customer &general, const ListedValues &listed,
                           const RecordFigures &figures);

} // namespace cc::master::customerlists
