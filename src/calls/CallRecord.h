// The call record: the fixed-width text in which a client reports one call (a
// salesman's sales call, a supervisor's call or a market audit), declared as
// field tables. Position 1 is the first character behind the calls-type digit,
// the command and the module code of the transaction.
//
// Fields are read as the clients write them: texts without blanks at both ends,
// numbers by their leading number (a point is the only decimal separator), whole
// numbers rounded half-even into 16 bits, dates as day numbers; a field beyond
// the end of the record reads as blanks.
//
// Which table applies depends on the record: the head in every record; the
// sales-call part when position 321 carries no supervisor or market-audit tag;
// the success, not-success or time-out layout by the call-result marker; the
// comprehensive block when the flag at 441 is "1"; the discount block at 1711,
// or 360 positions further on in a comprehensive call.
#pragma once

#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace cc::calls {

using text::FieldSpec;

// Read in every record.
inline constexpr FieldSpec kCallHead[] = {
    {"CallsBy", 1, 20},        {"HierarchyStamp", 21, 100}, {"RefDate", 121, 20},
    {"RefNumber", 141, 20},    {"OutletCode", 161, 20},     {"OutletType", 181, 20},
    {"CreditLimit", 201, 20},  {"CreditRemains", 241, 20},  {"SPDate", 261, 20},
    {"SPNumber", 281, 20},     {"SubRoute", 301, 20},       {"KindTag", 321, 20},
};

// A sales-call record from 321 on, in every layout.
inline constexpr FieldSpec kSalesCall[] = {
    {"PriceTax", 321, 20},      {"ItemCode", 341, 20},      {"GroupProduct", 381, 20},
    {"ContainedSmallUnit", 401, 20}, {"Marker", 421, 20},   {"Comprehensive", 441, 1},
    {"Division", 446, 15},      {"MeetPerson", 461, 1},     {"RelatedFlag", 466, 1},
    {"RelatedOutlet", 467, 14},
};

// The success layout ("@@SuccessCall@@", "@@PendingCall@@", "@@FreeSalesCall@@",
// "@@CreditNoteCall@@"), with the price-tax source of free-sales, credit-note and
// invoicing records and the pending-order reference.
inline constexpr FieldSpec kSuccessCall[] = {
    {"UnitOfProduct", 481, 20}, {"SatuanPembagi", 501, 20}, {"RemainStock", 521, 20},
    {"GoodStock", 541, 20},     {"BadStock", 561, 20},      {"TypeCall", 581, 20},
    {"Payment", 601, 20},       {"StockLocation", 621, 20}, {"SalesVolume", 641, 20},
    {"TermOfPayment", 661, 20}, {"PriceType", 721, 20},     {"PriceSet", 741, 20},
    {"AnyDiscount", 761, 20},   {"AnyDiscountInPercent", 781, 20}, {"DiscountInPercent", 801, 20},
    {"AnyDiscountInFix", 821, 20}, {"DiscountInFix", 841, 20}, {"AnyBonus", 861, 5},
    {"BonusUnit", 881, 5},      {"BonusPackage", 886, 15},  {"AnyBonusPricedItem", 901, 5},
    {"CallValue", 906, 15},     {"AnyBonusNonPricedItem", 921, 20}, {"FirstBonusKind", 941, 20},
    {"FirstBonusCode", 961, 20}, {"FirstBonusQty", 981, 20}, {"SecondBonusKind", 1001, 20},
    {"SecondBonusCode", 1021, 20}, {"SecondBonusQty", 1041, 20}, {"OtherPriceTax", 1101, 20},
    {"PendingNoUrut", 1291, 20}, {"PendingNumberTRN", 1311, 20}, {"PendingSPNumber", 1331, 20},
    {"PendingMode", 1351, 20},  {"RegionalBonusQty", 2061, 20},
};

// The comprehensive block of the success layout (flag "1" at 441).
inline constexpr FieldSpec kSuccessComprehensive[] = {
    {"Display1", 1061, 20},     {"Display2", 1081, 20},     {"Display3", 1101, 20},
    {"NoOfDisplay1", 1121, 20}, {"NoOfDisplay2", 1141, 20}, {"NoOfDisplay3", 1161, 20},
    {"DisplayCleanliness", 1181, 5}, {"SellingPrice", 1186, 15}, {"MostOfExpiredDate", 1201, 20},
    {"CompetitorCode", 1221, 20}, {"CompDisplay1", 1241, 20}, {"CompDisplay2", 1261, 20},
    {"CompNoOfDisplay1", 1281, 20}, {"CompNoOfDisplay2", 1301, 20}, {"CompSellingPrice", 1321, 20},
    {"CompEstimateSalesVol", 1341, 20}, {"AnyCompProgram", 1361, 20}, {"CompDisplayCleanLiness", 1381, 10},
};

