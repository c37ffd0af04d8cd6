// The price list through the real server: uploads and their change log, the
// single item, deletion, the principal refill against a fake inventory module,
// and the change histories of the transaction service.
#include "PriceListServer.h"

#include "platform/text/Numbers.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"

namespace price_list_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

// Acknowledges an upload of either form, the plain one and the one-by-one one. It means that the
// item was stored, not that a log row was written.
const QString kAccepted = QStringLiteral("@@PriceListAccepted@@");
// Closes a history answer. The last rows follow it directly in the same text, so the tests measure
// its length to find where they begin.
const QString kEndOfHistory = QStringLiteral("@@EOF-SendingPriceListHistory@@");

// Puts the marker of a single-item upload before a record. Unlike the plain upload, this form also
// stores the user, the principal and the validity dates, and it can log the change.
QString oneByOne(const QString &record)
{
    return QStringLiteral("@@SendingPriceListOneByOne@@") + record;
}

// Builds two fields of 20 characters after the marker: "1" for the rows of a period or "0" for
// those of the working date, then the period number. The number is sent in both cases, but a
// by-day request does not depend on it.
QString historyRequest(bool byPeriod, int period, bool internal = false)
{
    return (internal ? QStringLiteral("@@GetInternalPriceListHistory@@") : QStringLiteral("@@GetPriceListHistory@@"))
           + padRight(byPeriod ? u"1" : u"0", 20) + padRight(QString::number(period), 20);
}

// Reads one column of the first row the query yields. Without a row it returns an invalid
// QVariant, which also counts as null and converts to 0 or an empty text. A check for null or 0
// therefore proves something only next to a check that the row exists.
QVariant valueOf(cc::engine::Database &db, const QString &sql, const QString &column)
{
    auto set = db.openRecordset(sql);
    const QVariant value = set->eof() ? QVariant() : set->value(column);
    set->close();
    return value;
}

} // namespace

