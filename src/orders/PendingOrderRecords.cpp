/*
 * Builds the pending-order texts by appending padded fields in a set order, mostly behind a marker
 * that names the message. Nothing separates the fields, so a value is known by its position alone,
 * and adding, dropping or resizing one shifts everything behind it. The functions read no
 * database: callers look up names and addresses first and pass an empty optional for what they did
 * not find.
 */
#include "orders/PendingOrderRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

namespace cc::orders {

namespace {

using text::Precision;

// The plain number form: no leading blank.
QString plain(double value, Precision precision = Precision::Double)
{
    return text::strTrimmed(value, precision);
}

// The sign-position form: a blank before a number that is not negative.
QString signed_(double value, Precision precision = Precision::Double)
{
    // Keeps the sign's place, so 5 becomes " 5" and -5 stays "-5"; the plain form above gives "5".
    return text::str(value, precision);
}

QString trimmed(const QString &text)
{
    return text::trimBlanks(text);
}

// Nine characters, so it fits uncut even in the 20-wide outlet type.
const QString kDeleted = QStringLiteral("(Deleted)");

} // namespace

QString field(QStringView text, int width)
{
    return text::padRight(text, width);
}

QString lineText(const PendingLine &l)
{
    // No marker comes first: the text is just 15 fields of 20, which makes the 300 characters. The
    // text columns go in untrimmed, unlike in the find message.
    QString t;
    t += field(l.callsBy);
    t += field(plain(l.dateTrn));
    t += field(l.numberTrn);
    t += field(plain(l.spDate));
    t += field(l.spNumber);
    t += field(plain(l.priceSet, Precision::Single));
    t += field(l.package);
    t += field(plain(l.satuanPembagi));
    t += field(plain(l.paymentMethod));
    t += field(plain(l.orderQty, Precision::Single));
    t += field(plain(l.termOfPayment));
    t += field(plain(l.priceTax, Precision::Single));
    t += field(plain(l.persenDiscount, Precision::Single));
    // The fixed discount keeps double precision, while the prices, the quantity and the percentage
    // are written as Single.
    t += field(plain(l.fixDiscount));
    t += field(l.itemCode);
    return t;
}

QString findMessage(const PendingLine &l, const QString &customerName, const std::optional<DeliveryAddress> &address)
{
    // The length adds up as 23 for the marker, 47 fields of 20, 25 for the customer's name, three
    // address fields of 50 and four of 20: 23 + 940 + 25 + 150 + 80 = 1218.
    QString t = kSendingPendingOrder.toString();
    t += field(signed_(l.noUrut, Precision::Single));
    t += field(signed_(l.dateTrn));
    t += field(trimmed(l.numberTrn));
    t += field(trimmed(l.outletCode));
    t += field(trimmed(l.callsBy));
    t += field(signed_(l.spDate));
    t += field(trimmed(l.spNumber));
    t += field(trimmed(l.itemCode));
    t += field(signed_(l.orderQty, Precision::Single));
    t += field(trimmed(l.package));
    t += field(signed_(l.satuanPembagi));
    t += field(signed_(l.priceSet, Precision::Single));
    t += field(signed_(l.persenDiscount, Precision::Single));
    t += field(signed_(l.fixDiscount));
    t += field(trimmed(l.bonusCode));
    t += field(trimmed(l.bonusPackage));
    t += field(signed_(l.bonusQty, Precision::Single));
    t += field(signed_(l.bonusContainedSmallUnit));
    t += field(signed_(l.termOfPayment));
    t += field(signed_(l.paymentMethod));
    t += field(signed_(l.orderStatus));
    t += field(signed_(l.priceTax, Precision::Single));
    // The numbers change to the plain form from here to the end of the message: 9 is sent as "9",
    // where the fields above would send " 9".
    t += field(plain(l.bonusPricedItem));
    t += field(plain(l.bonusRelateToSalesQty));
    t += field(l.division);
    for (double d : l.disc)
        t += field(plain(d));
    t += field(plain(l.discBeforeTaxMethod));
    t += field(plain(l.invoiceIncludeBonus));
    t += field(plain(l.incrementalMethod));
    t += field(plain(l.bonusPrice));
    t += field(plain(l.fixQty));
    t += field(plain(l.protectProgram));
    t += field(plain(l.rekapStatus));
    t += field(trimmed(customerName), 25);
    t += field(trimmed(l.stockLocation));
    // Without an address the seven fields are still written, all blank, so the message keeps its
    // length.
    const DeliveryAddress a = address.value_or(DeliveryAddress{});
    t += field(trimmed(a.customerName), 50);
    t += field(trimmed(a.address1), 50);
    t += field(trimmed(a.address2), 50);
    t += field(trimmed(a.city));
    t += field(trimmed(a.country));
    t += field(trimmed(a.region));
    t += field(trimmed(a.zip));
    return t;
}

QString listingRow(const PendingLine &l, const std::optional<ListingCustomer> &customer,
                   const std::optional<QString> &salesmanName)
{
    // The marker has 40 characters; 42 fields of 20 and three of 50 follow, and 40 + 840 + 150 =
    // 1030.
    QString t = kSendingPendingOrderListing.toString();
    t += field(plain(l.dateTrn));
    t += field(l.numberTrn);
    t += field(plain(l.spDate));
    t += field(l.spNumber);
    t += field(l.outletCode);
    t += field(l.callsBy);
    t += field(l.itemCode);
    t += field(plain(l.orderQty, Precision::Single));
    t += field(l.package);
    t += field(plain(l.priceSet, Precision::Single));
    t += field(plain(l.priceTax, Precision::Single));
    t += field(plain(l.persenDiscount, Precision::Single));
    t += field(plain(l.fixDiscount));
    t += field(l.bonusCode);
    t += field(l.bonusPackage);
    t += field(plain(l.bonusQty, Precision::Single));
    t += field(plain(l.termOfPayment));
    t += field(plain(l.paymentMethod));
    t += field(l.accessConfirmedNumber);
    for (double d : l.disc)
        t += field(plain(d));
    t += field(plain(l.discBeforeTaxMethod));
    t += field(plain(l.invoiceIncludeBonus));
    t += field(plain(l.incrementalMethod));
    t += field(plain(l.bonusPrice));
    // The listing goes straight from the bonus price to this field; the find message has the fixed
    // quantity in between.
    t += field(plain(l.protectProgram));
    if (customer) {
        t += field(customer->outletType);
        t += field(customer->name, 50);
        t += field(customer->address2, 50);
        t += field(plain(customer->creditLimit));
        t += field(plain(customer->creditRemains));
    } else {
        // The same widths as the branch above, 20 + 50 + 50 + 20 + 20 = 160, so the salesman and
        // the stock location stay in place for a customer who is gone.
        t += field(kDeleted) + field(kDeleted, 50) + field(kDeleted, 50) + field(u"0") + field(u"0");
    }
    t += field(salesmanName ? *salesmanName : kDeleted, 50);
    t += field(trimmed(l.stockLocation));
    return t;
}

QString listRecord(const PendingLine &l, bool first, const QString &customerName)
{
    QString t = kSendingPendingOrderList.toString();
    // The flag is a single character without padding. Behind the 27-character marker it stands at
    // position 28, and the first field starts at 29.
    t += first ? u'1' : u'0';
    t += field(trimmed(l.spNumber));
    t += field(plain(l.spDate));
    t += field(trimmed(l.itemCode));
    t += field(trimmed(l.outletCode));
    t += field(trimmed(l.callsBy));
    t += field(plain(l.rekapStatus));
    t += field(trimmed(customerName), 25);
    return t;
}

QString referenceRow(double spDate, const QString &spNumber)
{
    // The date is written as its plain day number, not as a calendar date.
    return kDualAgreeInfo.toString() + field(plain(spDate)) + field(trimmed(spNumber));
}

QString movingFoundReply(int longMoving)
{
    return kMovingFound.toString() + field(QString::number(longMoving));
}

QString totalValueReply(double value, qint32 quantity)
{
    // The value may have decimals and the quantity is whole: 1250.5 and 12 are sent as "1250.5"
    // and "12", each padded to 20.
    return kSendingTotalValueForCustomer.toString() + field(plain(value)) + field(QString::number(quantity));
}

QString totalQtyReply(qint32 quantity)
{
    return kSendingTotalQtyForItem.toString() + field(QString::number(quantity));
}

QString outstandingReply(const QString &itemCode, double count, double quantity, double average)
{
    return kAllPOOutStandingForIVReportCC.toString() + field(trimmed(itemCode)) + field(plain(count)) +
           field(plain(quantity)) + field(plain(average));
}

} // namespace cc::orders
