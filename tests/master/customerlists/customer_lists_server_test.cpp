// The customer list senders through the real server: the hierarchy batches at
// their boundaries, the code-prefix and division listings with their cap of 25,
// the pages by name, stops, resends, and a hierarchy mode that is none of 0-2.
#include "../MasterServer.h"

#include "schema/Creators.h"
#include "support/ServerWaits.h"

namespace customer_lists_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

const QString kEof = QStringLiteral("@@AllCustomers-EOF@@");
const QString kNoRecords = QStringLiteral("@@AllCustomers-NoRecords@@");
const QString kAccepted = QStringLiteral("@@AllCustomersAccepted@@");
const QString kBatch = QStringLiteral("@@SendingCustomerListInProgress@@");

QString code(int i) { return QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')); }

QString shortRecord(int i)
{
    return padRight(code(i), 20) + padRight(QStringLiteral("Name ") + code(i), 50) + padRight(QStringLiteral("1"), 20);
}

QString hierarchy(int mode, const QString &key, const QString &type)
{
    return QStringLiteral("@@GetCustomerListByHierarchy@@") + QString::number(mode) + padRight(key, 20) +
           padRight(type, 20);
}

class CustomerLists : public MasterServer {
protected:
    // `count` customers of salesman S<count>, outlet type T1, no division; C900
    // and C901 of division DIV1 (division rows), C902 a division row without a customer.
    void seed(const std::vector<int> &counts)
    {
        ASSERT_NO_FATAL_FAILURE(startServing());
        ASSERT_TRUE(stop());
        auto db = openCurrent();
        if (!db->tableExists(u"ServerMasterCustomerZCC"_qs))
            cc::schema::CreateCustomerTable(*db, kSuffix);
        if (!db->tableExists(u"ServerMasterCustomerMultiCreditLimitETCZCC"_qs))
            cc::schema::CreateCustomerMultiCreditTable(*db, kSuffix);
        int next = 1;
        for (int count : counts)
            for (int i = 0; i < count; ++i, ++next)
                db->execute(u"Insert into ServerMasterCustomerZCC (Code, Name, Address1, RecordStatus, "
                            "ActivateAssignCapability, OutletType, HandleBySalesman, UnderSubRouteCode, Division) "
                            "values (?, ?, ?, 1, 0, 'T1', ?, 'SR1', '$general$')"_qs,
                            {code(next), u"Name "_qs + code(next), u"Street "_qs + code(next),
                             u"S"_qs + QString::number(count)});
        for (int i : {900, 901})
            db->execute(u"Insert into ServerMasterCustomerZCC (Code, Name, Address1, RecordStatus, "
                        "ActivateAssignCapability, OutletType, HandleBySalesman, Division) "
                        "values (?, ?, 'Street', 1, 0, 'T1', 'SD', 'DIV1')"_qs,
                        {code(i), u"Name "_qs + code(i)});
        for (int i : {900, 901, 902})
            db->execute(u"Insert into ServerMasterCustomerMultiCreditLimitETCZCC (Code, GroupCode, OutletType, "
                        "HandleBySalesman, UnderSubRouteCode) values (?, 'DIV1', 'T1', 'S24', 'SR1')"_qs,
                        {code(i)});
        db->close();
        ASSERT_NO_FATAL_FAILURE(startServing());
    }

    // Every message of a listing, accepting each that waits for an answer.
    QStringList listing(const QString &text, const QString &accept = kAccepted)
    {
        cc::test::TestClient c = client();
        c.send(text);
        QStringList got;
        for (;;) {
            const QString message = c.readText();
            got << message;
            if (message.isEmpty() || message.startsWith(kEof) || message == kNoRecords ||
                message == u"@@EOF-SendingAllCustomerByName@@"_qs)
                return got;
            c.send(accept);
        }
    }
};

} // namespace

