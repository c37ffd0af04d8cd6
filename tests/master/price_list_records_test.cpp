// The price list's wire records: the uploaded item, the download and
// single-item replies, the code-type records and the change-history rows.
#include "master/pricelist/PriceHistoryCommands.h"
#include "master/pricelist/PriceListRecords.h"

#include "platform/text/Padding.h"

#include <gtest/gtest.h>

namespace price_list_records_test {

using namespace cc::master::pricelist;
using cc::text::padRight;

namespace {

// An item record with the given price field at Price1 and the rest filled.
QString uploadRecord(const QString &price1, const QString &principal = QStringLiteral("abc"),
                     const QString &changeTime = QStringLiteral("15/03/2006 10:30:00"))
{
    // The fields run at fixed offsets: code at 0, description at 20, prices from 70, tax at 270,
    // units at 290, 310 and 330, stamp at 350, user at 400, principal at 420, change time at 440.
    // A changed width here shifts every field behind it. The blanks around A-01 are there to be
    // trimmed by the reader.
    QString record = padRight(u"  A-01 ", 20) + padRight(u"Tea 250g", 50) + padRight(price1, 20);
    // Price1 is already written, so the loop starts at 1. Slot i holds i + 1, which lets a reader
    // that is off by one field show up: prices[9] must read 10.
    for (int i = 1; i < kPriceCount; ++i)
        record += padRight(QString::number(i + 1), 20);
    record += padRight(u"10", 20) + padRight(u"box", 20) + padRight(u"12", 20) + padRight(u"pcs", 20);
    record += padRight(u"client stamp", 50) + padRight(u"user7", 20) + padRight(principal, 20)
              + padRight(changeTime, 20);
    return record;
}

} // namespace

// A price never fails to read: blanks inside it are skipped ("1 500" is 1500), reading stops at
// the first character that fits no number, so "1,5" is 1 with the comma no decimal sign, and a
// field without leading digits is 0.
TEST(PriceListRecords, PriceFieldsReadLeniently)
{
    const struct {
        const char *field;
        double value;
    } cases[] = {{"12.50", 12.5}, {"1,5", 1}, {"", 0}, {"1 500", 1500}, {"-3.25", -3.25}, {"abc", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_DOUBLE_EQ(readUploadedItem(uploadRecord(QLatin1String(c.field)), false).prices[0], c.value);
    }
}

// The same record is read twice, and only the flag differs. User and principal stay empty without
// it although the record carries both; with it the principal also comes back in upper case, "abc"
// as "ABC".
TEST(PriceListRecords, APlainUploadReadsOnlyTheItemAndAOneByOneOneItsUserAndPrincipal)
{
    const QString record = uploadRecord(QStringLiteral("1.5"));
    const PriceItem plain = readUploadedItem(record, false);
    EXPECT_EQ(plain.code, QStringLiteral("A-01"));
    EXPECT_EQ(plain.description, QStringLiteral("Tea 250g"));
    EXPECT_DOUBLE_EQ(plain.prices[9], 10);
    EXPECT_DOUBLE_EQ(plain.taxPersen, 10);
    EXPECT_EQ(plain.unitInReport, QStringLiteral("box"));
    EXPECT_DOUBLE_EQ(plain.containedSmallUnit, 12);
    EXPECT_EQ(plain.smallestUnit, QStringLiteral("pcs"));
    EXPECT_TRUE(plain.userId.isEmpty());
    EXPECT_TRUE(plain.principalCode.isEmpty());
    EXPECT_TRUE(plain.stamp.isEmpty()) << "the client's stamp is never read";

    const PriceItem oneByOne = readUploadedItem(record, true);
    EXPECT_EQ(oneByOne.userId, QStringLiteral("user7"));
    EXPECT_EQ(oneByOne.principalCode, QStringLiteral("ABC"));
}

// Day 15 can be no month, so a month-first reading could not pass. Text that is no date gives an
// invalid time, not a default one.
TEST(PriceListRecords, TheChangeTimeReadsAsADayFirstDateOrNotAtAll)
{
    EXPECT_EQ(readChangeTime(uploadRecord(u"1"_qs, u"p"_qs, u"15/03/2006 10:30:00"_qs)),
              QDateTime(QDate(2006, 3, 15), QTime(10, 30), Qt::UTC));
    EXPECT_FALSE(readChangeTime(uploadRecord(u"1"_qs, u"p"_qs, u"yesterday"_qs)).isValid());
    // The change time starts at offset 440, so cutting there leaves all other fields whole and
    // takes away just this one.
    EXPECT_FALSE(readChangeTime(uploadRecord(u"1"_qs).left(440)).isValid()) << "a record ending before 441";
}

// Numbers go out with a point, without a zero before it (0.5 is ".5") and without trailing
// decimals.
TEST(PriceListRecords, DownloadRecordsCarryTheFlagTheMarkerAndPlainNumbers)
{
    PriceItem item;
    item.code = QStringLiteral("A-01");
    item.description = QStringLiteral("Tea");
    item.prices[0] = 0.5;
    item.prices[1] = 1250;
    item.prices[2] = -3.5;
    item.containedSmallUnit = 0;
    item.smallestUnit = QStringLiteral("pcs");
    item.stamp = QStringLiteral("05 03 04 13:45:10");
    item.userId = QStringLiteral("user7");
    item.principalCode = QStringLiteral("PR");

    // The 421 characters are the flag (1), the marker (20), code and description (70), ten prices
    // (200), tax and units (80) and the stamp (50).
    const QString first = downloadMessage(item, true, false);
    EXPECT_EQ(first.size(), 421);
    EXPECT_EQ(first.left(21), QStringLiteral("1@@SendingPriceList@@"));
    EXPECT_EQ(first.mid(21, 20), padRight(u"A-01", 20));
    EXPECT_EQ(first.mid(91, 20), padRight(u".5", 20));
    EXPECT_EQ(first.mid(111, 20), padRight(u"1250", 20));
    EXPECT_EQ(first.mid(131, 20), padRight(u"-3.5", 20));
    EXPECT_EQ(first.mid(331, 20), padRight(u"0", 20)) << "ContainedSmallUnit as stored";
    EXPECT_EQ(first.mid(351, 20), padRight(u"pcs", 20));
    EXPECT_EQ(first.mid(371, 50), padRight(u"05 03 04 13:45:10", 50));

    // The second flag appends the user as one more field of 20, hence 441; the first one turns the
    // leading "1" into "0".
    const QString byPrincipal = downloadMessage(item, false, true);
    EXPECT_EQ(byPrincipal.size(), 441);
    EXPECT_EQ(byPrincipal.left(1), QStringLiteral("0"));
    EXPECT_EQ(byPrincipal.mid(421, 20), padRight(u"user7", 20));
    EXPECT_FALSE(byPrincipal.contains(QStringLiteral("PR "))) << "the principal itself is not sent";
}

// The units stand in another order than in the download record: here the smallest unit comes
// before the contained units, so the two layouts can't share offsets.
TEST(PriceListRecords, TheProductReplyPutsSmallestUnitFirstAndRoundsTheContainedUnits)
{
    // Halves round to the even neighbour, 2.5 to 2 but 3.5 to 4, and a stored 0 is sent as 1,
    // where the download sends the 0 itself.
    const struct {
        double stored;
        const char *sent;
    } cases[] = {{0, "1"}, {2.5, "2"}, {3.5, "4"}, {12, "12"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        PriceItem item;
        item.code = QStringLiteral("ABCDE");
        item.unitInReport = QStringLiteral("box");
        item.smallestUnit = QStringLiteral("pcs");
        item.containedSmallUnit = c.stored;
        // Behind the 400 characters of the item stands the number of code rows in a field of 20,
        // then 70 characters a row: code (20) and name (50), without the row's date.
        const QString result = productResult(item, {{u"P1"_qs, u"Retail"_qs, {}}, {u"P2"_qs, u"Grocer"_qs, {}}});
        EXPECT_EQ(result.size(), 400 + 20 + 2 * 70);
        EXPECT_EQ(result.mid(290, 20), padRight(u"box", 20));
        EXPECT_EQ(result.mid(310, 20), padRight(u"pcs", 20));
        EXPECT_EQ(result.mid(330, 20), padRight(QString::fromLatin1(c.sent), 20));
        EXPECT_EQ(result.mid(400, 20), padRight(u"2", 20));
        EXPECT_EQ(result.mid(420, 70), padRight(u"P1", 20) + padRight(u"Retail", 50));
        EXPECT_EQ(result.mid(490, 70), padRight(u"P2", 20) + padRight(u"Grocer", 50));
    }
}

TEST(PriceListRecords, CodeTypeRecordsAndTheLookUpResult)
{
    const CodeRow row{u"OT1"_qs, u"Kiosk"_qs, u"05 Mar 2004"_qs};
    EXPECT_EQ(codeTypeRecord(row, u"@@SendingPriceType@@", true).size(), 141);
    // The outlet marker is one character longer than the price marker, so the record is 142 long
    // instead of 141 and its code starts at 22.
    const QString outlet = codeTypeRecord(row, u"@@SendingOutletType@@", false);
    EXPECT_EQ(outlet.size(), 142);
    EXPECT_EQ(outlet.mid(22, 20), padRight(u"OT1", 20));
    EXPECT_EQ(outlet.mid(92, 50), padRight(u"05 Mar 2004", 50));

    // The count has a blank in front and is padded to 10; the row's code, name and date (20, 50
    // and 50) make up the 130.
    const QString found = codeTypeFindResult(3, &row);
    EXPECT_EQ(found.size(), 130);
    EXPECT_EQ(found.left(10), QStringLiteral(" 3        "));
    // Without a row the marker follows the count directly and is not padded to the length of a
    // found record.
    EXPECT_EQ(codeTypeFindResult(0, nullptr), QStringLiteral(" 0        @@NoFindPriceType@@"));
}

// Unlike the download, history writes a decimal comma, yet no thousands separator: 12.5 is "12,5"
// and 1250 stays "1250".
TEST(PriceListRecords, HistoryRowsUseTheRegionalForms)
{
    PriceLogRow row;
    row.code = QStringLiteral("A-01");
    row.description = QStringLiteral("Tea");
    row.prices[0] = 12.5;
    row.prices[1] = 1250;
    row.lastUpdate = QDateTime(QDate(2006, 3, 15), QTime(10, 30), Qt::UTC);
    row.userId = QStringLiteral("user7");
    row.principalCode = QStringLiteral("PR");
    const QString text = historyRow(row);
    EXPECT_EQ(text.size(), kHistoryRowLength);
    EXPECT_EQ(text.mid(70, 20), padRight(u"12,5", 20));
    EXPECT_EQ(text.mid(90, 20), padRight(u"1250", 20));
    EXPECT_EQ(text.mid(270, 20), padRight(u"15/03/2006 10:30:00", 20));
    EXPECT_EQ(text.mid(290, 20), padRight(u"user7", 20));
    EXPECT_EQ(text.mid(310, 20), padRight(u"PR", 20));

    // Midnight counts as having no time, so a change logged at exactly 00:00:00 shows its date
    // alone.
    row.lastUpdate = QDateTime(QDate(2006, 3, 15), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(historyRow(row).mid(270, 20), padRight(u"15/03/2006", 20)) << "no time when it has none";
}

// Only full batches of fifty get the header; the rest travels behind the end marker, which is sent
// even when nothing is left. So 120 rows make two batches and an end message with 20, 50 rows one
// batch and a bare end marker, and no rows the bare marker alone.
TEST(PriceListRecords, HistoryStreamsGoFiftyRowsToABatchBehindTheWholeCount)
{
    const struct {
        int rows;
        int batches;
        int rest;
    } cases[] = {{0, 0, 0}, {49, 0, 49}, {50, 1, 0}, {120, 2, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        std::vector<PriceLogRow> rows(c.rows);
        // The other fields stay at their defaults, so the sizes below also hold rows with empty
        // fields to the full row length.
        for (int i = 0; i < c.rows; ++i)
            rows[i].code = QString::number(i);
        for (PriceLog log : {PriceLog::Ordinary, PriceLog::Internal}) {
            const HistoryTexts texts = historyTexts(log);
            const QStringList messages = historyMessages(rows, log);
            ASSERT_EQ(messages.size(), c.batches + 1);
            for (int b = 0; b < c.batches; ++b) {
                // Each batch header names the total of the whole stream, not its own fifty: both
                // batches of 120 rows say 120.
                EXPECT_TRUE(messages[b].startsWith(texts.header.toString() + padRight(QString::number(c.rows), 20)));
                EXPECT_EQ(messages[b].size(), texts.header.size() + 20 + 50 * kHistoryRowLength);
            }
            EXPECT_TRUE(messages.last().startsWith(texts.endMarker));
            EXPECT_EQ(messages.last().size(), texts.endMarker.size() + c.rest * kHistoryRowLength);
        }
    }
}

} // namespace price_list_records_test