TEST_F(PriceListServer, UploadsStoreTheirColumnsAndLogOneRowPerCodeAndChangeTime)
{
    // A fatal failure inside a helper returns only from that helper. The macro makes it end the
    // test too, so nothing runs against a server that did not start.
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    ASSERT_TRUE(client.isConnected());

    // A plain upload needs the table: refused, not acknowledged.
    EXPECT_TRUE(exchange(client, QStringLiteral("@@SendingPriceList@@") + itemRecord(u"A-01"_qs))
                    .startsWith(QStringLiteral("@@ERRORSendingPriceList@@")));
    // After this request the upload that was just refused is accepted, so the request is what
    // makes the table ready.
    EXPECT_EQ(exchange(client, QStringLiteral("@@SavePriceList-Request@@")), QStringLiteral("@@SavePriceList-Ready@@"));
    EXPECT_EQ(exchange(client, QStringLiteral("@@SendingPriceList@@") + itemRecord(u"A-01"_qs, u"12.50"_qs)), kAccepted);

    // The bare date stands for the whole day number, while 10:30 adds 0.4375 of a day. That
    // fraction keeps the morning row out of a by-day answer, which compares the exact day.
    const QString midnight = todayText();
    const QString morning = todayText() + QStringLiteral(" 10:30:00");
    // The first two uploads of B-01 share code and change time, so they end as one log row with
    // the later price 2.5. The third has another change time and adds a second row.
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"B-01"_qs, u"1"_qs, u"abc"_qs, midnight))), kAccepted);
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"B-01"_qs, u"2.5"_qs, u"abc"_qs, midnight))), kAccepted);
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"B-01"_qs, u"3"_qs, u"abc"_qs, morning))), kAccepted);
    // A change time that does not read: the item is stored without a log row.
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"C-01"_qs, u"4"_qs, u"xyz"_qs, u"not a date"_qs))), kAccepted);
    // A quote is an ordinary character of a code.
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"O'NEIL"_qs, u"5"_qs, u"q"_qs, midnight))), kAccepted);
    // A code of 13 characters cannot be stored: the failure reply.
    EXPECT_TRUE(exchange(client, oneByOne(itemRecord(u"ABCDEFGHIJKLM"_qs, u"6"_qs, u"q"_qs, midnight)))
                    .startsWith(QStringLiteral("@@ERRORSendingPriceListOneByOne@@")));
    // A plain upload of B-01 keeps its user, principal and validity.
    EXPECT_EQ(exchange(client, QStringLiteral("@@SendingPriceList@@")
                                   + itemRecord(u"B-01"_qs, u"7"_qs, u"zzz"_qs, {}, u"Tea 500g"_qs)),
              kAccepted);

    // Histories: the working date's rows (exact day), then the period's.
    cc::test::TestClient trn = transaction();
    ASSERT_TRUE(trn.isConnected());
    // Only rows logged at exactly midnight of the working date qualify: B-01 at 2.5 and O'NEIL.
    // The 10:30 row of B-01 stays out although it is of the same date.
    const QString byDay = exchange(trn, historyRequest(false, period));
    ASSERT_TRUE(byDay.startsWith(kEndOfHistory)) << qPrintable(byDay.left(60));
    const QString dayRows = byDay.mid(kEndOfHistory.size());
    // A history row is 330 characters wide. Within it the code stands at 0, the price at 70, the
    // change time at 270 and the principal at 310, and the second row starts at 330.
    ASSERT_EQ(dayRows.size(), 2 * 330);
    EXPECT_EQ(dayRows.left(20), padRight(u"B-01", 20));
    // Prices in a history are written with a decimal comma, whereas the single-item reply writes a
    // point.
    EXPECT_EQ(dayRows.mid(70, 20), padRight(u"2,5", 20)) << "the second upload replaced the first";
    EXPECT_EQ(dayRows.mid(270, 20), padRight(midnight, 20));
    // The principal was uploaded as "abc" and comes back in capitals.
    EXPECT_EQ(dayRows.mid(310, 20), padRight(u"ABC", 20));
    EXPECT_EQ(dayRows.mid(330, 20), padRight(u"O'NEIL", 20));

    const QString byPeriod = exchange(trn, historyRequest(true, period));
    ASSERT_TRUE(byPeriod.startsWith(kEndOfHistory));
    // The period takes in the 10:30 row as well: B-01 twice and O'NEIL once. C-01 is missing
    // because its change time could not be read.
    EXPECT_EQ(byPeriod.size() - kEndOfHistory.size(), 3 * 330);
    // Offset 330 + 270 is the change time of the second row. Finding the morning there shows that
    // rows of one code follow each other by change time.
    EXPECT_EQ(byPeriod.mid(kEndOfHistory.size() + 330 + 270, 20), padRight(morning, 20));
    // The period asked for is the next one, with 12 wrapping to 1, so it differs from the one the
    // rows were logged under. With no rows the answer is the end marker alone.
    EXPECT_EQ(exchange(trn, historyRequest(true, period == 12 ? 1 : period + 1)), kEndOfHistory);
    EXPECT_EQ(exchange(trn, historyRequest(false, period, true)), QStringLiteral("@@EOF-SendingInternalPriceListHistory@@"))
        << "no internal log this year: the end marker alone";

    // Both connections are closed and the server is stopped before the databases are opened
    // directly, so the checks below see its final state.
    client.close();
    trn.close();
    ASSERT_TRUE(stop());

    const auto current = openCurrent();
    // B-01 was last written by the plain upload. Description and price 7 must come from that one,
    // while user and principal must still be those of the one-by-one uploads, with "ABC" and not
    // "ZZZ".
    const QString b01 = QStringLiteral("Select * from ServerMasterPriceListZCC where Code = 'B-01'");
    EXPECT_EQ(valueOf(*current, b01, u"Description"_qs).toString(), QStringLiteral("Tea 500g"));
    EXPECT_DOUBLE_EQ(valueOf(*current, b01, u"Price1"_qs).toDouble(), 7);
    EXPECT_EQ(valueOf(*current, b01, u"UserID"_qs).toString(), QStringLiteral("user7"));
    EXPECT_EQ(valueOf(*current, b01, u"PrincipalCode"_qs).toString(), QStringLiteral("ABC"));
    EXPECT_EQ(valueOf(*current, b01, u"DateFilter"_qs).toInt(), 0);
    // Both validity dates are the whole day number of today, even though the last one-by-one
    // record carried a change time of 10:30.
    EXPECT_DOUBLE_EQ(valueOf(*current, b01, u"ValidDate"_qs).toDouble(), cc::text::dayNumber(today));
    EXPECT_DOUBLE_EQ(valueOf(*current, b01, u"ThroughDate"_qs).toDouble(), cc::text::dayNumber(today));
    // The stamp opens with the date in 9 characters, the trailing blank included. The other 8
    // depend on the moment of saving, so only the total length of 17 is checked for them.
    const QString stamp = valueOf(*current, b01, u"Stamp"_qs).toString();
    EXPECT_EQ(stamp.left(9), today.toString(QStringLiteral("dd MM yy ")));
    EXPECT_EQ(stamp.size(), 17);
    const QString a01 = QStringLiteral("Select * from ServerMasterPriceListZCC where Code = 'A-01'");
    // This check also proves that the row exists. Without it the two null checks that follow would
    // pass for a missing A-01 as well.
    EXPECT_DOUBLE_EQ(valueOf(*current, a01, u"Price1"_qs).toDouble(), 12.5);
    EXPECT_TRUE(valueOf(*current, a01, u"PrincipalCode"_qs).isNull()) << "a plain upload sets no principal";
    EXPECT_TRUE(valueOf(*current, a01, u"ValidDate"_qs).isNull());
    // A bare table name opens the whole table. B-01 was accepted four times and must still be one
    // row, and the refused code of 13 characters must have left nothing behind.
    auto all = current->openRecordset(QStringLiteral("ServerMasterPriceListZCC"));
    EXPECT_EQ(all->recordCount(), 4) << "A-01, B-01, C-01, O'NEIL";
    all->close();
    current->close();

    const auto history = openHistory();
    // The change log has one table per year, with the year as part of its name, so the test builds
    // the name from the fixture's year.
    const QString logTable = QStringLiteral("PriceListLogFilePeriod%1ZCC").arg(year);
    auto rows = history->openRecordset(QStringLiteral("Select * from ") + logTable + QStringLiteral(" Order by Code"));
    // The three rows are B-01 at midnight, B-01 at 10:30 and O'NEIL. The repeated midnight upload
    // replaced its row instead of adding one.
    EXPECT_EQ(rows->recordCount(), 3);
    for (; !rows->eof(); rows->moveNext()) {
        EXPECT_EQ(rows->value(u"Period"_qs).toInt(), period);
        EXPECT_EQ(rows->value(u"Week"_qs).toInt(), week);
    }
    rows->close();
    history->close();
}

