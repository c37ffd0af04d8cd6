// The weekly call-log listings through the real server: every row of a week in
// date order, one day's rows, a column filter (one salesman's rows among
// others' written alike), the NoUrut order, the echo rule
// of the acknowledgements, refused inputs, a week without a log; the order
// listing's one line per order run with the customer's address.
#include "HistoryServer.h"

#include "platform/text/Numbers.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

namespace history_server_log_test {

using namespace cc::reports::test;

namespace {

const QString kSuffix = QStringLiteral("ZCC");
const QString kWeek = QStringLiteral("20250102");
// A week whose table its creator made, with the index of a salesman's days.
const QString kMadeWeek = QStringLiteral("20250103");
const QString kLogRow = QStringLiteral("@@SendingCCLogFromServer@@");
const QString kOrderRow = QStringLiteral("@@SendingOrderListingFromServer@@");
const QString kEcho = QStringLiteral("@@SendingCCLogFromServerAccepted@@");
const QString kLogEnd = QStringLiteral("@@EOF-CCLogFromServer@@");
const QString kOrderEnd = QStringLiteral("@@EOF-OrderListingFromServer@@");

double logDay(int dayOfMonth)
{
    return cc::text::dayNumber(QDate(2025, 1, dayOfMonth));
}

QString at(const QString &text, int position, int width)
{
    return text.mid(position - 1, width);
}

QString logRequest(const QString &week, const QString &flag = u"0"_qs, const QString &date = QString(),
                   const QString &code = u"0"_qs, const QString &value = QString())
{
    return u"@@GetCCLogFromServerLogPeriod@@"_qs + f20(week) + f20(flag) + f20(date) + f20(code) + f20(value);
}

QString orderRequest(const QString &week, const QString &flag = u"0"_qs, const QString &code = u"0"_qs,
                     const QString &value = QString())
{
    return u"@@GetOrderListingFromServerLogPeriod@@"_qs + f20(week) + f20(flag) + f20(QString()) + f20(code) + f20(value);
}

class ServerLogListings : public SeededHistoryServer {
protected:
    void seed() override
    {
        {
            const Db current = openCurrent();
            const QString customers = cc::schema::CreateCustomerTable(*current, kSuffix);
            insert(*current, customers, {{u"Code"_qs, u"C1"_qs}, {u"Name"_qs, u"Toko Satu"_qs},
                                         {u"Address1"_qs, u"Jalan 1"_qs}, {u"City"_qs, u"Kota"_qs},
                                         {u"Phone1"_qs, u"555"_qs}});
            current->close();
        }
        const Db history = openHistory(u"2025"_qs);
        // An older week's table: the columns the listings read, without the later ones.
        const QString log = cc::schema::serverLogTableName(kSuffix, cc::schema::PeriodCode{kWeek});
        history->execute(QStringLiteral("CREATE TABLE [%1] (NoUrut Single, DateTRN Date, NumberTRN Text(20), "
                                        "CallsType Text(20), OutletCode Text(12), CallsBy Text(12), SPNumber Text(12), "
                                        "ItemCode Text(12), PersenDiscount Single, FixQty Double, Division Text(12))")
                             .arg(log));
        // NoUrut, day, NumberTRN, SPNumber, CallsType, item, outlet
        const struct { int noUrut; int day; const char *number, *order, *type, *item, *outlet; } rows[] = {
            {1, 3, "T2", "SP2", "SalesCalls", "I1", "C1"},
            {2, 2, "T1", "SP1", "SalesCalls", "I1", "C1"},
            {3, 2, "T1", "SP1", "SalesCalls", "I2", "C1"},
            {4, 2, "T0", "", "SpvCalls", "", "C9"},
        };
        for (const auto &r : rows) {
            QVariantMap row{{u"NoUrut"_qs, r.noUrut}, {u"DateTRN"_qs, logDay(r.day)},
                            {u"NumberTRN"_qs, QString::fromLatin1(r.number)},
                            {u"CallsType"_qs, QString::fromLatin1(r.type)},
                            {u"OutletCode"_qs, QString::fromLatin1(r.outlet)},
                            {u"CallsBy"_qs, u"S1"_qs},
                            {u"PersenDiscount"_qs, 2.5},
                            {u"FixQty"_qs, 3.5}};
            if (*r.order)  // the rows of a supervisor call have no order and no item
                row.insert(u"SPNumber"_qs, QString::fromLatin1(r.order));
            if (*r.item)
                row.insert(u"ItemCode"_qs, QString::fromLatin1(r.item));
            insert(*history, log, row);
        }
        // A salesman written in other letters and with a trailing blank (which
        // a pattern of his code does not match), one day's numbers in other
        // letters, a row without a day.
        const QString made =
            cc::schema::CreateCallsCycleServerLogTable(*history, kSuffix, cc::schema::PeriodCode{kMadeWeek});
        const struct { int day; const char *number, *by; } madeRows[] = {
            {3, "T5", "S1"}, {2, "t4", "s1"}, {2, "T4", "S1"}, {2, "T3", "S1 "}, {2, "T2", "S2"}, {0, "T6", "S1"},
        };
        int noUrut = 0;
        for (const auto &r : madeRows) {
            QVariantMap row{{u"NoUrut"_qs, ++noUrut}, {u"NumberTRN"_qs, QString::fromLatin1(r.number)},
                            {u"CallsBy"_qs, QString::fromLatin1(r.by)}, {u"ItemCode"_qs, u"I1"_qs}};
            if (r.day)
                row.insert(u"DateTRN"_qs, logDay(r.day));
            insert(*history, made, row);
        }
        history->close();
        cc::engine::Engine::instance().closeAll();
    }

