// Credit-limit approvals through the real server: saves from a client module,
// listings to a transaction client by day and by period, in batches of 50 with
// the client's acknowledgements.
#include "../master/PriceListServer.h"

#include "platform/text/Numbers.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"

namespace approvals_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

// The message texts are spelled out here instead of taken from the credit headers, so a changed
// text on the server side fails these tests.
const QString kSaved = QStringLiteral("@@SaveApprovalCreditLimitIsDone@@");
const QString kBatch = QStringLiteral("@@SendingApprovalCreditLimit@@");
const QString kEnd = QStringLiteral("@@EOF-SendingApprovalCreditLimit@@");
constexpr int kRecord = 170;

// The helpers build the exact request texts, with each field padded to 20 characters, since the
// server reads them by position.
class ApprovalServer : public PriceListServer {
protected:
    // Days are counted from the fixture's working date, so dayText(-1) is the day before it.
    QString dayText(int offset = 0) const { return cc::text::strTrimmed(cc::text::dayNumber(today.addDays(offset))); }

    static QString saveRequest(const QString &code, const QString &limit, const QString &day)
    {
        return QStringLiteral("@@SaveApprovalCreditLimit@@") + padRight(u"boss", 20) + padRight(code, 20)
               + padRight(limit, 20) + padRight(day, 20);
    }
    // Selector 0 asks for a day and 1 for a period. Without a second argument the period field is
    // sent as blanks.
    static QString listRequest(const QString &selector, const QString &periodField = {})
    {
        return QStringLiteral("@@GetApprovalCreditLimit@@") + padRight(selector, 20) + padRight(periodField, 20);
    }
    // The value steers the listing: 1 asks for the next message, while 5, used below, stops it.
    static QString acknowledge(int value)
    {
        return QStringLiteral("@@SendingPendingOrder-Accepted@@") + padRight(QString::number(value), 20);
    }

    // Codes are padded with zeros to three digits, K000, K001 and so on, so the customer order of
    // a listing equals the order of saving. Calling it again on the same day overwrites the
    // earlier codes and adds only the new ones.
    void saveMany(cc::test::TestClient &client, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(exchange(client, saveRequest(QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), u"9"_qs,
                                                   dayText())),
                      kSaved)
                << i;
    }
};

} // namespace

TEST_F(ApprovalServer, SavesKeyByCustomerAndDayAndListByDayOrPeriod)
{
    // C2 has a general row, the other customers have none.
    ASSERT_NO_FATAL_FAILURE(startServer());
    // The row of C2 is written with the server stopped, after a first start, and is in place when
    // the server starts again.
    ASSERT_TRUE(stop());
    {
        const auto db = openCurrent();
        const QString table = QLatin1String(cc::schema::customerLayout().baseName) + u"ZCC"_qs;
        // The table is created only if the first start has not already left one.
        if (!db->tableExists(table))
            cc::schema::createTable(*db, cc::schema::customerLayout(), table);
        db->execute(u"Insert into "_qs + table
                    + u" (Code, Name, Division, CreditLimit, CreditRemains) values ('C2', 'Toko Dua', '$general$', 1000, 250.5)"_qs);
        db->close();
    }
    // The engine's databases are closed before the second start, so the server does not go on with
    // anything still open from the insert.
    cc::engine::Engine::instance().closeAll();
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    cc::test::TestClient trn = transaction();
    EXPECT_EQ(exchange(trn, listRequest(u"0"_qs)), kEnd) << "no approval yet: the end message alone";

    // Four saves leave three rows: the second save for C2 replaces the first because customer and
    // day are the same, C1 belongs to the day before, and the code with quotes is a customer of
    // its own.
    ASSERT_EQ(exchange(client, saveRequest(u"C2"_qs, u"100"_qs, dayText())), kSaved);
    ASSERT_EQ(exchange(client, saveRequest(u"C2"_qs, u"250.5"_qs, dayText())), kSaved);
    ASSERT_EQ(exchange(client, saveRequest(u"C1"_qs, u"300"_qs, dayText(-1))), kSaved);
    ASSERT_EQ(exchange(client, saveRequest(u"C1' or 'x'='x"_qs, u"7"_qs, dayText())), kSaved);
    EXPECT_TRUE(client.quietFor(300)) << "each save answers once";

    // Selector 0 (or no number): the working date's approvals, in customer order.
    for (const QString &selector : {u"0"_qs, u""_qs, u"abc"_qs}) {
        // The period is sent along but has no effect with these selectors. Two of the three rows
        // are of the working date; C1 from the day before must be missing.
        const QString byDay = exchange(trn, listRequest(selector, QString::number(period)));
        ASSERT_TRUE(byDay.startsWith(kEnd)) << qPrintable(selector);
        ASSERT_EQ(byDay.size(), kEnd.size() + 2 * kRecord) << qPrintable(selector);
        const QString first = byDay.mid(kEnd.size(), kRecord);
        EXPECT_EQ(first.left(20), padRight(u"boss", 20));
        EXPECT_EQ(first.mid(20, 20), padRight(u"C1' or 'x'='x", 20));
        const QString second = byDay.mid(kEnd.size() + kRecord, kRecord);
        EXPECT_EQ(second.mid(20, 20), padRight(u"C2", 20));
        EXPECT_EQ(second.mid(40, 20), padRight(u"250.5", 20)) << "the same day overwrites";
        EXPECT_EQ(second.mid(60, 20), padRight(dayText(), 20));
        // Characters 81 to 170 come from the customer table at the time of listing: name, limit
        // and remaining credit. The limit is still 1000 although 250.5 was approved.
        EXPECT_EQ(second.mid(80), padRight(u"Toko Dua"_qs, 50) + padRight(u"1000"_qs, 20) + padRight(u"250.5"_qs, 20))
            << "the general row as it is now; the approval left the limit alone";
        EXPECT_EQ(first.mid(80), QString(90, u' ')) << "no general row: blank to 170";
    }
    // Selector 1: the period's approvals, whatever their day.
    const QString byPeriod = exchange(trn, listRequest(u"1"_qs, QString::number(period)));
    ASSERT_TRUE(byPeriod.startsWith(kEnd));
    // All three rows are listed, C1 of the day before included, and it comes first because its
    // code sorts before the quoted one and C2.
    ASSERT_EQ(byPeriod.size(), kEnd.size() + 3 * kRecord);
    EXPECT_EQ(byPeriod.mid(kEnd.size() + 20, 20), padRight(u"C1", 20));
    EXPECT_EQ(byPeriod.mid(kEnd.size() + 60, 20), padRight(dayText(-1), 20));
    // The neighbouring period wraps from 12 to 1, so the request always names a period of the
    // year, just one without approvals.
    EXPECT_EQ(exchange(trn, listRequest(u"1"_qs, QString::number(period == 12 ? 1 : period + 1))), kEnd);
    EXPECT_TRUE(trn.quietFor(300));
}

