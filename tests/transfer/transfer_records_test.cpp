// The texts the transfer windows send to the sibling modules and the records
// they read from the answers.
#include "transfer/TransferRecords.h"

#include <QList>

#include <gtest/gtest.h>

namespace transfer_records_test {

using namespace cc::transfer;

// The length is counted after trimming and only its last two digits are sent: "  ABCDE  " gives
// 05, and a null code still gives 00 with nothing behind it.
TEST(TransferRecords, InventoryRequestCarriesTheTrimmedCodeAndTwoDigitsOfItsLength)
{
    const QString prefix = QStringLiteral("@@FIND:ServerMasterProductItem@@");
    struct Case {
        QString code;
        QString tail;
    };
    // At 105 characters the length needs three digits; the expected tail starts with 05, so the
    // hundreds are dropped while the code itself goes out uncut.
    const QString longCode(105, u'K');
    const QList<Case> cases{
        {QStringLiteral("  ABCDE  "), QStringLiteral("05ABCDE")},
        {QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("12ABCDEFGHIJKL")},
        {QString(), QStringLiteral("00")},
        {longCode, QStringLiteral("05") + longCode},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findInventoryItemRequest(c.code), prefix + c.tail) << c.code.toStdString();
}

TEST(TransferRecords, GeneralLedgerRequestPadsTheUserIdTo20)
{
    // Trimming comes before padding: the 8 letters left are followed by 12 blanks.
    EXPECT_EQ(findGLUserRequest(u" ABCDEFGH "), QStringLiteral("@@FindGLUser@@ABCDEFGH            "));
    // An id over the width is cut, here from 25 characters to 20, so the field keeps its fixed
    // size.
    EXPECT_EQ(findGLUserRequest(QString(25, u'X')), QStringLiteral("@@FindGLUser@@") + QString(20, u'X'));
}

TEST(TransferRecords, InventoryItemFieldsAreTrimmedAndAShortRecordGivesWhatIsThere)
{
    // The # runs stand between the fields read here; trimming leaves them in place, so a wrong
    // offset or width shows up in the values. Counted from 0, the description starts at 24, the
    // smallest unit at 89, the principal code at 128, the largest unit at 143 and the content at
    // 158.
    QString record(24, u'#');
    record += QStringLiteral(" Sweet Tea ").leftJustified(50);
    record += QString(15, u'#');
    record += QStringLiteral("Bottle").leftJustified(24);
    record += QString(15, u'#');
    record += QStringLiteral("PR-7").leftJustified(15);
    record += QStringLiteral(" Box ").leftJustified(15);
    record += QStringLiteral("12.00 ").leftJustified(15);
    const InventoryItem item = readInventoryItem(record);
    EXPECT_EQ(item.description, QLatin1String("Sweet Tea"));
    EXPECT_EQ(item.smallestUnit, QLatin1String("Bottle"));
    EXPECT_EQ(item.principalCode, QLatin1String("PR-7"));
    EXPECT_EQ(item.largestUnit, QLatin1String("Box"));
    EXPECT_EQ(item.content, QLatin1String("12.00"));

    // The cut at 150 leaves 7 of the largest unit's 15 characters, enough for Box, and ends before
    // the content begins.
    const InventoryItem cut = readInventoryItem(record.left(150));
    EXPECT_EQ(cut.largestUnit, QLatin1String("Box"));
    // QString equality treats null and empty alike, so either passes.
    EXPECT_EQ(cut.content, QString());
}

TEST(TransferRecords, GeneralLedgerUserRecordPositions)
{
    // Fields start at 0, 50, 70 and 120, with KEY behind them at 140. The blank inside "pw 1" must
    // survive, as only the ends are trimmed.
    const QString record = QStringLiteral(" Head Clerk ").leftJustified(50) + QStringLiteral("pw 1").leftJustified(20) +
                           QStringLiteral("Pet?").leftJustified(50) + QStringLiteral(" Rex ").leftJustified(20) +
                           QStringLiteral("KEY").leftJustified(20);
    const GeneralLedgerUser user = readGeneralLedgerUser(record);
    EXPECT_EQ(user.description, QLatin1String("Head Clerk"));
    EXPECT_EQ(user.password, QLatin1String("pw 1"));
    EXPECT_EQ(user.hint, QLatin1String("Pet?"));
    EXPECT_EQ(user.hintAnswer, QLatin1String("Rex"));
}

} // namespace transfer_records_test
