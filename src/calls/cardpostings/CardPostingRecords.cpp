/*
 * Turns the text of a card posting into the columns of a record card row, for payments, giro
 * steps, order cancellations and service movements. One table holds the field positions of each
 * kind, and cardRow() reads them through small helpers that supply a constant where a kind has no
 * field. The outlet code, working date and confirmation number come from the caller's context, not
 * from the input. Nothing is written here; the caller gets a list of column names and values.
 */
#include "calls/cardpostings/CardPostingRecords.h"

#include "platform/text/Numbers.h"
#include "platform/text/Regional.h"

#include <QDateTime>

#include <array>
#include <stdexcept>

namespace cc::calls {

namespace {

// Field positions; 0 means the column's constant of the payment row.
struct KindFields {
    int code;              // CallsType, TypeCall, OrderStatus (and Payment, TermOfPayment unless fields)
    const char *priceType; // the service movement's depends on its direction
    bool drawnNumber;      // false: "C/CC/9999999"
    bool serviceDate;      // DateTRN and RefDate from field 61 as a day number or a date
    int outlet;
    int code_;
    int callsBy;
    int refDate;
    int refNumber;
    int creditLimit;
    int creditRemains;
    int spDate;
    int spNumber;
    int priceSet;
    int unitOfProduct;
    int satuanPembagi;
    int reasonNotToBuy;
    int payment;
    int stockLocation;
    int salesVolume;
    int termOfPayment;
    int priceTax;
    int discountInPercent;
    int discountInFix;
};

//                                        code type   drawn  svc  outl code by  ref  refNo lim  rem  spD  spNo  set  unit sat  rsn  pay  loc  vol  term tax  pct  fix
constexpr std::array<KindFields, 7> kKinds{{
    /* Payment */           {18, "Payment",    true,  false, 201, 0,   81, 21,  241, 261, 281, 41,  1,   301, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0},
    /* GiroClearing */      {18, "Clearing",   true,  false, 171, 0,   21, 151, 41,  0,   0,   291, 271, 191, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0},
    /* GiroDenial */        {18, "DENIED",     true,  false, 61,  0,   21, 101, 41,  0,   0,   101, 81,  121, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0},
    /* GiroCancellation */  {18, "CBG-CANCEL", true,  false, 61,  0,   21, 101, 41,  0,   0,   101, 81,  121, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0},
    /* GiroPayment */       {18, "CBG",        true,  false, 61,  0,   41, 271, 191, 0,   0,   151, 131, 171, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0},
    /* OrderCancellation */ {50, "Cancel",     false, false, 0,   281, 1,  21,  41,  0,   0,   61,  81,  101, 121, 141, 0,   161, 0,   181, 201, 221, 241, 261},
    /* ServiceMovement */   {19, "ServiceIN",  true,  true,  101, 271, 1,  0,   81,  0,   0,   231, 251, 0,   341, 361, 441, 0,   1,   401, 0,   0,   0,   0},
}};

// The kind's number is the index, so the rows of kKinds must stand in the order of CardKind. A
// kind beyond the table makes at() throw std::out_of_range.
const KindFields &fieldsOf(CardKind kind)
{
    return kKinds.at(static_cast<std::size_t>(kind));
}

// Fields are 20 characters wide and positions count from 1, so position 21 covers characters 21 to
// 40. Position 0 must not get here: valueOf() and textOf() test for it, while last12() relies on
// every kind having an SPNumber position.
QString postingField(const QString &input, int position)
{
    return input.mid(position - 1, 20);
}

QString trimmedField(const QString &input, int position)
{
    return postingField(input, position).trimmed();
}

// A kind without the field gets 0, so number columns need no test of their own in cardRow().
double valueOf(const QString &input, int position)
{
    return position > 0 ? cc::text::val(trimmedField(input, position)) : 0.0;
}

// A text column: the trimmed field, or the constant when the kind has no field;
// empty text is stored as no value (the column takes no zero-length text).
QVariant textOf(const QString &input, int position, const QString &constant = QStringLiteral(" "))
{
    const QString text = position > 0 ? trimmedField(input, position) : constant;
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The last 12 characters of the trimmed field.
QVariant last12(const QString &input, int position)
{
    // The end of the number is kept, unlike the outlet code in cardRow(), which keeps its first 12
    // characters.
    const QString text = trimmedField(input, position);
    return text.isEmpty() ? QVariant() : QVariant(text.right(12));
}

// A number or, when it is not one, a "dd/MM/yyyy" date.
double serviceDate(const QString &input, int position)
{
    // The day number is tried first, so plain digits are not read as a date. Text that is neither
    // throws, and cardRow() then returns no row at all.
    const QString text = trimmedField(input, position);
    if (const std::optional<double> day = cc::text::readDayNumber(text))
        return *day;
    const QDateTime date = cc::text::readRegionalDate(text);
    if (!date.isValid())
        throw std::invalid_argument("The date of the service movement is neither a day number nor a date.");
    return cc::text::dayNumber(date);
}

QString confirmText(qint32 number)
{
    // The number is filled with zeros to seven digits, so 42 gives "C/CC/0000042". A longer one
    // keeps its last seven: 12345678 gives "C/CC/2345678".
    return QStringLiteral("C/CC/") + QString::number(number).rightJustified(7, u'0').right(7);
}

} // namespace

// The result is 0 for an order cancellation, which has no outlet field, so a caller must test for
// 0 before using it as a position.
int outletField(CardKind kind)
{
    return fieldsOf(kind).outlet;
}

std::optional<CardCreditFields> creditFields(CardKind kind)
{
    // The first position of each pair is also the kind's PriceSet position in kKinds, so moving
    // that field means changing both places.
    switch (kind) {
    case CardKind::Payment: return CardCreditFields{301, 461};
    case CardKind::GiroClearing: return CardCreditFields{191, 381};
    default: return std::nullopt;
    }
}

QList<CardColumn> cardRow(CardKind kind, const QString &input, const CardContext &context)
{
    const KindFields &f = fieldsOf(kind);
    const bool service = kind == CardKind::ServiceMovement;
    // For a service movement this date also fills RefDate, as that kind has no RefDate position.
    const double date = f.serviceDate ? serviceDate(input, 61) : cc::text::dayNumber(context.workingDate);
    QString priceType = QString::fromLatin1(f.priceType);
    // Kinds without a volume field count as one unit.
    double volume = f.salesVolume > 0 ? valueOf(input, f.salesVolume) : 1.0;
    // A movement marked "IN" is stored as "ServiceOUT" with its volume negated, so 5 becomes -5.
    // The comparison is exact: other text, "in" included, keeps "ServiceIN" and the sign as sent.
    if (service && trimmedField(input, 21) == QLatin1String("IN")) {
        priceType = QStringLiteral("ServiceOUT");
        volume = -volume;
    }
    const QString outlet = context.outletCode.trimmed();
    // Payment and TermOfPayment fall back to the kind's code, not to 0: a giro denial stores 18 in
    // both, while an order cancellation reads them from 161 and 201.
    const auto kindOr = [&](int position) { return position > 0 ? QVariant(valueOf(input, position)) : QVariant(f.code); };
    // The columns are the same for each kind. CallsType, TypeCall and OrderStatus all carry the
    // kind's code, so a service movement has 19 in the three of them.
    return {
        {QStringLiteral("DescKey"), QStringLiteral("outlet")},
        {QStringLiteral("DescCode"), outlet.isEmpty() ? QVariant() : QVariant(outlet.left(12))},
        {QStringLiteral("Code"), textOf(input, f.code_)},
        {QStringLiteral("DateTRN"), date},
        {QStringLiteral("ConfirmNumberTRN"), f.drawnNumber ? confirmText(context.confirmNumber) : QStringLiteral("C/CC/9999999")},
        {QStringLiteral("CallsType"), f.code},
        {QStringLiteral("CallsBy"), textOf(input, f.callsBy)},
        {QStringLiteral("RefDate"), f.serviceDate ? date : valueOf(input, f.refDate)},
        {QStringLiteral("RefNumber"), textOf(input, f.refNumber)},
        {QStringLiteral("CreditLimit"), valueOf(input, f.creditLimit)},
        {QStringLiteral("CreditRemains"), valueOf(input, f.creditRemains)},
        {QStringLiteral("SPDate"), valueOf(input, f.spDate)},
        {QStringLiteral("SPNumber"), last12(input, f.spNumber)},
        {QStringLiteral("PriceSet"), valueOf(input, f.priceSet)},
        {QStringLiteral("CallsResult"), 1},
        {QStringLiteral("MeetPerson"), 9},
        {QStringLiteral("UnitOfProduct"), textOf(input, f.unitOfProduct)},
        {QStringLiteral("ContainedSmallUnit"), 0},
        {QStringLiteral("SatuanPembagi"), valueOf(input, f.satuanPembagi)},
        {QStringLiteral("RemainStock"), 0},
        {QStringLiteral("GoodStock"), 0},
        {QStringLiteral("BadStock"), 0},
        {QStringLiteral("ReasonNotToBuy"), textOf(input, f.reasonNotToBuy)},
        {QStringLiteral("TypeCall"), f.code},
        {QStringLiteral("Payment"), kindOr(f.payment)},
        {QStringLiteral("StockLocation"), textOf(input, f.stockLocation)},
        {QStringLiteral("SalesVolume"), volume},
        {QStringLiteral("OrderStatus"), f.code},
        {QStringLiteral("TermOfPayment"), kindOr(f.termOfPayment)},
        {QStringLiteral("PriceTax"), valueOf(input, f.priceTax)},
        {QStringLiteral("PriceType"), priceType},
        {QStringLiteral("AnyDiscount"), 0},
        {QStringLiteral("AnyDiscountInPercent"), 0},
        {QStringLiteral("DiscountInPercent"), valueOf(input, f.discountInPercent)},
        {QStringLiteral("AnyDiscountInFix"), 0},
        {QStringLiteral("DiscountInFix"), valueOf(input, f.discountInFix)},
        {QStringLiteral("AnyBonus"), 0},
        {QStringLiteral("AnyBonusPricedItem"), 0},
        {QStringLiteral("AnyBonusNonPricedItem"), 0},
        {QStringLiteral("ComprehensiveCall"), 0},
    };
}

} // namespace cc::calls