// Follows one item through look-up and deletion, and shows that a look-up depends on the price
// types as well as on the item.
TEST_F(PriceListServer, TheSingleItemAndItsDeletion)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"ABCDE"_qs, u".5"_qs))), kAccepted);
    // The code is sent with its length in two digits before it, so "05" announces the five
    // characters of ABCDE. The answer for a missing item is the usual marker followed by a second
    // one.
    EXPECT_EQ(exchange(client, QStringLiteral("@@GetPriceListProduct@@05ABCDE")),
              QStringLiteral("@@PriceListProduct@@@@NoPriceListProduct@@"))
        << "without the price-type table a found item is not found";
    // The first add also brings the price-type table into being, which is what lets the look-up
    // below succeed. The request holds the table name in 30 characters, the code in 20 and the
    // name in 50; the reply ends with the number of types.
    EXPECT_EQ(exchange(client, QStringLiteral("@@ADDPriceType@@") + padRight(u"ServerMasterPriceType", 30)
                                   + padRight(u"P1", 20) + padRight(u"Retail", 50)),
              QStringLiteral("@@ADDPriceTypeDONE@@ 1"));

    const QString product = exchange(client, QStringLiteral("@@GetPriceListProduct@@05ABCDE"));
    ASSERT_TRUE(product.startsWith(QStringLiteral("@@PriceListProduct@@ABCDE")));
    // The reply marker is 20 characters long, so the offsets below count from the start of the
    // item's own fields.
    const QString result = product.mid(20);
    // The item takes 400 characters, the number of price types 20, and the one price type 70, made
    // of a code of 20 and a name of 50: 490 in all.
    EXPECT_EQ(result.size(), 400 + 20 + 70);
    // The price keeps the short form with a point and no leading zero, ".5", not "0.5" and not the
    // comma of the histories.
    EXPECT_EQ(result.mid(70, 20), padRight(u".5", 20));
    EXPECT_EQ(result.mid(310, 20), padRight(u"pcs", 20));
    EXPECT_EQ(result.mid(330, 20), padRight(u"12", 20));
    EXPECT_EQ(result.mid(400, 20), padRight(u"1", 20));
    EXPECT_EQ(result.mid(420, 70), padRight(u"P1", 20) + padRight(u"Retail", 50));

    // The price-type table exists by now, so this answer can only mean that the code is unknown.
    EXPECT_EQ(exchange(client, QStringLiteral("@@GetPriceListProduct@@05ZZZZZ")),
              QStringLiteral("@@PriceListProduct@@@@NoPriceListProduct@@"));
    // Deleting an unknown code gets the same reply as deleting a stored one. The reply alone
    // therefore proves nothing, and the look-up at the end shows that ABCDE is really gone.
    EXPECT_EQ(exchange(client, QStringLiteral("@@DeletePriceList@@ZZZZZ")), QStringLiteral("@@PriceListDeleted@@"));
    EXPECT_EQ(exchange(client, QStringLiteral("@@DeletePriceList@@ABCDE")), QStringLiteral("@@PriceListDeleted@@"));
    EXPECT_EQ(exchange(client, QStringLiteral("@@GetPriceListProduct@@05ABCDE")),
              QStringLiteral("@@PriceListProduct@@@@NoPriceListProduct@@"));
}

