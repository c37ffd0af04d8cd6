// The internal customers through the real server: save with and without the
// tax part, find in both lengths, count, delete with the tax row, and the list
// with its acknowledgements, stop, cap of 25 and no-table answer.
#include "PriceListServer.h"

namespace internal_customers_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

const QString kAck = QStringLiteral("@@AllInternalCustomersAccepted@@");

struct Customer {
    QString code;
    QString name = QStringLiteral("Central Warehouse");
    QString outletType = QStringLiteral("OTA");
    QString priceType = QStringLiteral("2");
    QString accountTax;
    QString zip = QStringLiteral("12345");
};

QString customerRecord(const Customer &c)
{
    return padRight(c.code, 20) + padRight(c.name, 50) + padRight(u"Street 1", 50) + padRight(u"Floor 2", 50)
           + padRight(u"Town", 20) + padRight(u"North", 20) + padRight(u"Land", 20) + padRight(c.zip, 20)
           + padRight(u"555-1", 20) + padRight(u"555-2", 20) + padRight(u"555-3", 20) + padRight(c.outletType, 20)
           + padRight(c.priceType, 20) + padRight(c.accountTax, 20);
}

QString taxBlock(const QString &name)
{
    return padRight(name, 50) + padRight(u"Tax Street", 50) + padRight(u"", 50) + padRight(u"Tax Town", 20)
           + padRight(u"R", 20) + padRight(u"C", 20) + padRight(u"99", 20);
}

QString save(const Customer &c, const QString &taxPart = {})
{
    return QStringLiteral("@@ADDINTERNALCUSTOMERS@@") + customerRecord(c) + taxPart;
}

// A find: 32 unread characters, the marker, 2 unread, the key at 60-79.
QString find(const QString &key, bool append = false)
{
    return (append ? QStringLiteral("@@APPENDInternalCustomer@@") : QString()) + padRight(u"", 32)
           + QStringLiteral("@@FINDInternalCustomer:@@") + QStringLiteral("  ") + padRight(key, 20);
}

} // namespace

TEST_F(PriceListServer, InternalCustomersAreSavedFoundCountedAndDeleted)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    // No table: a plain find answers the bare reply; an appending one creates it.
    EXPECT_EQ(exchange(client, find(u"C1"_qs)), QStringLiteral("@@FindInternalCustomer@@"));
    const QString missing = exchange(client, find(u"C1"_qs, true));
    EXPECT_EQ(missing.size(), 561);
    EXPECT_EQ(missing.mid(24, 27), QStringLiteral("@@NoFindInternalCustomers@@"));
    EXPECT_EQ(missing.mid(51, 200), padRight(u"", 200)) << "no internal price types";
    // The tax-invoice numbers of the parameters' default row: both ranges end at
    // 999999999, nothing used yet.
    EXPECT_EQ(missing.mid(251, 80), (padRight(u"999999999", 20) + padRight(u"0", 20)).repeated(2));
    EXPECT_EQ(missing.mid(331), padRight(u"", 230));
    EXPECT_EQ(exchange(client, QStringLiteral("@@GetSummaryFileInternalCustomer@@")),
              QStringLiteral("@@SUMMARYFILEInternalCUSTOMERis@@0"));

    for (int i = 1; i <= 12; ++i)
        exchange(client, QStringLiteral("@@ADDInternalPriceType@@") + padRight(u"ServerMasterInternalPriceType", 30)
                             + padRight(QStringLiteral("PT%1").arg(i), 20) + padRight(u"p", 50));

    // Without tax part: a long name cut to 25, an empty tax number stored as "NoTaxNumber".
    Customer c1{u"C1"_qs};
    c1.name = QStringLiteral("A very long name of forty characters....");
    EXPECT_EQ(exchange(client, save(c1)), QStringLiteral("@@ADDINTERNALCUSTOMERSDONE@@ 1"));
    // With a tax part, its marker in capitals.
    Customer c2{u"c2"_qs};
    c2.priceType = QStringLiteral("7 and more");
    c2.accountTax = QStringLiteral("TX-2");
    EXPECT_EQ(exchange(client, save(c2, QStringLiteral("$CUSTTAXPROPERTIES$") + taxBlock(u"Tax Name 2"_qs))),
              QStringLiteral("@@ADDINTERNALCUSTOMERSDONE@@ 2"));

    const QString found = exchange(client, find(u"c1"_qs));
    ASSERT_EQ(found.size(), 904);
    EXPECT_EQ(found.mid(24, 20), padRight(u"C1", 20)) << "the key is upper-cased";
    EXPECT_EQ(found.mid(44, 50), padRight(u"A very long name of forty", 50));
    EXPECT_EQ(found.mid(24 + 330, 20), padRight(u"2", 20));
    EXPECT_EQ(found.mid(24 + 350, 20), padRight(u"NoTaxNumber", 20));
    QString tenCodes;
    for (int i = 1; i <= 10; ++i)
        tenCodes += padRight(QStringLiteral("PT%1").arg(i), 20);
    EXPECT_EQ(found.mid(394, 200), tenCodes);
    EXPECT_EQ(found.mid(674), padRight(u"", 230)) << "no tax row for C1";

    const QString withTax = exchange(client, find(u"c2"_qs));
    ASSERT_EQ(withTax.size(), 904);
    EXPECT_EQ(withTax.mid(24 + 330, 20), padRight(u"7", 20));
    EXPECT_EQ(withTax.mid(24 + 350, 20), padRight(u"TX-2", 20));
    EXPECT_EQ(withTax.mid(674), taxBlock(u"Tax Name 2"_qs)) << "read by the key as sent";

    // A save without the marker leaves the tax row; refused values store nothing.
    EXPECT_EQ(exchange(client, save(c2)), QStringLiteral("@@ADDINTERNALCUSTOMERSDONE@@ 2"));
    Customer tooLong{u"ABCDEFGHIJKLM"_qs};
    Customer longZip{u"C3"_qs};
    longZip.zip = QStringLiteral("1234567890123");
    Customer bigPriceType{u"C4"_qs};
    bigPriceType.priceType = QStringLiteral("40000");
    for (const Customer &refused : {tooLong, longZip, bigPriceType}) {
        const QString reply = exchange(client, save(refused, QStringLiteral("$custtaxproperties$") + taxBlock(u"T"_qs)));
        EXPECT_TRUE(reply.startsWith(QStringLiteral("@@ERRORADDINTERNALCUSTOMERS@@"))) << qPrintable(reply);
    }
    EXPECT_EQ(exchange(client, QStringLiteral("@@GetSummaryFileInternalCustomer@@")),
              QStringLiteral("@@SUMMARYFILEInternalCUSTOMERis@@2"));

    // The delete takes the code as sent and removes the tax row too; never refuses.
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETEINTERNALRECORD@@ZZ")),
              QStringLiteral("@@DELETEInternalRECORDis@@ 2"));
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETEINTERNALRECORD@@C2")),
              QStringLiteral("@@DELETEInternalRECORDis@@ 1"));
    EXPECT_EQ(exchange(client, save(c2)), QStringLiteral("@@ADDINTERNALCUSTOMERSDONE@@ 2"));
    EXPECT_EQ(exchange(client, find(u"c2"_qs)).mid(674), padRight(u"", 230)) << "the tax row went with it";
}

