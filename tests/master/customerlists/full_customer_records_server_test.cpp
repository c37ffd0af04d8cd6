// The full customer record listing through the real server: the count, every
// field of a record at its offset (guarantees valid on the working date,
// division rows and secondary sub-route slots, the sub-route chain or "N/A"),
// the two orders, filters, the division-table listing's two passes, refused
// kinds, a stop, and the resend rule after a late acknowledgement.
#include "../MasterServer.h"

#include "platform/text/Numbers.h"
#include "schema/Creators.h"
#include "support/ServerWaits.h"
#include "support/TextPrinters.h"

namespace full_customer_records_server_test {

using namespace cc::master::test;
using cc::text::padRight;

namespace {

const QString kEof = QStringLiteral("@@AllCustomers-EOF@@");
const QString kNoRecords = QStringLiteral("@@AllCustomers-NoRecords@@");
const QString kAccepted = QStringLiteral("@@AllCustomersAccepted@@");
const QString kCount = QStringLiteral("@@ListOfCustomersAre@@");
const QString kRecord = QStringLiteral("@@SendingCustomersOnly@@");

QString request(const QString &kind1 = QString(), const QString &value1 = QString(), const QString &kind2 = QString(),
                const QString &value2 = QString(), const QString &order = QString())
{
    return u"@@GetAllCustomersOnly@@ "_qs + padRight(kind1, 20) + padRight(value1, 20) + padRight(kind2, 20) +
           padRight(value2, 20) + padRight(order, 20);
}

// Field text at a 1-based position of the message.
QString at(const QString &message, int position, int width)
{
    return message.mid(position - 1, width);
}

QString f20(const QString &text)
{
    return padRight(text, 20);
}

// A slot text of a secondary sub-route column with the given slots filled.
QString slots(std::initializer_list<int> filled)
{
    QString text(200, u' ');
    for (int slot : filled)
        text.replace(slot * 20, 2, u"X"_qs + QString::number(slot));
    return text;
}

class FullCustomerRecords : public MasterServer {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startServing());
        ASSERT_TRUE(stop());
        auto db = openCurrent();
        const QString customers = cc::schema::CreateCustomerTable(*db, kSuffix);
        const QString divisions = cc::schema::CreateCustomerMultiCreditTable(*db, kSuffix);
        const QString guarantees = cc::schema::CreateCustomerBGTable(*db, kSuffix);
        const QString subRoutes = cc::schema::CreateGeographicTable(*db, u"ServerGeographicSubRoute"_qs, kSuffix);
        const QString insertCustomer =
            u"Insert into %1 (Code, Name, Address1, OutletType, HandleBySalesman, UnderSubRouteCode, GroupCode, "
            "Division, CreditTerm, CreditLimit, CreditRemains, ActivateAssignCapability, MonthlyCC, DailyCC, "
            "DailyIntervalCC, SecondCC1, Account2, RecordStatus) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 7, ?, ?, 1)"_qs
                .arg(customers);
        // A1: general, three secondary slots, two division rows; B2 general with its
        // DIV1 division row (the shape a customer of a division takes once moved to
        // division rows), daily cycle on, a sub-route nobody has; C3 general, salesman S0.
        db->execute(insertCustomer, {u"A1"_qs, u"Toko A"_qs, u"Jalan A"_qs, u"T1"_qs, u"S1"_qs, u"SR1"_qs, QVariant(),
                                     u"$general$"_qs, 30, 0.25, -100, 2, 0, slots({0, 1, 5}), u"ACC2"_qs});
        db->execute(insertCustomer, {u"B2"_qs, u"Toko B"_qs, u"Jalan B"_qs, u"T2"_qs, u"S1"_qs, u"SR9"_qs, u"G1"_qs,
                                     u"$general$"_qs, 14, 1000, 0, 1, 1, QVariant(), QVariant()});
        db->execute(insertCustomer, {u"C3"_qs, u"Toko C"_qs, u"Jalan C"_qs, u"T1"_qs, u"S0"_qs, u"SR1"_qs, u"DIV1"_qs,
                                     u"$general$"_qs, 0, 0, 0, 0, 0, QVariant(), QVariant()});
        const QString insertDivision =
            u"Insert into %1 (Code, GroupCode, OutletType, HandleBySalesman, UnderSubRouteCode, CreditTerm, "
            "CreditLimit, CreditRemains, HasDownLine, Installment, IntallmentInterval, SecondCC1, SecondCC2) "
            "values (?, ?, 'T1', ?, ?, 45, 500, 250, ?, ?, 7, ?, ?)"_qs
                .arg(divisions);
        db->execute(insertDivision, {u"A1"_qs, u"DIV1"_qs, u"S5"_qs, u"SR1"_qs, 1, 2, slots({0}), QVariant()});
        db->execute(insertDivision, {u"A1"_qs, u"DIV2"_qs, u"S5"_qs, u"SR1"_qs, 0, 0, QVariant(), slots({3})});
        db->execute(insertDivision, {u"Z9"_qs, u"DIV1"_qs, u"S5"_qs, u"SR1"_qs, 0, 0, QVariant(), QVariant()});
        // B2's division row carries its own credit and cycle: 14 days, 1000, nothing
        // remaining, monthly and daily cycle on every 7 days, salesman S1 on SR9.
        db->execute(u"Insert into %1 (Code, GroupCode, OutletType, HandleBySalesman, UnderSubRouteCode, CreditTerm, "
                    "CreditLimit, CreditRemains, HasDownLine, Installment, IntallmentInterval) "
                    "values ('B2', 'DIV1', 'T2', 'S1', 'SR9', 14, 1000, 0, 1, 1, 7)"_qs.arg(divisions));
        const double today = cc::text::dayNumber(QDate::currentDate());
        const QString insertGuarantee =
            u"Insert into %1 (Code, GroupCode, BGNumber, Amounted, ValidThru) values ('A1', ?, ?, ?, ?)"_qs.arg(guarantees);
        db->execute(insertGuarantee, {u"DIV1"_qs, u"BG1"_qs, 100, today});        // ends today: valid
        db->execute(insertGuarantee, {u"DIV2"_qs, u"BG2"_qs, 50.5, today + 10});
        db->execute(insertGuarantee, {u"DIV1"_qs, u"BG3"_qs, 999, today - 1});    // ended yesterday
        db->execute(u"Insert into %1 (Code, Name, UnderArea, UnderDepo, UnderStockPoint, UnderRoute) "
                    "values ('SR1', 'Sub', 'AR1', 'DP1', 'STP1', 'RT1')"_qs.arg(subRoutes));
        db->close();
        ASSERT_NO_FATAL_FAILURE(startServing());
    }

