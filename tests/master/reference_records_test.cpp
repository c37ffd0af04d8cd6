// The wire texts of the documents, the competitor products and the priced-stock
// check settings: widths, trimming and cutting, the date field of a document
// save, and the settings' plain numbers.
#include "master/reference/PricedStockRecords.h"
#include "master/reference/ReferenceRecords.h"

#include "platform/text/Numbers.h"
#include "support/TextPrinters.h"

#include <gtest/gtest.h>

namespace reference_records_test {

using namespace cc::master::reference;

namespace {

// Pads with blanks on the right, and the last argument also cuts a value that is too long. The
// result therefore has exactly the given width.
QString field(const QString &value, int width)
{
    return value.leftJustified(width, u' ', true);
}

// Lays out a save request of 140 characters. The fourth field is a date for a document and free
// text for a competitor product.
QString saveRequest(const QString &key, const QString &name, const QString &description, const QString &fourth)
{
    return field(key, 20) + field(name, 50) + field(description, 50) + field(fourth, 20);
}

} // namespace

// The key is in the list record only; the client that asked for a single record already knows it.
TEST(ReferenceRecords, ListRecordAndFoundReplyHaveTheirWidthsAndTheFoundReplyNoKey)
{
    struct Case {
        ReferenceKind kind;
        ReferenceRow row;
        QString fourth;
        int listLength;
        int foundLength;
    };
    // The lengths are the marker plus the fields. A document's list record is 17 + 140 = 157 and
    // its found reply 17 + 120 = 137. For the competitor it is 25 + 140 and 26 + 120. A missing
    // date gives a blank field.
    const Case cases[] = {
        {ReferenceKind::Document, {u"  D1 "_qs, u"Invoice"_qs, u" Copy "_qs, {}, 38000.5}, u"38000.5"_qs, 157, 137},
        {ReferenceKind::Document, {u"D2"_qs, u"No date"_qs, {}, {}, std::nullopt}, QString(), 157, 137},
        {ReferenceKind::ProductCompetitor, {u"C1"_qs, u"Rival"_qs, u"Soap"_qs, u" G7 "_qs, {}}, u"G7"_qs, 165, 146},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.key.toStdString());
        const ReferenceTexts &texts = referenceTexts(c.kind);
        const QString list = referenceListRecord(c.kind, c.row);
        ASSERT_EQ(list.size(), c.listLength);
        EXPECT_EQ(list, texts.recordMarker.toString() + field(c.row.key.trimmed(), 20) + field(c.row.name.trimmed(), 50)
                            + field(c.row.description.trimmed(), 50) + field(c.fourth, 20));
        const QString found = referenceFoundReply(c.kind, c.row);
        ASSERT_EQ(found.size(), c.foundLength);
        EXPECT_EQ(found, texts.foundMarker.toString() + field(c.row.name.trimmed(), 50) + field(c.row.description.trimmed(), 50)
                             + field(c.fourth, 20));
    }
}

TEST(ReferenceRecords, AValueLongerThanItsFieldIsCut)
{
    // Each value is 5 or 10 characters too long for its field. Without cutting, every later field
    // would shift and the client would read it at the wrong offset.
    const ReferenceRow row{QString(25, u'K'), QString(60, u'N'), QString(55, u'D'), QString(30, u'G'), {}};
    const QString list = referenceListRecord(ReferenceKind::ProductCompetitor, row);
    EXPECT_EQ(list, u"@@ProductCompetitorInfo@@"_qs + QString(20, u'K') + QString(50, u'N') + QString(50, u'D')
                        + QString(20, u'G'));
}

TEST(ReferenceRecords, TheKeyIsPositionsOneToTwentyTrimmed)
{
    // Two blanks, seven characters and eleven blanks fill the 20 positions, so "tail" lies outside
    // the key. The quote stays an ordinary character.
    EXPECT_EQ(requestedKey(u"  O'Brien           tail"), u"O'Brien"_qs);
    EXPECT_EQ(requestedKey(u"K1"), u"K1"_qs);
    EXPECT_EQ(requestedKey(u""), QString());
}

