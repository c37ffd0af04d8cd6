// The wire texts of the pending orders: the reply texts, the 300-character line
// text a cancellation posts on the record card, and the records the find, the
// listing and the list send. Every field is left-aligned, blank-padded and cut to
// its width; numbers have a point as decimal separator whatever the regional
// settings, Single columns with 7 significant digits.
#pragma once

#include "orders/PendingOrderTable.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace cc::orders {

// Replies of the transaction port.
inline constexpr QStringView kPendingOrderFound = u"@@PendingOrderFound@@";
inline constexpr QStringView kPendingOrderNotFound = u"@@PendingOrderNotFound@@";
inline constexpr QStringView kDeletePendingOrderByUserIsDone = u"@@DeletePendingOrderByUserIsDone@@";
inline constexpr QStringView kDeleteByUserFailed =
    u"@@ERRORDeletePendingOrderByUser@@Unable to remove this Pending Order.";
inline constexpr QStringView kSendingPendingOrder = u"@@SendingPendingOrder@@";
inline constexpr QStringView kEndOfSendingPendingOrder = u"@@EndOfSendingPendingOrder@@";
inline constexpr QStringView kNoFindPendingOrder = u"@@NoFindPendingOrder@@";
inline constexpr QStringView kSendingPendingOrderListing = u"@@SendingPendingOrderListingFromServer@@";
inline constexpr QStringView kEofPendingOrderListing = u"@@EOF-PendingOrderListingFromServer@@";
inline constexpr QStringView kReferenceNumberFound = u"@@ReferenceNumberFound@@";
inline constexpr QStringView kReferenceNumberNotFound = u"@@ReferenceNumberNotFound@@";
inline constexpr QStringView kDualAgreeInfo = u"@@DualAgreeInfo@@";
inline constexpr QStringView kEofAllReference = u"@@EOF-AllReference@@";
inline constexpr QStringView kSendingTotalValueForCustomer = u"@@SendingTotalValueForCustomer@@";
inline constexpr QStringView kNoFindPendingOrderForThisCustomer = u"@@NoFindPendingOrderForThisCustomer@@";
inline constexpr QStringView kSendingTotalQtyForItem = u"@@SendingTotalQtyForItem@@";
inline constexpr QStringView kNoFindPendingOrderForThisItem = u"@@NoFindPendingOrderForThisItem@@";

// Replies of the client-module port.
inline constexpr QStringView kAddMovingControlIsDone = u"@@AddMovingControlIsDone@@";
inline constexpr QStringView kMovingFound = u"@@MovingFound@@";
inline constexpr QStringView kMovingNotFound = u"@@MovingNotFound@@";
inline constexpr QStringView kAllPOOutStandingForIVReportCC = u"@@AllPOOutStandingForIVReportCC@@";
inline constexpr QStringView kSendingPendingOrderList = u"@@SendingPendingOrderList@@";
inline constexpr QStringView kAllPendingOrderEof = u"@@AllPendingOrder-EOF@@";
inline constexpr QStringView kPendingOrderNoRecords = u"@@PendingOrder-NoRecords@@";

// The text left-aligned in `width` characters.
QString field(QStringView text, int width = 20);

// The line as a cancellation posts it: 15 fields of 20, the amounts still pending.
QString lineText(const PendingLine &line);

// The delivery address of a customer, as the find sends it.
struct DeliveryAddress {
    QString customerName, address1, address2, city, country, region, zip;
};

// "@@SendingPendingOrder@@" and the line, the customer's name and delivery address
// (blanks without one): 1218 characters.
QString findMessage(const PendingLine &line, const QString &customerName,
                    const std::optional<DeliveryAddress> &address);

// What the listing shows of a line's customer.
struct ListingCustomer {
    QString outletType, name, address2;
    double creditLimit = 0;
    double creditRemains = 0;
};

// The listing row: 1030 characters; "(Deleted)" for a customer or salesman gone.
QString listingRow(const PendingLine &line, const std::optional<ListingCustomer> &customer,
                   const std::optional<QString> &salesmanName);

// The list record of the client-module port, the first-record flag behind the
// marker: 173 characters.
QString listRecord(const PendingLine &line, bool first, const QString &customerName);

// "@@DualAgreeInfo@@", the SP date in 20, the SP number trimmed in 20.
QString referenceRow(double spDate, const QString &spNumber);

// "@@MovingFound@@" and the number of days in 20.
QString movingFoundReply(int longMoving);

// "@@SendingTotalValueForCustomer@@", value and quantity in 20 each.
QString totalValueReply(double value, qint32 quantity);
// "@@SendingTotalQtyForItem@@" and the quantity in 20.
QString totalQtyReply(qint32 quantity);
// "@@AllPOOutStandingForIVReportCC@@", item code, count, quantity and average in 20 each.
QString outstandingReply(const QString &itemCode, double count, double quantity, double average);

} // namespace cc::orders