    // Every message of a listing, each acknowledged with its number.
    QStringList listing(const QString &text)
    {
        cc::test::TestClient c = client();
        c.send(text);
        QStringList got;
        for (int n = 0;; ++n) {
            const QString message = c.readText();
            got << message;
            if (message.isEmpty() || message == kEof || message == kNoRecords)
                return got;
            c.send(kAccepted + QString::number(n));
        }
    }

    static QStringList codesOf(const QStringList &messages)
    {
        QStringList codes;
        for (const QString &m : messages)
            if (m.startsWith(kRecord))
                codes << at(m, 25, 20).trimmed() + u"/"_qs + at(m, 995, 20).trimmed();
        return codes;
    }
};

TEST_F(FullCustomerRecords, EveryFieldOfARecordInSalesmanOrder)
{
    const QStringList got = listing(request());
    ASSERT_EQ(got.size(), 5) << qPrintable(got.join(u'\n'));
    EXPECT_EQ(got[0], kCount + u"3"_qs);
    EXPECT_EQ(codesOf(got), (QStringList{u"C3/$general$"_qs, u"A1/$general$"_qs, u"B2/$general$"_qs}));
    EXPECT_EQ(got[4], kEof);
    const QString a1 = got[2];
    ASSERT_EQ(a1.size(), 1094);
    const struct { int position, width; QString text; } fields[] = {
        {25, 20, u"A1"_qs},      {45, 50, u"Toko A"_qs},      {95, 50, u"Jalan A"_qs},
        {545, 20, u"30"_qs},     {565, 20, u".25"_qs},        {685, 20, u"-100"_qs},
        {705, 20, u"SR1"_qs},    {725, 20, u"S1"_qs},         {745, 20, u"T1"_qs},
        {765, 20, QString()},    // no customer group: blanks
        {785, 20, u"0"_qs},      {805, 20, u"2"_qs},          {825, 20, u"2"_qs},
        {845, 20, u"0"_qs},      // no daily cycle: no interval
        {865, 50, u"ACC2"_qs},
        {915, 20, u"2"_qs},      {935, 20, u"150.5"_qs},      // guarantees valid today
        {955, 20, u"3"_qs},      // two division rows + 1
        {975, 20, u"8"_qs},      // 1 + 3 slots + (1 + 1) + (1 + 1)
        {995, 20, u"$general$"_qs},
        {1015, 80, f20(u"AR1"_qs) + f20(u"DP1"_qs) + f20(u"STP1"_qs) + f20(u"RT1"_qs)},
    };
    for (const auto &f : fields)
        EXPECT_EQ(at(a1, f.position, f.width), padRight(f.text, f.width)) << f.position;
    const QString b2 = got[3];
    EXPECT_EQ(at(b2, 765, 20), f20(u"G1"_qs));
    EXPECT_EQ(at(b2, 845, 20), f20(u"7"_qs));  // daily cycle on: its interval
    // No guarantees; one division row + 1; 1 + no slots + (1 + no slots).
    EXPECT_EQ(at(b2, 915, 80), f20(u"0"_qs) + f20(u"0"_qs) + f20(u"2"_qs) + f20(u"2"_qs));
    EXPECT_EQ(at(b2, 1015, 80), f20(u"N/A"_qs).repeated(4));
}

