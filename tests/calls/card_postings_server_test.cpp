// The record-card postings on the transaction port of the real server: payments and
// giro clearings adding to the credit line their group names, giros received, denied
// and cancelled and service movements leaving the credit alone, each with its row on
// the record card of the year; follow-ups repeating a reply without a second row; and
// a posting that cannot be stored failing alone with nothing moved.
#include "../credit/CreditServer.h"

#include "platform/text/Numbers.h"

#include <QHash>

#include <gtest/gtest.h>

namespace card_postings_server_test {

using cc::credit::test::requestWith;
using cc::text::padRight;

namespace {

// Opens the reply to payments, clearings and received giros alike. Cancellations, denials and
// service movements answer with texts of their own.
const QString kAccepted = QStringLiteral("(ARPaymentTransactionToCC-Accepted)");

// The keys of requestWith are field positions, and the request follows the module code directly.
// Amount (301), customer (201) and group (461) decide which credit line moves and by how much; the
// remaining fields only have to turn up in the posted row.
QString payment(const QString &customer, const QString &amount, const QString &group,
                const QString &salesman = QStringLiteral("S1"))
{
    return u"@@SendingARPayment@@MOD01"_qs
           + requestWith({{1, u"SP-NUMBER-OF-15"_qs}, {21, u"47001"_qs}, {41, u"47002"_qs}, {81, salesman},
                          {201, customer}, {241, u"INV-1"_qs}, {261, u"5000"_qs}, {281, u"900"_qs}, {301, amount},
                          {461, group}});
}

// Unlike a payment, a clearing sends no module code after its command. The figure at 452 is given
// back in the reply, so the caller can choose it and look for it there.
QString clearing(const QString &customer, const QString &amount, const QString &group, const QString &figure)
{
    return u"@@SendingClearanceGiroForARPayment@@"_qs
           + requestWith({{21, u"S2"_qs}, {41, u"GIRO-7"_qs}, {151, u"47003"_qs}, {171, customer}, {191, amount},
                          {271, u"SP-2"_qs}, {291, u"47004"_qs}, {381, group}, {452, figure}});
}

// A giro received, cancelled or denied (the command as sent, its request after it).
QString giro(const QString &command, const QString &salesman = QStringLiteral("S3"))
{
    // A received giro has its own layout, with a module code first and the salesman at 41. Any
    // other command takes the layout below, with the salesman at 21. The comparison is exact in
    // letter case, which does no harm to the lower-case denial used further down, as it belongs to
    // the second layout anyway.
    if (command == u"@@SendingARGiroPayment@@")
        return command + u"MOD01"_qs
               + requestWith({{41, salesman}, {61, u"C1"_qs}, {131, u"SP-3"_qs}, {151, u"47005"_qs},
                              {171, u"70"_qs}, {191, u"GIRO-8"_qs}, {271, u"47006"_qs}});
    return command + requestWith({{21, salesman}, {41, u"GIRO-9"_qs}, {61, u"C1"_qs}, {81, u"SP-4"_qs},
                                  {101, u"47007"_qs}, {121, u"80"_qs}});
}

// Direction and date are handed through unchecked, so that a test can also send a date the server
// must refuse.
QString serviceMovement(const QString &direction, const QString &date)
{
    return u"(IV-WS-TRN-ONLINE)"_qs
           + requestWith({{1, u"WH1"_qs}, {21, direction}, {61, date}, {81, u"SRV-1"_qs}, {101, u"C1"_qs},
                          {231, u"47008"_qs}, {251, u"SP-5"_qs}, {271, u"ITEM-1"_qs}, {341, u"PCS"_qs},
                          {361, u"12"_qs}, {401, u"3"_qs}, {441, u"repair"_qs}});
}

using Row = QHash<QString, QVariant>;

class CardPostingServer : public cc::credit::test::CreditServer {
protected:
    // What the postings stored: the credit and the counter, and the record card's rows
    // in NoUrut order (none without the table). The server is stopped first.
    struct Card {
        Stored credit;
        // Keeps a record card that was never made apart from one that exists without rows; rows is
        // empty in both cases.
        bool table = false;
        QList<Row> rows;
    };
    // Call this once, after the last exchange: it stops the server, so no request can be answered
    // afterwards.
    Card card()
    {
        // This has to come first. The history database is opened directly below, once the server
        // no longer works on it.
        Card c{stored()};
        const auto history = openHistory();
        const QString table = QStringLiteral("RecordCard%1ZCC").arg(year);
        c.table = history->tableExists(table);
        if (c.table) {
            const auto rows = history->openRecordset(u"Select * from "_qs + table + u" Order by NoUrut"_qs,
                                                     cc::engine::RecordsetType::Snapshot);
            for (; !rows->eof(); rows->moveNext()) {
                // Values are stored under their column names, so the checks do not depend on the
                // order in which the table lists its columns.
                Row row;
                for (int i = 0; i < rows->fieldCount(); ++i)
                    row.insert(rows->fieldName(i), rows->value(i));
                c.rows.append(row);
            }
            rows->close();
        }
        history->close();
        return c;
    }
};

} // namespace

// Three postings and two follow-ups share one connection. The confirmation numbers in the replies
// already show that a follow-up takes no number, and the stored rows then show that it posts
// nothing.
TEST_F(CardPostingServer, PaymentsAndClearingsAddToTheNamedLineAndPostOneRowEach)
{
    // A fatal failure inside the helper ends only the helper; this wrapper also ends the test,
    // which would make no sense without the seeded customers.
    ASSERT_NO_FATAL_FAILURE(seedCustomers());
    cc::test::TestClient trn = transaction();
    // A clearing answers with two fields of twenty characters, the confirmation number and the
    // figure sent at 452. A payment answers with the bare number, without padding.
    const QString clearingReply =
        kAccepted + padRight(u"C/CC/0000002"_qs, 20) + padRight(u"12345"_qs, 20);
    EXPECT_EQ(exchange(trn, payment(u"C1"_qs, u"100"_qs, u"GENERAL"_qs)), kAccepted + u"C/CC/0000001"_qs);
    // The follow-up carries no request of its own and must bring back the last reply to that
    // command, with the same number.
    EXPECT_EQ(exchange(trn, u"@@SendingARPayment-FoUp@@"_qs), kAccepted + u"C/CC/0000001"_qs);
    EXPECT_EQ(exchange(trn, clearing(u"C1"_qs, u"40"_qs, u"DIV1"_qs, u"12345"_qs)), clearingReply);
    EXPECT_EQ(exchange(trn, u"@@SendingClearanceGiroForARPayment-FoUp@@"_qs), clearingReply);
    // A group text with quotes is only a value: no line matches, nothing moves.
    EXPECT_EQ(exchange(trn, payment(u"C1"_qs, u"5"_qs, u"x' Or '1'='1"_qs)), kAccepted + u"C/CC/0000003"_qs);

    const Card s = card();
    // GENERAL adds 100 to the customer's own 1000, and DIV1 adds 40 to the division's 500. The
    // payment of 5 finds no line, yet it is accepted: it takes number 3 and posts a row, so
    // lastNumber is 3 although only two balances moved.
    EXPECT_DOUBLE_EQ(s.credit.c1, 1100);
    EXPECT_DOUBLE_EQ(s.credit.div1, 540);
    EXPECT_DOUBLE_EQ(s.credit.c2, 100);
    EXPECT_DOUBLE_EQ(s.credit.lastNumber, 3);
    ASSERT_EQ(s.rows.size(), 3) << "a follow-up posts nothing";
    const Row &paid = s.rows[0];
    EXPECT_EQ(paid[u"NoUrut"_qs].toDouble(), 1) << "the first posting of the year makes the table";
    EXPECT_EQ(paid[u"PriceType"_qs].toString(), u"Payment"_qs);
    EXPECT_EQ(paid[u"ConfirmNumberTRN"_qs].toString(), u"C/CC/0000001"_qs);
    EXPECT_EQ(paid[u"DescCode"_qs].toString(), u"C1"_qs);
    EXPECT_EQ(paid[u"CallsBy"_qs].toString(), u"S1"_qs);
    EXPECT_EQ(paid[u"SPNumber"_qs].toString(), u"NUMBER-OF-15"_qs);
    EXPECT_EQ(paid[u"RefNumber"_qs].toString(), u"INV-1"_qs);
    EXPECT_EQ(paid[u"RefDate"_qs].toDouble(), 47001);
    EXPECT_EQ(paid[u"CreditLimit"_qs].toDouble(), 5000);
    EXPECT_EQ(paid[u"CreditRemains"_qs].toDouble(), 900);
    EXPECT_EQ(paid[u"PriceSet"_qs].toDouble(), 100);
    EXPECT_EQ(paid[u"CallsType"_qs].toInt(), 18);
    // The row is dated by the day of posting. The dates sent in the request, 47001 and 47002, go
    // to other columns.
    EXPECT_EQ(paid[u"DateTRN"_qs].toDouble(), cc::text::dayNumber(today));
    EXPECT_EQ(paid[u"Periode"_qs].toInt(), period);
    const Row &cleared = s.rows[1];
    EXPECT_EQ(cleared[u"PriceType"_qs].toString(), u"Clearing"_qs);
    EXPECT_EQ(cleared[u"ConfirmNumberTRN"_qs].toString(), u"C/CC/0000002"_qs);
    EXPECT_EQ(cleared[u"CallsBy"_qs].toString(), u"S2"_qs);
    EXPECT_EQ(cleared[u"PriceSet"_qs].toDouble(), 40);
    EXPECT_EQ(cleared[u"NoUrut"_qs].toDouble(), 2);
}

// The five postings differ in command and layout but draw their confirmation numbers from one
// sequence, in the order they are sent. None of them may touch a balance, not even the giro that
// names an amount of 70.
TEST_F(CardPostingServer, GirosAndServiceMovementsPostTheirRowsAndLeaveTheCredit)
{
    ASSERT_NO_FATAL_FAILURE(seedCustomers());
    cc::test::TestClient trn = transaction();
    // The two service movements differ in the letter case of the direction and in the form of the
    // date, so the pair covers both signs of the volume and both ways of writing a day.
    const struct {
        QString request;
        QString reply;
    } postings[] = {
        {giro(u"@@SendingARGiroPayment@@"_qs), kAccepted + u"C/CC/0000001"_qs},
        {giro(u"@@CHEQUEBILYETGIROCANCELLATION@@"_qs), u"@@CBGCancellationAccepted@@C/CC/0000002"_qs},
        {giro(u"@@DenyChequeBilyetGiro@@"_qs), u"@@DenyCBGAccepted@@C/CC/0000003"_qs},
        {serviceMovement(u"IN"_qs, u"47010"_qs), u"@@CustomerServiceToCC-Accepted@@C/CC/0000004"_qs},
        {serviceMovement(u"in"_qs, u"15/01/2029"_qs), u"@@CustomerServiceToCC-Accepted@@C/CC/0000005"_qs},
    };
    for (const auto &p : postings)
        EXPECT_EQ(exchange(trn, p.request), p.reply);
    // A movement date in neither form fails the posting; no number is used up.
    const QString refused = exchange(trn, serviceMovement(u"IN"_qs, u"tomorrow"_qs));
    // Only the start of the reply is compared; the text after the marker describes the error and
    // is printed if the check fails.
    EXPECT_TRUE(refused.startsWith(u"@@ERRORIV-WS-TRN-ONLINE@@"_qs)) << qPrintable(refused);

    const Card s = card();
    EXPECT_DOUBLE_EQ(s.credit.c1, 1000);
    EXPECT_DOUBLE_EQ(s.credit.div1, 500);
    // The refused movement was the sixth request, so a number taken before its date was checked
    // would show here as 6.
    EXPECT_DOUBLE_EQ(s.credit.lastNumber, 5);
    ASSERT_EQ(s.rows.size(), 5);
    // A received giro has separate fields for its two dates, 271 for RefDate and 151 for SPDate.
    // Cancellations and denials send one date at 101, which fills both columns. The movements take
    // RefDate from their own date and SPDate from field 231.
    const struct {
        const char *priceType;
        const char *callsBy;
        int callsType;
        double refDate;
        double spDate;
        double volume;
    } expected[] = {
        {"CBG", "S3", 18, 47006, 47005, 1},
        {"CBG-CANCEL", "S3", 18, 47007, 47007, 1},
        {"DENIED", "S3", 18, 47007, 47007, 1},
        {"ServiceOUT", "WH1", 19, 47010, 47008, -3},
        {"ServiceIN", "WH1", 19, cc::text::dayNumber(QDate(2029, 1, 15)), 47008, 3},
    };
    for (int i = 0; i < 5; ++i) {
        const Row &row = s.rows[i];
        SCOPED_TRACE(expected[i].priceType);
        EXPECT_EQ(row[u"NoUrut"_qs].toDouble(), i + 1);
        EXPECT_EQ(row[u"PriceType"_qs].toString(), QString::fromLatin1(expected[i].priceType));
        EXPECT_EQ(row[u"CallsBy"_qs].toString(), QString::fromLatin1(expected[i].callsBy));
        EXPECT_EQ(row[u"CallsType"_qs].toInt(), expected[i].callsType);
        EXPECT_EQ(row[u"RefDate"_qs].toDouble(), expected[i].refDate);
        EXPECT_EQ(row[u"SPDate"_qs].toDouble(), expected[i].spDate);
        EXPECT_EQ(row[u"SalesVolume"_qs].toDouble(), expected[i].volume);
        EXPECT_EQ(row[u"DescCode"_qs].toString(), u"C1"_qs);
        // The number is padded with zeros to seven digits, so the first row must carry
        // C/CC/0000001. Row number and confirmation number run in step here because each accepted
        // request posts exactly one row.
        EXPECT_EQ(row[u"ConfirmNumberTRN"_qs].toString(), QStringLiteral("C/CC/%1").arg(i + 1, 7, 10, QLatin1Char('0')));
    }
    const Row &service = s.rows[3];
    // For a movement DateTRN is the date it was sent with, here 47010, where a payment row has the
    // day of posting.
    EXPECT_EQ(service[u"DateTRN"_qs].toDouble(), 47010);
    EXPECT_EQ(service[u"StockLocation"_qs].toString(), u"WH1"_qs);
    EXPECT_EQ(service[u"Code"_qs].toString(), u"ITEM-1"_qs);
    EXPECT_EQ(service[u"ReasonNotToBuy"_qs].toString(), u"repair"_qs);
    EXPECT_EQ(service[u"Payment"_qs].toInt(), 19);
}

// Two postings fail for different reasons on the same connection, and a third must then succeed as
// if they had never been sent.
TEST_F(CardPostingServer, APostingThatCannotBeStoredFailsAloneWithNothingMoved)
{
    // Passing false leaves out the customer table, so a posting that changes credit cannot work,
    // while a giro, which leaves credit alone, still can.
    ASSERT_NO_FATAL_FAILURE(seedCustomers(false));
    cc::test::TestClient trn = transaction();
    // No customer table: the payment cannot read its credit.
    const QString noCredit = exchange(trn, payment(u"C1"_qs, u"100"_qs, u"general"_qs));
    EXPECT_TRUE(noCredit.startsWith(u"@@ERRORSendingARPayment@@"_qs)) << qPrintable(noCredit);
    // A failure is remembered for the follow-up just like an acceptance, so a client that missed
    // the reply does not take the posting for stored.
    EXPECT_EQ(exchange(trn, u"@@SendingARPayment-FoUp@@"_qs), noCredit) << "the follow-up repeats the failure";
    // A salesman code longer than its column refuses the giro whole.
    const QString tooLong = exchange(trn, giro(u"@@SendingARGiroPayment@@"_qs, u"SALESMAN-CODE-18"_qs));
    EXPECT_TRUE(tooLong.startsWith(u"@@ERRORSendingARGiroPayment@@"_qs)) << qPrintable(tooLong);
    // The next posting is served and takes the first number.
    EXPECT_EQ(exchange(trn, giro(u"@@denychequebilyetgiro@@"_qs)), u"@@DenyCBGAccepted@@C/CC/0000001"_qs);

    const Card s = card();
    // The accepted denial was sent in lower case, so commands are matched in any letter case. It
    // holds both the first confirmation number and row number 1, which proves that neither failure
    // used up a number or left a row.
    EXPECT_DOUBLE_EQ(s.credit.lastNumber, 1);
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_EQ(s.rows[0][u"PriceType"_qs].toString(), u"DENIED"_qs);
    EXPECT_EQ(s.rows[0][u"NoUrut"_qs].toDouble(), 1);
}

} // namespace card_postings_server_test
