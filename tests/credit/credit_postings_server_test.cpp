// The credit postings on the transaction port of the real server: the remaining
// credit moved on the general or the division line, the confirmation number and the
// credit stored together, follow-ups repeating the reply without a second change,
// and a posting that cannot move its credit failing alone with nothing moved.
#include "CreditServer.h"

#include <gtest/gtest.h>

namespace credit_postings_server_test {

using cc::text::padRight;

namespace {

const QString kAccepted = QStringLiteral("(ARPaymentTransactionToCC-Accepted)");

using cc::credit::test::CreditServer;
using cc::credit::test::requestWith;

} // namespace

TEST_F(CreditServer, CreditNotesAndDirectPostingsMoveTheLineTheirGroupNames)
{
    ASSERT_NO_FATAL_FAILURE(seedCustomers());
    cc::test::TestClient trn = transaction();
    // Credit note: + 100 on the general line ("GENERAL" in capitals).
    EXPECT_EQ(exchange(trn, u"@@SendCNDirectToUpdateAR@@"_qs
                                + requestWith({{1, u"C1"_qs}, {61, u"100"_qs}, {381, u"GENERAL"_qs}})),
              kAccepted + u"C/CC/0000001"_qs);
    // Receivable booked directly: - 30 on the division line.
    EXPECT_EQ(exchange(trn, u"@@SendingARDirect@@"_qs
                                + requestWith({{201, u"C1"_qs}, {281, u"30"_qs}, {341, u"DIV1"_qs}})),
              kAccepted + u"C/CC/0000002"_qs);
    // Its follow-up repeats the reply; nothing is moved again.
    EXPECT_EQ(exchange(trn, u"@@SendCNDirect-FoUp@@"_qs), kAccepted + u"C/CC/0000002"_qs);
    // Credit note paying an invoice: + (1000 - 250).
    EXPECT_EQ(exchange(trn, u"@@SendCNToPayInvoiceNumber@@"_qs
                                + requestWith({{41, u"C1"_qs}, {301, u"1000"_qs}, {381, u"250"_qs},
                                               {1521, u"my General line"_qs}})),
              u"@@CNToUpdateCustomerCard-Accepted@@C/CC/0000003"_qs);
    // A group text with quotes is only a value: no row matches, nothing moves.
    EXPECT_EQ(exchange(trn, u"@@SendingARDirect@@"_qs
                                + requestWith({{201, u"C1"_qs}, {281, u"5"_qs}, {341, u"x' Or '1'='1"_qs}})),
              kAccepted + u"C/CC/0000004"_qs);
    // A customer without a row: the posting is made, no credit changes.
    EXPECT_EQ(exchange(trn, u"@@SendCNDirectToUpdateAR@@"_qs
                                + requestWith({{1, u"C9"_qs}, {61, u"7"_qs}, {381, u"general"_qs}})),
              kAccepted + u"C/CC/0000005"_qs);
    const Stored s = stored();
    EXPECT_DOUBLE_EQ(s.c1, 1000 + 100 + 750);
    EXPECT_DOUBLE_EQ(s.div1, 500 - 30);
    EXPECT_DOUBLE_EQ(s.c2, 100);
    EXPECT_DOUBLE_EQ(s.lastNumber, 5);
}

TEST_F(CreditServer, TheExtraDiscountReleasesTheLockAndMovesCreditOnlyForAnAmount)
{
    ASSERT_NO_FATAL_FAILURE(seedCustomers(true, 999999));
    cc::test::TestClient trn = transaction();
    const auto discount = [](const QString &amount) {
        return u"@@SendingExtraDiscount@@MOD01"_qs
               + requestWith({{1, u"C1"_qs}, {21, amount}, {41, u"WS01"_qs}, {61, u"S1"_qs}, {81, u"SR1"_qs},
                              {101, u"MOD01"_qs}, {201, u"$general$"_qs}});
    };
    // Amount 0: no credit change, the lock released; the counter wraps to 1.
    EXPECT_EQ(exchange(trn, discount(u"0"_qs)), u"(ExtraDiscTransactionToCC-Accepted)C/CC/0000001"_qs);
    EXPECT_EQ(exchange(trn, discount(u"25.5"_qs)), u"(ExtraDiscTransactionToCC-Accepted)C/CC/0000002"_qs);
    EXPECT_EQ(exchange(trn, u"@@SendingExtraDiscount-FoUp@@"_qs), u"(ExtraDiscTransactionToCC-Accepted)C/CC/0000002"_qs);
    const Stored s = stored();
    EXPECT_DOUBLE_EQ(s.c1, 1025.5);
    EXPECT_EQ(s.locks, 0);
    EXPECT_DOUBLE_EQ(s.lastNumber, 2);
}

TEST_F(CreditServer, APostingWhoseCreditCannotBeReadFailsAloneWithNothingMoved)
{
    ASSERT_NO_FATAL_FAILURE(seedCustomers(false));
    cc::test::TestClient trn = transaction();
    const QString reply = exchange(trn, u"@@SendCNDirectToUpdateAR@@"_qs
                                            + requestWith({{1, u"C1"_qs}, {61, u"100"_qs}, {381, u"general"_qs}}));
    EXPECT_TRUE(reply.startsWith(u"@@ERRORSendCNDirectToUpdateAR@@"_qs)) << qPrintable(reply);
    // The next request is served and takes the first number.
    EXPECT_EQ(exchange(trn, u"@@SendingExtraDiscount@@MOD01"_qs + requestWith({{1, u"C1"_qs}, {21, u"0"_qs}})),
              u"(ExtraDiscTransactionToCC-Accepted)C/CC/0000001"_qs);
    const Stored s = stored();
    EXPECT_DOUBLE_EQ(s.lastNumber, 1);
}

} // namespace credit_postings_server_test
