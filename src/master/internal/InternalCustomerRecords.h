// The wire texts of the internal customers: the 370-character customer record
// (save request, list record, find reply), the 230-character tax-properties
// block, the find's price-type code block, and the reply texts.
#pragma once

#include "platform/text/FixedRecord.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace cc::master::internal {

inline constexpr QStringView kADDINTERNALCUSTOMERSDONE = u"@@ADDINTERNALCUSTOMERSDONE@@";
inline constexpr QStringView kDELETEInternalRECORDis = u"@@DELETEInternalRECORDis@@";
inline constexpr QStringView kSUMMARYFILEInternalCUSTOMERis = u"@@SUMMARYFILEInternalCUSTOMERis@@";
inline constexpr QStringView kAllInternalCustomersEOF = u"@@AllInternalCustomers-EOF@@";
inline constexpr QStringView kAllInternalCustomersNoRecords = u"@@AllInternalCustomers-NoRecords@@";
inline constexpr QStringView kFindInternalCustomerReply = u"@@FindInternalCustomer@@";
inline constexpr QStringView kNoFindInternalCustomers = u"@@NoFindInternalCustomers@@";
inline constexpr QStringView kCustTaxPropertiesMarker = u"$custtaxproperties$";

inline constexpr int kInternalCustomerListCap = 25;
inline constexpr int kPriceTypeBlockWidth = 200;
inline constexpr int kTaxInvoiceNumberBlockWidth = 80;

inline constexpr auto kInternalCustomerRecord = text::consecutiveFields({
    {"Code", 20}, {"Name", 50}, {"Address1", 50}, {"Address2", 50}, {"City", 20}, {"Region", 20},
    {"Country", 20}, {"Zip", 20}, {"Phone1", 20}, {"Phone2", 20}, {"Fax", 20}, {"OutletType", 20},
    {"PriceType", 20}, {"AccountTax", 20}});
static_assert(text::layoutLength(kInternalCustomerRecord) == 370);

inline constexpr auto kTaxPropertiesBlock = text::consecutiveFields({
    {"Name", 50}, {"Address1", 50}, {"Address2", 50}, {"City", 20}, {"Region", 20}, {"Country", 20}, {"Zip", 20}});
static_assert(text::layoutLength(kTaxPropertiesBlock) == 230);

struct InternalCustomer {
    QString code;
    QString name;
    QString address1;
    QString address2;
    QString city;
    QString region;
    QString country;
    QString zip;
    QString phone1;
    QString phone2;
    QString fax;
    QString outletType;
    double priceType = 0;  // as sent; stored in a 16-bit column
    QString accountTax;
};

// The seven columns of the tax block, as they travel (untrimmed when saved).
struct InternalTaxProperties {
    QString name;
    QString address1;
    QString address2;
    QString city;
    QString region;
    QString country;
    QString zip;
};

// The save request's record (positions 1-370 behind the command): texts
// trimmed, the name from 21-45, PriceType the leading number, an empty tax
// number "NoTaxNumber".
InternalCustomer readInternalCustomer(QStringView record);

// The tax block that follows the record when "$custtaxproperties$" (any letter
// case) stands in the 300 characters from position 371: the text from 390,
// taken unchanged (at most 281 characters). Nothing without the marker.
std::optional<InternalTaxProperties> readTaxPropertiesPart(QStringView record);

// A list record or a find's record: every value trimmed in its width.
QString internalCustomerRecord(const InternalCustomer &customer);

// The 230 characters of a tax row (each value trimmed); blanks for none.
QString taxPropertiesBlock(const std::optional<InternalTaxProperties> &properties);

// The price types' codes, 20 each in stored order, cut or padded to 200.
QString priceTypeCodeBlock(const std::vector<QString> &codes);

} // namespace cc::master::internal
