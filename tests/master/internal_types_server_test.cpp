// The internal outlet and price types through the real server: add and find on
// the named table, both lists record by record, and the deletes guarded by the
// internal customers that hold a type.
#include "PriceListServer.h"

namespace internal_types_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

const QString kOutletTable = padRight(u"ServerMasterInternalOutletType", 30);
const QString kPriceTable = padRight(u"ServerMasterInternalPriceType", 30);
const QString kGoOn = QStringLiteral("@@GetAllGeography-Accepted@@");
const QString kStop = QStringLiteral("@@StopLoadingPriceList@@");

QString addOutletType(const QString &code, const QString &description = QStringLiteral("outlet"))
{
    return QStringLiteral("@@ADDInternalOutletType@@") + kOutletTable + padRight(code, 20) + padRight(description, 50);
}

QString addPriceType(const QString &code)
{
    return QStringLiteral("@@ADDInternalPriceType@@") + kPriceTable + padRight(code, 20) + padRight(u"price", 50);
}

// An internal customer save: code, outlet type, price type.
QString addCustomer(const QString &code, const QString &outletType, int priceType)
{
    QString record = padRight(code, 20) + padRight(u"Shop", 50);
    for (int i = 0; i < 9; ++i)
        record += padRight(u"x", i < 2 ? 50 : 20);
    return QStringLiteral("@@ADDINTERNALCUSTOMERS@@") + record + padRight(outletType, 20)
           + padRight(QString::number(priceType), 20) + padRight(u"", 20);
}

} // namespace

TEST_F(PriceListServer, InternalTypesAreAddedAndFoundOnTheTableNamed)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    // An append prefix on a database without the table creates it: empty.
    EXPECT_EQ(exchange(client, QStringLiteral("@@APPENDInternalPriceType@@") + kPriceTable
                                   + QStringLiteral("@@FINDInternalPriceType:@@02P1")),
              QStringLiteral("@@FindInternalPriceType@@ 0        @@NoFindInternalPriceType@@"));
    EXPECT_EQ(exchange(client, addOutletType(u"OT2"_qs)), QStringLiteral("@@ADDInternalOutletTypeDONE@@ 1"));
    EXPECT_EQ(exchange(client, addOutletType(u"OT1"_qs)), QStringLiteral("@@ADDInternalOutletTypeDONE@@ 2"));
    EXPECT_EQ(exchange(client, addOutletType(u"OT3"_qs)), QStringLiteral("@@ADDInternalOutletTypeDONE@@ 3"));
    // An existing code is changed, no row added.
    EXPECT_EQ(exchange(client, addOutletType(u"OT1"_qs, u"Kiosk"_qs)), QStringLiteral("@@ADDInternalOutletTypeDONE@@ 3"));

    // A find without prefix works on the table this connection named last.
    const QString found = exchange(client, QStringLiteral("@@FINDInternalOutletType:@@03OT1"));
    EXPECT_EQ(found.size(), 26 + 10 + 120);
    EXPECT_EQ(found.left(36 + 20), QStringLiteral("@@FindInternalOutletType@@ 3        ") + padRight(u"OT1", 20));
    EXPECT_EQ(found.mid(56, 50), padRight(u"Kiosk", 50));
    EXPECT_EQ(found.mid(106, 50), padRight(today.toString(u"dd MMM yyyy"), 50));
    EXPECT_EQ(exchange(client, QStringLiteral("@@FINDInternalOutletType:@@03OT9")),
              QStringLiteral("@@FindInternalOutletType@@ 3        @@NoFindInternalOutletType@@"));

    // Only a code table may be named; a code too long for its column is not stored.
    EXPECT_TRUE(exchange(client, QStringLiteral("@@ADDInternalOutletType@@") + padRight(u"CCUsersFile", 30)
                                     + padRight(u"X", 20) + padRight(u"x", 50))
                    .startsWith(QStringLiteral("@@ERRORADDInternalOutletType@@")));
    EXPECT_TRUE(exchange(client, QStringLiteral("@@APPENDInternalOutletType@@") + padRight(u"ServerMasterInternalCustomer", 30)
                                     + QStringLiteral("@@FINDInternalOutletType:@@03OT1"))
                    .startsWith(QStringLiteral("@@ERRORFINDInternalOutletType:@@")));
    EXPECT_TRUE(exchange(client, addOutletType(u"ABCDEFGHIJKLM"_qs))
                    .startsWith(QStringLiteral("@@ERRORADDInternalOutletType@@")));
    EXPECT_EQ(exchange(client, addOutletType(u"OT4"_qs)), QStringLiteral("@@ADDInternalOutletTypeDONE@@ 4"))
        << "nothing of the refused add was stored";
}

