// The sub-route customer and visit-order senders through the real server.
#include "GeographyServer.h"

#include "schema/Creators.h"

namespace sequence_senders_test {

using namespace cc::master::geography::test;

namespace {

// Seeds a database file with customers and a visit order, starts the server on it and compares the
// text replies character by character. One test covers the requests answered in a single message,
// where a marker comes first and fixed-width records follow. The other walks the acknowledged
// form, where each customer waits for the client's answer. Both seed before the server starts, and
// the first stops it again before reading the tables directly.
const QString kMarker = QStringLiteral("@@EOF-TodayCallsSequence@@");
const QString kOutletMarker = QStringLiteral("@@EOF-OutletSequenceInSubRoute@@");

class SequenceSenders : public GeographyServer {
protected:
    // Customers C1..C4 on SR1 (C5 on SR2); SR1's visit order C3, GONE, C1, whose
    // GONE has no customer.
    void seed()
    {
        // A fatal assertion only leaves the function it stands in, so the tests wrap seed() in the
        // same macro to end there too.
        ASSERT_NO_FATAL_FAILURE(makeDemoFolder());
        auto db = openCurrent();
        cc::schema::CreateCustomerTable(*db, kSuffix);
        const QString insert = QStringLiteral(
            "Insert into ServerMasterCustomerZCC (Code, Name, Address1, Position, CreditTerm, CreditLimit, "
            "CreditRemains, OutletType, UnderSubRouteCode) values (?, ?, 'Street 1', ?, 30, 250, 2.5, 'T1', ?)");
        // Inserted out of code order, so the C1 to C4 expected later can't simply be insertion
        // order.
        for (const char *code : {"C4", "C2", "C1", "C3"})
            db->execute(insert, {QLatin1String(code), QStringLiteral("N").repeated(25), QStringLiteral("P").repeated(25),
                                 QStringLiteral("SR1")});
        // Under another sub-route: a reply for SR1 that held C5 would be one record too long.
        db->execute(insert, {QStringLiteral("C5"), QStringLiteral("Other"), QStringLiteral("Boss"), QStringLiteral("SR2")});
        cc::schema::CreateSubRouteSequenceTable(*db, kSuffix, cc::schema::NodeCode{QStringLiteral("SR1")});
        int place = 0;
        // NoUrut becomes 1, 2, 3, against the order of the codes, so a reply sorted by code would
        // put C1 before C3 and fail.
        for (const char *code : {"C3", "GONE", "C1"})
            db->execute(QStringLiteral("Insert into SubRouteSequenceSR1ZCC (NoUrut, OutletCode, LastUpdate) values (?, ?, ?)"),
                        {++place, QLatin1String(code), QStringLiteral("05 Mar 2004")});
        closeCurrent(db);
    }

