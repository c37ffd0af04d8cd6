// The sales-call record card's order view through the real server: the
// service-level rows of each order run (ordered, delivered, returned, pending,
// service movements, the payment block on an order's last run) customer after
// customer, and the payment, giro, same-order and service rows nested under an
// order row when the card is filtered on SPNumber.
#include "HistoryServer.h"
#include "support/TextPrinters.h"

#include "platform/text/Numbers.h"
#include "schema/Creators.h"

namespace history_service_level_test {

using namespace cc::reports::test;

namespace {

const QString kSuffix = QStringLiteral("ZCC");
const QString kYear = QStringLiteral("2025");
const QString kSales = QStringLiteral("@@SendingSalesCallsRecordCard@@");
const QString kEnd = QStringLiteral("@@EOF-SalesCallsRecordCard@@");
constexpr int kHead = 31 + 50;  // row marker and name block

double jan(int dayOfMonth)
{
    return cc::text::dayNumber(QDate(2025, 1, dayOfMonth));
}

QString at(const QString &text, int position, int width)
{
    return text.mid(position - 1, width);
}

QString serviceRequest(const QString &customer, const QString &filterName = QString(),
                       const QString &filterValue = QString(), const QString &year = kYear)
{
    return u"@@GetSalesCallsRecordCardServiceLevel@@"_qs + f20(year) + f20(customer) + f20(filterName) + f20(filterValue);
}

QString cardRequest(const QStringList &filters)
{
    QString text = u"@@GetSalesCallsRecordCard@@"_qs + f20(kYear) + f20(u"C1"_qs);
    for (const QString &field : filters)
        text += f20(field);
    return text;
}

// "order/item" of each service-level row, with the customer's name.
QStringList runsOf(const QStringList &messages)
{
    QStringList runs;
    for (const QString &m : messages)
        if (m.startsWith(kSales))
            runs << m.mid(31, 50).trimmed() + u":"_qs + at(m.mid(kHead), 1, 20).trimmed() + u"/"_qs +
                        at(m.mid(kHead), 41, 20).trimmed();
    return runs;
}

class ServiceLevel : public SeededHistoryServer {
protected:
    void seed() override
    {
        {
            const Db current = openCurrent();
            const QString customers = cc::schema::CreateCustomerTable(*current, kSuffix);
            // C11, between two customers with orders, has none; B1 lists before C1.
            for (const auto &[code, name] : {std::pair{"B1", "Toko B"}, {"C1", "Toko Satu"}, {"C11", "Toko Kosong"},
                                             {"C2", "Toko Dua"}, {"D1", "Lain"}})
                insert(*current, customers, {{u"Code"_qs, QString::fromLatin1(code)}, {u"Name"_qs, QString::fromLatin1(name)}});
            const QString pending = cc::schema::CreatePendingOrderTable(*current, kSuffix);
            insert(*current, pending, {{u"SPNumber"_qs, u"SP1"_qs}, {u"OrderQty"_qs, 1}, {u"SatuanPembagi"_qs, 6}});
            current->close();
        }
        const Db history = openHistory(kYear);
        const QString card = cc::schema::CreateRecordCard(*history, kSuffix, cc::schema::Year{kYear});
        struct Row {
            int noUrut;
            const char *outlet, *item, *order;
            int callsType, callsResult, typeCall;
            double volume, divisor;
            int day;
            const char *ref, *priceType;
            double price;
            const char *by;
            int period;
        };
        const Row rows[] = {
            {1, "C1", "A", "SP1", 0, 1, 1, 5, 1, 10, "", "", 0, "S1", 1},           // order, item A
            {2, "C1", "I1", "SP1", 0, 1, 1, 2, 12, 10, "", "", 0, "S1", 1},         // order, item I1 ...
            {3, "C1", "I1", "SP1", 0, 1, 1, 1, 12, 11, "", "", 0, "S2", 1},         // ... the same run
            {4, "C1", "I1", "SP1", 1, 1, 2, 2, 12, 15, "DO1", "", 0, "S1", 1},      // its delivery
            {5, "C1", "I1", "DO1", 1, 1, 4, 0.5, 2, 16, "", "", 0, "S1", 1},        // a return of it
            {6, "C1", "I1", "", 18, 1, 0, 0, 0, 20, "DO1", "Payment", 100, "S1", 1},
            {7, "C1", "I1", "G1", 18, 1, 0, 0, 0, 21, "DO1", "CBG", 50.5, "S1", 1}, // a giro ...
            {8, "C1", "I1", "", 18, 1, 0, 0, 0, 25, "G1", "Clearing", 50.5, "S1", 1}, // ... cleared
            {9, "C1", "I1", "", 19, 1, 19, 1, 3, 16, "", "ServiceOut", 0, "S1", 1},
            {10, "C1", "I1", "SP2", 0, 1, 1, 1, 1, 12, "", "", 0, "S1", 2},         // another order
            {11, "C1", "I1", "SP3", 0, 2, 1, 9, 1, 13, "", "", 0, "S1", 2},         // not successful
            {12, "C2", "I9", "SP9", 0, 1, 1, 3, 1, 5, "", "", 0, "S3", 1},
            {13, "B1", "I1", "SPB", 0, 1, 1, 1, 1, 10, "", "", 0, "S1", 1},
        };
        for (const Row &r : rows) {
            QVariantMap row{{u"NoUrut"_qs, r.noUrut},        {u"DescKey"_qs, u"outlet"_qs},
                            {u"DescCode"_qs, QString::fromLatin1(r.outlet)}, {u"Code"_qs, QString::fromLatin1(r.item)},
                            {u"CallsType"_qs, r.callsType}, {u"CallsResult"_qs, r.callsResult},
                            {u"TypeCall"_qs, r.typeCall},   {u"SalesVolume"_qs, r.volume},
                            {u"SatuanPembagi"_qs, r.divisor}, {u"DateTRN"_qs, jan(r.day)},
                            {u"RefDate"_qs, jan(15)},       {u"PriceSet"_qs, r.price},
                            {u"CallsBy"_qs, QString::fromLatin1(r.by)}, {u"Periode"_qs, r.period},
                            {u"UnitOfProduct"_qs, u"BOX"_qs}, {u"ContainedSmallUnit"_qs, 12}};
            for (const auto &[column, value] : {std::pair{"SPNumber", r.order}, {"RefNumber", r.ref}, {"PriceType", r.priceType}})
                if (*value)
                    row.insert(QString::fromLatin1(column), QString::fromLatin1(value));
            insert(*history, card, row);
        }
        history->close();
        cc::engine::Engine::instance().closeAll();
    }
};

TEST_F(ServiceLevel, OneRowPerOrderRunWithItsSumsAndThePaymentBlockOnTheOrdersLastRun)
{
    const QStringList messages = listing(serviceRequest(u"c1"_qs), kSales);
    ASSERT_EQ(runsOf(messages), (QStringList{u"Toko Satu:SP1/A"_qs, u"Toko Satu:SP1/I1"_qs, u"Toko Satu:SP2/I1"_qs}))
        << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(messages.last(), kEnd);
    for (const QString &m : messages.mid(0, 3))
        EXPECT_EQ(m.size(), 591);

    const int toWorkingDate = static_cast<int>(QDate(2025, 1, 11).daysTo(QDate::currentDate()));
    const QString run = messages[1].mid(kHead);
    const struct { int position; QString text; } columns[] = {
        {1, u"SP1"_qs},   {21, QString::number(jan(10))}, {41, u"I1"_qs}, {61, u"BOX"_qs}, {81, u"12"_qs},
        {101, u"12"_qs},  {121, u"36"_qs},   // ordered: 2 x 12 + 1 x 12
        {141, u"24"_qs},  {161, QString::number(toWorkingDate)},  // something pending: days to the working date
        {181, u"1"_qs},   {201, u"12"_qs},  {221, u"6"_qs}, {241, u"6"_qs},  // returned, outstanding, lost, pending
        {261, u"3"_qs},   {281, u"0"_qs},   // service out, in
        {301, u"100"_qs}, {321, u"50.5"_qs}, {341, u"0"_qs}, {361, u"0"_qs}, {381, u"50.5"_qs},
        {401, u"10"_qs},  // days to pay: 15 Jan to the clearing of 25 Jan
        {421, u"S2"_qs},  {441, u"C1"_qs},
    };
    for (const auto &c : columns)
        EXPECT_EQ(at(run, c.position, 20), f20(c.text)) << c.position;
    EXPECT_EQ(at(run, 461, 50), u"Toko Satu"_qs.leftJustified(50));

    // Not the order's last run: no payment block; ordered on 10 January. The whole order's pending
    // quantity counts here too, so more is pending than outstanding.
    const QString first = messages[0].mid(kHead);
    EXPECT_EQ(at(first, 121, 140), QString(f20(u"5"_qs) + f20(u"0"_qs) + f20(QString::number(toWorkingDate + 1)) +
                                           f20(u"0"_qs) + f20(u"5"_qs) + f20(u"-1"_qs) + f20(u"6"_qs)))
        << qPrintable(at(first, 121, 140));
    EXPECT_EQ(at(first, 301, 120), QString(120, u' '));

    // Nothing delivered and nothing pending: no days to deliver; an empty payment block.
    const QString last = messages[2].mid(kHead);
    EXPECT_EQ(at(last, 121, 140), QString(f20(u"1"_qs) + f20(u"0"_qs) + f20(u"0"_qs) + f20(u"0"_qs) + f20(u"1"_qs) +
                                          f20(u"1"_qs) + f20(u"0"_qs)))
        << qPrintable(at(last, 121, 140));
    EXPECT_EQ(at(last, 301, 120), f20(u"0"_qs).repeated(6));
}

TEST_F(ServiceLevel, CustomersByPatternPeriodFilterNoCustomerAndRefusedRequests)
{
    const QStringList all = listing(serviceRequest(u"*"_qs), kSales);
    EXPECT_EQ(runsOf(all), (QStringList{u"Toko B:SPB/I1"_qs, u"Toko Satu:SP1/A"_qs, u"Toko Satu:SP1/I1"_qs,
                                        u"Toko Satu:SP2/I1"_qs, u"Toko Dua:SP9/I9"_qs}));
    // C1's rows, read while B1's row was acknowledged, are those of C1's own listing.
    EXPECT_EQ(all.mid(1, 3), listing(serviceRequest(u"C1"_qs), kSales).mid(0, 3));
    EXPECT_EQ(runsOf(listing(serviceRequest(u"c*"_qs, u"PERIODE"_qs, u"2"_qs), kSales)),
              QStringList{u"Toko Satu:SP2/I1"_qs});
    // A customer without successful orders: the end marker alone.
    EXPECT_EQ(listing(serviceRequest(u"D1"_qs), kSales), QStringList{kEnd});

    // No customer: the year's file is made all the same.
    const QString newYear = newNeighbourYear();
    EXPECT_EQ(listing(serviceRequest(u"NOBODY"_qs, QString(), QString(), newYear), kSales),
              QStringList{u"@@NoFindCustomers@@"_qs});
    EXPECT_TRUE(historyExists(newYear));

    const QString refused[] = {
        serviceRequest(u"*"_qs, u"bogus"_qs, u"2"_qs, u"2035"_qs),
        serviceRequest(u"*"_qs, u"periode"_qs, u"x"_qs, u"2035"_qs),
        serviceRequest(u"*"_qs, u"periode"_qs, QString(), u"2035"_qs),
        serviceRequest(u"*"_qs, QString(), QString(), u"20x5"_qs),
        serviceRequest(u"*"_qs, QString(), QString(), farYear()),
    };
    for (const QString &request : refused)
        EXPECT_EQ(listing(request, kSales), QStringList{kEnd}) << qPrintable(request);
    // No customer is told so before the year and the filter are judged, and no file is made.
    for (const QString &request : {serviceRequest(u"NOBODY"_qs, QString(), QString(), u"0000"_qs),
                                   serviceRequest(u"NOBODY"_qs, u"bogus"_qs, u"2"_qs, u"2035"_qs)})
        EXPECT_EQ(listing(request, kSales), QStringList{u"@@NoFindCustomers@@"_qs}) << qPrintable(request);
    EXPECT_FALSE(historyExists(u"2035"_qs));
    EXPECT_FALSE(historyExists(u"20x5"_qs));
    EXPECT_FALSE(historyExists(farYear()));
    EXPECT_FALSE(historyExists(u"0000"_qs));
    // A quote is only part of the code.
    EXPECT_EQ(listing(serviceRequest(u"C1' OR '1'='1"_qs), kSales), QStringList{u"@@NoFindCustomers@@"_qs});
}

TEST_F(ServiceLevel, AWithheldRowComesAgainAndACloseStopsTheCustomers)
{
    auto c = client();
    c->send(serviceRequest(u"*"_qs));
    const QString row = c->readText();
    ASSERT_TRUE(row.startsWith(kSales));
    EXPECT_EQ(c->readText(), row); // the watchdog's resend, identical
    c->close();
    // The server goes on serving.
    EXPECT_EQ(listing(serviceRequest(u"C2"_qs), kSales).size(), 2);
}

TEST_F(ServiceLevel, AnOrderRowOfTheCardFilteredOnSPNumberBringsItsNestedRows)
{
    // Code, NoUrut order; after the order row (CallsType 1) of I1: its payment and
    // giro (the giro followed by its clearing), the order's rows of the item, the
    // item's service rows up to the working date.
    const QStringList messages = listing(cardRequest({u"SPNumber"_qs, u"SP1"_qs}), kSales);
    QStringList rows;
    for (const QString &m : messages)
        if (m.startsWith(kSales))
            rows << at(m.mid(kHead), 1, 20).trimmed() + u"/"_qs + at(m.mid(kHead), 61, 20).trimmed() + u"/"_qs +
                        at(m.mid(kHead), 121, 20).trimmed() + at(m.mid(kHead), 541, 20).trimmed();
    EXPECT_EQ(rows, (QStringList{u"A/0/"_qs, u"I1/0/"_qs, u"I1/0/"_qs, u"I1/1/DO1"_qs, u"I1/18/DO1Payment"_qs,
                                 u"I1/18/DO1CBG"_qs, u"I1/18/G1Clearing"_qs, u"I1/1/"_qs, u"I1/19/ServiceOut"_qs}))
        << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(messages.last(), kEnd);
    // Field 21 of a nested payment row shows its CallsType.
    EXPECT_EQ(at(messages[4].mid(kHead), 401, 20), f20(u"18"_qs));

    // The column written in small letters: the same rows, NoUrut order, nothing nested.
    EXPECT_EQ(listing(cardRequest({u"spnumber"_qs, u"SP1"_qs}), kSales).size(), 5);
}

} // namespace

} // namespace history_service_level_test