TEST_F(CustomerLists, HierarchyBatchesOf25AndTheRestBehindTheEndMarker)
{
    ASSERT_NO_FATAL_FAILURE(seed({24, 25, 26}));
    struct Case {
        QString salesman;
        int first; // the first code of the salesman
        int count; // general rows; S24 also has the 3 division rows (2 with a customer)
    };
    for (const Case &c : {Case{u"S25"_qs, 25, 25}, Case{u"S26"_qs, 50, 26}, Case{u"S24"_qs, 1, 26}}) {
        const QStringList got = listing(hierarchy(0, c.salesman, u"T1"_qs));
        QStringList records;
        for (int i = 0; i < c.count; ++i)
            records << shortRecord(c.salesman == u"S24"_qs && i >= 24 ? 900 + (i - 24) : c.first + i);
        ASSERT_EQ(got.size(), 2) << c.salesman.toStdString();
        EXPECT_EQ(got[0], kBatch + records.mid(0, 25).join(QString())) << c.salesman.toStdString();
        EXPECT_EQ(got[0].size(), 2283);
        EXPECT_EQ(got[1], kEof + records.mid(25).join(QString())) << c.salesman.toStdString();
    }
    EXPECT_EQ(listing(hierarchy(0, u"S99"_qs, u"T1"_qs)), QStringList{kEof});
    EXPECT_EQ(listing(hierarchy(7, u"S25"_qs, u"T1"_qs)), QStringList{kEof});
    // Mode 2 by outlet type lists every general row: 75 + 2 in three batches and 2 behind the marker.
    const QStringList byType = listing(hierarchy(2, u"I1"_qs, u"T1"_qs));
    ASSERT_EQ(byType.size(), 4);
    EXPECT_EQ(byType[3], kEof + shortRecord(900) + shortRecord(901));
}

TEST_F(CustomerLists, CodePrefixAndDivisionListingsSendAtMost25Records)
{
    ASSERT_NO_FATAL_FAILURE(seed({24, 25, 26}));
    const QStringList all = listing(u"@@GetAllCustomers@@"_qs);
    ASSERT_EQ(all.size(), 26);
    EXPECT_EQ(all[0], padRight(code(1), 20) + padRight(u"Name "_qs + code(1), 50) + padRight(u"1"_qs, 20) +
                          padRight(u"Street "_qs + code(1), 50));
    EXPECT_EQ(all[25], kEof);

    EXPECT_EQ(listing(u"@@GetAllCustomers@@  C07"_qs).size(), 7); // C070 to C075, then the end marker
    EXPECT_EQ(listing(u"@@GetAllCustomers@@ X'Y"_qs), QStringList{kNoRecords});

    // Salesman link: only customers of no division he handles.
    const QString link = u"@@GetAllCustomers@@@@SalesmanLink@@"_qs + padRight(u"S24"_qs, 20) + padRight(u"C02"_qs, 20);
    const QStringList linked = listing(link);
    EXPECT_EQ(linked.size(), 6); // C020 to C024 (C025 is S25's), then the end marker
    // Division listing: "*" is any salesman; a division row without a customer is skipped.
    const QString division = u"@@GetAllCustomers@@@@SalesmanLink@@"_qs + padRight(u"*"_qs, 20) + QString(20, u' ') +
                             padRight(u"$division$"_qs, 20) + padRight(u"DIV1"_qs, 20);
    const QStringList divisionRows = listing(division);
    ASSERT_EQ(divisionRows.size(), 3);
    EXPECT_TRUE(divisionRows[0].startsWith(code(900)));
    EXPECT_TRUE(divisionRows[1].startsWith(code(901)));
    EXPECT_EQ(divisionRows[2], kEof);
}

TEST_F(CustomerLists, NamePagesAreCumulativeAndAStopOrResendFollowsTheClient)
{
    ASSERT_NO_FATAL_FAILURE(seed({26}));
    const QString confirm = u"@@GetAllCustomersOnlyByName-Confirmed@@goahead"_qs;
    const QStringList pages = listing(u"@@GetAllCustomersOnlyByName@@"_qs + padRight(u"All"_qs, 20), confirm);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].size(), 28 + 25 * 140);
    EXPECT_EQ(pages[1].size(), 28 + 28 * 140); // 26 + C900 + C901, every record so far
    EXPECT_EQ(pages[2], u"@@EOF-SendingAllCustomerByName@@"_qs);

    cc::test::TestClient c = client();
    c.send(u"@@GetAllCustomersOnlyByName@@"_qs + padRight(u"All"_qs, 20));
    const QString first = c.readText();
    EXPECT_EQ(c.readText(), first); // not confirmed within 701 ms: the same page again
    c.send(u"@@GetAllCustomersOnlyByName-Confirmed@@ STOP "_qs);
    c.quietFor(1500);
    EXPECT_TRUE(c.quietFor(1500));
}

} // namespace customer_lists_server_test
