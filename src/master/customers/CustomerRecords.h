// The wire records of the customer master data and the texts its commands
// answer with.
//
// The customer record (2,350 characters) travels behind "@@ADDCUSTOMERS@@":
// positions 1-1160 are the common block, which the two find replies share;
// 1161-2350 the save tail (previous assignment, visit position, secondary
// sub-routes, tax block, group, division flags, division). One field table
// serves the save, the division-row save and the finds.
#pragma once

#include "platform/text/FixedRecord.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <array>

namespace cc::master::customers {

inline constexpr auto kCustomerRecordFields = cc::text::consecutiveFields({
    // Common block, 1-1160.
    {"Code", 20}, {"Name", 50}, {"Address1", 50}, {"Address2", 50}, {"City", 20}, {"Region", 20},
    {"Country", 20}, {"Zip", 20}, {"Phone1", 20}, {"Phone2", 20}, {"Fax", 20}, {"EmailAddress", 50},
    {"WebAddress", 50}, {"ContactPerson", 20}, {"Position", 50}, {"HomePhone", 20}, {"MobilePhone", 20},
    {"CreditTerm", 20}, {"CreditLimit", 20}, {"BankName", 50}, {"Account1", 50}, {"Account2", 50},
    {"COACode", 20}, {"COAName", 50}, {"DailyCC", 20}, {"DailyIntervalCC", 20}, {"WeeklyCC", 20},
    {"WeeklyIntervalCC", 20}, {"MonthlyCC", 20}, {"MonthlyIntervalCC", 20}, {"LastDateCallCycle", 20},
    {"DailyCollectCycle", 20}, {"DailyIntervalCollectCycle", 20}, {"WeeklyCollectCycle", 20},
    {"WeeklyIntervalCollectCycle", 20}, {"MonthlyCollectCycle", 20}, {"MonthlyIntervalCollectCycle", 20},
    {"LastDateCollection", 20}, {"UnderSubRouteCode", 20}, {"HandleBySalesman", 20}, {"HandleByCollector", 20},
    {"HandleByDeliveryMan", 20}, {"OutletType", 20},
    // Save tail, 1161-2350.
    {"Unread1", 20}, {"PreviousOutletType", 20}, {"PreviousSalesman", 20}, {"PreviousSubRoute", 20},
    {"ActivateAssignCapability", 20}, {"VisitPosition", 20}, {"Unread2", 20}, {"SecondCC1", 200},
    {"SecondCC2", 200}, {"SecondCC3", 220}, {"TaxBlock", 300}, {"GroupCode", 20}, {"Flag1", 1}, {"Flag2", 1},
    {"Count", 2}, {"Interval", 2}, {"Unread3", 34}, {"Division", 20}, {"DivisionDescription", 50},
});
static_assert(cc::text::fieldsAreConsecutive(kCustomerRecordFields));
static_assert(cc::text::layoutLength(kCustomerRecordFields) == 2350);

// The common block: the first 43 fields, 1160 characters.
inline constexpr std::size_t kCommonFieldCount = 43;
inline constexpr cc::text::FieldLayout kCommonBlockFields =
    cc::text::FieldLayout(kCustomerRecordFields).first(kCommonFieldCount);
inline constexpr int kCommonBlockLength = 1160;

// The tax block's marker (compared in lower case) and where its text starts.
inline constexpr QStringView kTaxBlockMarker = u"$custtaxproperties$";
inline constexpr int kTaxTextPosition = 1940;
inline constexpr int kTaxTextWidth = 281;

inline constexpr QStringView kNew = u"@@New@@";         // a previous field: nothing before
inline constexpr QStringView kGeneral = u"$general$";  // a customer handled as a whole
inline constexpr QStringView kNoTaxNumber = u"NoTaxNumber";

// The customer tax properties text: 230 characters.
inline constexpr auto kTaxPropertiesFields = cc::text::consecutiveFields(
    {{"Name", 50}, {"Address1", 50}, {"Address2", 50}, {"City", 20}, {"Region", 20}, {"Country", 20}, {"Zip", 20}});
static_assert(cc::text::layoutLength(kTaxPropertiesFields) == 230);

// The tax-properties import record: the code (20) and the tax properties text.
inline constexpr int kImportCodeWidth = 20;

// --- Reply texts ---
inline constexpr QStringView kAddCustomersDone = u"@@ADDCUSTOMERSDONE@@";
inline constexpr QStringView kDeleteRecordIs = u"@@DELETERECORDis@@";
inline constexpr QStringView kDeleteRefused =
    u"@@ERRORDELETECustomer@@You must clear all division's call to continue.";
inline constexpr QStringView kFindCustomerReply = u"@@FindCustomer@@";
inline constexpr QStringView kNoFindCustomers = u"@@NoFindCustomers@@";
inline constexpr QStringView kInternalCust = u"$$InternalCust$$";
inline constexpr QStringView kStatusMarker = u"$$##Status##$$";
inline constexpr QStringView kFindCustomerOnlyReply = u"@@FindCustomerOnly@@";
inline constexpr QStringView kNoFindCustomersOnly = u"@@NoFindCustomersOnly@@";
inline constexpr QStringView kSendingCustomerTaxProperties = u"@@SendingCustomerTaxProperties@@";
inline constexpr QStringView kByDivision = u"$ByDivision$";
inline constexpr QStringView kDivisionMarker = u"$Division$";

// The import's status words.
inline constexpr QStringView kImportExist = u"Exist";
inline constexpr QStringView kImportSaved = u"Saved";
inline constexpr QStringView kImportOverwrite = u"OK2";

// A number as the replies write it (".5", "-3", no blank), padded to `width`.
QString numberField(double value, int width = 20);
// A date as its serial day number, padded; blanks for no date.
QString dayField(const QDate &date, int width = 20);

// A whole-number field of a record: its number rounded half to even.
double wholeField(const cc::text::FixedRecord &record, std::string_view field);

} // namespace cc::master::customers