    QStringList numbersOf(const QStringList &messages)
    {
        QStringList numbers;
        for (const QString &m : messages)
            if (m.startsWith(kLogRow))
                numbers << at(m.mid(kLogRow.size()), 21, 20).trimmed() + u"/"_qs + at(m.mid(kLogRow.size()), 201, 20).trimmed();
        return numbers;
    }
};

TEST_F(ServerLogListings, TheWeekByDateOneDayAFilterAndTheNoUrutOrder)
{
    const QStringList week = listing(logRequest(kWeek), kLogRow, kEcho);
    EXPECT_EQ(numbersOf(week), (QStringList{u"T0/"_qs, u"T1/I1"_qs, u"T1/I2"_qs, u"T2/I1"_qs}));
    EXPECT_EQ(week.last(), kLogEnd);
    const QString first = week[1].mid(kLogRow.size());
    ASSERT_EQ(first.size(), 1020);
    EXPECT_EQ(at(first, 321, 20), f20(u"2.5"_qs));
    EXPECT_EQ(at(first, 921, 20), f20(u"4"_qs));
    EXPECT_EQ(at(first, 1001, 20), QString(20, u' '));  // Division without value

    const QString day2 = QString::number(logDay(2));
    EXPECT_EQ(numbersOf(listing(logRequest(kWeek, u"1"_qs, day2), kLogRow, kEcho)),
              (QStringList{u"T0/"_qs, u"T1/I1"_qs, u"T1/I2"_qs}));
    EXPECT_EQ(numbersOf(listing(logRequest(kWeek, u"1"_qs, day2, u"1"_qs, u"SalesCalls"_qs), kLogRow, kEcho)),
              (QStringList{u"T1/I1"_qs, u"T1/I2"_qs}));
    EXPECT_EQ(numbersOf(listing(logRequest(kWeek, u"0"_qs, QString(), u"7"_qs, u"I*"_qs), kLogRow, kEcho)).size(), 3);
    // Flag 2: the filter is ignored, NoUrut order.
    EXPECT_EQ(numbersOf(listing(logRequest(kWeek, u"2"_qs, QString(), u"7"_qs, u"I2"_qs), kLogRow, kEcho)),
              (QStringList{u"T2/I1"_qs, u"T1/I1"_qs, u"T1/I2"_qs, u"T0/"_qs}));

    // A value naming one salesman or transaction: the rows its pattern
    // matches, letter case aside, in the week's order (no day first, equal
    // numbers as stored).
    const struct {
        QString flag, date, code, value;
        QStringList numbers;
    } named[] = {
        {u"0"_qs, QString(), u"5"_qs, u"S1"_qs, {u"T6/I1"_qs, u"t4/I1"_qs, u"T4/I1"_qs, u"T5/I1"_qs}},
        {u"1"_qs, day2, u"5"_qs, u"s1"_qs, {u"t4/I1"_qs, u"T4/I1"_qs}},
        {u"0"_qs, QString(), u"8"_qs, u"T4"_qs, {u"t4/I1"_qs, u"T4/I1"_qs}},
        {u"0"_qs, QString(), u"5"_qs, u"S?"_qs, {u"T6/I1"_qs, u"T2/I1"_qs, u"t4/I1"_qs, u"T4/I1"_qs, u"T5/I1"_qs}},
    };
    for (const auto &n : named)
        EXPECT_EQ(numbersOf(listing(logRequest(kMadeWeek, n.flag, n.date, n.code, n.value), kLogRow, kEcho)),
                  n.numbers)
            << qPrintable(n.code + u' ' + n.value);
}

TEST_F(ServerLogListings, RefusedInputsAndAWeekWithoutLogGetTheEndMarkerAlone)
{
    for (const QString &request : {logRequest(u"2025010"_qs), logRequest(u"2025O102"_qs), logRequest(u"2030AB12"_qs),
                                   logRequest(kWeek, u"1"_qs, u"x"_qs), logRequest(kWeek, u"1"_qs, QString()),
                                   logRequest(kWeek, u"99999"_qs), logRequest(kWeek, u"0"_qs, QString(), u"1"_qs, u"x' OR '1'='1"_qs),
                                   logRequest(u"20250109"_qs)})
        EXPECT_EQ(listing(request, kLogRow, kEcho), QStringList{kLogEnd}) << qPrintable(request);
    // A refused period code touches no file, nor does a week of a year the server
    // neither keeps nor starts; a year without history keeps its new, empty file.
    EXPECT_FALSE(historyExists(u"2030"_qs));
    EXPECT_EQ(listing(logRequest(farYear() + u"0101"_qs), kLogRow, kEcho), QStringList{kLogEnd});
    EXPECT_EQ(listing(orderRequest(u"00000101"_qs), kOrderRow, kEcho), QStringList{kOrderEnd});
    EXPECT_FALSE(historyExists(farYear()));
    EXPECT_FALSE(historyExists(u"0000"_qs));
    const QString year = newNeighbourYear();
    EXPECT_FALSE(historyExists(year));
    EXPECT_EQ(listing(orderRequest(year + u"0101"_qs), kOrderRow, kEcho), QStringList{kOrderEnd});
    EXPECT_TRUE(historyExists(year));
}

TEST_F(ServerLogListings, ARowIsSentAgainWhileTheEchoedNumberIsAnotherRows)
{
    auto c = client();
    c->send(logRequest(kWeek));
    ASSERT_TRUE(c->readText().startsWith(kLogRow));
    c->send(kEcho + u"1"_qs);
    const QString second = c->readText();
    ASSERT_TRUE(second.startsWith(kLogRow));
    // Unacknowledged, with the echo still naming row 1: the same message again.
    EXPECT_EQ(c->readText(), second);
    c->send(kEcho + u"2"_qs);
    EXPECT_TRUE(c->readText().startsWith(kLogRow));
    c->close();
}

TEST_F(ServerLogListings, OrderListingOneLinePerOrderRunWithTheCustomer)
{
    const QStringList lines = listing(orderRequest(kWeek), kOrderRow, kEcho);
    ASSERT_EQ(lines.size(), 4) << qPrintable(lines.join(u'\n'));  // T0, T1/SP1 once, T2, end
    const QString t1 = lines[1].mid(kOrderRow.size());
    ASSERT_EQ(t1.size(), 450);
    EXPECT_EQ(at(t1, 21, 40), f20(u"T1"_qs) + f20(u"SP1"_qs));
    EXPECT_EQ(at(t1, 101, 20), QString(20, u' '));
    EXPECT_EQ(at(t1, 121, 100), u"Toko Satu"_qs.leftJustified(50) + u"Jalan 1"_qs.leftJustified(50));
    EXPECT_EQ(at(t1, 271, 20), f20(u"Kota"_qs));
    EXPECT_EQ(at(t1, 351, 20), f20(u"555"_qs));
    EXPECT_EQ(at(t1, 411, 20), f20(u"S1"_qs));
    EXPECT_EQ(at(lines[0].mid(kOrderRow.size()), 121, 50), QString(50, u' '));  // C9 is no customer
    EXPECT_EQ(lines.last(), kOrderEnd);
    // Its own numbering: 3 is SPNumber.
    EXPECT_EQ(listing(orderRequest(kWeek, u"0"_qs, u"3"_qs, u"SP2"_qs), kOrderRow, kEcho).size(), 2);
}

} // namespace

} // namespace history_server_log_test