TEST_F(FullCustomerRecords, FiltersOrdersAndRefusedKinds)
{
    const struct { QString text; QStringList codes; } cases[] = {
        {request(u"0"_qs, QString(), QString(), QString(), u"1"_qs), {u"A1/$general$"_qs, u"B2/$general$"_qs, u"C3/$general$"_qs}},
        {request(u"0"_qs, QString(), u"2"_qs, u"T1"_qs), {u"C3/$general$"_qs, u"A1/$general$"_qs}},
        {request(u"4"_qs, u"S*"_qs, u"1"_qs, u"?2"_qs), {u"B2/$general$"_qs}},  // the client's own pattern
        {request(u"1"_qs, u"A1"_qs, u"9"_qs, u"x"_qs), {u"A1/$general$"_qs}},    // a second kind 9 is ignored
    };
    for (const auto &c : cases)
        EXPECT_EQ(codesOf(listing(c.text)), c.codes) << qPrintable(c.text);
    // Nothing found: the end marker alone, no count; a quote is only a value.
    EXPECT_EQ(listing(request(u"1"_qs, u"A1' OR '1'='1"_qs)), QStringList{kEof});
    for (const QString &kind : {u"9"_qs, u"-1"_qs, u"99999"_qs})
        EXPECT_EQ(listing(request(kind, u"A1"_qs)), QStringList{kNoRecords}) << qPrintable(kind);
}

