// The internal price list through the real server: both uploads (the one-by-one
// with its row of the internal change log), the download by prefix and
// principal after the internal price types, and the single item.
#include "PriceListServer.h"

namespace internal_price_list_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

const QString kAccepted = QStringLiteral("@@InternalPriceListAccepted@@");
const QString kGoOn = QStringLiteral("@@GetAllGeography-Accepted@@");
const QString kStop = QStringLiteral("@@StopLoadingPriceList@@");

QString oneByOne(const QString &record)
{
    return QStringLiteral("@@SendingInternalPriceListOneByOne@@") + record;
}

} // namespace

TEST_F(PriceListServer, InternalPriceListUploadsDownloadsAndTheSingleItem)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    // The bulk upload needs the table: refused, not accepted.
    EXPECT_TRUE(exchange(client, QStringLiteral("@@SendingInternalPriceList@@") + itemRecord(u"B-01"_qs))
                    .startsWith(QStringLiteral("@@ERRORSendingInternalPriceList@@")));
    EXPECT_EQ(exchange(client, QStringLiteral("@@SaveInternalPriceList-Request@@")),
              QStringLiteral("@@SaveInternalPriceList-Ready@@"));
    EXPECT_EQ(exchange(client, QStringLiteral("@@SendingInternalPriceList@@") + itemRecord(u"B-01"_qs, u".5"_qs)),
              kAccepted);
    for (const char *code : {"A-03", "A-01", "A-02"})
        EXPECT_EQ(exchange(client, oneByOne(itemRecord(QString::fromLatin1(code), u"2"_qs, u"p01"_qs, todayText()))),
                  kAccepted);
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"A-09"_qs, u"2"_qs, u"p02"_qs, todayText()))), kAccepted);
    EXPECT_TRUE(exchange(client, oneByOne(itemRecord(u"ABCDEFGHIJKLM"_qs, u"2"_qs, u"p01"_qs, todayText())))
                    .startsWith(QStringLiteral("@@ERRORSendingInternalPriceListOneByOne@@")));
    for (const char *code : {"IP2", "IP1"})
        exchange(client, QStringLiteral("@@ADDInternalPriceType@@") + padRight(u"ServerMasterInternalPriceType", 30)
                             + padRight(QString::fromLatin1(code), 20) + padRight(u"internal", 50));

    // Download by prefix "A" and principal P01: the types, the start text,
    // every match in Code order, the whole table's count.
    client.send(QStringLiteral("@@GetAllInternalPriceList@@") + padRight(u"A", 20) + padRight(u"P01", 20));
    nextRecord(client, u"1@@SendingInternalPriceList@@IP2"_qs);
    nextRecord(client, u"0@@SendingInternalPriceList@@IP1"_qs);
    EXPECT_EQ(client.readText(), QStringLiteral("SendingInternalPriceList-StartHere"));
    const QString first = nextRecord(client, u"1@@SendingInternalPriceList@@A-01"_qs);
    EXPECT_EQ(first.size(), 1 + 28 + 420);
    EXPECT_EQ(first.mid(29 + 400, 20), padRight(u"user7", 20));
    nextRecord(client, u"0@@SendingInternalPriceList@@A-02"_qs);
    nextRecord(client, u"0@@SendingInternalPriceList@@A-03"_qs, kStop);
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingInternalPriceListFinished@@5"));
    // A stop among the types ends only them (without the start text): the items follow.
    client.send(QStringLiteral("@@GetAllInternalPriceList@@") + padRight(u"*", 20) + padRight(u"P02", 20));
    nextRecord(client, u"1@@SendingInternalPriceList@@IP2"_qs, kStop);
    nextRecord(client, u"1@@SendingInternalPriceList@@A-09"_qs);
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingInternalPriceListFinished@@5"));
    // Items stored without a principal (the bulk upload's, and a one-by-one
    // upload naming none) match no principal, an empty one included.
    EXPECT_EQ(exchange(client, oneByOne(itemRecord(u"A-05"_qs, u"2"_qs, u""_qs, todayText()))), kAccepted);
    client.send(QStringLiteral("@@GetAllInternalPriceList@@") + padRight(u"*", 20) + QString(20, u' '));
    nextRecord(client, u"1@@SendingInternalPriceList@@IP2"_qs);
    nextRecord(client, u"0@@SendingInternalPriceList@@IP1"_qs);
    EXPECT_EQ(client.readText(), QStringLiteral("SendingInternalPriceList-StartHere"));
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingInternalPriceListFinished@@6"));

    // The single item: its key read untrimmed, the internal types behind it.
    const QString product = exchange(client, QStringLiteral("@@GetInternalPriceListProduct@@04B-01"));
    ASSERT_TRUE(product.startsWith(QStringLiteral("@@InternalPriceListProduct@@") + padRight(u"B-01", 20)));
    const QString body = product.mid(28);
    EXPECT_EQ(body.mid(70, 20), padRight(u".5", 20));
    EXPECT_EQ(body.mid(330, 20), padRight(u"12", 20)) << "ContainedSmallUnit";
    EXPECT_EQ(body.mid(400, 20), padRight(u"2", 20)) << "two internal price types";
    EXPECT_EQ(body.mid(420, 20), padRight(u"IP2", 20));
    EXPECT_EQ(body.size(), 420 + 2 * 70);
    EXPECT_EQ(exchange(client, QStringLiteral("@@GetInternalPriceListProduct@@04ZZ-9")),
              QStringLiteral("@@InternalPriceListProduct@@@@NoInternalPriceListProduct@@"));
    client.close();
    ASSERT_TRUE(stop());

    // Each one-by-one item left its row in the internal change log.
    const auto history = openHistory();
    const auto log = history->openRecordset(
        QStringLiteral("Select Code from InternalPriceListLogFilePeriod%1ZCC order by Code").arg(year));
    QStringList codes;
    for (; !log->eof(); log->moveNext())
        codes << log->value(QStringLiteral("Code")).toString();
    log->close();
    EXPECT_EQ(codes, (QStringList{u"A-01"_qs, u"A-02"_qs, u"A-03"_qs, u"A-05"_qs, u"A-09"_qs}));
    history->close();
}

} // namespace internal_price_list_server_test