    // The expected record of a seeded SR1 customer, built from fixed-width fields; columns that
    // seed() leaves unset are blanks.
    static QString customer(const QString &code)
    {
        // The widths add up to 370: 120 up to the address, 130 blank, 40 for the position and the
        // blanks after it, 80 for the last four. The position is stored with 25 letters but sent
        // cut to 20, while the name keeps all 25.
        return pad(code, 20) + QStringLiteral("N").repeated(25) + QString(25, QLatin1Char(' ')) + pad(QStringLiteral("Street 1"), 50)
               + QString(50 + 20 + 20 + 20 + 20, QLatin1Char(' ')) + QStringLiteral("P").repeated(20) + QString(20, QLatin1Char(' '))
               + pad(QStringLiteral("30"), 20) + pad(QStringLiteral("250"), 20) + pad(QStringLiteral("2.5"), 20)
               + pad(QStringLiteral("T1"), 20);
    }
};

} // namespace

TEST_F(SequenceSenders, OneMessageFormsCarryTheirMarkerInFrontOfTheRecords)
{
    ASSERT_NO_FATAL_FAILURE(seed());
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    depot->send(QStringLiteral("@@GetPrimarySubRouteListTurbo@@SR1"));
    const QString primary = depot->readText();
    // 26 is the length of the marker, 370 that of one record: 1506 characters for four customers.
    EXPECT_EQ(primary.size(), 26 + 4 * 370);
    EXPECT_EQ(primary, kMarker + customer(QStringLiteral("C1")) + customer(QStringLiteral("C2")) + customer(QStringLiteral("C3"))
                           + customer(QStringLiteral("C4")));
    depot->send(QStringLiteral("@@GetPrimarySubRouteListTurbo@@SRX"));
    EXPECT_EQ(depot->readText(), kMarker);

    // The order's row of a customer that is gone is deleted and not sent.
    depot->send(QStringLiteral("@@GetTodaySubRouteSequenceTurbo@@ SR1"));
    EXPECT_EQ(depot->readText(), kMarker + customer(QStringLiteral("C3")) + customer(QStringLiteral("C1")));
    // The code is read from a 20-character field, and what follows it has no effect. GONE's row
    // already went with the request before, so two pairs remain.
    depot->send(QStringLiteral("@@GetOutletSequenceInSubRoute@@") + pad(QStringLiteral("SR1"), 20) + QStringLiteral("ignored"));
    EXPECT_EQ(depot->readText(), kOutletMarker + pad(QStringLiteral("C3"), 20) + pad(QStringLiteral("05 Mar 2004"), 20)
                                     + pad(QStringLiteral("C1"), 20) + pad(QStringLiteral("05 Mar 2004"), 20));

    // A sub-route without a sequence table: the markers alone, and no table made.
    depot->send(QStringLiteral("@@GetTodaySubRouteSequenceTurbo@@SR9"));
    EXPECT_EQ(depot->readText(), kMarker);
    depot->send(QStringLiteral("@@GetOutletSequenceInSubRoute@@SR9"));
    EXPECT_EQ(depot->readText(), kOutletMarker);
    depot->send(QStringLiteral("@@GetTodaySubRouteSequence@@SR9"));
    EXPECT_EQ(depot->readText(), kMarker);
    ASSERT_TRUE(stop());

    auto db = openCurrent();
    // Three rows were seeded; the one for GONE was deleted while sending.
    EXPECT_EQ(countOf(*db, QStringLiteral("SubRouteSequenceSR1ZCC")), 2);
    // -1 means there is no such table, where an empty one would count 0.
    EXPECT_EQ(countOf(*db, QStringLiteral("SubRouteSequenceSR9ZCC")), -1);
    closeCurrent(db);
}

TEST_F(SequenceSenders, TheAcknowledgedVisitOrderGoesCustomerByCustomerAndStopsOnRequest)
{
    ASSERT_NO_FATAL_FAILURE(seed());
    ASSERT_NO_FATAL_FAILURE(startDemo());
    auto depot = client();
    depot->send(QStringLiteral("@@GetTodaySubRouteSequence@@SR1"));
    EXPECT_EQ(depot->readText(), QStringLiteral("@@SendingCallsSequence@@") + customer(QStringLiteral("C3")));
    // Nothing more until the client answers.
    EXPECT_TRUE(depot->quietFor(1500));
    depot->send(QStringLiteral("@@OutletSequenceInSubRoute-Accepted@@"));
    // GONE stands between C3 and C1 but costs no message and no answer: one acknowledgement leads
    // straight to C1.
    EXPECT_EQ(depot->readText(), QStringLiteral("@@SendingCallsSequence@@") + customer(QStringLiteral("C1")));
    depot->send(QStringLiteral("@@AllCustomersAccepted@@"));
    EXPECT_EQ(depot->readText(), kMarker);

    // A stop after the first customer: no second one and no end message.
    depot->send(QStringLiteral("@@GetTodaySubRouteSequence@@SR1"));
    // A new request starts again from the first customer, whatever the earlier run had sent.
    EXPECT_EQ(depot->readText(), QStringLiteral("@@SendingCallsSequence@@") + customer(QStringLiteral("C3")));
    depot->send(QStringLiteral("@@StopLoadingCustomers@@"));
    EXPECT_TRUE(depot->quietFor(1500));
}

} // namespace sequence_senders_test