TEST(ReferenceRecords, ADocumentDateIsADayNumberWhenBlankOrPlainElseADayFirstDate)
{
    // An empty day means that the text cannot be read. It differs from 0.0, the day a blank field
    // stands for.
    struct Case {
        const char16_t *field;
        std::optional<double> day;
    };
    const double march15 = 38791;
    // Ties the literal to the project's own day count, so a wrong expectation stops the test
    // before the date cases run.
    ASSERT_EQ(cc::text::dayNumber(QDate(2006, 3, 15)), march15);
    const Case cases[] = {
        {u"", 0.0},
        {u"    ", 0.0},
        {u"38000", 38000.0},
        {u" 38000.25 ", 38000.25},
        {u"-2", -2.0},
        {u".5", 0.5},
        {u"15/03/2006", march15},
        {u"15-03-2006", march15},
        {u"15 Mar 2006", march15},
        {u"38000abc", std::nullopt},  // neither a number nor a date
        {u"yesterday", std::nullopt},
        {u"31/02/2006", std::nullopt},
        {u"99999999", std::nullopt},  // beyond the last date the engine holds
    };
    // A date such as 31/02/2006 is refused and not rolled over into March.
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.field).toStdString());
        EXPECT_EQ(readDocumentDay(QStringView(c.field)), c.day);
    }
}

TEST(ReferenceRecords, ASaveRequestReadsTrimmedFieldsAndRefusesADateItCannotRead)
{
    const SaveRequest document =
        readSaveRequest(ReferenceKind::Document, saveRequest(u" D'1"_qs, u" Name "_qs, u"Desc"_qs, u"15/03/2006"_qs));
    EXPECT_TRUE(document.refusal.isEmpty());
    // A document's date goes into the day, and the text of the fourth column stays empty.
    EXPECT_EQ(document.row, (ReferenceRow{u"D'1"_qs, u"Name"_qs, u"Desc"_qs, {}, cc::text::dayNumber(QDate(2006, 3, 15))}));

    const SaveRequest bad = readSaveRequest(ReferenceKind::Document, saveRequest(u"D1"_qs, u"N"_qs, u"D"_qs, u"soon"_qs));
    // Only the presence of a refusal is checked, not its wording.
    EXPECT_FALSE(bad.refusal.isEmpty());

    // A competitor's fourth column is text, whatever it holds; a short request reads blanks.
    const SaveRequest competitor =
        readSaveRequest(ReferenceKind::ProductCompetitor, saveRequest(u"C1"_qs, u"N"_qs, u"D"_qs, u" soon "_qs));
    EXPECT_TRUE(competitor.refusal.isEmpty());
    // The very text that was refused as a document's date is accepted here, trimmed, and the day
    // stays empty.
    EXPECT_EQ(competitor.row, (ReferenceRow{u"C1"_qs, u"N"_qs, u"D"_qs, u"soon"_qs, {}}));
    EXPECT_EQ(readSaveRequest(ReferenceKind::ProductCompetitor, u"C2").row,
              (ReferenceRow{u"C2"_qs, {}, {}, {}, {}}));
}

TEST(PricedStockRecords, FlagsAreLeadingNumbersAndTheFoundReplyThreePlainNumbers)
{
    struct Case {
        QString request;
        double stock;
        double byWareHouse;
    };
    // Reading stops at the first character that does not belong to the number: "  7x" gives 7 and
    // "abc" gives 0. Fractions and negative values are kept and not reduced to 0 or 1.
    const Case cases[] = {
        {field(u"1"_qs, 20) + field(u"0"_qs, 20), 1, 0},
        {field(u"  7x"_qs, 20) + field(u"abc"_qs, 20), 7, 0},
        {QString(), 0, 0},
        {field(u"2.5"_qs, 20) + field(u"-3"_qs, 20), 2.5, -3},
    };
    for (const Case &c : cases) {
        const PricedStockFlags flags = readPricedStockFlags(c.request);
        EXPECT_EQ(flags.checkPricedStock, c.stock) << c.request.toStdString();
        EXPECT_EQ(flags.checkByWareHouse, c.byWareHouse) << c.request.toStdString();
    }
    // 500000.5 needs seven digits, so a format limited to six would lose the half.
    const QString reply = pricedStockFoundReply({1, -2, 500000.5});
    EXPECT_EQ(reply, u"@@StatusFound@@"_qs + field(u"1"_qs, 20) + field(u"-2"_qs, 20) + field(u"500000.5"_qs, 20));
    // The marker of 15 and three fields of 20.
    EXPECT_EQ(reply.size(), 75);
}

} // namespace reference_records_test