TEST_F(PriceListServer, InternalCustomerListIsAcknowledgedAndCappedAt25)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    EXPECT_EQ(exchange(client, QStringLiteral("@@GetAllInternalCustomers@@")),
              QStringLiteral("@@AllInternalCustomers-NoRecords@@"));
    EXPECT_EQ(exchange(client, QStringLiteral("@@GetSummaryFileInternalCustomer@@")),
              QStringLiteral("@@SUMMARYFILEInternalCUSTOMERis@@0"));
    EXPECT_EQ(exchange(client, QStringLiteral("@@GetAllInternalCustomers@@")),
              QStringLiteral("@@AllInternalCustomers-EOF@@"));

    for (int i = 30; i >= 1; --i)
        ASSERT_TRUE(exchange(client, save(Customer{QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'))}))
                        .startsWith(QStringLiteral("@@ADDINTERNALCUSTOMERSDONE@@")));
    client.send(QStringLiteral("@@GetAllInternalCustomers@@"));
    const QString first = client.readText();
    EXPECT_EQ(first, customerRecord(Customer{u"C01"_qs, u"Central Warehouse"_qs, u"OTA"_qs, u"2"_qs,
                                             u"NoTaxNumber"_qs}));
    EXPECT_EQ(client.readText(), first) << "sent again after the watchdog";
    client.send(kAck);
    for (int i = 2; i <= 25; ++i) {
        EXPECT_TRUE(client.readText().startsWith(padRight(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), 20)));
        client.send(kAck + QStringLiteral(" %1").arg(i));
    }
    EXPECT_EQ(client.readText(), QStringLiteral("@@AllInternalCustomers-EOF@@"));

    // A stop ends the list without its end marker.
    client.send(QStringLiteral("@@GetAllInternalCustomers@@"));
    EXPECT_TRUE(client.readText().startsWith(padRight(u"C01", 20)));
    client.send(QStringLiteral("@@StopLoadingInternalCustomers@@"));
    EXPECT_TRUE(client.quietFor(500));
}

// An internal customer with its optional fields blank (name, outlet type,
// price type, tax number, zip) is saved; the blank price type is position 0.
TEST_F(PriceListServer, AnInternalCustomerWithItsOptionalFieldsBlankIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    const Customer bare{u"C1"_qs, {}, {}, {}, {}, {}};
    EXPECT_EQ(exchange(client, save(bare)), QStringLiteral("@@ADDINTERNALCUSTOMERSDONE@@ 1"));
    const QString found = exchange(client, find(u"C1"_qs));
    ASSERT_EQ(found.size(), 904);
    EXPECT_EQ(found.mid(24, 20), padRight(u"C1", 20));
    EXPECT_EQ(found.mid(24 + 310, 40), padRight(u"", 20) + padRight(u"0", 20)) << "no outlet type, price type 0";
}

} // namespace internal_customers_server_test