TEST_F(PriceListServer, InternalTypeListsGoRecordByRecord)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    // Empty tables: only the end message with 0.
    client.send(QStringLiteral("@@GetAllInternalOutletType@@"));
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingInternalOutletTypeFinished@@0"));
    client.send(QStringLiteral("@@GetAllInternalPriceType@@"));
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingInternalPriceTypeFinished@@0"));

    for (const char *code : {"OT3", "OT1", "OT2"})
        exchange(client, addOutletType(QString::fromLatin1(code)));
    for (const char *code : {"PC", "PA", "PB"})
        exchange(client, addPriceType(QString::fromLatin1(code)));

    // Outlet types by Code; the first one resent after the watchdog with its flag.
    client.send(QStringLiteral("@@GetAllInternalOutletType@@"));
    const QString first = client.readText();
    EXPECT_EQ(first, QStringLiteral("1@@SendingInternalOutletType@@") + padRight(u"OT1", 20) + padRight(u"outlet", 50)
                         + padRight(today.toString(u"dd MMM yyyy"), 50));
    EXPECT_EQ(client.readText(), first);
    client.send(kGoOn);
    nextRecord(client, u"0@@SendingInternalOutletType@@OT2"_qs);
    nextRecord(client, u"0@@SendingInternalOutletType@@OT3"_qs);
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingInternalOutletTypeFinished@@3"));
    // A stop still ends the outlet types with their end message ...
    client.send(QStringLiteral("@@GetAllInternalOutletType@@"));
    nextRecord(client, u"1@@SendingInternalOutletType@@OT1"_qs, kStop);
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingInternalOutletTypeFinished@@3"));

    // ... not the price types, which come in stored order.
    client.send(QStringLiteral("@@GetAllInternalPriceType@@"));
    nextRecord(client, u"1@@SendingInternalPriceType@@PC"_qs);
    nextRecord(client, u"0@@SendingInternalPriceType@@PA"_qs);
    nextRecord(client, u"0@@SendingInternalPriceType@@PB"_qs);
    EXPECT_EQ(client.readText(), QStringLiteral("@@SendingInternalPriceTypeFinished@@3"));
    client.send(QStringLiteral("@@GetAllInternalPriceType@@"));
    nextRecord(client, u"1@@SendingInternalPriceType@@PC"_qs, kStop);
    EXPECT_TRUE(client.quietFor(500));
}

TEST_F(PriceListServer, InternalTypeDeletesAreGuardedByTheInternalCustomers)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient client = clientModule();
    for (const char *code : {"P0", "P1", "P2", "P3", "P4"})
        exchange(client, addPriceType(QString::fromLatin1(code)));
    for (const char *code : {"OTA", "OTB"})
        exchange(client, addOutletType(QString::fromLatin1(code)));
    // No customer table yet: every type is free.
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDInternalOutletType@@03OTB")),
              QStringLiteral("@@DELETERECORDInternalOutletTypeIs@@ 0"));

    // Three customers of OTA; positions 0 and 3 held.
    for (const char *code : {"C1", "C2", "C3"})
        ASSERT_TRUE(exchange(client, addCustomer(QString::fromLatin1(code), u"OTA"_qs, code[1] == '3' ? 3 : 0))
                        .startsWith(QStringLiteral("@@ADDINTERNALCUSTOMERSDONE@@ ")));
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDInternalOutletType@@03OTA")),
              QStringLiteral("@@ERRORDELETERECORDINTERNALOUTLETTYPE@@ 3"));

    // The position rule: a type goes only while nothing holds its position or a later one.
    struct Case {
        const char *code;
        const char *reply;
    };
    const Case cases[] = {
        {"P2", "@@ERRORDELETERECORDInternalPriceType@@"},  // 3 is held
        {"PX", "@@ERRORDELETERECORDInternalPriceType@@"},  // unknown: from position 0
        {"P4", "@@DELETERECORDInternalPriceTypeIs@@ 4"},   // nothing at 4
        {"P3", "@@ERRORDELETERECORDInternalPriceType@@"},  // 3 is held
    };
    for (const Case &c : cases)
        EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDInternalPriceType@@02") + QLatin1String(c.code)),
                  QLatin1String(c.reply))
            << c.code;
    // The customer at 3 moves to 1: 2 and 3 may go, 1 may not.
    exchange(client, addCustomer(u"C3"_qs, u"OTA"_qs, 1));
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDInternalPriceType@@02P2")),
              QStringLiteral("@@DELETERECORDInternalPriceTypeIs@@ 3"));
    EXPECT_EQ(exchange(client, QStringLiteral("@@DELETERECORDInternalPriceType@@02P1")),
              QStringLiteral("@@ERRORDELETERECORDInternalPriceType@@"));
    client.close();
    ASSERT_TRUE(stop());

    // A customer table that cannot be read (it lacks the guards' columns) keeps every type.
    {
        const auto current = openCurrent();
        current->execute(QStringLiteral("Drop Table ServerMasterInternalCustomerZCC"));
        current->execute(QStringLiteral("Create Table ServerMasterInternalCustomerZCC (Code Text(12))"));
        current->close();
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient again = clientModule();
    EXPECT_EQ(exchange(again, QStringLiteral("@@DELETERECORDInternalOutletType@@03OTA")),
              QStringLiteral("@@ERRORDELETERECORDINTERNALOUTLETTYPE@@ 0"));
    EXPECT_EQ(exchange(again, QStringLiteral("@@DELETERECORDInternalPriceType@@02P0")),
              QStringLiteral("@@ERRORDELETERECORDInternalPriceType@@"));
}

} // namespace internal_types_server_test