// The refill makes one look-up per stored item and overwrites the principal with what it learns.
// An item without a usable answer gets "N/A" and does not stop the others.
TEST_F(PriceListServer, ThePrincipalRefillAsksTheInventoryModuleItemByItem)
{
    using cc::test::FakeInfoCenter;
    // The first item is known, the second is not, the third's link breaks.
    inventory->setScripts({{FakeInfoCenter::read(), inventory->reply(u"@@FoundItem@@  PR-01  "_qs), FakeInfoCenter::close()},
                           {FakeInfoCenter::read(), inventory->reply(u"@@NOFINDITEM@@ and more"_qs), FakeInfoCenter::close()},
                           {FakeInfoCenter::read(), FakeInfoCenter::close()}});
    // The scripts are in place before the server starts. Each serves one connection, in the order
    // of the look-ups, so the order of the uploads below decides which item gets which answer.
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    // The old principal and the date in 2001 differ from what the refill must leave, so an item
    // that it skipped would show up in the checks on the table.
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"ITEM001"_qs, u"1"_qs, u"old"_qs, u"01/01/2001"_qs))), kAccepted);
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"I2"_qs))), kAccepted);
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"I3"_qs))), kAccepted);
    // The refill reports that it is done although one item was unknown and one connection closed
    // without an answer.
    EXPECT_EQ(exchange(client, QStringLiteral("@@UpdateExtraEffortOnPrincipalCode@@")),
              QStringLiteral("@@UpdateExtraEffortOnPrincipalCodeIsDone@@"));
    const QStringList asked = inventory->requestTexts();
    ASSERT_EQ(asked.size(), 3);
    // A look-up carries the code behind its length in two digits: "07" for ITEM001 and "02" for
    // I2.
    EXPECT_EQ(asked[0], QStringLiteral("@@FIND:ServerMasterProductItemToSupportCCServer@@07ITEM001"));
    EXPECT_EQ(asked[1], QStringLiteral("@@FIND:ServerMasterProductItemToSupportCCServer@@02I2"));
    client.close();
    ASSERT_TRUE(stop());

    const auto current = openCurrent();
    auto rows = current->openRecordset(QStringLiteral("ServerMasterPriceListZCC"));
    QStringList principals;
    for (; !rows->eof(); rows->moveNext()) {
        principals << rows->value(u"PrincipalCode"_qs).toString();
        // The refill resets more than the principal. In each row the user becomes a single blank,
        // the date filter 0 and both validity dates today, whether or not the item was found.
        EXPECT_EQ(rows->value(u"UserID"_qs).toString(), QStringLiteral(" "));
        EXPECT_EQ(rows->value(u"DateFilter"_qs).toInt(), 0);
        EXPECT_DOUBLE_EQ(rows->value(u"ValidDate"_qs).toDouble(), cc::text::dayNumber(today));
        EXPECT_DOUBLE_EQ(rows->value(u"ThroughDate"_qs).toDouble(), cc::text::dayNumber(today));
    }
    rows->close();
    current->close();
    // The blanks around PR-01 in the answer are trimmed away. The list is in stored order, which
    // here is the order of the uploads.
    EXPECT_EQ(principals, (QStringList{u"PR-01"_qs, u"N/A"_qs, u"N/A"_qs}));
}

// A stop in the middle of a refill must leave every stored principal as it was, including that of
// an item whose answer had already arrived.
TEST_F(PriceListServer, ThePrincipalRefillThatTheEndCutsShortWritesNothing)
{
    using cc::test::FakeInfoCenter;
    // The first item is answered, the second look-up is held until the end.
    inventory->setScripts(
        {{FakeInfoCenter::read(), inventory->reply(u"@@FoundItem@@PR-01"_qs), FakeInfoCenter::close()},
         {FakeInfoCenter::read(), FakeInfoCenter::holdOpen()}});
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    // Each item gets a principal of its own, I-OLD1 the principal OLD1 and so on, so a single
    // changed or exchanged value would be noticed at the end.
    for (const char *code : {"OLD1", "OLD2", "OLD3"})
        ASSERT_EQ(exchange(client,
                           oneByOne(
                               itemRecord(QStringLiteral("I-") + QLatin1String(code), u"1"_qs, QLatin1String(code)))),
                  kAccepted);
    // Sent without waiting for a reply, because the test has to go on and stop the server while
    // the refill is still running.
    client.send(QStringLiteral("@@UpdateExtraEffortOnPrincipalCode@@"));
    // The second request can reach the fake module only after the first look-up has ended.
    // Stopping before that would not prove that an answer already received is dropped.
    ASSERT_TRUE(whileTheServerWorks([&] { return inventory->frames().size() >= 2; })) << "the second look-up waits";
    ASSERT_TRUE(stop());
    const std::optional<cc::test::WireReply> reply = client.read(cc::test::serverWait(1000));
    // The message is built only when the check fails, which is when there is a reply. The empty
    // optional is therefore not dereferenced in the passing case.
    EXPECT_FALSE(reply) << "no reply to a refill the end cut short: " << qPrintable(reply->text);
    // The connection breaks because the server itself is ending, so the look-up under way must not
    // be recorded as a failed connection.
    EXPECT_FALSE(server->errors.contains(QStringLiteral("Unable to connect to KOV-IV")))
        << "the end is no failure to reach the inventory module";

    const auto current = openCurrent();
    auto rows = current->openRecordset(QStringLiteral("Select * from ServerMasterPriceListZCC Order by Code"));
    QStringList principals;
    for (; !rows->eof(); rows->moveNext())
        principals << rows->value(u"PrincipalCode"_qs).toString();
    rows->close();
    current->close();
    // The first item was answered with PR-01 and still holds OLD1. Answers must not be written one
    // by one as they arrive, or a stop would leave the list half refilled.
    EXPECT_EQ(principals, (QStringList{u"OLD1"_qs, u"OLD2"_qs, u"OLD3"_qs}));
}

