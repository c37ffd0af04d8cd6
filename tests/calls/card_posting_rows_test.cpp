// The record-card rows of the seven posting kinds: which field fills which column,
// the service movement's direction and date, and the writer's row numbers, table
// creation and refusal of values their columns cannot take.
#include "calls/cardpostings/CardPostingRecords.h"
#include "calls/cardpostings/CardPostingTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "support/DbTestSupport.h"
#include "support/StatementPlanCheck.h"

#include <QHash>

namespace card_posting_rows_test {

using namespace cc::calls;

namespace {

class CardPostingRows : public cc::test::PlanCheckedDbTest {};

// Field N of the input holds "fN" (trimmed), and a few hold numbers.
QString input(std::initializer_list<std::pair<int, QString>> numbers = {})
{
    // Positions count from 1, so field N starts at index N - 1. Labels are cut to three characters
    // to leave a gap before the next one, which shortens the later ones: field 191 holds "f19" and
    // field 241 holds "f24", and the expected texts below use these short forms.
    QString text(480, u' ');
    for (int position = 1; position < 480; position += 10)
        text.replace(position - 1, 3, QStringLiteral("f%1").arg(position).left(3));
    // Given values go in last and take twenty characters, so they also wipe the label ten
    // positions further on. A value longer than twenty would lengthen the text and shift every
    // field after it, since leftJustified pads but does not cut.
    for (const auto &[position, value] : numbers)
        text.replace(position - 1, 20, value.leftJustified(20));
    return text;
}

// Turns the ordered column list into a lookup by name. If a row named a column twice, the later
// value would replace the earlier one.
QHash<QString, QVariant> columns(const QList<CardColumn> &row)
{
    QHash<QString, QVariant> values;
    for (const CardColumn &c : row)
        values.insert(c.name, c.value);
    return values;
}

// The outlet code has sixteen characters on purpose: DescCode must come out cut to its first
// twelve, "OUTLET-CODE-". The 5 is the running number that becomes "C/CC/0000005".
const CardContext kContext{QStringLiteral("OUTLET-CODE-15CH"), 5, QDate(2031, 3, 14)};

} // namespace

TEST_F(CardPostingRows, EachKindTakesItsFieldsAndTexts)
{
    const struct {
        CardKind kind;
        const char *priceType;
        int code;
        const char *callsBy;
        const char *refNumber;
        double refDate;    // the field holding 40000 + its position
        double priceSet;
        const char *confirm;
    } cases[] = {
        {CardKind::Payment, "Payment", 18, "f81", "f24", 40021, 40301, "C/CC/0000005"},
        {CardKind::GiroClearing, "Clearing", 18, "f21", "f41", 40151, 40191, "C/CC/0000005"},
        {CardKind::GiroDenial, "DENIED", 18, "f21", "f41", 40101, 40121, "C/CC/0000005"},
        {CardKind::GiroCancellation, "CBG-CANCEL", 18, "f21", "f41", 40101, 40121, "C/CC/0000005"},
        {CardKind::GiroPayment, "CBG", 18, "f41", "f19", 40271, 40171, "C/CC/0000005"},
        {CardKind::OrderCancellation, "Cancel", 50, "f1", "f41", 40021, 40101, "C/CC/9999999"},
    };
    for (const auto &c : cases) {
        // The expected value carries its own source: 40021 means that the column must be filled
        // from field 21. The position is recovered here and the value planted there, so a column
        // read from the wrong field shows a different number or none.
        const int refField = static_cast<int>(c.refDate) - 40000;
        const int setField = static_cast<int>(c.priceSet) - 40000;
        QString text = input({{refField, QString::number(c.refDate)}, {setField, QString::number(c.priceSet)}});
        // An order cancellation takes its volume from field 181 and its Payment from field 161, so
        // its text is built anew with numbers in both. The other kinds have fixed figures there
        // and do not need them.
        if (c.kind == CardKind::OrderCancellation)
            text = input({{refField, QString::number(c.refDate)}, {setField, QString::number(c.priceSet)},
                          {181, u"4"_qs}, {161, u"2"_qs}});
        const auto row = columns(cardRow(c.kind, text, kContext));
        SCOPED_TRACE(c.priceType);
        EXPECT_EQ(row[u"PriceType"_qs].toString(), QString::fromLatin1(c.priceType));
        EXPECT_EQ(row[u"CallsType"_qs].toInt(), c.code);
        EXPECT_EQ(row[u"TypeCall"_qs].toInt(), c.code);
        EXPECT_EQ(row[u"OrderStatus"_qs].toInt(), c.code);
        // Only the first three characters are compared, because a field wider than ten also takes
        // in the label that follows. The trim is for "f1", which has just two characters.
        EXPECT_EQ(row[u"CallsBy"_qs].toString().left(3).trimmed(), QString::fromLatin1(c.callsBy));
        EXPECT_EQ(row[u"RefNumber"_qs].toString().left(3), QString::fromLatin1(c.refNumber).left(3));
        EXPECT_EQ(row[u"RefDate"_qs].toDouble(), c.refDate);
        EXPECT_EQ(row[u"PriceSet"_qs].toDouble(), c.priceSet);
        // A cancellation carries the fixed number 9999999 and ignores the 5 of the context; the
        // other kinds in the table use the 5.
        EXPECT_EQ(row[u"ConfirmNumberTRN"_qs].toString(), QString::fromLatin1(c.confirm));
        EXPECT_EQ(row[u"DescCode"_qs].toString(), u"OUTLET-CODE-"_qs);
        EXPECT_EQ(row[u"DateTRN"_qs].toDouble(), cc::text::dayNumber(QDate(2031, 3, 14)));
        if (c.kind == CardKind::OrderCancellation) {
            EXPECT_EQ(row[u"SalesVolume"_qs].toDouble(), 4);
            EXPECT_EQ(row[u"Payment"_qs].toDouble(), 2);
        } else {
            EXPECT_EQ(row[u"SalesVolume"_qs].toDouble(), 1);
            EXPECT_EQ(row[u"Payment"_qs].toInt(), c.code);
        }
    }
    // The SP number loses its first three characters, so fifteen become the twelve of
    // "NUMBER-OF-15". A payment concerns no item, and its Code is a single blank instead of an
    // empty text.
    const auto payment = columns(cardRow(CardKind::Payment, input({{1, u"SP-NUMBER-OF-15"_qs}}), kContext));
    EXPECT_EQ(payment[u"SPNumber"_qs].toString(), u"NUMBER-OF-15"_qs);
    EXPECT_EQ(payment[u"Code"_qs].toString(), u" "_qs);
}

// The row is named from the opposite side of the request: "IN" posts ServiceOUT with a negative
// volume. Any other text, such as "in", "OUT" or nothing, posts ServiceIN with a positive one. The
// date may be a day number, with or without a fraction, or day/month/year: 15/01/2004 is day
// 38001.
TEST_F(CardPostingRows, AServiceMovementGoesOutOnlyForExactlyInAndTakesItsOwnDate)
{
    const struct {
        QString direction;
        QString date;
        const char *priceType;
        double volume;
        double day;
    } cases[] = {
        {u"IN"_qs, u"38001"_qs, "ServiceOUT", -3, 38001},
        {u"in"_qs, u"15/01/2004"_qs, "ServiceIN", 3, 38001},
        {u"OUT"_qs, u"38001.5"_qs, "ServiceIN", 3, 38001.5},
        {QString(), u"38001"_qs, "ServiceIN", 3, 38001},
    };
    for (const auto &c : cases) {
        // The empty direction is still passed as a value, because padding it to twenty blanks
        // removes the label "f21" that the field would otherwise hold.
        const auto row = columns(cardRow(CardKind::ServiceMovement,
                                         input({{1, u"LOC1"_qs}, {21, c.direction}, {61, c.date}, {401, u"3"_qs}}),
                                         kContext));
        EXPECT_EQ(row[u"PriceType"_qs].toString(), QString::fromLatin1(c.priceType)) << qPrintable(c.direction);
        EXPECT_EQ(row[u"SalesVolume"_qs].toDouble(), c.volume);
        EXPECT_EQ(row[u"DateTRN"_qs].toDouble(), c.day);
        EXPECT_EQ(row[u"RefDate"_qs].toDouble(), c.day);
        EXPECT_EQ(row[u"StockLocation"_qs].toString(), u"LOC1"_qs);
        EXPECT_EQ(row[u"CallsBy"_qs].toString(), u"LOC1"_qs);
        EXPECT_EQ(row[u"Payment"_qs].toInt(), 19);
        EXPECT_EQ(row[u"CallsType"_qs].toInt(), 19);
    }
    // The last three convert to floating-point numbers but are no usable day, so a successful
    // conversion alone must not let a date through. An empty date is refused too and does not fall
    // back on the date of the context.
    for (const QString &date : {u"tomorrow"_qs, u"32/01/2004"_qs, QString(), u"inf"_qs, u"nan"_qs, u"1e300"_qs})
        EXPECT_THROW(cardRow(CardKind::ServiceMovement, input({{61, date}}), kContext), std::invalid_argument)
            << qPrintable(date);
}

TEST_F(CardPostingRows, TheWriterMakesTheTableNumbersAfterTheHighestAndRefusesOverlongTexts)
{
    auto db = create();
    const QString table = recordCardTableName(u"ZCC"_qs, u"2031"_qs);
    // Blank but for the salesman code at index 80, which is field 81. The labelled text of input()
    // would run several labels together in the wide fields, and this row has to fit its columns.
    QString clean(480, u' ');
    clean.replace(80, 2, u"S1"_qs);
    const QList<CardColumn> row = cardRow(CardKind::Payment, clean, kContext);
    postCardRow(*db, u"ZCC"_qs, u"2031"_qs, row, 3);
    postCardRow(*db, u"ZCC"_qs, u"2031"_qs, row, 3);
    // Row 2 alone is left, so the third posting must get 3. Numbering by row count would give 2
    // again.
    db->execute(QStringLiteral("Delete from %1 Where NoUrut = 1").arg(table));
    postCardRow(*db, u"ZCC"_qs, u"2031"_qs, row, 3);

    // Eighteen characters are put straight into the finished row, past cardRow, so it is the
    // writer that has to refuse them.
    QList<CardColumn> longer = row;
    for (CardColumn &c : longer)
        if (c.name == u"CallsBy")
            c.value = u"SALESMAN-CODE-LONG"_qs;
    EXPECT_ANY_THROW(postCardRow(*db, u"ZCC"_qs, u"2031"_qs, longer, 3));

    const auto rows = db->openRecordset(QStringLiteral("Select NoUrut, Periode, PriceType from %1 Order by NoUrut").arg(table),
                                        cc::engine::RecordsetType::Snapshot);
    // Three postings less one deletion make two rows; a third row here would mean that the refused
    // posting had left something behind.
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->value(0).toDouble(), 2);
    EXPECT_EQ(rows->value(1).toInt(), 3);
    rows->moveNext();
    EXPECT_EQ(rows->value(0).toDouble(), 3) << "after a delete, the next number is still new";
    rows->close();
}

} // namespace card_posting_rows_test