// The not-success layout ("@@NotSuccessCall@@") with its comprehensive block.
inline constexpr FieldSpec kNotSuccessCall[] = {
    {"UnitOfProduct", 481, 20}, {"SatuanPembagi", 501, 20}, {"RemainStock", 521, 20},
    {"GoodStock", 541, 20},     {"BadStock", 561, 20},      {"ReasonNotToBuy", 581, 20},
    {"Display1", 601, 20},      {"Display2", 621, 20},      {"Display3", 641, 20},
    {"NoOfDisplay1", 661, 20},  {"NoOfDisplay2", 681, 20},  {"NoOfDisplay3", 701, 20},
    {"SellingPrice", 721, 20},  {"DisplayCleanliness", 741, 20}, {"MostOfExpiredDate", 761, 20},
    {"CompetitorCode", 781, 20}, {"CompDisplay1", 801, 20}, {"CompDisplay2", 821, 20},
    {"CompNoOfDisplay1", 841, 20}, {"CompNoOfDisplay2", 861, 20}, {"CompSellingPrice", 881, 20},
    {"CompEstimateSalesVol", 901, 20}, {"AnyCompProgram", 921, 20}, {"CompDisplayCleanLiness", 941, 10},
    {"Division", 1093, 15},
};

// The time-out layout ("@@TimeOutCall@@"): the reason is the one character at 441.
inline constexpr FieldSpec kTimeOutCall[] = {{"TimeOutCall", 441, 1}, {"Division", 593, 15}};

// The discount block, from its start (1711, or 2071 in a comprehensive call).
inline constexpr auto kDiscountBlock = text::consecutiveFields({
    {"Disc1", 20}, {"Disc2", 20}, {"Disc3", 20}, {"Disc4", 20}, {"Disc5", 20}, {"Disc6", 20}, {"Disc7", 20},
    {"Disc8", 20}, {"Disc9", 20}, {"Disc10", 20}, {"Disc11", 20}, {"Disc12", 20}, {"Disc13", 20},
    {"Disc14", 20}, {"DiscBeforeTaxMethod", 20}, {"InvoiceIncludeBonus", 20}, {"IncrementalMethod", 20},
    {"BonusPrice", 20}, {"FixQty", 20}, {"ProtectProgram", 20},
});
inline constexpr int kPlainDiscountStart = 1711;
inline constexpr int kComprehensiveShift = 360;

static_assert(text::fieldsDoNotOverlap(kCallHead));
static_assert(text::fieldsDoNotOverlap(kSalesCall));
static_assert(text::fieldsDoNotOverlap(kSuccessComprehensive));
static_assert(text::fieldsDoNotOverlap(kNotSuccessCall));
static_assert(text::fieldsAreConsecutive(kDiscountBlock));

// The call-result markers at 421 (compared exactly, letter case included).
inline constexpr QStringView kSuccessMarker = u"@@SuccessCall@@";
inline constexpr QStringView kPendingMarker = u"@@PendingCall@@";
inline constexpr QStringView kFreeSalesMarker = u"@@FreeSalesCall@@";
inline constexpr QStringView kCreditNoteMarker = u"@@CreditNoteCall@@";
inline constexpr QStringView kNotSuccessMarker = u"@@NotSuccessCall@@";
inline constexpr QStringView kTimeOutMarker = u"@@TimeOutCall@@";

// Texts that may stand anywhere in a sales-call record.
inline constexpr QStringView kForceCreditMark = u"#$FORCSA$#";
inline constexpr QStringView kPassCreditMark = u"$#Pass#$";

enum class CallKind { Sales, SupervisorCall, MarketAudit };
enum class CallLayout { Success, NotSuccess, TimeOut, None };

// The kind by the tag at 321: "@@SpvCall" in its first 9 characters, else
// "@@MktAdt" in its first 8, else a sales call.
CallKind callKindOf(QStringView record);
// The layout by the call-result marker (blanks removed, compared exactly).
CallLayout callLayoutOf(const QString &marker);

// A whole number of a 16-bit column: rounded half-even; none when it does not fit.
std::optional<qint16> whole16(double value);
// A day number a date column can hold (years 100 to 9999).
bool isStorableDay(double day);

} // namespace cc::calls