// Price types are protected by their position in the table, outlet types by the number of open
// outlets. The first run fills the type tables, then rows that hold some of the types are
// inserted, and the second run tries the deletions.
TEST_F(PriceListServer, TypesAreAddedFoundAndDeletedOnlyWhileNothingHoldsThem)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    {
        cc::test::TestClient client = clientModule();
        const QString priceTypes = padRight(u"ServerMasterPriceType", 30);
        const QString outletTypes = padRight(u"ServerMasterOutletType", 30);
        // A find before any table was named: nothing to look in.
        EXPECT_EQ(exchange(client, QStringLiteral("@@FINDPriceType:@@02P1")),
                  QStringLiteral("@@FindPriceType@@ 0        @@NoFindPriceType@@"));
        // Price types C, A, B added in that order keep that stored order.
        for (const char *code : {"PC", "PA", "PB"}) {
            SCOPED_TRACE(code);
            EXPECT_TRUE(exchange(client, QStringLiteral("@@ADDPriceType@@") + priceTypes
                                             + padRight(QString::fromLatin1(code), 20) + padRight(u"type", 50))
                            .startsWith(QStringLiteral("@@ADDPriceTypeDONE@@ ")));
        }
        // Adding an existing code changes it and adds no row.
        EXPECT_EQ(exchange(client, QStringLiteral("@@ADDPriceType@@") + priceTypes + padRight(u"PA", 20)
                                       + padRight(u"Retail", 50)),
                  QStringLiteral("@@ADDPriceTypeDONE@@ 3"));
        // This find names no table and works on the one the adds named. The reply is a marker of
        // 17 characters, the row count in 10, then the code in 20, which puts the name at 47 and
        // the date at 97.
        const QString found = exchange(client, QStringLiteral("@@FINDPriceType:@@02PA"));
        EXPECT_EQ(found.left(17 + 10 + 20), QStringLiteral("@@FindPriceType@@ 3        ") + padRight(u"PA", 20));
        EXPECT_EQ(found.mid(47, 50), padRight(u"Retail", 50));
        EXPECT_EQ(found.mid(97, 50), padRight(today.toString(u"dd MMM yyyy"), 50));
        // The row count is sent even when the code is not found, so it tells the size of the table
        // and not the number of hits.
        EXPECT_EQ(exchange(client, QStringLiteral("@@FINDPriceType:@@02PZ")),
                  QStringLiteral("@@FindPriceType@@ 3        @@NoFindPriceType@@"));

        for (const char *code : {"OT1", "OT2", "OT3"}) {
            EXPECT_TRUE(exchange(client, QStringLiteral("@@ADDOutletType@@") + outletTypes
                                             + padRight(QString::fromLatin1(code), 20) + padRight(u"outlet", 50))
                            .startsWith(QStringLiteral("@@ADDOutletTypeDONE@@ ")));
        }
        // After an append prefix the find works on the table it names; a missing
        // code table is created and found empty.
        EXPECT_EQ(exchange(client, QStringLiteral("@@APPENDOutletType@@") + outletTypes
                                       + QStringLiteral("@@FINDOutletType:@@03OT9")),
                  QStringLiteral("@@FindOutletType@@ 3        @@NoFindPriceType@@"));
        // One message carries the prefix, the table name in 30 characters and the find itself. PA
        // exists among the ordinary price types, so not finding it shows that the search moved to
        // the named table.
        EXPECT_EQ(exchange(client, QStringLiteral("@@APPENDPriceType@@") + padRight(u"ServerMasterInternalPriceType", 30)
                                       + QStringLiteral("@@FINDPriceType:@@02PA")),
                  QStringLiteral("@@FindPriceType@@ 0        @@NoFindPriceType@@"));

        // Only code tables may be named.
        EXPECT_TRUE(exchange(client, QStringLiteral("@@ADDPriceType@@") + padRight(u"ServerMasterCustomer", 30)
                                         + padRight(u"X", 20) + padRight(u"x", 50))
                        .startsWith(QStringLiteral("@@ERRORADDPriceType@@")));
        // The table name comes from the client, so the server must refuse one outside the code
        // tables. The error names the find and not the prefix, because the find is the request
        // that fails.
        const QString foreign = exchange(client, QStringLiteral("@@APPENDPriceType@@") + padRight(u"CCUsersFile", 30)
                                                     + QStringLiteral("@@FINDPriceType:@@02PA"));
        EXPECT_TRUE(foreign.startsWith(QStringLiteral("@@ERRORFINDPriceType:@@"))) << qPrintable(foreign);
        client.close();
    }
    ASSERT_TRUE(stop());

    // A customer holds the middle price type (position 1); outlet positions
    // count 3 open outlets of OT1 and 0.4 of OT2.
    {
        const auto current = openCurrent();
        cc::schema::CreateCustomerTable(*current, u"ZCC"_qs);
        // The customer refers to its price type by position counted from 0 in stored order: PC is
        // 0, PA is 1 and PB is 2. The value 1 therefore holds PA.
        current->execute(QStringLiteral("Insert into ServerMasterCustomerZCC (Code, MonthlyIntervalCollectCycle) "
                                        "values ('CU1', 1)"));
        cc::schema::CreateOutletPositionTable(*current, cc::schema::OutletLevel::LevelExecutive, u"ZCC"_qs);
        current->execute(QStringLiteral("Insert into OutletPositionLevelExecutiveZCC (KeyCode, TotalOpenOutlets) "
                                        "values ('OT1', 3)"));
        current->execute(QStringLiteral("Insert into OutletPositionLevelExecutiveZCC (KeyCode, TotalOpenOutlets) "
                                        "values ('OT2', 0.4)"));
        current->close();
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    // No customer uses PC itself, but removing it would move PA from position 1 to 0, and the
    // customer's 1 would then mean PB. A type can go only if no position from its own onwards is
    // held.
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDPriceType@@02PC")),
              QStringLiteral("@@ERRORDELETERECORDPriceType@@")) << "position 0: a later one is held";
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDPriceType@@02PA")),
              QStringLiteral("@@ERRORDELETERECORDPriceType@@")) << "position 1 is held";
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDPriceType@@02PZ")),
              QStringLiteral("@@ERRORDELETERECORDPriceType@@")) << "an unknown code counts as position 0";
    // PB stands behind the held position, so its removal shifts nothing that a customer refers to.
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDPriceType@@02PB")),
              QStringLiteral("@@DELETERECORDPriceTypeIs@@ 2"));

    // An outlet type with open outlets is refused, and their number follows the error marker. This
    // marker has its type name in capitals, unlike the one for price types.
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDOutletType@@03OT1")),
              QStringLiteral("@@ERRORDELETERECORDOUTLETTYPE@@ 3"));
    // A count of 0.4 is above zero and still does not block the deletion. It is reported as ".4",
    // without a leading zero.
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDOutletType@@03OT2")),
              QStringLiteral("@@DELETERECORDOutletTypeIs@@ .4"));
    // OT3 has no position row at all, which counts as 0 open outlets.
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDOutletType@@03OT3")),
              QStringLiteral("@@DELETERECORDOutletTypeIs@@ 0"));
    // Of three outlet types only the refused OT1 is left, hence the count 1. The request names the
    // table itself, so it does not depend on what was named earlier; 28 is the marker of 18 plus
    // the count field of 10.
    EXPECT_EQ(exchange(client, QStringLiteral("@@APPENDOutletType@@") + padRight(u"ServerMasterOutletType", 30)
                                   + QStringLiteral("@@FINDOutletType:@@03OT1"))
                  .left(28 + 20),
              QStringLiteral("@@FindOutletType@@ 1        ") + padRight(u"OT1", 20));
    EXPECT_TRUE(client.quietFor(300)) << "an allowed delete answers once";
}

