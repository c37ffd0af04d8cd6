// The tax-invoice parameter texts and the number arithmetic: the save request
// in its own slot order, the replies in their widths and number forms, the
// request digits, the draw and what a save keeps of the counters.
#include "tax/TaxCounters.h"
#include "tax/TaxRecords.h"

#include "platform/text/Numbers.h"

#include <gtest/gtest.h>

namespace tax_records_test {

using namespace cc::tax;

namespace {

// A save request with every slot filled from its position.
QString saveRequest(const QList<std::pair<int, QString>> &slots)
{
    // The last slot starts at 961 and is 20 wide, which gives 980. Slots the caller leaves out
    // stay blank.
    QString body(980, u' ');
    // Positions count from 1, so position 151 is written at index 150. Replacing as many
    // characters as are written keeps the later slots in place.
    for (const auto &[position, value] : slots)
        body.replace(position - 1, value.size(), value);
    return body;
}

} // namespace

TEST(TaxRecords, SaveRequestSlotsFollowTheirOwnOrder)
{
    // Slots are 50 apart up to 851 and 20 apart from 901 on. The credit-note counter at 751 comes
    // before the options here, unlike in the reply, where it follows the first of them.
    const QString body = saveRequest({{1, u"  ACME Ltd"_qs},
                                      {151, u"Bandung"_qs},
                                      {351, u"TA-1"_qs},
                                      {401, u"01 Jan 2024"_qs},
                                      {451, u"TAXCODE"_qs},
                                      {501, u"100"_qs},
                                      {551, u"200"_qs},
                                      {601, u"150.5xyz"_qs},
                                      {651, u"5"_qs},
                                      {701, u"9"_qs},
                                      {751, u"7"_qs},
                                      {801, u"P1"_qs},
                                      {851, u"P2"_qs},
                                      {901, u"1"_qs},
                                      {921, u"2.6"_qs},
                                      {941, u"abc"_qs},
                                      {961, u"99999"_qs}});
    const TaxInvoiceParameters sent = readSaveTaxRequest(body);
    // The two leading blanks sent with the name are gone.
    EXPECT_EQ(sent.companyName, u"ACME Ltd"_qs);
    EXPECT_EQ(sent.city, u"Bandung"_qs);
    EXPECT_EQ(sent.taxAssignNumber, u"TA-1"_qs);
    EXPECT_EQ(sent.taxAssingDate, u"01 Jan 2024"_qs);
    EXPECT_EQ(sent.assignTaxCode, u"TAXCODE"_qs);
    EXPECT_EQ(sent.numberStart, u"100"_qs);
    EXPECT_EQ(sent.numberEnd, u"200"_qs);
    // Reading stops at the first character that cannot belong to the number, so "150.5xyz" gives
    // 150.5 instead of an error. Counters may carry a fraction.
    EXPECT_EQ(sent.numberUsed, 150.5);
    EXPECT_EQ(sent.cnNumberUsed, 7);
    EXPECT_EQ(sent.taxProperty2, u"P2"_qs);
    // Options: whole numbers; no number reads 0; held to the column's range.
    EXPECT_EQ(sent.discountBeforeTaxMethod, 1);
    // The fraction is cut, not rounded: 2.6 gives 2.
    EXPECT_EQ(sent.invoiceIncludeBonus, 2);
    EXPECT_EQ(sent.incrementalMethod, 0);
    // 99999 does not fit a signed 16-bit column and is held at its top value, 32767.
    EXPECT_EQ(sent.protectProgramMaster, 32767);
    // A short request reads blanks beyond its end.
    EXPECT_EQ(readSaveTaxRequest(u"X"_qs).city, QString());
}

TEST(TaxRecords, TaxPropertiesReplyIs674CharactersInTableOrder)
{
    TaxInvoiceParameters row;
    // The name is ten characters longer than its 50-character slot. It must be cut, or the slots
    // after it would all shift by ten.
    row.companyName = QString(60, u'C');
    row.city = u"Bandung"_qs;
    row.numberStart = u"000000000"_qs;
    row.numberEnd = u"999999999"_qs;
    row.numberUsed = 12;
    row.discountBeforeTaxMethod = 1;
    row.cnNumberUsed = 0.5;
    row.protectProgramMaster = -3;
    const QString reply = taxPropertiesReply(row);
    // The marker takes 24 characters and the body 650, the last slot being at 630 and 20 wide.
    ASSERT_EQ(reply.size(), 674);
    EXPECT_TRUE(reply.startsWith(u"@@SendingTaxProperties@@"_qs));
    const QString body = reply.mid(24);
    EXPECT_EQ(body.mid(0, 50), QString(50, u'C'));
    EXPECT_EQ(body.mid(150, 20), u"Bandung"_qs.leftJustified(20));
    EXPECT_EQ(body.mid(270, 20), u"999999999"_qs.leftJustified(20));
    EXPECT_EQ(body.mid(290, 20), u"12"_qs.leftJustified(20));
    EXPECT_EQ(body.mid(510, 20), u"1"_qs.leftJustified(20));
    // Numbers below one are written without the leading zero, so 0.5 is sent as ".5".
    EXPECT_EQ(body.mid(590, 20), u".5"_qs.leftJustified(20));
    // The reply sends a negative option as it is, sign included.
    EXPECT_EQ(body.mid(630, 20), u"-3"_qs.leftJustified(20));
}

TEST(TaxRecords, InvoiceParametersReplyFromTheRowOrTheDefaults)
{
    const QDate working(2024, 3, 15);
    // The expected day comes from the same text helpers, so the test fixes where the day stands,
    // not how it is counted.
    const QString day = cc::text::strTrimmed(cc::text::dayNumber(working));
    const QString defaults = invoiceParametersReply(std::nullopt, working);
    // The marker is 37 characters and three slots of 20 follow: 37 + 60 = 97. Without a row the
    // reply ends after the day, while a stored row adds a fourth slot.
    EXPECT_EQ(defaults.size(), 97);
    EXPECT_EQ(defaults, u"@@SendingInvoiceParameterProperties@@"_qs + u"2"_qs.leftJustified(20) + QString(20, u' ')
                            + day.leftJustified(20));

    const struct {
        double percent;
        const char *text;
    } cases[] = {{2.5, "2.5"}, {0.5, ".5"}, {10, "10"}, {-1.25, "-1.25"}};
    for (const auto &c : cases) {
        // The reply does not follow the order of the struct: the date is the second member, but
        // its slot comes after the one for "U1".
        const QString reply = invoiceParametersReply(InvoiceParameters{c.percent, working, u"U1"_qs, u"PC1"_qs}, working);
        EXPECT_EQ(reply.mid(37), QString::fromLatin1(c.text).leftJustified(20) + u"U1"_qs.leftJustified(20)
                                     + day.leftJustified(20) + u"PC1"_qs.leftJustified(20))
            << c.text;
    }
}

TEST(TaxRecords, AvailabilityRepliesAsWholeCounts)
{
    EXPECT_EQ(taxNumberAvailabilityReply(999999999, 0),
              u"@@SendingTaxNumberAvailability@@"_qs + u"999999999"_qs.leftJustified(20) + u"0"_qs.leftJustified(20));
    // Unlike the options of a save request, counts are rounded, so 12.6 gives 13. A negative count
    // is put in parentheses: -3 becomes "(3)".
    EXPECT_EQ(taxNumberAvailabilityReply(12.6, -3).mid(32), u"13"_qs.leftJustified(20) + u"(3)"_qs.leftJustified(20));
}

TEST(TaxRecords, RequestDigitsReadOneCharacter)
{
    const QString command = u"@@GetTaxProperties@@"_qs;
    const struct {
        QString tail;
        int mode;
        int kind;
    } cases[] = {{u"72"_qs, 7, 2}, {u"7"_qs, 7, 0}, {u""_qs, 0, 0}, {u" 4"_qs, 0, 4}, {u"x9"_qs, 0, 9}, {u"7a"_qs, 7, 0}};
    for (const auto &c : cases) {
        // The command is 20 characters long and positions count from 1, so 21 is the first
        // character after it. Only that one is read: "72" gives 7, not 72.
        EXPECT_EQ(requestDigit(command + c.tail, 21), c.mode) << qPrintable(c.tail);
        // The second digit does not depend on the first: "x9" gives 0 and then 9. A position
        // beyond the end of the request also gives 0.
        EXPECT_EQ(requestDigit(command + c.tail, 22), c.kind) << qPrintable(c.tail);
    }
}

TEST(TaxCounters, TheDrawMovesOnOrWrapsToTheStart)
{
    const struct {
        NumberRange range;
        double next;
    } cases[] = {
        {{0, 999999999, 0}, 1},      {{0, 999999999, 1}, 2},    {{0, 999999999, 999999999}, 0},
        {{1000, 2000, 5}, 1000},     {{1000, 2000, 1000}, 1001}, {{500, 100, 50}, 500},
        {{500, 100, 500}, 500},
    };
    // Each range lists start, end and last used. Below the start, the draw gives the start itself:
    // 1000..2000 with 5 used gives 1000, then 1001. At the end it goes back to the start, and a
    // range whose end lies below its start gives the start again and again.
    for (const auto &c : cases)
        EXPECT_EQ(nextNumber(c.range), c.next) << c.range.start << ".." << c.range.end << " used " << c.range.used;

    const struct {
        int digit;
        TaxNumberKind kind;
    } kinds[] = {{2, TaxNumberKind::CreditNote}, {4, TaxNumberKind::CreditNote}, {0, TaxNumberKind::TaxInvoice},
                 {1, TaxNumberKind::TaxInvoice}, {3, TaxNumberKind::TaxInvoice}, {9, TaxNumberKind::TaxInvoice}};
    // Of the digits tried, 2 and 4 draw a credit note and the rest a tax invoice. That includes 0,
    // which requestDigit gives when the digit is missing.
    for (const auto &k : kinds)
        EXPECT_EQ(drawnKind(k.digit), k.kind) << k.digit;
}

TEST(TaxCounters, ASaveKeepsIssuedNumbersWhileItsRangeStands)
{
    // The cases point at this object, so it has to outlive them. Its 40 is a floor only while both
    // start and end match: 100..999 changes just the start and already counts as a new range.
    const NumberRange stored{0, 999, 40};
    const struct {
        NumberRange sent;
        const NumberRange *stored;
        double kept;
    } cases[] = {
        {{0, 999, 10}, &stored, 40},     // stale: the range is the same, the counter never goes back
        {{0, 999, 60}, &stored, 60},     // further on: stored as sent
        {{0, 999, 1000}, &stored, 40},   // above the end: the start, but not below what was issued
        {{100, 999, 10}, &stored, 10},   // a new range: as sent (below its start too)
        {{0, 999, 1000}, nullptr, 0},    // no row yet: above the end gives the start
        {{5, 500, 500}, nullptr, 500},   // at the end: kept
    };
    // The check against the end comes before the floor: 1000 in 0..999 first falls to 0, then
    // rises to the stored 40. In the other order the result would be 0, and issued numbers would
    // be drawn again.
    for (const auto &c : cases)
        EXPECT_EQ(savedLastUsed(c.sent, c.stored), c.kept) << c.sent.start << ".." << c.sent.end << " " << c.sent.used;
}

} // namespace tax_records_test
