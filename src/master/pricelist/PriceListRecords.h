// The wire texts of the price list: the item record a client uploads, the item
// record of a download, the single-item reply with the price types, the code-type
// records and look-up result, the change-history rows, and the reply texts.
//
// Every field is left-aligned, blank-padded and cut to its width; texts go out
// trimmed, numbers in the plain form (".5", "1250", "-3.5").
#pragma once

#include "master/pricelist/PriceItem.h"
#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace cc::master::pricelist {

// --- Replies -----------------------------------------------------------------

inline constexpr QStringView kSavePriceListReady = u"@@SavePriceList-Ready@@";
inline constexpr QStringView kPriceListAccepted = u"@@PriceListAccepted@@";
inline constexpr QStringView kPriceListProduct = u"@@PriceListProduct@@";
inline constexpr QStringView kNoPriceListProduct = u"@@NoPriceListProduct@@";
inline constexpr QStringView kPriceListDeleted = u"@@PriceListDeleted@@";
inline constexpr QStringView kPrincipalCodesDone = u"@@UpdateExtraEffortOnPrincipalCodeIsDone@@";

// Downloads.
inline constexpr QStringView kPriceListRecordMarker = u"@@SendingPriceList@@";
inline constexpr QStringView kPriceListFinished = u"@@SendingPriceListFinished@@";
inline constexpr QStringView kPriceListStartHere = u"SendingPriceList-StartHere";

// --- The item record (position 1 = the first character behind the command) ---

inline constexpr text::FieldSpec kItemRecord[] = {
    {"Code", 1, 20},           {"Description", 21, 50},   {"Price1", 71, 20},
    {"Price2", 91, 20},        {"Price3", 111, 20},       {"Price4", 131, 20},
    {"Price5", 151, 20},       {"Price6", 171, 20},       {"Price7", 191, 20},
    {"Price8", 211, 20},       {"Price9", 231, 20},       {"Price10", 251, 20},
    {"TaxPersen", 271, 20},    {"UnitInReport", 291, 20}, {"ContainedSmallUnit", 311, 20},
    {"SmallestUnit", 331, 20}, {"Stamp", 351, 50},        {"UserID", 401, 20},
    {"PrincipalCode", 421, 20}, {"LastUpdate", 441, 20},
};
static_assert(text::fieldsAreConsecutive(kItemRecord));

inline constexpr int kPlainUploadLength = 350;   // what a plain upload reads
inline constexpr int kDownloadLength = 400;      // what a download sends
inline constexpr int kByPrincipalLength = 420;   // ... by principal, with UserID

// An uploaded item. A plain upload reads positions 1-350 only (no user, principal
// or change time); texts are trimmed, the principal upper-cased, numbers read
// leniently ("1 500" is 1500, "1,5" is 1, blanks 0).
PriceItem readUploadedItem(QStringView record, bool oneByOne);

// The change time of a one-by-one upload (positions 441-460), read as a date in
// the forced day-first form; invalid when it does not read as one.
QDateTime readChangeTime(QStringView record);

// A download message: the first-item flag, the record marker, the item's
// positions 1-400 (1-420 with its UserID when byPrincipal).
QString downloadMessage(const PriceItem &item, bool firstItem, bool byPrincipal,
                        QStringView marker = kPriceListRecordMarker);

// --- The single-item reply ---------------------------------------------------

struct CodeRow {
    QString code;
    QString description;
    QString stamp;
};

// Behind "@@PriceListProduct@@": Code 20, Description 50, Price1-10, TaxPersen,
// UnitInReport, SmallestUnit, ContainedSmallUnit (whole, halves to even; 0 goes
// as 1), Stamp 50, the number of price types 20, then Code 20 + Description 50 of
// each price type.
QString productResult(const PriceItem &item, const std::vector<CodeRow> &priceTypes);

// --- Code-type records -------------------------------------------------------

// A listing record: the first-record flag, the header, Code 20, Description 50,
// Stamp 50 (141 characters behind a 20-character header).
QString codeTypeRecord(const CodeRow &row, QStringView header, bool firstRecord);

// The look-up result: the count with its leading blank in 10 characters, then
// Code 20, Description 50, Stamp 50; or the count and "@@NoFindPriceType@@".
inline constexpr QStringView kNoFindPriceType = u"@@NoFindPriceType@@";
QString codeTypeFindResult(double count, const CodeRow *found, QStringView notFound = kNoFindPriceType);

// --- Change-history rows -----------------------------------------------------

inline constexpr int kHistoryRowLength = 330;

// Code 20, Description 50, Price1-10 20 each, LastUpdate 20, UserID 20,
// PrincipalCode 20; numbers and dates in the regional forms (decimal comma,
// "dd/MM/yyyy" with the time when there is one).
QString historyRow(const PriceLogRow &row);

} // namespace cc::master::pricelist