// A history goes out in batches of 50 rows, and each batch but the last waits for an
// acknowledgement. With 55 rows there is one full batch and a rest of 5.
TEST_F(PriceListServer, AHistoryBatchIsSentAgainUntilTheClientAcknowledgesIt)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    for (int i = 0; i < 55; ++i) {
        // Padding the number to three digits makes text order equal to upload order, H000 to H054,
        // so the first code of each batch is known.
        const QString code = QStringLiteral("H%1").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_EQ(exchange(client, oneByOne(itemRecord(code, u"1.25"_qs, u"p"_qs, todayText()))), kAccepted) << i;
    }
    cc::test::TestClient trn = transaction();
    // The header carries the total of 55 rows, not the 50 of the batch that follows it.
    const QString header = QStringLiteral("@@SendingPriceListHistory@@") + padRight(u"55", 20);
    // Period 0 is not the one the rows were logged under. They come all the same, since a by-day
    // request goes by date.
    const QString batch = exchange(trn, historyRequest(false, 0));
    ASSERT_EQ(batch.size(), header.size() + 50 * 330);
    EXPECT_TRUE(batch.startsWith(header));
    EXPECT_EQ(batch.mid(header.size(), 20), padRight(u"H000", 20));
    EXPECT_EQ(batch.mid(header.size() + 70, 20), padRight(u"1,25", 20));
    // No acknowledgement: the same batch again after the watchdog.
    EXPECT_EQ(trn.readText(), batch);
    trn.send(QStringLiteral("@@SendingPriceListHistoryReport-Accepted@@"));
    const QString end = trn.readText();
    ASSERT_TRUE(end.startsWith(kEndOfHistory));
    // The last 5 rows come behind the end marker and without the header. H050 is the 51st code, so
    // the repeated first batch was not counted twice.
    EXPECT_EQ(end.size(), kEndOfHistory.size() + 5 * 330);
    EXPECT_EQ(end.mid(kEndOfHistory.size(), 20), padRight(u"H050", 20));
    // The closing part waits for no acknowledgement, so unlike a full batch it must not come
    // again.
    EXPECT_TRUE(trn.quietFor(500));
}

