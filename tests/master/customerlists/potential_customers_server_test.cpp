// "@@GetPotentialCustomers@@" through the real server: both forms with their
// acknowledgements, resend, stop, end and no-records markers, and the mends
// (a foreign level word, no assigned-item table).
#include "../MasterServer.h"

#include "schema/Creators.h"
#include "support/ServerWaits.h"

namespace potential_customers_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

// Marks the end of a transfer that had records; it is expected as the last element of the list
// that transfer returns.
const QString kEnd = QStringLiteral("@@PotentialCustomers-EOF@@");
// Stands alone as the whole reply when a request is refused, so no end marker follows it.
const QString kNoRecords = QStringLiteral("@@PotentialCustomers-NoRecords@@");
// The client owes this answer to each record. The next record is sent only after it, which the
// resend test relies on.
const QString kAccepted = QStringLiteral("@@PotentialCustomer-Accepted@@");

// Builds the full text of one record message. The marker has 28 characters and the fields 20, 50
// and 20, so a record is 118 characters long, the size transfer checks.
QString record(const QString &code, const QString &description, const QString &number)
{
    return QStringLiteral("@@SendingPotentialCustomer@@") + padRight(code, 20) + padRight(description, 50) +
           padRight(number, 20);
}

// Mode and code are both padded to 20 characters. An omitted code still goes out as 20 blanks, so
// the request keeps its length.
QString request(const QString &mode, const QString &code = {})
{
    return QStringLiteral("@@GetPotentialCustomers@@") + padRight(mode, 20) + padRight(code, 20);
}

// Fixture for the cases below. Each test calls seed first, then either transfer for a whole
// exchange or a client of its own when it has to control the acknowledgements.
class PotentialCustomers : public MasterServer {
protected:
    // Outlet types, customers and (optionally) assignments, seeded while the server is stopped.
    void seed(bool withAssignments)
    {
        // A fatal assertion leaves only this helper, so callers wrap seed in
        // ASSERT_NO_FATAL_FAILURE to stop their own test as well.
        ASSERT_NO_FATAL_FAILURE(startServing());
        ASSERT_TRUE(stop());
        auto db = openCurrent();
        // The table may already exist after the first start, so it is created only when missing.
        if (!db->tableExists(u"ServerMasterOutletTypeZCC"_qs))
            cc::schema::CreateCodeTable(*db, u"ServerMasterOutletType"_qs, kSuffix);
        if (!db->tableExists(u"ServerMasterCustomerZCC"_qs))
            cc::schema::CreateCustomerTable(*db, kSuffix);
        // Exactly 50 characters, the full width of the description field, so T2 shows that a
        // description filling its field arrives uncut.
        const QString longDescription = QString(50, u'd');
        for (const QStringList &t : {QStringList{u"T1"_qs, u"Warung"_qs}, QStringList{u"T2"_qs, longDescription},
                                     QStringList{u"T3"_qs, u"Empty"_qs}})
            db->execute(u"Insert into ServerMasterOutletTypeZCC (Code, Description) values (?, ?)"_qs, {t[0], t[1]});
        // The third value is ActivateAssignCapability. The expected counts treat only 0 as free:
        // C1 and C5 for T1, none for T2. C4 with 3 is never counted, and C2, C3 and C6 with 7
        // count only through assignments.
        for (const QStringList &c : {QStringList{u"C1"_qs, u"T1"_qs, u"0"_qs}, QStringList{u"C2"_qs, u"T1"_qs, u"7"_qs},
                                     QStringList{u"C3"_qs, u"T1"_qs, u"7"_qs}, QStringList{u"C4"_qs, u"T2"_qs, u"3"_qs},
                                     QStringList{u"C5"_qs, u"T1"_qs, u"0"_qs}, QStringList{u"C6"_qs, u"T2"_qs, u"7"_qs}})
            db->execute(u"Insert into ServerMasterCustomerZCC (Code, OutletType, ActivateAssignCapability) "
                        "values (?, ?, ?)"_qs,
                        {c[0], c[1], c[2].toInt()});
        if (withAssignments) {
            db->execute(u"CREATE TABLE AssignedItemZCC (Code Text(20), CustomerCode Text(20))"_qs);
            // I1 is assigned to C2 twice on purpose, so the test can tell a count of assignment
            // rows from a count of distinct customers.
            for (const QStringList &a : {QStringList{u"I1"_qs, u"C2"_qs}, QStringList{u"I1"_qs, u"C2"_qs},
                                         QStringList{u"I2"_qs, u"C3"_qs}, QStringList{u"I1"_qs, u"C6"_qs}})
                db->execute(u"Insert into AssignedItemZCC (Code, CustomerCode) values (?, ?)"_qs, {a[0], a[1]});
        }
        // Each entry is a table, a key code and a total. GONE has no row among the outlet types,
        // and 1.5 checks that a fraction survives.
        for (const QStringList &p : {QStringList{u"OutletPositionSalesmanS1ZCC"_qs, u"T2"_qs, u"3"_qs},
                                     QStringList{u"OutletPositionSalesmanS1ZCC"_qs, u"GONE"_qs, u"1.5"_qs},
                                     QStringList{u"OutletPositionLevelExecutiveZCC"_qs, u"T1"_qs, u"12"_qs}}) {
            // The salesman table comes up twice in this list, so the second pass must find it and
            // only insert.
            if (!db->tableExists(p[0]))
                db->execute(u"CREATE TABLE %1 (KeyCode Text(20), TotalOpenOutlets Single)"_qs.arg(p[0]));
            db->execute(u"Insert into %1 (KeyCode, TotalOpenOutlets) values (?, ?)"_qs.arg(p[0]),
                        {p[1], p[2].toDouble()});
        }
        db->close();
        // The handle above is closed before the server starts again and serves the seeded rows.
        ASSERT_NO_FATAL_FAILURE(startServing());
    }

