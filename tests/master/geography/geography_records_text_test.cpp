// The geography wire texts: the saved record as received, the delete request's
// level digit, and the lengths of the records the lists send.
#include "master/geography/GeographyRecords.h"

#include <gtest/gtest.h>

namespace geography_records_text_test {

using namespace cc::master::geography;

// Fixed-width cut: code at 0, name at 20, under area at 170, three more under fields from 190,
// salesman at 250, distance at 270 and potential from 290. The code comes back trimmed, while the
// under fields and the salesman keep their 20-character padding.
TEST(GeographyRecordText, TheSavedRecordKeepsTheUnderFieldsAsReceived)
{
    QString record = QStringLiteral(" C1 ").leftJustified(20) + QStringLiteral("Name").leftJustified(150)
                     + QStringLiteral("A01").leftJustified(20) + QString(60, QLatin1Char(' '))
                     + QStringLiteral("S1").leftJustified(20) + QStringLiteral(" 12abc").leftJustified(20)
                     + QStringLiteral("2.5");
    const SavedGeography saved = readGeographyRecord(record);
    EXPECT_EQ(saved.row.code, QStringLiteral("C1"));
    EXPECT_EQ(saved.row.underArea, QStringLiteral("A01").leftJustified(20));
    EXPECT_EQ(saved.row.underDepo, QString(20, QLatin1Char(' ')));
    EXPECT_EQ(saved.row.handleBySalesman, QStringLiteral("S1").leftJustified(20));
    // From " 12abc" the leading blank is skipped and reading stops at the first letter, which
    // leaves 12.
    EXPECT_EQ(saved.row.distance, 12);
    EXPECT_EQ(saved.potential, 2);  // halves go to the even number
    // A record of two characters ends before the potential's offset; the absent field reads as 0
    // instead of failing.
    EXPECT_EQ(readGeographyRecord(QStringLiteral("C2")).potential, 0);
}

TEST(GeographyRecordText, TheDeleteLevelIsTheDigitsValueAndZeroOtherwise)
{
    // Level 0 is ambiguous: it stands for the digit 0 as well as for a blank, a letter or a minus
    // sign.
    const struct {
        const char *digit;
        int level;
    } cases[] = {{"0", 0}, {"4", 4}, {"7", 7}, {" ", 0}, {"x", 0}, {"-", 0}};
    for (const auto &c : cases) {
        // The tag takes 19 characters, so the digit sits at 19, the level name at 20 to 39 and the
        // node code from 40.
        const DeleteRequest request = readDeleteRequest(QStringLiteral("@@DELETEGeography@@") + QLatin1String(c.digit)
                                                        + QStringLiteral("Depo").leftJustified(20) + QStringLiteral(" D1 "));
        EXPECT_EQ(request.level, c.level) << c.digit;
        EXPECT_EQ(request.levelName, QStringLiteral("Depo"));
        EXPECT_EQ(request.nodeCode, QStringLiteral("D1"));
    }
}

TEST(GeographyRecordText, ListRecordsHaveTheirFixedLengthsAndTrimmedFields)
{
    GeographyRow row;
    row.code = QStringLiteral("SR1 ");
    // Ten letters longer than the 50-character name field, so that a missing cut would shift the
    // fields behind it.
    row.name = QString(60, QLatin1Char('n'));
    row.underArea = QStringLiteral("A1").leftJustified(20);
    row.distance = -3;
    row.potentialCustomer = 40;
    const QString list = geographyListRecord(row);
    EXPECT_EQ(list.size(), 290);
    EXPECT_EQ(list.mid(20, 50), QString(50, QLatin1Char('n')));
    EXPECT_EQ(list.mid(270, 20), QStringLiteral("-3").leftJustified(20));
    const QString turbo = geographyTurboRecord(row, 3, 12);
    EXPECT_EQ(turbo.size(), 330);
    EXPECT_EQ(turbo.left(290), list);
    // The turbo record is the list record plus 20 + 10 + 10 characters, hence 290 + 40 = 330.
    EXPECT_EQ(turbo.mid(290), QStringLiteral("40").leftJustified(20) + QStringLiteral("3").leftJustified(10)
                                  + QStringLiteral("12").leftJustified(10));
    EXPECT_EQ(subRouteParentRow(row), QStringLiteral("SR1").leftJustified(20) + QStringLiteral("A1").leftJustified(100));
    // The find returns the stored texts untrimmed.
    EXPECT_EQ(geographyResultRecord(7, row).left(30), QStringLiteral(" 7        SR1 ").leftJustified(30));
}

} // namespace geography_records_text_test