TEST_F(PriceListServer, TheInternalHistoryReadsTheInternalLogByDayAndByPeriod)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    // The first run is ended before the log is filled by hand, so the rows are inserted while no
    // server is running and the second run finds them in place.
    ASSERT_TRUE(stop());
    {
        // The internal log as its writer leaves it: two rows today, one earlier in
        // the period, one of another period.
        const auto history = openHistory();
        const QString table = QStringLiteral("InternalPriceListLogFilePeriod%1ZCC").arg(year);
        cc::schema::createTable(*history, cc::schema::internalPriceListLogLayout(), table);
        const double day = cc::text::dayNumber(today);
        // I2 stands before I1 so that the answer shows sorting by code. I3 lies half a day earlier
        // and belongs only to the period; I4 has today's date but a foreign period and belongs
        // only to the day.
        const struct {
            const char *code;
            double lastUpdate;
            int period;
        } rows[] = {{"I2", day, period}, {"I1", day, period}, {"I3", day - 0.5, period}, {"I4", day, period + 20}};
        for (const auto &row : rows) {
            // The values are bound to the placeholders in the order code, change time, period. A
            // table name cannot be bound, so it is put into the text.
            history->execute(QStringLiteral("Insert into %1 (Code, Price1, LastUpdate, UserID, Period, Week) "
                                            "values (?, 2.75, ?, 'u1', ?, 1)")
                                 .arg(table),
                             {QString::fromLatin1(row.code), row.lastUpdate, row.period});
        }
        history->close();
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient trn = transaction();
    const QString end = QStringLiteral("@@EOF-SendingInternalPriceListHistory@@");
    const QString byDay = exchange(trn, historyRequest(false, period, true));
    ASSERT_EQ(byDay.size(), end.size() + 3 * 330) << "I1, I2 and I4: the rows of the exact day";
    EXPECT_EQ(byDay.mid(end.size(), 20), padRight(u"I1", 20));
    EXPECT_EQ(byDay.mid(end.size() + 70, 20), padRight(u"2,75", 20));
    EXPECT_EQ(byDay.mid(end.size() + 330, 20), padRight(u"I2", 20));
    const QString byPeriod = exchange(trn, historyRequest(true, period, true));
    ASSERT_EQ(byPeriod.size(), end.size() + 3 * 330) << "I1, I2 and I3: the period's rows";
    // Offset 660 is twice 330, the start of the third row, where I3 follows I1 and I2.
    EXPECT_EQ(byPeriod.mid(end.size() + 660, 20), padRight(u"I3", 20));
}

// The change log is secondary: a failure to write it must neither refuse the upload nor undo the
// stored item.
TEST_F(PriceListServer, ALogRowThatCannotBeWrittenLeavesTheItemStored)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_TRUE(stop());
    {
        // This year's log exists without its columns: every write to it fails.
        const auto history = openHistory();
        history->execute(QStringLiteral("Create table PriceListLogFilePeriod%1ZCC (Code Text(12))").arg(year));
        history->close();
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"K-01"_qs, u"9"_qs, u"p"_qs, todayText()))), kAccepted);
    // A look-up finds nothing while there is no price type, so one is added before the item is
    // asked for.
    EXPECT_EQ(exchange(client, QStringLiteral("@@ADDPriceType@@") + padRight(u"ServerMasterPriceType", 30)
                                   + padRight(u"P1", 20) + padRight(u"Retail", 50)),
              QStringLiteral("@@ADDPriceTypeDONE@@ 1"));
    EXPECT_TRUE(exchange(client, QStringLiteral("@@GetPriceListProduct@@04K-01"))
                    .startsWith(QStringLiteral("@@PriceListProduct@@K-01")));
    client.close();
    ASSERT_TRUE(stop());
    const auto history = openHistory();
    auto rows = history->openRecordset(QStringLiteral("PriceListLogFilePeriod%1ZCC").arg(year));
    // The table does have a Code column, so this also rules out a row left behind with the code
    // alone.
    EXPECT_EQ(rows->recordCount(), 0);
    rows->close();
    history->close();
}

namespace {

// The client's acknowledgement for the next record. Its text speaks of geography, but the price
// list downloads go on with it too.
const QString kGoOn = QStringLiteral("@@GetAllGeography-Accepted@@");
// The client's request to end a list early. What follows depends on the list: price types just
// stop, while outlet types and items still send their end marker.
const QString kStop = QStringLiteral("@@StopLoadingPriceList@@");

} // namespace