    // Every message of a transfer, acknowledging each record.
    QStringList transfer(const QString &text)
    {
        // Any message that is not a record ends the loop and is returned too, so a test sees the
        // closing marker, or an unexpected text, in the list it compares.
        cc::test::TestClient c = client();
        c.send(text);
        QStringList got;
        for (;;) {
            const QString message = c.readText();
            got << message;
            if (!message.startsWith(u"@@SendingPotentialCustomer@@"))
                return got;
            // A wrong length is reported but does not end the exchange; the record is still
            // acknowledged and the transfer runs on.
            EXPECT_EQ(message.size(), 118);
            c.send(kAccepted);
        }
    }
};

} // namespace

TEST_F(PotentialCustomers, ByItemCountsFreeCustomersAndEachAssignmentOfTheItem)
{
    ASSERT_NO_FATAL_FAILURE(seed(true));
    const QString t2 = QString(50, u'd');
    // T1 gives 4: the free customers C1 and C5 plus two I1 rows for C2. C3 holds only I2 and adds
    // nothing. T2 gives 1 through C6, and T3 is still sent with 0.
    EXPECT_EQ(transfer(request(u"ByItem"_qs, u"I1"_qs)),
              (QStringList{record(u"T1"_qs, u"Warung"_qs, u"4"_qs), record(u"T2"_qs, t2, u"1"_qs),
                           record(u"T3"_qs, u"Empty"_qs, u"0"_qs), kEnd}));
    // No item: only the free customers.
    EXPECT_EQ(transfer(request(u"ByItem"_qs)),
              (QStringList{record(u"T1"_qs, u"Warung"_qs, u"2"_qs), record(u"T2"_qs, t2, u"0"_qs),
                           record(u"T3"_qs, u"Empty"_qs, u"0"_qs), kEnd}));
}

TEST_F(PotentialCustomers, ByItemWithoutAssignedItemTableCountsNoAssignmentAndEnds)
{
    ASSERT_NO_FATAL_FAILURE(seed(false));
    const QStringList got = transfer(request(u"ByItem"_qs, u"I1"_qs));
    // Three outlet types and the end marker. The assertion is fatal because the lines below index
    // up to got[3].
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0], record(u"T1"_qs, u"Warung"_qs, u"2"_qs));
    EXPECT_EQ(got[3], kEnd);
}

TEST_F(PotentialCustomers, ByLevelReadsOnlyTheOutletPositionTables)
{
    ASSERT_NO_FATAL_FAILURE(seed(true));
    // The mode is matched without regard to case here, and mode and code together select
    // OutletPositionSalesmanS1ZCC. Records come in key order, not in the order of insertion, and a
    // key without an outlet type is described as Not Available.
    EXPECT_EQ(transfer(request(u"salesman"_qs, u"S1"_qs)),
              (QStringList{record(u"GONE"_qs, u"Not Available"_qs, u"1.5"_qs),
                           record(u"T2"_qs, QString(50, u'd'), u"3"_qs), kEnd}));
    EXPECT_EQ(transfer(request(u"LevelExecutive"_qs)), (QStringList{record(u"T1"_qs, u"Warung"_qs, u"12"_qs), kEnd}));

    const struct {
        const char *mode;
        const char *code;
    } refused[] = {
        {"", ""},                       // "OutletPosition" + suffix alone
        {"byitem", "I1"},               // the by-item mode in another case is a level word
        {"Salesman", "S9"},             // a node without a table
        {"SalesmanS1", ""},             // a word that is no level
        {"LevelExecutive", "X"},        // the company-wide table has no node code
        {"Salesman", "S1' or '1'='1"},  // a code that cannot stand in a table name
    };
    // Comparing the whole list shows that no record precedes the marker.
    for (const auto &r : refused)
        EXPECT_EQ(transfer(request(QLatin1String(r.mode), QLatin1String(r.code))), QStringList{kNoRecords}) << r.mode;
}

TEST_F(PotentialCustomers, ARecordGoesAgainUntilAcceptedAndAStopEndsWithoutMarker)
{
    ASSERT_NO_FATAL_FAILURE(seed(true));
    cc::test::TestClient c = client();
    c.send(request(u"ByItem"_qs, u"I1"_qs));
    const QString first = c.readText();
    EXPECT_EQ(first, record(u"T1"_qs, u"Warung"_qs, u"4"_qs));
    // Nothing was acknowledged between the two reads, so this second copy can only be a resend.
    EXPECT_EQ(c.readText(), first); // the watchdog sends the same record again
    c.send(kAccepted);
    EXPECT_TRUE(c.readText().startsWith(u"@@SendingPotentialCustomer@@T2"));
    // The T2 record is still unacknowledged at this point. Without the stop it would be due for a
    // resend, so the silence below shows that the stop ended both the resends and the transfer.
    // The silent period must stay longer than the resend interval to prove this.
    c.send(u"@@StopLoadingCustomers@@"_qs);
    EXPECT_TRUE(c.quietFor(4500));
}

} // namespace potential_customers_server_test