TEST_F(ApprovalServer, ListingsOf49And50Approvals)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    ASSERT_NO_FATAL_FAILURE(saveMany(client, 49));
    cc::test::TestClient trn = transaction();
    // Below 50 there is no batch, so the listing is a single end message and the client has
    // nothing to acknowledge.
    const QString all49 = exchange(trn, listRequest(u"0"_qs));
    ASSERT_TRUE(all49.startsWith(kEnd));
    EXPECT_EQ(all49.size(), kEnd.size() + 49 * kRecord);

    ASSERT_NO_FATAL_FAILURE(saveMany(client, 50)); // K000 to K048 again (overwritten) and K049
    const QString header = kBatch + padRight(u"50", 20);
    const QString batch = exchange(trn, listRequest(u"0"_qs));
    ASSERT_EQ(batch.size(), header.size() + 50 * kRecord);
    EXPECT_TRUE(batch.startsWith(header));
    // Record 49, counted from 0, is the last in the batch; its customer code starts 20 characters
    // in, after the user.
    EXPECT_EQ(batch.mid(header.size() + 49 * kRecord + 20, 20), padRight(u"K049", 20));
    // A slow client: the batch waits for its answer and is not sent again.
    EXPECT_TRUE(trn.quietFor(4000)) << "the batch was resent";
    // All 50 records went out in the batch, so the acknowledgement brings an end message with no
    // records in it.
    trn.send(acknowledge(1));
    EXPECT_EQ(trn.readText(), kEnd);
    EXPECT_TRUE(trn.quietFor(300));
}

TEST_F(ApprovalServer, A120ListingGoesInTwoBatchesAndAStopEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    // With 120 approvals the client gets 50, 50 and then 20 in the end message, each message after
    // the first only once the one before is acknowledged.
    ASSERT_NO_FATAL_FAILURE(saveMany(client, 120));
    cc::test::TestClient trn = transaction();
    const QString header = kBatch + padRight(u"120", 20);
    const QString first = exchange(trn, listRequest(u"0"_qs));
    ASSERT_TRUE(first.startsWith(header));
    EXPECT_EQ(first.mid(header.size() + 20, 20), padRight(u"K000", 20));
    trn.send(acknowledge(1));
    const QString second = trn.readText();
    ASSERT_TRUE(second.startsWith(header));
    EXPECT_EQ(second.mid(header.size() + 20, 20), padRight(u"K050", 20));
    // This other acceptance text, sent without a value, moves the listing on just as value 1 does.
    trn.send(QStringLiteral("@@SendingPriceListHistoryReport-Accepted@@"));
    const QString end = trn.readText();
    ASSERT_TRUE(end.startsWith(kEnd));
    EXPECT_EQ(end.size(), kEnd.size() + 20 * kRecord);
    // The end message continues where the second batch stopped, K000 to K049 and K050 to K099
    // having gone before.
    EXPECT_EQ(end.mid(kEnd.size() + 20, 20), padRight(u"K100", 20));

    // A stop after the first batch: no further batch, the end message empty.
    const QString again = exchange(trn, listRequest(u"1"_qs, QString::number(period)));
    ASSERT_TRUE(again.startsWith(header));
    // After the stop, 70 records are still unsent. They are dropped, not packed into the end
    // message, which is why the reply must equal the bare end text.
    trn.send(acknowledge(5));
    EXPECT_EQ(trn.readText(), kEnd);
    EXPECT_TRUE(trn.quietFor(300));
}

TEST_F(ApprovalServer, ASaveWithoutADayNumberIsRefusedNotConfirmed)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    // Not a number, or a number that is no date: infinite, not a number, or beyond
    // 31 Dec 9999 (such values were once stored dated 30 Dec 1899).
    for (const QString &day : {u"01 03 2005"_qs, u"inf"_qs, u"nan"_qs, u"1e300"_qs, u"-1e300"_qs, u"1e19"_qs}) {
        const QString reply = exchange(client, saveRequest(u"C1"_qs, u"5"_qs, day));
        EXPECT_TRUE(reply.startsWith(u"@@ERRORSaveApprovalCreditLimit@@")) << qPrintable(day) << ": " << qPrintable(reply);
    }
    cc::test::TestClient trn = transaction();
    // The period listing is used because it ignores the day: a refused save that had been stored
    // under some other date would still turn up here.
    EXPECT_EQ(exchange(trn, listRequest(u"1"_qs, QString::number(period))), kEnd);
}

} // namespace approvals_server_test