TEST_F(FullCustomerRecords, DivisionTableListingSendsTheDivisionRowsThenTheGeneralOnes)
{
    // DIV1: B2's, A1's and Z9's division rows in salesman order (Z9 has no
    // customer: counted, no record), then the general rows of "$general$" whose
    // customer group is DIV1 (C3).
    const QStringList got = listing(request(u"6"_qs, u"DIV1"_qs));
    ASSERT_EQ(got.size(), 5) << qPrintable(got.join(u"|\n"_qs));
    EXPECT_EQ(got[0], kCount + u"4"_qs);
    EXPECT_EQ(codesOf(got), (QStringList{u"B2/DIV1"_qs, u"A1/DIV1"_qs, u"C3/$general$"_qs}));
    // Each division record carries its division row's values on its customer's
    // general row.
    const QString b2 = got[1];
    EXPECT_EQ(at(b2, 25, 20), f20(u"B2"_qs));
    EXPECT_EQ(at(b2, 45, 50), padRight(u"Toko B"_qs, 50));
    EXPECT_EQ(at(b2, 545, 40), f20(u"14"_qs) + f20(u"1000"_qs));
    EXPECT_EQ(at(b2, 685, 60), f20(u"0"_qs) + f20(u"SR9"_qs) + f20(u"S1"_qs));
    EXPECT_EQ(at(b2, 765, 20), f20(u"G1"_qs));
    EXPECT_EQ(at(b2, 805, 60), f20(u"1"_qs) + f20(u"1"_qs) + f20(u"7"_qs));
    EXPECT_EQ(at(b2, 915, 80), f20(u"0"_qs) + f20(u"0"_qs) + f20(u"2"_qs) + f20(u"1"_qs));
    EXPECT_EQ(at(b2, 1015, 80), f20(u"N/A"_qs).repeated(4));
    const QString a1 = got[2];
    EXPECT_EQ(at(a1, 545, 40), f20(u"45"_qs) + f20(u"500"_qs));  // the division's credit
    EXPECT_EQ(at(a1, 685, 60), f20(u"250"_qs) + f20(u"SR1"_qs) + f20(u"S5"_qs));
    EXPECT_EQ(at(a1, 805, 60), f20(u"1"_qs) + f20(u"2"_qs) + f20(u"7"_qs));  // down line, instalments, interval
    EXPECT_EQ(at(a1, 915, 80), f20(u"2"_qs) + f20(u"150.5"_qs) + f20(u"3"_qs) + f20(u"2"_qs));
    EXPECT_EQ(got[4], kEof);

    // Second kind 6 after no first filter: every general row of "$general$".
    EXPECT_EQ(codesOf(listing(request(u"0"_qs, QString(), u"6"_qs, u"DIV2"_qs))),
              (QStringList{u"A1/DIV2"_qs, u"C3/$general$"_qs, u"A1/$general$"_qs, u"B2/$general$"_qs}));
    // Nothing matches: the count 0 and the end marker.
    EXPECT_EQ(listing(request(u"6"_qs, u"NONE"_qs, u"2"_qs, u"T9"_qs)), (QStringList{kCount + u"0"_qs, kEof}));
    EXPECT_EQ(listing(request(u"9"_qs, QString(), u"6"_qs, u"DIV1"_qs)), QStringList{kNoRecords});
}

TEST_F(FullCustomerRecords, AStopEndsTheListingAndAnUnacknowledgedRecordComesAgain)
{
    {
        cc::test::TestClient c = client();
        c.send(request());
        ASSERT_EQ(c.readText(), kCount + u"3"_qs);
        c.send(u"@@StopLoadingCustomers@@"_qs);
        EXPECT_TRUE(c.quietFor(800));
    }
    cc::test::TestClient c = client();
    c.send(request());
    ASSERT_EQ(c.readText(), kCount + u"3"_qs);
    c.send(kAccepted);
    const QString first = c.readText();
    ASSERT_TRUE(first.startsWith(kRecord));
    // Unacknowledged: the watchdog sends it again.
    EXPECT_EQ(c.readText(), first);
    c.send(kAccepted + u"1"_qs);
    EXPECT_EQ(at(c.readText(), 25, 2), u"A1"_qs);
}

} // namespace

} // namespace full_customer_records_server_test
