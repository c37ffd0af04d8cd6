// The approval request, record and listing messages: fixed positions, the
// 170-character record also for a customer without a general row, and the
// split of a listing into batches of 50 and the end message.
#include "credit/ApprovalRecords.h"

#include "platform/text/Padding.h"

#include <gtest/gtest.h>

namespace approval_records_test {

using namespace cc::credit;
using cc::text::padRight;

// The request holds four fields of 20 characters: user, customer, new limit and day, so the day
// sits at characters 61 to 80.
TEST(ApprovalRecords, TheSaveRequestIsReadByPositionAndNeedsADayNumber)
{
    const QString request = padRight(u"boss", 20) + padRight(u"C001", 20) + padRight(u"750000", 20)
                            + padRight(u"38412", 20);
    const std::optional<Approval> read = readApprovalRequest(request);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->userId, u"boss"_qs);
    EXPECT_EQ(read->customerCode, u"C001"_qs);
    EXPECT_EQ(read->newCreditLimit, 750000);
    EXPECT_EQ(read->lastUpdate, 38412);

    // The whole field must be a number and a day in range: -657434 is the first accepted, and
    // 2958465.5 still lies within the last day while 2958466 is past it. Exponent form is fine as
    // long as the value fits, so 3.8412e4 reads as 38412.
    const struct {
        QString day;
        bool accepted;
    } days[] = {{u"38412"_qs, true},       {u""_qs, false},         {u"01 03 2005"_qs, false},
                {u"38412'"_qs, false},     {u"inf"_qs, false},      {u"nan"_qs, false},
                {u"-inf"_qs, false},       {u"1e300"_qs, false},    {u"1e19"_qs, false},
                {u"2958465.5"_qs, true},   {u"2958466"_qs, false},  {u"-657434"_qs, true},
                {u"-657435"_qs, false},    {u"3.8412e4"_qs, true}};
    // The first 60 characters stay as they were, so only the day decides the outcome.
    for (const auto &c : days)
        EXPECT_EQ(readApprovalRequest(request.left(60) + padRight(c.day, 20)).has_value(), c.accepted)
            << qPrintable(c.day);
    EXPECT_FALSE(readApprovalRequest(request.left(30))) << "a short request has no day";
}

TEST(ApprovalRecords, PeriodAndWeekComeFromThePeriodCode)
{
    // In 20240703 the two digits after the year give period 7 and the last two give week 3. An
    // empty code gives 0 for both.
    EXPECT_EQ(periodOfCode(u"20240703"), 7);
    EXPECT_EQ(weekOfCode(u"20240703"), 3);
    EXPECT_EQ(periodOfCode(u""), 0);
    EXPECT_EQ(weekOfCode(u""), 0);
}

TEST(ApprovalRecords, ARecordIs170CharactersWithOrWithoutAGeneralRow)
{
    // The period 3 and week 1 at the end of the approval do not appear in the record: 4 x 20 + 50
    // + 2 x 20 characters make up the 170.
    Approval approval{u"boss"_qs, u"C001"_qs, 1250.5, 38412, 3, 1};
    const QString full = approvalRecord(approval, GeneralRowCredit{u"Toko Maju"_qs, 500000, -20000});
    ASSERT_EQ(full.size(), kApprovalRecordWidth);
    EXPECT_EQ(full.mid(0, 20), padRight(u"boss", 20));
    EXPECT_EQ(full.mid(20, 20), padRight(u"C001", 20));
    EXPECT_EQ(full.mid(40, 20), padRight(u"1250.5", 20)) << "figure text: a point, no grouping, no blank";
    EXPECT_EQ(full.mid(60, 20), padRight(u"38412", 20));
    EXPECT_EQ(full.mid(80, 50), padRight(u"Toko Maju", 50));
    EXPECT_EQ(full.mid(130, 20), padRight(u"500000", 20));
    EXPECT_EQ(full.mid(150, 20), padRight(u"-20000", 20));

    // Amounts between -1 and 1 lose the zero before the point, so 0.75 is sent as ".75".
    const QString small = approvalRecord(approval, GeneralRowCredit{u"X"_qs, 0.75, -0.5});
    EXPECT_EQ(small.mid(130, 20), padRight(u".75", 20));
    EXPECT_EQ(small.mid(150, 20), padRight(u"-.5", 20));

    const QString bare = approvalRecord(approval, std::nullopt);
    ASSERT_EQ(bare.size(), kApprovalRecordWidth);
    EXPECT_EQ(bare.left(80), full.left(80));
    EXPECT_EQ(bare.mid(80), QString(90, u' '));
}

TEST(ApprovalRecords, AListingGoesInBatchesOfFiftyThenTheRest)
{
    // The end message carries whatever does not fill a batch: 120 gives two batches and 20 records
    // in the end message, while exactly 50 gives one batch and an end message without records.
    const struct {
        int count;
        int batches;
        int left;
    } cases[] = {{0, 0, 0}, {49, 0, 49}, {50, 1, 0}, {120, 2, 20}};
    for (const auto &c : cases) {
        QStringList records;
        for (int i = 0; i < c.count; ++i)
            records << padRight(QString::number(i), kApprovalRecordWidth);
        const QStringList messages = approvalMessages(records);
        ASSERT_EQ(messages.size(), c.batches + 1) << c.count;
        // The count in the header is that of the whole listing, not of the batch, so each batch of
        // 120 says 120.
        const QString header = kSendingApprovalCreditLimit.toString() + padRight(QString::number(c.count), 20);
        for (int b = 0; b < c.batches; ++b) {
            EXPECT_TRUE(messages[b].startsWith(header)) << c.count;
            EXPECT_EQ(messages[b].size(), header.size() + 50 * kApprovalRecordWidth);
            // Each record starts with its own index, so batch 1 has to open with record 50; a
            // skipped or repeated record would show here.
            EXPECT_EQ(messages[b].mid(header.size(), 20), padRight(QString::number(b * 50), 20));
        }
        const QString end = messages.last();
        EXPECT_TRUE(end.startsWith(kEOF_SendingApprovalCreditLimit)) << c.count;
        EXPECT_EQ(end.size(), kEOF_SendingApprovalCreditLimit.size() + c.left * kApprovalRecordWidth) << c.count;
    }
}

} // namespace approval_records_test