// Records are sent one at a time, each waiting for the client's answer. The first of a run is
// flagged "1" and the later ones "0".
TEST_F(PriceListServer, ListsAndDownloadsGoRecordByRecord)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    for (const char *code : {"PC", "PA", "PB"})
        exchange(client, QStringLiteral("@@ADDPriceType@@") + padRight(u"ServerMasterPriceType", 30)
                             + padRight(QString::fromLatin1(code), 20) + padRight(u"price type", 50));
    for (const char *code : {"OT3", "OT1", "OT2"})
        exchange(client, QStringLiteral("@@ADDOutletType@@") + padRight(u"ServerMasterOutletType", 30)
                             + padRight(QString::fromLatin1(code), 20) + padRight(u"outlet type", 50));
    // The items are uploaded from AB30 down to AB01, so receiving them in ascending order shows
    // sorting by code. AB10, AB20 and AB30 go to pr1 and the rest to pr2.
    for (int i = 30; i >= 1; --i)
        ASSERT_EQ(exchange(client, oneByOne(itemRecord(QStringLiteral("AB%1").arg(i, 2, 10, QLatin1Char('0')),
                                                       u"1"_qs, i % 10 == 0 ? u"pr1"_qs : u"pr2"_qs))),
                  kAccepted);
    for (const char *code : {"ZZ1", "ZZ2", "ZZ3"})
        ASSERT_EQ(exchange(client, oneByOne(itemRecord(QString::fromLatin1(code), u"2"_qs, u"pr1"_qs))), kAccepted);

    // Price types in stored order, then the end marker with the count.
    client.send(QStringLiteral("@@GetAllPriceType@@"));
    // The 141 characters are the flag, a marker of 20 and 120 of fields. The outlet marker is one
    // character longer, which gives 142 below.
    EXPECT_EQ(nextRecord(client, u"1@@SendingPriceType@@PC"_qs).size(), 141);
    // A different acknowledgement text moves the list on just as well.
    nextRecord(client, u"0@@SendingPriceType@@PA"_qs, u"@@SubRouteAccepted@@"_qs);
    nextRecord(client, u"0@@SendingPriceType@@PB"_qs);
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingPriceTypeFinished@@3"));
    // A stop ends the price types without their end marker ...
    client.send(QStringLiteral("@@GetAllPriceType@@"));
    nextRecord(client, u"1@@SendingPriceType@@PC"_qs, kStop);
    EXPECT_TRUE(client.quietFor(500));
    // ... but not the outlet types, which come by Code.
    client.send(QStringLiteral("@@GetAllOutletType@@"));
    EXPECT_EQ(nextRecord(client, u"1@@SendingOutletType@@OT1"_qs).size(), 142);
    // The stop comes before OT3 is sent, yet the end marker follows with 3, the size of the table
    // and not the number of records sent.
    nextRecord(client, u"0@@SendingOutletType@@OT2"_qs, kStop);
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingOutletTypeFinished@@3"));

    // A prefix download: the prelude, the start text, 25 items, the table's count.
    client.send(QStringLiteral("@@GetAllPriceList@@AB"));
    nextRecord(client, u"1@@SendingPriceList@@PC"_qs);
    nextRecord(client, u"0@@SendingPriceList@@PA"_qs);
    nextRecord(client, u"0@@SendingPriceList@@PB"_qs);
    EXPECT_EQ(client.readText(), QStringLiteral("SendingPriceList-StartHere"));
    // No acknowledgement: the first item again after the watchdog, still flagged "1".
    const QString first = client.readText();
    // One flag, a marker of 20 and the same 400 characters of item fields as in the single-item
    // reply.
    EXPECT_EQ(first.size(), 421);
    EXPECT_TRUE(first.startsWith(QStringLiteral("1@@SendingPriceList@@AB01")));
    EXPECT_EQ(client.readText(), first);
    client.send(kGoOn);
    // Thirty items match the prefix, but the download ends after AB25.
    for (int i = 2; i <= 25; ++i)
        nextRecord(client, QStringLiteral("0@@SendingPriceList@@AB%1").arg(i, 2, 10, QLatin1Char('0')));
    // The count is the whole table, 30 AB items and 3 ZZ items, and not the 25 that were sent.
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingPriceListFinished@@33"));

    // A stop in the prelude ends only the prelude; a stop among the items still
    // ends with the marker.
    client.send(QStringLiteral("@@GetAllPriceList@@*"));
    nextRecord(client, u"1@@SendingPriceList@@PC"_qs, kStop);
    nextRecord(client, u"1@@SendingPriceList@@AB01"_qs);
    nextRecord(client, u"0@@SendingPriceList@@AB02"_qs);
    nextRecord(client, u"0@@SendingPriceList@@AB03"_qs, kStop);
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingPriceListFinished@@33"));

    // By principal: every item of it, with its user, no cap.
    client.send(QStringLiteral("@@GetAllPriceListByPrincipal@@") + padRight(u"*", 20) + padRight(u"PR1", 20));
    // The three price types come first here as well, and only the first of them is flagged "1".
    for (int i = 0; i < 3; ++i)
        nextRecord(client, u"@@SendingPriceList@@"_qs.prepend(i == 0 ? u'1' : u'0'));
    EXPECT_EQ(client.readText(), QStringLiteral("SendingPriceList-StartHere"));
    const QStringList expected{u"AB10"_qs, u"AB20"_qs, u"AB30"_qs, u"ZZ1"_qs, u"ZZ2"_qs, u"ZZ3"_qs};
    for (const QString &code : expected) {
        const QString record = nextRecord(client, QString(code == expected.first() ? u'1' : u'0')
                                                      + QStringLiteral("@@SendingPriceList@@") + code);
        // These records are 20 characters longer than the 421 of the other downloads, because the
        // user is added at the end.
        EXPECT_EQ(record.size(), 441);
        EXPECT_EQ(record.mid(421, 20), padRight(u"user7", 20));
    }
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingPriceListFinished@@33"));
}

} // namespace price_list_server_test
